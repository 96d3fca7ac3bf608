#pragma once

#include <string>
#include <vector>

namespace pexaro {

// Starts an outside program (compiler, executor, batch script) without a terminal.
// With wait, returns its exit status (128 + signal when killed); without, returns 0
// once it is started. Throws EPexaro when it cannot be started at all.
struct TProgramRun {
    std::string program;                // path, or a name looked up in PATH
    std::vector<std::string> arguments;
    std::string workingDirectory;       // empty: the current directory
    bool wait = true;
};

int RunProgram(const TProgramRun& run);

}  // namespace pexaro
