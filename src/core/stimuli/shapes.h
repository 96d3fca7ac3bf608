#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/stimuli/stimuli.h"

namespace pexaro {

// Signal shapes applied to a time window [De, A] (ms) of one stimulus.
// Every parameter is checked before a sample is written: a refused shape throws
// its French reason and leaves the stimulus unchanged. Values the arithmetic
// cannot take (a ramp with De = A, a zero plateau step…) are refused rather than
// left to fail.

enum class TShape { Constant, Ramp, Sine, Level, Square, ModSquare };

// One parameter of a shape's dialog: its key on the command line, its label in the
// dialog, its initial value in the dialog.
struct TShapeParameter {
    std::string Key;
    std::string Label;
    double Default = 0;
    bool Choice01 = false;  // chosen in a list holding "0" and "1"
};

struct TShapeInfo {
    TShape Shape;
    std::string Key;      // "constant", "ramp", …
    std::string Caption;  // tab caption: "Constante", "Rampe", …
    bool HonoursAdd;      // "Ajouter aux valeurs existantes"
    std::vector<TShapeParameter> Parameters;
};

// The six shapes in tab order.
const std::vector<TShapeInfo>& Shapes();
const TShapeInfo& ShapeInfo(TShape shape);
// By its key; throws the French list of keys for an unknown one.
const TShapeInfo& ShapeByKey(const std::string& key);
// Whether the editor offers the shape for a stimulus of that kind ("ana":
// constant, ramp, sine; "num": level, square, modulated square; "canint": all).
bool ShapeAllowed(TShape shape, const std::string& kind);

// Parameter values by key; absent keys take the dialog's initial value, except "a"
// which defaults to the target's duration.
using TShapeValues = std::map<std::string, double>;

// The modulated square's plan, recomputed from its seven boxes.
struct TModSquarePlan {
    double De = 0, A = 0;        // window (ms); A = De + T × 1000 once computed
    std::vector<double> F, E, P; // per segment: Hz (0: silence), cumulative end (s from De), pulses
    double T = 0;                // total (s)
    double Bmax = 0;             // ms
    double B = 0;                // pulse duration (s)
    std::vector<std::string> Lines;  // the result list
    bool Empty() const { return F.empty(); }
};
// Refuses (French) Fmin ≤ 0, Fmax < Fmin, a step ≤ 0, a minimum plateau ≤ 0, a
// negative silence, a percent outside 1…100, too many plateaus; `sampling` is the
// target's frequency (Fmax must stay at or below its half).
TModSquarePlan ComputeModSquarePlan(const TShapeValues& values, double targetDurationMs, double sampling,
                                    const TNumberFormat& format = {});

struct TShapeResult {
    size_t First = 0, Last = 0;  // samples written, when Written
    bool Written = false;
    std::string Note;            // French, when the window was cut at the stimulus's end
};

// Applies a shape to a target of `durationMs` whose samples are `values` at
// `frequency` Hz. `add` honours "Ajouter aux valeurs existantes" where the shape does.
TShapeResult ApplyShape(TShape shape, const TShapeValues& values, bool add, double frequency, double durationMs,
                        std::vector<double>& samples);
// The same on a stimulus of a set: sets the stimulus's Modified flag, binarises
// nothing (the digital shapes write 0 and 1 only).
TShapeResult ApplyShape(TShape shape, const TShapeValues& values, bool add, const TStimuli& set,
                        TStimulus& stimulus);

}  // namespace pexaro
