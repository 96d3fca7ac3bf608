#pragma once

#include <string>
#include <vector>

#include "core/codegen/messages.h"
#include "core/model/root.h"

namespace pexaro {

struct TSettings;

// What generation takes from the settings and the open document's place.
struct TGenerationSettings {
    std::string SystemType = "ADWINPRO";
    int NbProcess = 1;
    int NumProcess = 1;
    int AdbasicVersion = 4;
    char ProcessorChar = '9';
    std::string AppDir;         // with its final '/'
    std::string ExperimentDir;  // with its final '/'
    std::string AdbasicDir;     // RepADBasic, with its final '/'

    static TGenerationSettings From(const TSettings& settings);
    std::string BinSources() const { return ExperimentDir + "BinSources/"; }
};

// The lines of the ADbasic program of one trial type (0-based index in the list).
std::vector<std::string> GenerateProgramLines(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                              const TMessageSink& messages);

// Writes the program of one trial type as <name>.BAS in BinSources (Windows-1252,
// CR LF). A name that would leave BinSources is refused with a French message and
// nothing is written. Returns the file's path.
std::string GenerateTrialTypeProgram(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                     const TMessageSink& messages);

// The page's "Génération": removes the chosen trial types' sources, process files
// and every compiler error file (through the script "deleteBAS.sh"), then
// generates each chosen trial type. Throws "Aucune séquence type de sélectionné !"
// when none is chosen. Returns the files written.
std::vector<std::string> GenerateTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes,
                                            const TGenerationSettings& settings, const TMessageSink& messages);

}  // namespace pexaro
