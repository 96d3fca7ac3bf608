#pragma once

#include <string>
#include <vector>

#include "core/base/messages.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"

namespace pexaro::cli {

// Settings given on the command line over those of the settings file.
struct TOverrides {
    std::string System;
    int Process = 0;     // 0: from the settings file
    int NbProcess = 0;
    int AdbasicVersion = 0;
};

// The settings file of `configDir` (warnings to the error output), with the overrides.
TSettings LoadSettings(const std::string& configDir, const TOverrides& overrides = {});

// As the workstation does on Open: the experiment is where the document is, and
// execution options that a document of another version lacks get their defaults.
void OpenDocument(TXMLDocument& document, const std::string& path, TSettings& settings);

// A message of the core: failures to the error output, the rest to the output.
void PrintMessage(const TMessage& m);

// The trial types named on the command line, all of them when none is named.
std::vector<int> ChosenTrialTypes(TXMLROOTType root, const std::vector<std::string>& names);

// The settings, a document opened as the workstation opens it, and the position of
// one of its trial types: where the commands on one trial type start.
struct TOpenTrialType {
    TSettings Settings;
    TXMLDocument Document;
    int Index = 0;
};
void OpenTrialType(TOpenTrialType& open, const std::string& configDir, const std::string& document,
                   const std::string& trialType);

}  // namespace pexaro::cli
