#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/files.h"
#include "core/codegen/codegen_fixture.h"
#include "core/simulation/library_build.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/simulation_library.h"

namespace pexaro::test {

// The Pascal frame a new trial type gets in its two bound blocks.
inline std::string FrameHeader(const std::string& name) {
    const std::string pad(name.size() + 11, ' ');
    return "PROCEDURE " + name + "(VAR Index:integer;\r\n" + pad + "VAR TAB_DATA:TTAB_DATA_PARAM;\r\n" + pad +
           "VAR TAB_PARAM:TTAB_DATA_PARAM;\r\n" + pad + "VAR REALTIME_LOOP_STATE: integer);\r\nBEGIN";
}

// An attribute value that keeps its line breaks through the XML parser.
inline std::string XmlKeepingBreaks(const std::string& s) {
    std::string out;
    for (char c : Xml(s)) {
        if (c == '\r')
            out += "&#13;";
        else if (c == '\n')
            out += "&#10;";
        else
            out += c;
    }
    return out;
}

inline std::string FramedBlock(const std::string& genre, const std::string& inner) {
    const std::string d1 = genre == "DEBUT" ? FrameHeader("INIT") : "END;\r\n \r\n" + FrameHeader("FINISH");
    const std::string d2 =
        genre == "DEBUT" ? "END;\r\n \r\n" + FrameHeader("EVENT") : "END;\r\n \r\nEXPORTS INIT,EVENT,FINISH;\r\nBEGIN\r\nEND.";
    return "<BLOC NOM=\"BLOC - " + genre + "\" ADBASICCODE1=\"\" ADBASICCODE2=\"\" DELPHICODE1=\"" + XmlKeepingBreaks(d1) +
           "\" DELPHICODE2=\"" + XmlKeepingBreaks(d2) + "\" GENRE=\"" + genre + "\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\">" + inner +
           "</BLOC>";
}

// A trial type framed as a new one is, with a NORMAL block (then `extraBlocks`)
// between its bound blocks.
inline std::string SimTrialType(const std::string& name, const std::string& normal, const std::string& debut = "",
                                const std::string& fin = "", const std::string& extraBlocks = "") {
    return "<ST NOM=\"" + Xml(name) + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + FramedBlock("DEBUT", debut) +
           Block("NORMAL", "", "", normal) + extraBlocks + FramedBlock("FIN", fin) + "</ST>";
}

// A Pascal function instance whose code is stored, not expanded.
inline std::string PascalInstance(const std::string& section, const TLines& lines, const std::string& genre = "A",
                                  const std::string& fichier = "F") {
    return "<FONCTION DUREE=\"0\" FICHIER=\"" + Xml(fichier) + "\" GENRE=\"" + genre +
           "\" TITRE=\"T\"><ADBASIC/><PASCAL>" + Code(section, lines) + "</PASCAL></FONCTION>";
}

class SimulationTest : public CodegenTest {
protected:
    TGenerationSettings SimSettings(const std::string& templates = "") const {
        TGenerationSettings s = Settings();
        s.AppDir = PEXARO_APP_DIR;
        s.TemplateDir = templates;
        return s;
    }
    // The entries of the source, each split at its line breaks as the file has them.
    TLines Source(const std::string& document, const std::string& templates = "") {
        TLines lines;
        for (const std::string& entry : SimulationSourceLines(Load(document), 0, SimSettings(templates))) {
            size_t start = 0;
            for (size_t end; (end = entry.find("\r\n", start)) != std::string::npos; start = end + 2)
                lines.push_back(entry.substr(start, end - start));
            lines.push_back(entry.substr(start));
        }
        return lines;
    }
};

// The build's messages as text lines.
inline TMessageSink Collect(TLines& lines) {
    return [&lines](const TMessage& m) { lines.push_back(m.Text); };
}

}  // namespace pexaro::test
