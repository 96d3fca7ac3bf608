/*
 * Builds the text of the info command in one string stream. The report runs in order: the
 * experiment and its description, a table of channels, each trial type with its block tree, the
 * session plan, and each subject with its attributes and its own sessions. Block trees are written
 * recursively, two more spaces per level of nesting. The helpers only read the document; nothing
 * is changed or saved.
 */
#include "cli/info_report.h"

#include <map>
#include <sstream>

#include "cli/text_table.h"
#include "core/base/convert.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"

namespace pexaro::cli {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string JoinNames(TXMLBindingTypeList list) {
    std::string out;
    for (TXMLBindingType b : list) {
        if (!out.empty()) out += ", ";
        // An unnamed binding shows as "(libre)", and an empty list shows as "-".
        out += b.NOM().empty() ? "(libre)" : b.NOM();
    }
    return out.empty() ? "-" : out;
}

// Only the letters A, T and S are known; any other kind, including an empty one, shows as "?".
const char* KindWord(const std::string& genre) {
    if (genre == "A") return "Action";
    if (genre == "T") return "Traitement";
    if (genre == "S") return "Stimulus";
    return "?";
}

void Block(std::ostringstream& out, TXMLBLOCType block, int depth) {
    // Depth 0 indents the block by 4 spaces and its functions by 6; a block nested one level down
    // gets 6 and 8.
    std::string indent(4 + 2 * static_cast<size_t>(depth), ' ');
    out << indent << block.NOM() << "  [" << block.GENRE() << "]\n";
    for (TXMLFONCTIONType f : block.FONCTION()) {
        out << indent << "  - " << KindWord(f.GENRE()) << " " << Quoted(f.TITRE());
        if (!f.FICHIER().empty()) out << " (" << f.FICHIER() << ")";
        out << " ; entrées : " << JoinNames(f.ENTREE()) << " ; sorties : " << JoinNames(f.SORTIE())
            << " ; paramètres : " << JoinNames(f.PARAM()) << "\n";
    }
    for (TXMLBLOCType nested : block.BLOC()) Block(out, nested, depth + 1);
}

void Sessions(std::ostringstream& out, TXMLSESSIONSTypeList sessions, const std::string& indent) {
    for (TXMLSESSIONType s : sessions) {
        // A std::map lists the counts sorted by trial type name: trials of types B, A, A give "3
        // essais (A × 2, B × 1)".
        std::map<std::string, int> perType;
        int trials = 0;
        for (TXMLESSAIType e : s.ESSAI()) {
            ++perType[e.NOMST()];
            ++trials;
        }
        out << indent << Quoted(s.NOM()) << " : " << trials << " essai" << (trials > 1 ? "s" : "");
        if (!perType.empty()) {
            out << " (";
            bool first = true;
            for (const auto& [name, n] : perType) {
                out << (first ? "" : ", ") << name << " × " << n;
                first = false;
            }
            out << ")";
        }
        // The percentage is the session's own PercentDone, printed as it comes.
        out << ", " << s.PercentDone() << " % effectués\n";
    }
}

}  // namespace

std::string InfoReport(TXMLDocument& document, const TSettings& settings) {
    std::ostringstream out;
    TXMLROOTType root = document.Root();
    TXMLEXPERIENCEType expe = root.EXPERIENCE();

    out << "Document : " << document.FileName() << "\n";
    out << "Expérience : " << expe.NOM() << "\n";
    out << "Fréquence d'échantillonnage globale (FEG) : " << expe.FEG() << " Hz\n";
    if (!expe.DESCRIPTIF().Empty()) {
        out << "Description :\n";
        for (TXMLLineType line : expe.DESCRIPTIF()) out << "    " << line.TEXT() << "\n";
    }

    // The channels are built with the same process count and number as the other commands use.
    TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    out << "\nCanaux (" << info.Count() << ") :\n";
    TTextTable table({"Nom", "Index", "Diviseur", "Numéro", "Type", "Direction", "Genre", "Propag.", "Série",
                      "Tableau", "Info tableau", "Tampon"});
    for (int i = 0; i < info.Count(); ++i) {
        auto k = static_cast<size_t>(i);
        // The Number column can be shorter than the others; a row past its end gets an empty cell.
        table.AddRow({info.Name[k], info.Index[k], info.Divisor[k], k < info.Number.size() ? info.Number[k] : "",
                      info.ValueType[k], info.Direction[k], info.InternalKind[k], info.Propagate[k], info.IsSerial[k],
                      info.IsArray[k], info.ArrayInfo[k], info.BufferSize[k]});
    }
    out << table.Render("    ");

    TXMLSTTypeList trialTypes = root.ST();
    out << "\nSéquences types (" << trialTypes.Count() << ") :\n";
    int k = 0;
    for (TXMLSTType st : trialTypes) {
        // Trial types are numbered from 1 here, while the commands use positions from 0.
        out << "  " << ++k << ". " << st.NOM() << "\n";
        for (TXMLBLOCType block : st.BLOC()) Block(out, block, 0);
    }

    out << "\nPlan de sessions (" << root.SESSION().Count() << ") :\n";
    Sessions(out, root.SESSION(), "    ");

    out << "\nSujets (" << root.SUJET().Count() << ") :\n";
    for (TXMLSUJETType subject : root.SUJET()) {
        out << "  " << Quoted(subject.NOM()) << " (paramètres : " << subject.PARAMSFILEPATH() << ")\n";
        for (TXMLATTRIBUTType a : subject.ATTRIBUT()) out << "    " << a.NOM() << " = " << a.VALEUR() << "\n";
        // Each subject's sessions use the same indent as the plan's, right under its attributes.
        Sessions(out, subject.SESSION(), "    ");
    }
    return out.str();
}

}  // namespace pexaro::cli
