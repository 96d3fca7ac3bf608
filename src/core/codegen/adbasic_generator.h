#pragma once

#include <string>
#include <vector>

#include "core/base/job.h"
#include "core/base/messages.h"
#include "core/codegen/program_lists.h"
#include "core/model/root.h"
#include "core/system/system_traits.h"

namespace pexaro {

struct TSettings;

// What generation takes from the settings and the open document's place.
struct TGenerationSettings {
    std::string SystemType = DefaultSystem().Name;  // a name of the system table (core/system)
    int NbProcess = 1;
    int NumProcess = 1;
    int AdbasicVersion = 4;
    char ProcessorChar = DefaultSystem().ProcessorChar;  // of SystemType
    std::string AppDir;         // with its final '/'
    std::string ExperimentDir;  // with its final '/'
    std::string AdbasicDir;     // RepADBasic, with its final '/'
    std::string TemplateDir;    // RepFichiersInf: empty leaves the stored code as it is

    static TGenerationSettings From(const TSettings& settings);
    std::string BinSources() const { return ExperimentDir + "BinSources/"; }
};

// The lines of the ADbasic program of one trial type (0-based index in the list).
// The function instances' stored code is first brought up to date with the
// templates and the channel table of the current settings (process slot, channels),
// so that the program never carries data numbers of an earlier configuration.
// Refuses (French message) a document whose FEG or channel steps are below one.
// With `origins`, gives the block and instance each line comes from.
std::vector<std::string> GenerateProgramLines(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                              const TMessageSink& messages,
                                              std::vector<TLineOrigin>* origins = nullptr);

// The name check of every step that makes a file name of a trial type: a plain
// name that no other trial type has. Throws the French reason otherwise.
void CheckProgramName(TXMLROOTType root, int trialType);

// The lines of "deleteBAS.sh": the chosen trial types' sources and process files,
// then every compiler error file.
std::vector<std::string> DeletionScript(TXMLROOTType root, const std::vector<int>& trialTypes,
                                        const TGenerationSettings& settings);

// Writes the program of one trial type as <name>.BAS in BinSources (Windows-1252,
// CR LF). A name that would leave BinSources, or that another trial type has, is
// refused with a French message and nothing is written. Returns the file's path.
std::string GenerateTrialTypeProgram(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                                     const TMessageSink& messages);

// The page's "Génération": removes the chosen trial types' sources, process files
// and every compiler error file (through the script "deleteBAS.sh"), then
// generates each chosen trial type. Throws "Aucune séquence type de sélectionné !"
// when none is chosen. Stops between two trial types when the control asks
// (ECancelled), so every program written is whole. Returns the files written.
std::vector<std::string> GenerateTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes,
                                            const TGenerationSettings& settings, const TMessageSink& messages,
                                            const TJobControl& control = TJobControl());

}  // namespace pexaro
