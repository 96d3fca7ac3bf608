#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/model/instance_expander.h"
#include "core/model/model_fixture.h"

namespace pexaro::test {

// Remembers which instances the edit asked to regenerate, by title.
class TRecordingExpander : public TInstanceExpander {
public:
    void Expand(TXMLFONCTIONType instance, int, const TInfoCanaux&) const override {
        calls.push_back(instance.TITRE());
    }
    mutable std::vector<std::string> calls;
};

// Every attribute of an element, so that a test sees what was written and nothing else.
inline std::map<std::string, std::string> Attributes(const TXMLNode& node) {
    std::map<std::string, std::string> out;
    for (pugi::xml_attribute a : node.Node().attributes()) out[a.name()] = a.value();
    return out;
}

inline std::string Attr(const TXMLNode& node, const char* name) {
    return node.Node().attribute(name).value();
}

// A block with the nine attributes every block carries.
inline std::string Bloc(const std::string& genre, const std::string& p1, const std::string& inner = "") {
    return "<BLOC NOM=\"\" ADBASICCODE1=\"\" ADBASICCODE2=\"\" DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"" + genre +
           "\" PARAM1=\"" + p1 + "\" PARAM2=\"&gt;\" PARAM3=\"0\">" + inner + "</BLOC>";
}

inline std::string Fonction(const std::string& genre, const std::string& titre, const std::string& bindings) {
    return "<FONCTION DUREE=\"0\" FICHIER=\"F\" GENRE=\"" + genre + "\" TITRE=\"" + titre + "\">" + bindings +
           "<ADBASIC/><PASCAL/></FONCTION>";
}

}  // namespace pexaro::test
