#pragma once

#include <string>
#include <vector>

#include "cli/document_access.h"

namespace pexaro::cli {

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
