/*
 * Builds the catalogue of the six signal shapes (keys, dialog labels, defaults, whether "add"
 * applies) and writes a chosen shape into a window of samples of one stimulus. ApplyShape first
 * rejects unknown parameter keys, then resolves each value through Value (given value, else
 * duration for "a", else the catalogue default), checks the window and every shape-specific limit,
 * and only then writes samples, so a refusal throws before any sample changes. The modulated
 * square takes its own path: ComputeModSquarePlan turns its seven parameters into cumulative
 * segment end times, and ApplyShape reads each sample's segment from that plan. Shapes() holds the
 * catalogue in a function-local static, and ShapeInfo indexes it by enum value.
 */
#include "core/stimuli/shapes.h"

#include <cmath>

#include "core/base/error.h"

namespace pexaro {

namespace {

// The order of this list must follow the TShape enum, because ShapeInfo indexes it by the enum's
// numeric value.
std::vector<TShapeInfo> MakeShapes() {
    // De and A are shared by the first five shapes; the modulated square declares its own with
    // different labels.
    const TShapeParameter de{"de", "De (ms) : ", 0}, a{"a", "A (ms) : ", 0};
    return {
        {TShape::Constant, "constant", "Constante", true, {de, a, {"amplitude", "Amplitude : ", 1}}},
        {TShape::Ramp,
         "ramp",
         "Rampe",
         true,
         {de, {"amplitude1", "Amplitude 1 : ", 0}, a, {"amplitude2", "Amplitude 2 : ", 1}}},
        {TShape::Sine,
         "sine",
         "Sinus",
         true,
         {de,
          a,
          {"amplitude", "Amplitude : ", 1},
          {"frequence", "Fréquence (Hz) : ", 1},
          {"phase", "Phase (radians) : ", 0},
          {"constante", "Constante : ", 0}}},
        {TShape::Level, "levels", "Niveau", false, {de, a, {"niveau", "Amplitude : ", 1, true}}},
        {TShape::Square,
         "square",
         "Signal Carré",
         false,
         {de,
          a,
          {"frequence", "Fréquence (Hz) : ", 1},
          {"etat-initial", "Etat initial : ", 0, true},
          {"temps-etat-initial", "Temps état initial (ms) : ", 500}}},
        {TShape::ModSquare,
         "modsquare",
         "Signal Carré modulé",
         false,
         {{"de", "DE (ms) : ", 0},
          {"a", "A (ms) : ", 0},
          {"freq-depart", "Freq. départ (Hz) : ", 10},
          {"freq-arrivee", "Freq. arrivée (Hz) : ", 20},
          {"taille-paliers", "Taille paliers (Hz) : ", 5},
          {"duree-min-paliers", "Durée min. paliers (ms) : ", 250},
          {"duree-silences", "Durée des silences (ms) : ", 100},
          {"largeur", "Largeur des bips (%) : ", 100}}},
    };
}

// Resolution order: an explicit value wins; "a" falls back to the target's duration even though
// the shapes also list a default for it, since this branch comes before the catalogue lookup; any
// other key takes its catalogue default. A key missing from the catalogue throws, and so does a
// non-finite result, whichever branch produced it.
double Value(const TShapeInfo& info, const TShapeValues& values, const std::string& key, double durationMs) {
    const auto it = values.find(key);
    double v = 0;
    if (it != values.end()) {
        v = it->second;
    } else if (key == "a") {
        v = durationMs;
    } else {
        bool found = false;
        for (const TShapeParameter& p : info.Parameters)
            if (p.Key == key) v = p.Default, found = true;
        if (!found) throw EPexaro("Paramètre inconnu : " + key);
    }
    if (!std::isfinite(v))
        throw EPexaro(info.Caption + " : le paramètre \"" + key + "\" n'est pas un nombre. Le stimulus n'est pas modifié.");
    return v;
}

// Declared noreturn so checks can call it in a plain if without a return after it; the message
// ends by saying the stimulus is unchanged, which holds because every check runs before any write.
[[noreturn]] void Refuse(const TShapeInfo& info, const std::string& why) {
    throw EPexaro(info.Caption + " : " + why + " Le stimulus n'est pas modifié.");
}

// The window of samples [first, last] of a target, after the common checks.
struct TWindow {
    // A is already clipped to the target's duration; First and Last are sample indices, valid only
    // when Empty is false.
    double De = 0, A = 0;
    bool Empty = true;
    size_t First = 0, Last = 0;
};

// Negative De or A is refused even when the window would be empty. Example at 1000 Hz with 30
// samples: De 10, A 50 gives First 10 and Last 50, clipped to 29; De 40 gives First 40 above Last
// 29, so the window is Empty and nothing is written.
TWindow Window(const TShapeInfo& info, double de, double a, double frequency, double durationMs, size_t count) {
    if (de < 0) Refuse(info, "le début De (" + FloatToStr(de) + " ms) ne peut pas être négatif.");
    if (a < 0) Refuse(info, "la fin A (" + FloatToStr(a) + " ms) ne peut pas être négative.");
    TWindow w;
    w.De = de;
    w.A = a > durationMs ? durationMs : a;
    // A window that starts after its end, or a target with no samples, stays Empty with indices 0.
    if (w.De > w.A || count == 0) return w;
    w.First = static_cast<size_t>(std::trunc(w.De * frequency / 1000.0));
    w.Last = static_cast<size_t>(std::trunc(w.A * frequency / 1000.0));
    if (w.Last >= count) w.Last = count - 1;
    w.Empty = w.First > w.Last;
    return w;
}

std::string Hz(double f) { return FloatToStr(f) + " Hz"; }

}  // namespace

// Built once on first call and shared by every caller for the rest of the program.
const std::vector<TShapeInfo>& Shapes() {
    static const std::vector<TShapeInfo> shapes = MakeShapes();
    return shapes;
}

const TShapeInfo& ShapeInfo(TShape shape) { return Shapes()[static_cast<size_t>(shape)]; }

// The list of keys for the error message is built while scanning, so it is complete only when no
// key matched.
const TShapeInfo& ShapeByKey(const std::string& key) {
    std::string keys;
    for (const TShapeInfo& s : Shapes()) {
        if (s.Key == key) return s;
        keys += (keys.empty() ? "" : ", ") + s.Key;
    }
    throw EPexaro("Forme inconnue \"" + key + "\" : les formes sont " + keys + ".");
}

// Any kind other than "canint" or "num" (including "ana") gets only the three analog shapes.
bool ShapeAllowed(TShape shape, const std::string& kind) {
    if (kind == "canint") return true;
    const bool analog = shape == TShape::Constant || shape == TShape::Ramp || shape == TShape::Sine;
    return kind == "num" ? !analog : analog;
}

// Every value check runs before any vector is filled, so a refused plan throws with nothing
// computed. Example: 10 to 20 Hz in steps of 5 gives trunc(10 / 5) + 1 = 3 plateaus and 5 segments
// (plateau, silence, plateau, silence, plateau).
TModSquarePlan ComputeModSquarePlan(const TShapeValues& values, double targetDurationMs, double sampling,
                                    const TNumberFormat& format) {
    const TShapeInfo& info = ShapeInfo(TShape::ModSquare);
    auto v = [&](const char* key) { return Value(info, values, key, targetDurationMs); };
    TModSquarePlan plan;
    plan.De = v("de");
    const double a = v("a");
    if (plan.De < 0) Refuse(info, "le début DE (" + FloatToStr(plan.De) + " ms) ne peut pas être négatif.");
    if (a < 0) Refuse(info, "la fin A (" + FloatToStr(a) + " ms) ne peut pas être négative.");
    // The window end is clipped to the target's duration before the De > A test below, and
    // replaced later by the plan's own end.
    plan.A = a > targetDurationMs ? targetDurationMs : a;
    const double fmin = v("freq-depart"), fmax = v("freq-arrivee"), step = v("taille-paliers");
    const double dminMs = v("duree-min-paliers"), dsilMs = v("duree-silences"), percent = v("largeur");
    if (fmin <= 0) Refuse(info, "la fréquence de départ doit être positive (" + Hz(fmin) + ").");
    if (fmax < fmin)
        Refuse(info, "la fréquence d'arrivée (" + Hz(fmax) + ") est inférieure à la fréquence de départ (" + Hz(fmin) +
                         ").");
    if (sampling > 0 && fmax > sampling / 2)
        Refuse(info, "la fréquence d'arrivée (" + Hz(fmax) +
                         ") dépasse la moitié de la fréquence d'échantillonnage du stimulus (" + Hz(sampling / 2) + ").");
    if (step <= 0) Refuse(info, "la taille des paliers doit être positive (" + Hz(step) + ").");
    if (dminMs <= 0) Refuse(info, "la durée minimum des paliers doit être positive (" + FloatToStr(dminMs) + " ms).");
    if (dsilMs < 0) Refuse(info, "la durée des silences ne peut pas être négative (" + FloatToStr(dsilMs) + " ms).");
    if (percent < 1 || percent > 100)
        Refuse(info, "la largeur des bips est un pourcentage de 1 à 100 (" + FloatToStr(percent) + ").");
    // Trunc drops a last step that does not fit: 10 to 21 Hz in steps of 5 still gives 3 plateaus,
    // the last at 20 Hz.
    const double plateaus = std::trunc((fmax - fmin) / step) + 1;
    if (plateaus > 10000) Refuse(info, "le plan compterait " + FloatToStr(plateaus) + " paliers (10000 au plus).");
    // Bmax is half a period of the highest frequency in ms (20 Hz: 25 ms); B takes the whole
    // percent of it and converts to seconds (100 %: 0.025 s).
    plan.Bmax = 1000.0 / (2 * fmax);
    plan.B = plan.Bmax * std::trunc(percent) / 100.0 / 1000.0;
    // When De is after the clipped end the plan stays Empty, and ApplyShape writes nothing.
    if (plan.De > plan.A) return plan;
    const size_t n = static_cast<size_t>(plateaus), segments = 2 * n - 1;
    plan.F.assign(segments, 0);
    plan.E.assign(segments, 0);
    plan.P.assign(segments, 0);
    const double dmin = dminMs / 1000, dsil = dsilMs / 1000;
    for (size_t k = 0; k < segments; ++k) {
        // Odd segments are silences: F stays 0, which ApplyShape reads as writing 0.
        if (k % 2 == 1) {
            plan.E[k] = dsil;
            continue;
        }
        const double f = fmin + step * static_cast<double>(k / 2);
        // Adding 0.4999 before rounding turns a fractional pulse count upwards. With 250 ms at 10
        // Hz, 2.5 + 0.4999 rounds to 3 pulses, so the plateau lasts 3 / 10 = 0.3 s; at 15 Hz, 3.75
        // gives 4 pulses and 0.2667 s.
        const double pulses = static_cast<double>(RoundHalfEven(dmin * f + 0.4999));
        plan.F[k] = f;
        plan.E[k] = pulses / f;
        plan.P[k] = plan.E[k] * f;
        plan.Lines.push_back("Le palier à " + format.Float(f) + " Hz dure " + format.Float(plan.E[k]) + " s");
        plan.Lines.push_back("Il y a " + format.Float(plan.P[k]) + " bips dans ce palier");
        plan.Lines.push_back("-----");
    }
    // Turns durations into cumulative end times from De: with 100 ms silences the example gives
    // 0.3, 0.4, 0.667, 0.767, 1.017 s.
    for (size_t k = 1; k < segments; ++k) plan.E[k] += plan.E[k - 1];
    plan.T = plan.E.back();
    // A becomes the plan's own end (De + 1016.7 ms in the example), which may lie past the
    // target's duration; ApplyShape clips it then.
    plan.A = plan.De + plan.T * 1000;
    return plan;
}

// Unknown keys are refused first, then the sampling frequency; no sample is touched until all
// checks below have passed.
TShapeResult ApplyShape(TShape shape, const TShapeValues& values, bool add, double frequency, double durationMs,
                        std::vector<double>& samples) {
    const TShapeInfo& info = ShapeInfo(shape);
    for (const auto& [key, value] : values) {
        bool known = false;
        for (const TShapeParameter& p : info.Parameters) known = known || p.Key == key;
        if (!known) {
            std::string keys;
            for (const TShapeParameter& p : info.Parameters) keys += (keys.empty() ? "" : ", ") + p.Key;
            throw EPexaro(info.Caption + " : paramètre inconnu \"" + key + "\" (paramètres : " + keys + ").");
        }
    }
    auto v = [&](const char* key) { return Value(info, values, key, durationMs); };
    // Written negated so that a NaN frequency is refused as well.
    if (!(frequency > 0)) throw EPexaro("La fréquence d'échantillonnage du stimulus n'est pas positive.");
    const double nyquist = frequency / 2;
    TShapeResult result;
    // Only shapes marked HonoursAdd (constant, ramp, sine) can add; the others always overwrite.
    add = add && info.HonoursAdd;

    if (shape == TShape::ModSquare) {
        // Called with the default number format; only the plan's numbers are used here, not its
        // Lines.
        const TModSquarePlan plan = ComputeModSquarePlan(values, durationMs, frequency);
        if (plan.Empty() || samples.empty()) return result;
        const size_t first = static_cast<size_t>(std::trunc(plan.De * frequency / 1000.0));
        size_t last = static_cast<size_t>(std::trunc(plan.A * frequency / 1000.0));
        // A plan starting past the last sample writes nothing and leaves Written false.
        if (first >= samples.size()) return result;
        // Clipping to the last sample is the only case that sets Note.
        if (last >= samples.size()) {
            last = samples.size() - 1;
            result.Note = "Le signal carré modulé dure " + FloatToStr(plan.T * 1000) +
                          " ms et dépasse la fin du stimulus : il est coupé à " +
                          FloatToStr(static_cast<double>(last) * 1000 / frequency) + " ms.";
        }
        const size_t segments = plan.F.size();
        for (size_t i = first; i <= last; ++i) {
            // Time in seconds since De, matched against the cumulative ends E.
            const double t = static_cast<double>(i) / frequency - plan.De / 1000;
            size_t k = 0;
            while (k < segments && !(t < plan.E[k])) ++k;
            double value = 0;
            if (k < segments && plan.F[k] != 0) {
                const double s = k == 0 ? 0 : plan.E[k - 1];
                const double d = t - s;
                // r is the time since the current pulse period began: with F 10 Hz and B 0.025 s,
                // d = 0.12 s gives r = 0.02 and a 1, d = 0.13 s gives r = 0.03 and a 0.
                const double r = d - std::trunc(d * plan.F[k]) / plan.F[k];
                value = r < plan.B ? 1 : 0;
            }
            samples[i] = value;
        }
        result.First = first, result.Last = last, result.Written = true;
        return result;
    }

    const TWindow w = Window(info, v("de"), v("a"), frequency, durationMs, samples.size());
    // Checks of each shape, all before the first sample is written.
    double p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    switch (shape) {
        case TShape::Constant:
            p1 = v("amplitude");
            break;
        case TShape::Ramp:
            p1 = v("amplitude1"), p2 = v("amplitude2");
            // Checked only when samples will be written, because the ramp formula divides by A −
            // De.
            if (!w.Empty && w.A == w.De)
                Refuse(info, "le début et la fin de la rampe sont au même instant (" + FloatToStr(w.De) + " ms).");
            break;
        case TShape::Sine:
            p1 = v("amplitude"), p2 = v("frequence"), p3 = v("phase"), p4 = v("constante");
            if (p2 < 0) Refuse(info, "la fréquence ne peut pas être négative (" + Hz(p2) + ").");
            if (p2 > nyquist)
                Refuse(info, "la fréquence (" + Hz(p2) + ") dépasse la moitié de la fréquence d'échantillonnage (" +
                                 Hz(nyquist) + ").");
            break;
        case TShape::Level:
            p1 = v("niveau");
            // Non-binary levels are refused so that digital targets only ever receive 0 and 1.
            if (p1 != 0 && p1 != 1) Refuse(info, "le niveau vaut 0 ou 1 (" + FloatToStr(p1) + ").");
            break;
        case TShape::Square:
            p1 = v("frequence"), p2 = v("etat-initial"), p3 = v("temps-etat-initial");
            if (p1 <= 0) Refuse(info, "la fréquence doit être positive, la période ne peut pas être nulle (" + Hz(p1) + ").");
            if (p1 > nyquist)
                Refuse(info, "la fréquence (" + Hz(p1) + ") dépasse la moitié de la fréquence d'échantillonnage (" +
                                 Hz(nyquist) + ").");
            if (p2 != 0 && p2 != 1) Refuse(info, "l'état initial vaut 0 ou 1 (" + FloatToStr(p2) + ").");
            if (p3 < 0) Refuse(info, "le temps de l'état initial ne peut pas être négatif (" + FloatToStr(p3) + " ms).");
            break;
        case TShape::ModSquare:
            break;
    }
    // The per-shape checks above still run on an empty window, so invalid values are refused even
    // when nothing would be written.
    if (w.Empty) return result;
    // 8 × atan(1) is 2π.
    const double twoPi = 8 * std::atan(1.0);
    for (size_t i = w.First; i <= w.Last; ++i) {
        const double di = static_cast<double>(i);
        double value = 0;
        switch (shape) {
            case TShape::Constant:
                value = p1;
                break;
            case TShape::Ramp:
                // Linear through (De, p1) and (A, p2) in ms, where sample i lies at i × 1000 /
                // frequency ms. Example: De 0, A 100, p1 0, p2 1 at 1000 Hz: sample 50 gives 0.5.
                value = (p2 - p1) * 1000 / (w.A - w.De) * di / frequency + (p1 * w.A - p2 * w.De) / (w.A - w.De);
                break;
            case TShape::Sine:
                // The phase counts from De, so the sine starts at phase p3 at the window's first
                // instant.
                value = p4 + p1 * std::sin(twoPi * p2 * (di / frequency - w.De / 1000) + p3);
                break;
            case TShape::Level:
                value = p1;
                break;
            case TShape::Square: {
                // x counts periods from sample 0, not from De; e is the fraction of the current
                // period elapsed.
                const double x = di * p1 / frequency;
                const double e = x - std::trunc(x);
                // The initial state holds for the first p3 ms of each period: at 1 Hz with 500 ms,
                // e up to 0.5 gives p2 and the rest 1 − p2.
                value = e <= p3 * p1 / 1000 ? p2 : 1 - p2;
                break;
            }
            case TShape::ModSquare:
                break;
        }
        samples[i] = add ? samples[i] + value : value;
    }
    result.First = w.First, result.Last = w.Last, result.Written = true;
    return result;
}

TShapeResult ApplyShape(TShape shape, const TShapeValues& values, bool add, const TStimuli& set,
                        TStimulus& stimulus) {
    // The set's duration bounds the window; if the shape is refused the exception leaves before
    // the flag below is set.
    const TShapeResult r = ApplyShape(shape, values, add, stimulus.Frequency, set.Duration, stimulus.Values);
    stimulus.Modified = true;
    return r;
}

}  // namespace pexaro
