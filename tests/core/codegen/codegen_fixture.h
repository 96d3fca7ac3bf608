#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/model/model_fixture.h"  // DataFile
#include "support/temp_dir.h"

namespace pexaro::test {

using TLines = std::vector<std::string>;

// Documents are written as XML text so that a test shows every attribute the
// generator reads; these build the repeated elements.
inline std::string Xml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

inline std::string Ean(const std::string& name, int numero, double fe = 1000, int gain = 1,
                       const std::string& limits = "AMIN=\"-10\" AMAX=\"10\" UMIN=\"-10\" UMAX=\"10\"") {
    return "<EAN TAILLETAMPON=\"1000\" NOM=\"" + Xml(name) + "\" FE=\"" + std::to_string(fe) +
           "\" UNITE=\"V\" GAIN=\"" + std::to_string(gain) + "\" NUMERO=\"" + std::to_string(numero) + "\" " +
           limits + "/>";
}
inline std::string San(const std::string& name, int numero, double fe = 1000) {
    return "<SAN TAILLETAMPON=\"1000\" NOM=\"" + Xml(name) + "\" FE=\"" + std::to_string(fe) + "\" NUMERO=\"" +
           std::to_string(numero) + "\"/>";
}
inline std::string Enum(const std::string& name, int numero) {
    return "<ENUM TAILLETAMPON=\"1000\" NOM=\"" + Xml(name) + "\" NUMERO=\"" + std::to_string(numero) + "\"/>";
}
inline std::string Snum(const std::string& name, int numero) {
    return "<SNUM TAILLETAMPON=\"1000\" NOM=\"" + Xml(name) + "\" NUMERO=\"" + std::to_string(numero) + "\"/>";
}
// genre "PUR" (fenumpar a frequency) or "PARAMETRE" (fenumpar the parameter number).
inline std::string Canint(const std::string& name, const std::string& genre, const std::string& fenumpar,
                          int taille = 1, const std::string& format = "Flottant") {
    return "<CANINT TAILLETAMPON=\"1000\" NOM=\"" + Xml(name) + "\" GENRE=\"" + genre + "\" FENUMPAR=\"" + fenumpar +
           "\" TAILLE=\"" + std::to_string(taille) + "\" FORMAT=\"" + format + "\" VALEUR=\"0\" PROPAG=\"0\"/>";
}

// Stored code lines of one section of an instance, e.g. Code("CODE", {"x = 1"}).
inline std::string Code(const std::string& section, const TLines& lines) {
    std::string out;
    for (const auto& l : lines) out += "<" + section + " TEXT=\"" + Xml(l) + "\"/>";
    return out;
}

struct TInstance {
    std::string Fichier = "F";
    std::string Titre = "T";
    std::string Genre = "A";
    TLines In, Out, Params;
    std::string Adbasic;  // the inner XML of ADBASIC, from Code()
};
inline std::string Instance(const TInstance& f) {
    std::string out = "<FONCTION DUREE=\"0\" FICHIER=\"" + Xml(f.Fichier) + "\" GENRE=\"" + f.Genre + "\" TITRE=\"" +
                      Xml(f.Titre) + "\">";
    for (const auto& n : f.In) out += "<ENTREE NOM=\"" + Xml(n) + "\"/>";
    for (const auto& n : f.Out) out += "<SORTIE NOM=\"" + Xml(n) + "\"/>";
    for (const auto& n : f.Params) out += "<PARAM NOM=\"" + Xml(n) + "\"/>";
    return out + "<ADBASIC>" + f.Adbasic + "</ADBASIC><PASCAL/></FONCTION>";
}

inline std::string Block(const std::string& genre, const std::string& code1, const std::string& code2,
                         const std::string& inner = "") {
    return "<BLOC NOM=\"B\" ADBASICCODE1=\"" + Xml(code1) + "\" ADBASICCODE2=\"" + Xml(code2) +
           "\" DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"" + genre + "\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\">" +
           inner + "</BLOC>";
}

// A trial type with the three blocks of a new one, holding what the test puts in them.
inline std::string TrialType(const std::string& name, const std::string& normal = "", const std::string& debut = "",
                             const std::string& fin = "", const std::string& extraBlocks = "") {
    return "<ST NOM=\"" + Xml(name) + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Block("DEBUT", "", "", debut) +
           Block("NORMAL", "", "", normal) + extraBlocks + Block("FIN", "", "", fin) + "</ST>";
}

// A whole document: the single children every document has, with the analog input
// converter's settings and the frequencies given, and the test's elements.
inline std::string Document(const std::string& content, const std::string& amplitude = "-10-10V",
                            const std::string& sediff = "SE", int feg = 1000, int digitalFe = 500) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><EXPERIENCE FEG=\"" + std::to_string(feg) +
           "\" NBSESSIONS=\"0\" NOM=\"E\"><DUMMYNODEEXPE/></EXPERIENCE><CTRLEAN AMPLITUDE=\"" + amplitude +
           "\" SEDIFF=\"" + sediff + "\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/><CTRLESNUM FE=\"" +
           std::to_string(digitalFe) +
           "\"/><FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"1\" UseNOMSESSION=\"1\" UseNUMSESSION=\"1\" "
           "UseNUMESSAI=\"1\"/>" + content + "</ROOT>\n";
}

inline int Find(const TLines& lines, const std::string& line, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i] == line) return static_cast<int>(i);
    return -1;
}
inline int Count(const TLines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}
// Index of the first place where seq stands as consecutive lines, or -1.
inline int FindSequence(const TLines& lines, const TLines& seq) {
    if (seq.empty() || seq.size() > lines.size()) return -1;
    for (size_t i = 0; i + seq.size() <= lines.size(); ++i)
        if (std::equal(seq.begin(), seq.end(), lines.begin() + static_cast<long>(i))) return static_cast<int>(i);
    return -1;
}

class CodegenTest : public TempDirTest {
protected:
    TXMLROOTType Load(const std::string& xml) {
        doc_.LoadFromBytes(xml, "test.dcm");
        return doc_.Root();
    }

    TGenerationSettings Settings(const std::string& system = "ADWINPRO", int version = 4) const {
        TGenerationSettings s;
        s.SystemType = system;
        s.AdbasicVersion = version;
        s.AppDir = "/opt/pexaro/";
        s.ExperimentDir = Dir();
        return s;
    }
    // The templates of the shipped functions gathered in one directory, as an
    // installation has them; returned with its final '/'.
    std::string ShippedTemplates() const {
        const std::string dir = Dir() + "Inf/";
        ForceDirectories(dir);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PEXARO_SOURCE_DIR) + "/src/functions")) {
            const std::string ext = entry.path().extension();
            if (ext == ".inf" || ext == ".pnf")
                std::filesystem::copy_file(entry.path(), dir + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        return dir;
    }
    // The program of the document's first trial type.
    TLines Program(const std::string& document, const std::string& system = "ADWINPRO") {
        return GenerateProgramLines(Load(document), 0, Settings(system), nullptr);
    }

    TXMLDocument doc_;
};

}  // namespace pexaro::test
