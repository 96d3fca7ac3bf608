#pragma once

#include <string>

namespace CLI {
class App;
}

namespace pexaro::cli {

// The command-line library writes its help headings and its errors in English.
// Call once every option and command is declared.
void UseFrenchHelp(CLI::App& app);

// The French of one of the library's error texts; a text it does not know is kept.
std::string FrenchParseError(const std::string& english);

}  // namespace pexaro::cli
