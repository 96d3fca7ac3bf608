#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/base/files.h"
#include "core/description/trial_types.h"
#include "core/model/model_fixture.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "support/temp_dir.h"

namespace pexaro::test {

// A block element with the nine attributes a document always carries; the label
// defaults to the one the bound and NORMAL blocks have.
inline std::string Bloc(const std::string& genre, const std::string& inner = "", const std::string& nom = "",
                        const std::string& params = "PARAM1=\"\" PARAM2=\"\" PARAM3=\"\"") {
    const std::string label = nom.empty() ? "BLOC - " + genre : nom;
    return "<BLOC NOM=\"" + label + "\" ADBASICCODE1=\"a1\" ADBASICCODE2=\"a2\" DELPHICODE1=\"d1\" DELPHICODE2=\"d2\" "
           "GENRE=\"" + genre + "\" " + params + ">" + inner + "</BLOC>";
}

inline std::string Fonction(const std::string& genre, const std::string& fichier, const std::string& titre = "f") {
    return "<FONCTION DUREE=\"0\" FICHIER=\"" + fichier + "\" GENRE=\"" + genre + "\" TITRE=\"" + titre +
           "\"><ADBASIC/><PASCAL/></FONCTION>";
}

// A trial type whose top level is DEBUT, the given blocks, FIN.
inline std::string St(const std::string& name, const std::string& blocks = Bloc("NORMAL"), const std::string& extra = "",
                      const std::string& flags = "FULLSCREEN=\"0\" STATUSBAR=\"1\"") {
    return "<ST NOM=\"" + name + "\" " + flags + ">" + Bloc("DEBUT") + blocks + Bloc("FIN") + extra + "</ST>";
}

inline std::string Session(const std::string& name, std::initializer_list<const char*> trialTypes) {
    std::string s = "<SESSION NOM=\"" + name + "\">";
    for (const char* st : trialTypes) s += std::string("<ESSAI NOMST=\"") + st + "\" MODEDEM=\"Manuel\" ETAT=\"NON EFFECTUE\"/>";
    return s + "</SESSION>";
}

inline std::string Subject(const std::string& name, const std::string& sessions) {
    return "<SUJET NOM=\"" + name + "\" PARAMSFILEPATH=\"" + name + ".prm\">" + sessions + "</SUJET>";
}

// A document in a fresh directory that also serves as the experiment directory.
class DescriptionTest : public TempDirTest {
protected:
    void Load(const std::string& content) { LoadBytes(MinimalDocument(content)); }
    void LoadBytes(const std::string& bytes) {
        doc_.LoadFromBytes(bytes, Path("doc.dcm"));
        doc_.SetModified(false);
    }
    TXMLROOTType Root() { return doc_.Root(); }
    TTrialTypeFiles Files() const { return TTrialTypeFiles{Dir(), '9', 1}; }
    void Touch(const std::string& relative) {
        ForceDirectories(ExtractFileDir(Path(relative)));
        WriteFileAtomic(Path(relative), "x");
    }
    bool Exists(const std::string& relative) const { return FileExists(Path(relative)) || DirectoryExists(Path(relative)); }
    // Trial-type names of every trial, plan first, then each subject's, in document order.
    std::string TrialNames() {
        std::string names;
        for (pugi::xpath_node n : doc_.Dom().select_nodes("//ESSAI")) names += std::string(n.node().attribute("NOMST").value()) + ",";
        return names;
    }
    std::string TrialTypeNames() {
        std::string names;
        for (TXMLSTType st : Root().ST()) names += st.NOM() + ",";
        return names;
    }

    TXMLDocument doc_;
};

// The labels of a block list, comma separated.
template <class List>
std::string Labels(const List& list) {
    std::string names;
    for (auto item : list) names += item.NOM() + ",";
    return names;
}

inline std::string Titles(const TXMLFONCTIONTypeList& list) {
    std::string titles;
    for (TXMLFONCTIONType f : list) titles += f.TITRE() + ",";
    return titles;
}

inline std::vector<std::string> AttributeNames(const TXMLNode& node) {
    std::vector<std::string> names;
    for (pugi::xml_attribute a = node.Node().first_attribute(); a; a = a.next_attribute()) names.push_back(a.name());
    return names;
}

}  // namespace pexaro::test
