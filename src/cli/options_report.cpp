/*
 * Builds a French text report of a document's execution options into one string stream: first the
 * data-file naming format with an example and any stored-format note or collision warning, then
 * one section per selected trial type. Channel information is built once from the settings'
 * process count and number and shared by every trial-type section. Each section prints display
 * flags, a table of transferred channels, listed channels missing from that table, and each graph
 * followed by its curves.
 */
#include "cli/options_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cli/text_table.h"
#include "core/execoptions/channel_options.h"
#include "core/execoptions/file_names.h"
#include "core/execoptions/graphs.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"

namespace pexaro::cli {

namespace {

const char* YesNo(bool b) { return b ? "oui" : "non"; }

// Formats a packed colour as "#RRGGBB" from the components that ColorComponents extracts; for
// example r=255, g=0, b=128 gives "#FF0080". Seven characters plus the terminator fill the 8-byte
// buffer.
std::string ColorText(int value) {
    int r = 0, g = 0, b = 0;
    ColorComponents(value, r, g, b);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

// Automatic scales keep their stored bounds in the text, e.g. "automatique (bornes 0 à 10)"; fixed
// ones print only "0 à 10".
std::string Scale(bool automatic, const std::string& low, const std::string& high) {
    return automatic ? "automatique (bornes " + low + " à " + high + ")" : low + " à " + high;
}

void TrialType(std::ostringstream& out, TXMLSTType st, const TInfoCanaux& info) {
    out << "\nSéquence type \"" << st.NOM() << "\" :\n";
    out << "    Affichage plein écran : " << YesNo(FullScreen(st)) << " ; affichage barre d'état : "
        << YesNo(StatusBar(st)) << "\n";

    const std::vector<TChannelOption> rows = ChannelOptions(st, info);
    // The count is always printed; the colon and table appear only when at least one channel is
    // transferred.
    out << "    Canaux transférés au PC (" << rows.size() << ")" << (rows.empty() ? "\n" : " :\n");
    if (!rows.empty()) {
        TTextTable table({"Nom du canal", "Enregistré", "Visualisé", "Taille du tampon"});
        for (const TChannelOption& r : rows)
            table.AddRow({r.Name, YesNo(r.Recorded), YesNo(r.Visualised), r.BufferSize.empty() ? "?" : r.BufferSize});
        out << table.Render("        ");
    }
    // Entries kept in the document for channels the trial type does not transfer.
    auto unavailable = [&rows](const std::vector<std::string>& listed) {
        std::string names;
        for (const std::string& n : listed) {
            const bool shown = std::any_of(rows.begin(), rows.end(), [&n](const TChannelOption& r) { return r.Name == n; });
            if (!shown) names += (names.empty() ? "" : ", ") + ("\"" + n + "\"");
        }
        return names;
    };
    const std::string notRecorded = unavailable(RecordedChannels(st));
    const std::string notShown = unavailable(VisualisedChannels(st));
    if (!notRecorded.empty()) out << "    Enregistrés mais non transférés (ignorés) : " << notRecorded << "\n";
    if (!notShown.empty()) out << "    Visualisés mais non transférés (ignorés) : " << notShown << "\n";

    const std::vector<TGraphFields> graphs = ReadGraphs(st, TNumberFormat());
    out << "    Graphes (" << graphs.size() << ")" << (graphs.empty() ? "\n" : " :\n");
    for (size_t k = 0; k < graphs.size(); ++k) {
        const TGraphFields& g = graphs[k];
        // The same TempsVisu field is labelled as a point count for frequency graphs and as a
        // display time for all others.
        const bool frequency = g.Genre == "Fréquence";
        out << "      " << k + 1 << ". " << g.Genre << " ; " << (frequency ? "nombre de points : " : "temps de visualisation : ")
            << g.TempsVisu << " ; Y : " << Scale(g.AutoY, g.YMin, g.YMax) << " ; X : " << Scale(g.AutoX, g.XMin, g.XMax)
            << "\n";
        // Curves are read by the graph's 0-based index k, while the printed number is k + 1.
        for (const TCurveFields& c : ReadCurves(st, static_cast<int>(k)))
            out << "         - " << (c.Ordinate.empty() ? "(aucune ordonnée)" : c.Ordinate) << " en fonction de "
                << (c.Abscissa.empty() ? "(aucune abscisse)" : c.Abscissa) << ", couleur " << ColorText(c.Color) << "\n";
    }
}

}  // namespace

std::string OptionsReport(TXMLDocument& document, const TSettings& settings, const std::vector<int>& trialTypes) {
    std::ostringstream out;
    TXMLROOTType root = document.Root();
    const TFileNameFormat format = ReadFileNameFormat(root);
    out << "Document : " << document.FileName() << "\n";
    out << "Format des fichiers de sauvegarde : " << DescribeFileNameFormat(format) << "\n";
    out << "    Exemple : " << FileNameExample(root, format) << "\n";
    const std::string note = StoredFormatNote(root);
    if (!note.empty()) out << "    " << note << "\n";
    const std::string warning = FileNameCollisionWarning(format);
    if (!warning.empty()) out << "    " << warning << "\n";

    // Built once and passed to every trial-type section rather than rebuilt per trial type.
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    int k = 0;
    for (TXMLSTType st : root.ST()) {
        // trialTypes holds 0-based positions in the document's trial-type order; an empty list
        // selects them all.
        if (trialTypes.empty() || std::find(trialTypes.begin(), trialTypes.end(), k) != trialTypes.end())
            TrialType(out, st, info);
        ++k;
    }
    // Only a document with no trial types at all gets this line; a filter that matches none prints
    // nothing after the file-name section.
    if (k == 0) out << "\nAucune séquence type.\n";
    return out.str();
}

}  // namespace pexaro::cli
