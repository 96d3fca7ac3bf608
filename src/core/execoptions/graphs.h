#pragma once

#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/model/root.h"

namespace pexaro {

// The graph kinds of the run display, in the order the graph dialog offers them.
extern const char* const kGraphKinds[4];  // "Oscillo", "Défilement", "Y=f(X)", "Fréquence"
// The fixed abscissas: the trial time, and the frequency axis of a spectrum.
extern const char* const kTimeAbscissa;       // "temps"
extern const char* const kFrequencyAbscissa;  // "fréquence"
// The number of points the dialog proposes when "Fréquence" is chosen.
constexpr int kDefaultFrequencyPoints = 100;

bool IsGraphKind(const std::string& genre);

// A graph's fields as the dialog shows and takes them: numbers as text in the
// user's notation (a point or a comma is read).
struct TGraphFields {
    std::string Genre = "Oscillo";
    std::string TempsVisu = "1";  // time shown, or the number of points for "Fréquence"
    bool AutoY = false;
    std::string YMin = "-10";
    std::string YMax = "10";
    bool AutoX = false;
    std::string XMin = "-10";
    std::string XMax = "10";

    bool operator==(const TGraphFields& o) const {
        return Genre == o.Genre && TempsVisu == o.TempsVisu && AutoY == o.AutoY && YMin == o.YMin && YMax == o.YMax &&
               AutoX == o.AutoX && XMin == o.XMin && XMax == o.XMax;
    }
};

// A stored graph, numbers in the given notation.
TGraphFields ReadGraph(TXMLListeGraphesType graph, const TNumberFormat& format);
std::vector<TGraphFields> ReadGraphs(TXMLSTType trialType, const TNumberFormat& format);

// Every field is checked before anything is written, so that no graph is left
// with only some of its fields: a kind among the four (or the one the graph
// already has), numbers that convert, a time or number of points above 0 (a whole
// number of points), and on each axis a minimum below the maximum. The French
// refusal says which.
int AddGraph(TXMLSTType trialType, const TGraphFields& fields);  // returns its index
void EditGraph(TXMLSTType trialType, int index, const TGraphFields& fields);
// A copy of the graph's fields, without its curves, at the end. Returns its index.
int DuplicateGraph(TXMLSTType trialType, int index);
void DeleteGraph(TXMLSTType trialType, int index);

// A curve: the channel on the ordinate, the channel or axis on the abscissa, and
// its colour as stored: a Windows colour value 0x00BBGGRR.
struct TCurveFields {
    std::string Ordinate;
    std::string Abscissa;
    int Color = 0xFFFFFF;  // white

    bool operator==(const TCurveFields& o) const {
        return Ordinate == o.Ordinate && Abscissa == o.Abscissa && Color == o.Color;
    }
};
std::vector<TCurveFields> ReadCurves(TXMLSTType trialType, int graph);

// What the curve dialog offers for a curve of a graph: the visualised channels in
// list order that no curve of any graph of the trial type uses yet (as ordinate or
// abscissa; the curve being edited, if any, does not count), as ordinates, and as
// abscissas for "Y=f(X)"; otherwise the one fixed abscissa, "temps" or "fréquence".
struct TCurveChoices {
    std::vector<std::string> Ordinates;
    std::vector<std::string> Abscissas;
    bool FixedAbscissa = false;
};
TCurveChoices CurveChoices(TXMLSTType trialType, int graph, int editedCurve = -1);

// New curve: returns its index, or -1 when the ordinate or the abscissa is missing
// (nothing happens). Refuses equal ordinate and abscissa ("Les canaux en abscisse
// et ordonnée sont identiques !") and channels the dialog does not offer.
int AddCurve(TXMLSTType trialType, int graph, const TCurveFields& fields);
// The same checks for an existing curve, which does not count as using its channels.
void EditCurve(TXMLSTType trialType, int graph, int curve, const TCurveFields& fields);
void DeleteCurve(TXMLSTType trialType, int graph, int curve);

// Stored colour values and red, green, blue. Only the low 24 bits are a colour.
int ColorValue(int red, int green, int blue);
void ColorComponents(int value, int& red, int& green, int& blue);

}  // namespace pexaro
