/*
 * Edits the graphs of a trial type and their curves, and checks what a graph or curve may hold.
 * Graph fields arrive as text in TGraphFields; Convert checks them and turns them into numbers in
 * TGraphValues, and Write stores them, so a field that fails a check throws EPexaro before
 * anything is written. Curves are checked against CurveChoices, which lists the ordinates still
 * free across every graph of the trial type and the abscissas the graph's kind allows. Graphs and
 * curves are addressed by index in document order, and the add functions return the new index.
 * Colors pack red, green and blue into one integer, red in the low byte.
 */
#include "core/execoptions/graphs.h"

#include <algorithm>
#include <cmath>

#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

// The four kinds offered; a kind outside this list is accepted only as the kind a graph already
// has.
const char* const kGraphKinds[4] = {"Oscillo", "Défilement", "Y=f(X)", "Fréquence"};
const char* const kTimeAbscissa = "temps";
const char* const kFrequencyAbscissa = "fréquence";

bool IsGraphKind(const std::string& genre) {
    return std::any_of(std::begin(kGraphKinds), std::end(kGraphKinds),
                       [&genre](const char* k) { return genre == k; });
}

namespace {

// The checked values of a graph, ready for the typed setters; autoY and autoX hold 0 or 1.
struct TGraphValues {
    std::string genre;
    double tempsVisu = 0;
    int autoY = 0;
    double yMin = 0, yMax = 0;
    int autoX = 0;
    double xMin = 0, xMax = 0;
};

// Spaces around the text are trimmed before parsing; text that is not a number, infinity and NaN
// are all refused, and label names the field in the French message.
double Number(const std::string& text, const char* label) {
    double value = 0;
    if (!TryStrToFloat(Trim(text), value) || !std::isfinite(value))
        throw EPexaro(std::string(label) + " : '" + Trim(text) + "' n'est pas une valeur en virgule flottante correcte");
    return value;
}

void CheckRange(const char* axis, double low, double high, const std::string& lowText, const std::string& highText) {
    // Equal bounds are refused too: the minimum must be strictly below the maximum.
    if (low < high) return;
    throw EPexaro(std::string("Echelle des ") + axis + " : le minimum (" + Trim(lowText) +
                  ") doit être inférieur au maximum (" + Trim(highText) + ").");
}

TGraphValues Convert(const TGraphFields& f, const std::string& currentGenre) {
    TGraphValues v;
    // EditGraph passes the stored kind, so a graph whose kind is outside the list can still be
    // edited without changing it.
    if (!IsGraphKind(f.Genre) && f.Genre != currentGenre)
        throw EPexaro("Le type de graphe \"" + f.Genre + "\" n'existe pas : choisissez Oscillo, Défilement, Y=f(X) ou "
                      "Fréquence.");
    v.genre = f.Genre;
    // For Fréquence the TEMPSVISU field holds a number of points rather than a time.
    const bool frequency = f.Genre == "Fréquence";
    v.tempsVisu = Number(f.TempsVisu, frequency ? "Nombre de points" : "Temps de visualisation");
    // Points must be a whole number from 1 to 1e9: "512" passes, while "0", "2.5" and "2e9" fail.
    if (frequency && (v.tempsVisu < 1 || v.tempsVisu != std::floor(v.tempsVisu) || v.tempsVisu > 1e9))
        throw EPexaro("Le nombre de points (" + Trim(f.TempsVisu) + ") doit être un nombre entier strictement positif.");
    // A time must be above 0: "0.5" passes, "0" and "-1" fail.
    if (!frequency && !(v.tempsVisu > 0))
        throw EPexaro("Le temps de visualisation (" + Trim(f.TempsVisu) + ") doit être strictement positif.");
    v.autoY = f.AutoY ? 1 : 0;
    // All four bounds are parsed even for an automatic scale, so they must still be valid numbers.
    v.yMin = Number(f.YMin, "Ymin");
    v.yMax = Number(f.YMax, "Ymax");
    v.autoX = f.AutoX ? 1 : 0;
    v.xMin = Number(f.XMin, "Xmin");
    v.xMax = Number(f.XMax, "Xmax");
    // The bounds of an automatic scale are kept but not used: only a fixed scale
    // needs a range.
    if (!f.AutoY) CheckRange("Ordonnées", v.yMin, v.yMax, f.YMin, f.YMax);
    if (!f.AutoX) CheckRange("Abscisses", v.xMin, v.xMax, f.XMin, f.XMax);
    return v;
}

// All eight attributes are overwritten, so an edit replaces the whole description of the graph.
void Write(TXMLListeGraphesType g, const TGraphValues& v) {
    g.SetGENRE(v.genre);
    g.SetTEMPSVISU(v.tempsVisu);
    g.SetECHELLEYAUTO(v.autoY);
    g.SetYMIN(v.yMin);
    g.SetYMAX(v.yMax);
    g.SetECHELLEXAUTO(v.autoX);
    g.SetXMIN(v.xMin);
    g.SetXMAX(v.xMax);
}

TXMLListeGraphesType Graph(TXMLSTType trialType, int index) { return trialType.GRAPHES().Items(index); }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void CheckCurve(TXMLSTType trialType, int graph, int curve, const TCurveFields& fields) {
    // The same channel on both axes is refused before the choices are built.
    if (fields.Ordinate == fields.Abscissa) throw EPexaro("Les canaux en abscisse et ordonnée sont identiques !");
    // Passing the curve's own index, or -1 for a new curve, decides which curve's channels count
    // as its own.
    const TCurveChoices choices = CurveChoices(trialType, graph, curve);
    if (!Contains(choices.Ordinates, fields.Ordinate))
        throw EPexaro("Le canal \"" + fields.Ordinate + "\" ne peut pas être mis en ordonnée : il n'est pas visualisé "
                      "par la séquence type, ou une autre courbe l'utilise déjà.");
    if (!Contains(choices.Abscissas, fields.Abscissa))
        throw EPexaro("\"" + fields.Abscissa + "\" ne peut pas être mis en abscisse de ce graphe.");
}

void Write(TXMLListeCourbesType c, const TCurveFields& f) {
    c.SetNOMCANALORDO(f.Ordinate);
    c.SetNOMCANALABSC(f.Abscissa);
    c.SetCOLOR(f.Color);
}

}  // namespace

// Numbers go back to text through the given number format, so they can be shown and sent again
// through Convert; an automatic scale is on only for the stored value 1.
TGraphFields ReadGraph(TXMLListeGraphesType g, const TNumberFormat& format) {
    TGraphFields f;
    f.Genre = g.GENRE();
    f.TempsVisu = format.Float(g.TEMPSVISU());
    f.AutoY = g.ECHELLEYAUTO() == 1;
    f.YMin = format.Float(g.YMIN());
    f.YMax = format.Float(g.YMAX());
    f.AutoX = g.ECHELLEXAUTO() == 1;
    f.XMin = format.Float(g.XMIN());
    f.XMax = format.Float(g.XMAX());
    return f;
}

std::vector<TGraphFields> ReadGraphs(TXMLSTType trialType, const TNumberFormat& format) {
    std::vector<TGraphFields> graphs;
    for (TXMLListeGraphesType g : trialType.GRAPHES()) graphs.push_back(ReadGraph(g, format));
    return graphs;
}

// Convert throws before Add, so a refused graph adds nothing; the new graph is last, hence Count()
// - 1.
int AddGraph(TXMLSTType trialType, const TGraphFields& fields) {
    const TGraphValues v = Convert(fields, "");
    Write(trialType.GRAPHES().Add(), v);
    return trialType.GRAPHES().Count() - 1;
}

// The stored kind is read before writing so that Convert accepts it unchanged.
void EditGraph(TXMLSTType trialType, int index, const TGraphFields& fields) {
    TXMLListeGraphesType g = Graph(trialType, index);
    Write(g, Convert(fields, g.GENRE()));
}

// The stored numbers are copied as they are, without going through Convert; only the graph's own
// attributes are copied, not its curves.
int DuplicateGraph(TXMLSTType trialType, int index) {
    TXMLListeGraphesType source = Graph(trialType, index);
    TGraphValues v;
    v.genre = source.GENRE();
    v.tempsVisu = source.TEMPSVISU();
    v.autoY = source.ECHELLEYAUTO();
    v.yMin = source.YMIN();
    v.yMax = source.YMAX();
    v.autoX = source.ECHELLEXAUTO();
    v.xMin = source.XMIN();
    v.xMax = source.XMAX();
    Write(trialType.GRAPHES().Add(), v);
    return trialType.GRAPHES().Count() - 1;
}

void DeleteGraph(TXMLSTType trialType, int index) { trialType.GRAPHES().Delete(index); }

std::vector<TCurveFields> ReadCurves(TXMLSTType trialType, int graph) {
    std::vector<TCurveFields> curves;
    for (TXMLListeCourbesType c : Graph(trialType, graph).COURBES())
        curves.push_back(TCurveFields{c.NOMCANALORDO(), c.NOMCANALABSC(), c.COLOR()});
    return curves;
}

// An ordinate is offered when it is visualised, not empty and used on neither axis by any other
// curve of any graph: with A, B and C visualised and another curve plotting B against temps, the
// ordinates are A and C.
TCurveChoices CurveChoices(TXMLSTType trialType, int graph, int editedCurve) {
    TXMLListeGraphesType target = Graph(trialType, graph);
    std::vector<std::string> used;
    int g = 0;
    for (TXMLListeGraphesType each : trialType.GRAPHES()) {
        int c = 0;
        for (TXMLListeCourbesType curve : each.COURBES()) {
            // The edited curve is left out so its own channels stay free for it; editedCurve -1
            // leaves out nothing.
            if (!(g == graph && c == editedCurve)) {
                used.push_back(curve.NOMCANALORDO());
                used.push_back(curve.NOMCANALABSC());
            }
            ++c;
        }
        ++g;
    }
    TCurveChoices choices;
    for (TXMLListeCanauxEnregVisuType e : trialType.LISTECANAUXVISU()) {
        const std::string name = e.NOMCANAL();
        // A name listed twice in the visualised list is offered once.
        if (name.empty() || Contains(used, name) || Contains(choices.Ordinates, name)) continue;
        choices.Ordinates.push_back(name);
    }
    // A curve being edited keeps its own channels even when they are no longer
    // offered (no longer visualised): changing its colour must not need new ones.
    TXMLListeCourbesType edited;
    if (editedCurve >= 0) {
        edited = target.COURBES().Items(editedCurve);
        const std::string ordinate = edited.NOMCANALORDO();
        if (!ordinate.empty() && !Contains(choices.Ordinates, ordinate)) choices.Ordinates.push_back(ordinate);
    }
    const std::string genre = target.GENRE();
    // For Y=f(X) the abscissa is chosen among the same free channels; any other kind has one fixed
    // abscissa, "fréquence" for Fréquence and "temps" otherwise.
    if (genre == "Y=f(X)") {
        choices.Abscissas = choices.Ordinates;
        if (!edited.IsNull()) {
            const std::string abscissa = edited.NOMCANALABSC();
            if (!abscissa.empty() && !Contains(choices.Abscissas, abscissa)) choices.Abscissas.push_back(abscissa);
        }
    } else {
        choices.FixedAbscissa = true;
        choices.Abscissas = {genre == "Fréquence" ? kFrequencyAbscissa : kTimeAbscissa};
    }
    return choices;
}

int AddCurve(TXMLSTType trialType, int graph, const TCurveFields& fields) {
    // An empty ordinate or abscissa adds nothing and returns -1 instead of throwing.
    if (fields.Ordinate.empty() || fields.Abscissa.empty()) return -1;
    CheckCurve(trialType, graph, -1, fields);
    TXMLListeCourbesTypeList curves = Graph(trialType, graph).COURBES();
    Write(curves.Add(), fields);
    return curves.Count() - 1;
}

void EditCurve(TXMLSTType trialType, int graph, int curve, const TCurveFields& fields) {
    TXMLListeCourbesType c = Graph(trialType, graph).COURBES().Items(curve);
    // The curve is looked up before the empty check; an empty field then leaves the curve
    // unchanged without an error.
    if (fields.Ordinate.empty() || fields.Abscissa.empty()) return;
    CheckCurve(trialType, graph, curve, fields);
    Write(c, fields);
}

void DeleteCurve(TXMLSTType trialType, int graph, int curve) { Graph(trialType, graph).COURBES().Delete(curve); }

// Each component is clamped to 0..255 first; red 255, green 128 and blue 0 give 255 + 128 × 256 =
// 33023.
int ColorValue(int red, int green, int blue) {
    auto byte = [](int v) { return std::clamp(v, 0, 255); };
    return byte(red) | (byte(green) << 8) | (byte(blue) << 16);
}

// The inverse of ColorValue: 33023 gives red 255, green 128, blue 0; bits above the third byte are
// ignored.
void ColorComponents(int value, int& red, int& green, int& blue) {
    red = value & 0xFF;
    green = (value >> 8) & 0xFF;
    blue = (value >> 16) & 0xFF;
}

}  // namespace pexaro
