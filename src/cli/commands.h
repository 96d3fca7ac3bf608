#pragma once

#include <string>
#include <vector>

namespace pexaro::cli {

// Settings given on the command line over those of the settings file.
struct TOverrides {
    std::string System;
    int Process = 0;     // 0: from the settings file
    int NbProcess = 0;
    int AdbasicVersion = 0;
};

int Info(const std::string& configDir, const std::string& document);
int Check(const std::string& configDir, const std::string& document);
// Generates the programs of the named trial types (all with an empty list).
int Generate(const std::string& configDir, const std::string& document, const std::vector<std::string>& trialTypes,
             const TOverrides& overrides);
// Prints the execution options of the named trial types (all with an empty list).
int Options(const std::string& configDir, const std::string& document, const std::vector<std::string>& trialTypes);
// Compiles the programs of the named trial types (all with an empty list).
int Compile(const std::string& configDir, const std::string& document, const std::vector<std::string>& trialTypes,
            const TOverrides& overrides);
// Expands every function instance again and saves the document.
int Expand(const std::string& configDir, const std::string& document, const TOverrides& overrides);
// Writes the HTML outline of a trial type beside the document and says where.
int Overview(const std::string& configDir, const std::string& document, const std::string& trialType);

}  // namespace pexaro::cli
