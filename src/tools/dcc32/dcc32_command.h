#pragma once

#include <string>
#include <vector>

namespace pexaro::dcc32 {

// The build command of a simulation library, in the words of the Delphi command-line
// compiler: -D<symbol>, -B (build every unit), -U<unit directories, ';' between
// them>, -E<output directory>, and the library's source. Anything else is refused.
struct TDccCommand {
    std::vector<std::string> Symbols;
    bool BuildAll = false;
    std::vector<std::string> UnitDirs;
    std::string OutputDir;
    std::string Source;
};

// Throws EPexaro (French) on an unknown switch, a missing source or two sources.
TDccCommand ParseDccCommand(const std::vector<std::string>& arguments);

// The same build for Free Pascal in Delphi mode. The library is written into the
// output directory (else beside the source) under the source's base name with the
// platform's shared-library suffix, where the compiler would have put the .dll;
// compiled units go there too, never into the unit directories.
std::vector<std::string> FpcArguments(const TDccCommand& command);

}  // namespace pexaro::dcc32
