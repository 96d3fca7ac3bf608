/*
 * Gives the text forms of the ADwin systems and processors: for messages, for process file
 * headers, for "#IF" values and for include folders. It also holds the rule of which processor
 * belongs to which system. Each switch covers all four TSystem values, so the empty string after
 * it is reached only for a value outside the enum.
 */
#include "core/adwin/target.h"

namespace pexaro::adbasic {

const char* SystemLabel(TSystem system) {
    switch (system) {
        case TSystem::Gold: return "ADwin-Gold";
        case TSystem::GoldII: return "ADwin-Gold II";
        case TSystem::Pro: return "ADwin-Pro";
        case TSystem::ProII: return "ADwin-Pro II";
    }
    return "";
}

const char* SystemCode(TSystem system) {
    switch (system) {
        case TSystem::Gold: return "GOLD";
        case TSystem::GoldII: return "GOLDII";
        case TSystem::Pro: return "PRO";
        case TSystem::ProII: return "PROII";
    }
    return "";
}

const char* SystemIfValue(TSystem system) {
    switch (system) {
        case TSystem::Gold: return "ADWIN_GOLD";
        case TSystem::GoldII: return "ADWIN_GOLDII";
        case TSystem::Pro: return "ADWIN_PRO";
        case TSystem::ProII: return "ADWIN_PROII";
    }
    return "";
}

const char* SystemIncludeFolder(TSystem system) {
    switch (system) {
        case TSystem::Gold: return "Gold";
        case TSystem::GoldII: return "GoldII";
        case TSystem::Pro: return "Pro";
        case TSystem::ProII: return "ProII";
    }
    return "";
}

// Any value other than T9 is named "T11".
const char* ProcessorName(TProcessor processor) { return processor == TProcessor::T9 ? "T9" : "T11"; }

char ProcessorCharacter(TProcessor processor) { return processor == TProcessor::T9 ? '9' : 'B'; }

bool ProcessorFits(TSystem system, TProcessor processor) {
    // Example: ProcessorFits(Pro, T11) gives t9 true but a processor test of false, so false;
    // ProcessorFits(ProII, T11) gives false == false, so true.
    const bool t9 = system == TSystem::Gold || system == TSystem::Pro;
    return t9 == (processor == TProcessor::T9);
}

}  // namespace pexaro::adbasic
