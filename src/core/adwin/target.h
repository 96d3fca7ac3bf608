#pragma once

#include <string>

namespace pexaro::adbasic {

// The ADwin systems and processors the compiler produces process files for.
enum class TSystem { Gold, GoldII, Pro, ProII };
enum class TProcessor { T9, T11 };

struct TTarget {
    TSystem System = TSystem::Pro;
    TProcessor Processor = TProcessor::T9;
};

// "ADwin-Gold II": how messages name a system.
const char* SystemLabel(TSystem system);
// "GOLDII": how the process file names it.
const char* SystemCode(TSystem system);
// "ADWIN_GOLDII": the value "ADwin_System" takes in "#IF".
const char* SystemIfValue(TSystem system);
// Sub-folder of the bundled declaration files that belong to one system only.
const char* SystemIncludeFolder(TSystem system);
// "T11".
const char* ProcessorName(TProcessor processor);
// Character of the process file extension: '9' for T9, 'B' for T11.
char ProcessorCharacter(TProcessor processor);
// Whether the processor exists in that system (Gold and Pro: T9; Gold II and Pro II: T11).
bool ProcessorFits(TSystem system, TProcessor processor);

inline const TSystem kAllSystems[] = {TSystem::Gold, TSystem::GoldII, TSystem::Pro, TSystem::ProII};

}  // namespace pexaro::adbasic
