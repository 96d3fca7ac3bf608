#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/model_fixture.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "support/temp_dir.h"

namespace pexaro::test {

// A trial type as the description leaves it: its bounding blocks only.
inline std::string St(const std::string& name) {
    auto bloc = [](const char* genre) {
        return std::string("<BLOC NOM=\"BLOC - ") + genre + "\" ADBASICCODE1=\"\" ADBASICCODE2=\"\" DELPHICODE1=\"\" "
               "DELPHICODE2=\"\" GENRE=\"" + genre + "\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\"/>";
    };
    return "<ST NOM=\"" + name + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + bloc("DEBUT") + bloc("FIN") + "</ST>";
}

inline std::string Parameter(const std::string& name, const std::string& format, int number) {
    return "<CANINT TAILLETAMPON=\"1000\" NOM=\"" + name + "\" GENRE=\"PARAMETRE\" FENUMPAR=\"" + std::to_string(number) +
           "\" TAILLE=\"1\" FORMAT=\"" + format + "\" VALEUR=\"0\" PROPAG=\"0\"/>";
}

// A trial "type|mode|state"; the mode and state default to "Manuel" and "NON EFFECTUE".
inline std::string Trial(const std::string& type, const std::string& mode = "Manuel",
                         const std::string& state = "NON EFFECTUE") {
    return "<ESSAI NOMST=\"" + type + "\" MODEDEM=\"" + mode + "\" ETAT=\"" + state + "\"/>";
}

inline std::string Session(const std::string& name, const std::vector<std::string>& trials) {
    std::string s = "<SESSION NOM=\"" + name + "\">";
    for (const std::string& t : trials) s += t;
    return s + "</SESSION>";
}

// `n` trials of one trial type.
inline std::vector<std::string> Repeat(int n, const std::string& type = "?", const std::string& state = "NON EFFECTUE") {
    return std::vector<std::string>(static_cast<size_t>(n), Trial(type, "Manuel", state));
}

inline std::string Subject(const std::string& name, const std::string& content = "",
                           const std::string& params = "") {
    return "<SUJET NOM=\"" + name + "\" PARAMSFILEPATH=\"" + (params.empty() ? name + ".prm" : params) + "\">" +
           content + "</SUJET>";
}

// A document in a fresh directory, which is also its experiment directory.
// The French message of a refusal, "" when the call went through.
template <class F>
std::string Refusal(F&& call) {
    try {
        call();
    } catch (const EPexaro& e) {
        return e.what();
    }
    return "";
}

class OrganisationTest : public TempDirTest {
protected:
    void Load(const std::string& content) {
        doc_.LoadFromBytes(MinimalDocument(content), Path("manip.dcm"));
        doc_.SetModified(false);
    }
    TXMLROOTType Root() { return doc_.Root(); }
    TXMLSESSIONType PlanSession(int i) { return Root().SESSION().Items(i); }
    TXMLSUJETType Subject(int i) { return Root().SUJET().Items(i); }
    // The whole document, to show that a refusal changed nothing.
    std::string Bytes() const { return doc_.SaveToBytes(); }
    // A session's trials as "type/mode/state" joined by ",", with the modes and
    // states shortened to M/A and -/E.
    static std::string Trials(TXMLSESSIONType session) {
        std::string out;
        for (TXMLESSAIType t : session.ESSAI()) {
            if (!out.empty()) out += ",";
            out += t.NOMST() + "/" + (t.MODEDEM() == "Manuel" ? "M" : t.MODEDEM() == "Automatique" ? "A" : t.MODEDEM()) +
                   "/" + (t.ETAT() == "NON EFFECTUE" ? "-" : t.ETAT() == "EFFECTUE" ? "E" : t.ETAT());
        }
        return out;
    }
    static std::string TypesOf(TXMLSESSIONType session) {
        std::string out;
        for (TXMLESSAIType t : session.ESSAI()) out += t.NOMST();
        return out;
    }
    std::string SessionNames(TXMLSESSIONSTypeList list) {
        std::string out;
        for (TXMLSESSIONType s : list) out += (out.empty() ? "" : ",") + s.NOM();
        return out;
    }
    void Write(const std::string& relative, const std::string& bytes) {
        ForceDirectories(ExtractFileDir(Path(relative)));
        WriteFileAtomic(Path(relative), bytes);
    }
    bool Exists(const std::string& relative) const {
        return FileExists(Path(relative)) || DirectoryExists(Path(relative));
    }

    TXMLDocument doc_;
};

}  // namespace pexaro::test
