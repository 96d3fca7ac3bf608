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

}  // namespace pexaro::cli
