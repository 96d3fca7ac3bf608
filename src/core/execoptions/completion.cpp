/*
 * Fills in the execution options a document lacks, writing each missing attribute with its default
 * and collecting one French note per element it completed. The FORMATNOMFICHIERSSAVE element is
 * created if absent, then each trial type is visited in document order: its flags, its recorded
 * and visualised entries, its graphs and their curves. Graph and curve numbers in the notes count
 * from 1. The helper Complete writes only absent attributes, so values already present are never
 * touched. The document's modified mark is read before any write and put back at the end, so
 * completion alone leaves the document marked as it was.
 */
#include "core/execoptions/completion.h"

#include "core/base/convert.h"
#include "core/execoptions/file_names.h"
#include "core/execoptions/graphs.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

// Writes the attributes that are missing; returns their names, joined.
std::string Complete(pugi::xml_node node, std::initializer_list<std::pair<const char*, std::string>> defaults) {
    // An attribute that exists, even with an empty value, counts as present and is skipped; the
    // result names only those written, e.g. "YMIN, YMAX" when both were missing, and is empty when
    // nothing was added.
    std::string added;
    for (const auto& [name, value] : defaults) {
        if (node.attribute(name)) continue;
        node.append_attribute(name).set_value(value.c_str());
        added += (added.empty() ? "" : ", ") + std::string(name);
    }
    return added;
}

std::string TrialTypeLabel(TXMLSTType st) {
    return "Séquence type \"" + std::string(st.Node().attribute("NOM").value()) + "\"";
}

}  // namespace

std::vector<std::string> CompleteExecutionOptions(TXMLROOTType root) {
    std::vector<std::string> notes;
    TXMLDocument* document = root.Document();
    // Read before the first append, because the writes below may change the mark; the final
    // SetModified restores this value.
    const bool wasModified = document != nullptr && document->Modified();

    pugi::xml_node format = root.Node().child("FORMATNOMFICHIERSSAVE");
    const TFileNameFormat d = TFileNameFormat::Default();
    if (!format) {
        format = root.Node().append_child("FORMATNOMFICHIERSSAVE");
        notes.push_back("Format des fichiers de sauvegarde absent : le format par défaut (Nom canal + n°Session + "
                        "n°Essai) est utilisé.");
    }
    // Also runs on an element created just above, so a new element gets all five flags; the values
    // follow TFileNameFormat::Default, with UseNOMCANAL always 1.
    const std::string formatAdded =
        Complete(format, {{"UseNOMCANAL", "1"},
                          {"UseNOMST", d.TrialTypeName ? "1" : "0"},
                          {"UseNOMSESSION", d.SessionName ? "1" : "0"},
                          {"UseNUMSESSION", d.SessionNumber ? "1" : "0"},
                          {"UseNUMESSAI", d.TrialNumber ? "1" : "0"}});
    // When the element was just created its note already covers it, so the added flags are not
    // reported a second time.
    if (!formatAdded.empty() && notes.empty())
        notes.push_back("Format des fichiers de sauvegarde : " + formatAdded + " absent(s), valeur par défaut utilisée.");

    // A default-constructed TGraphFields supplies the text of every graph default below.
    const TGraphFields g;
    for (TXMLSTType st : root.ST()) {
        const std::string flags = Complete(st.Node(), {{"FULLSCREEN", "0"}, {"STATUSBAR", "1"}});
        if (!flags.empty())
            notes.push_back(TrialTypeLabel(st) + " : " + flags + " absent(s), valeur par défaut utilisée.");
        // Counts the entries of both lists that lacked NOMCANAL; each gets an empty name, which
        // CurveChoices never offers.
        int listed = 0;
        for (const char* tag : {"LISTECANAUXENREG", "LISTECANAUXVISU"})
            for (pugi::xml_node e = st.Node().child(tag); e; e = e.next_sibling(tag))
                if (!Complete(e, {{"NOMCANAL", ""}}).empty()) ++listed;
        if (listed > 0)
            notes.push_back(TrialTypeLabel(st) + " : " + IntToStr(listed) +
                            " canal(aux) enregistré(s) ou visualisé(s) sans nom (NOMCANAL), ignoré(s).");
        int k = 0;
        for (pugi::xml_node graph = st.Node().child("GRAPHES"); graph; graph = graph.next_sibling("GRAPHES")) {
            ++k;
            const std::string added = Complete(graph, {{"GENRE", g.Genre},
                                                       {"TEMPSVISU", g.TempsVisu},
                                                       {"ECHELLEYAUTO", g.AutoY ? "1" : "0"},
                                                       {"YMIN", g.YMin},
                                                       {"YMAX", g.YMax},
                                                       {"ECHELLEXAUTO", g.AutoX ? "1" : "0"},
                                                       {"XMIN", g.XMin},
                                                       {"XMAX", g.XMax}});
            if (!added.empty())
                notes.push_back(TrialTypeLabel(st) + ", graphe " + IntToStr(k) + " : " + added +
                                " absent(s), valeur par défaut utilisée.");
            // Read after completion, so a graph that lacked GENRE takes the abscissa of the
            // default kind.
            const std::string genre = graph.attribute("GENRE").value();
            // Y=f(X) has no fixed abscissa, so a missing NOMCANALABSC becomes empty there;
            // Fréquence gets kFrequencyAbscissa and every other kind, an unknown one included,
            // kTimeAbscissa.
            const std::string abscissa = genre == "Y=f(X)"      ? ""
                                         : genre == "Fréquence" ? kFrequencyAbscissa
                                                                : kTimeAbscissa;
            int c = 0;
            for (pugi::xml_node curve = graph.child("COURBES"); curve; curve = curve.next_sibling("COURBES")) {
                ++c;
                // 0xFFFFFF is written as text through IntToStr; it is the white the color helpers
                // decode as red, green and blue all 255.
                const std::string curveAdded = Complete(
                    curve, {{"NOMCANALORDO", ""}, {"NOMCANALABSC", abscissa}, {"COLOR", IntToStr(0xFFFFFF)}});
                if (!curveAdded.empty())
                    notes.push_back(TrialTypeLabel(st) + ", graphe " + IntToStr(k) + ", courbe " + IntToStr(c) +
                                    " : " + curveAdded + " absent(s), valeur par défaut utilisée.");
            }
        }
    }
    if (document != nullptr) document->SetModified(wasModified);
    return notes;
}

}  // namespace pexaro
