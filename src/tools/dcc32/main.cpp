// DCC32: the command-line Pascal compiler the workstation calls to build a
// simulation library, standing in for the Delphi one with Free Pascal. Its
// console output is the compiler's, so the build report reads it unchanged.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/files.h"
#include "tools/dcc32/dcc32_command.h"

namespace {

// The compiler: $PEXARO_FPC when set, else "fpc" found in PATH.
std::string FindFpc() {
    if (const char* forced = std::getenv("PEXARO_FPC")) return forced;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = pexaro::IncludeTrailingSlash(dir.empty() ? "." : dir) + "fpc";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<std::string> fpcArguments;
    try {
        fpcArguments = pexaro::dcc32::FpcArguments(pexaro::dcc32::ParseDccCommand(arguments));
    } catch (const pexaro::EPexaro& e) {
        std::cout << "Erreur : " << e.what() << std::endl;
        return 2;
    }
    // Free Pascal hands these paths to the linker in a script of its own, where a
    // double quote would end a name: such a build could only fail obscurely.
    for (const std::string& a : fpcArguments)
        if (a.find('"') != std::string::npos) {
            std::cout << "Erreur : Free Pascal ne sait pas construire dans un chemin contenant un guillemet (\") : "
                      << a << std::endl;
            return 1;
        }
    const std::string fpc = FindFpc();
    if (fpc.empty() || ::access(fpc.c_str(), X_OK) != 0) {
        // The status of a command not found, which the build tells from a failed compilation.
        std::cout << "Impossible de trouver le compilateur Free Pascal \"fpc\" : installez le paquet fp-compiler."
                  << std::endl;
        return 127;
    }
    std::vector<char*> args;
    args.push_back(const_cast<char*>(fpc.c_str()));
    for (std::string& a : fpcArguments) args.push_back(a.data());
    args.push_back(nullptr);
    std::cout.flush();
    ::execv(fpc.c_str(), args.data());
    std::cout << "Impossible de lancer le compilateur Free Pascal \"" << fpc << "\"." << std::endl;
    return 127;
}
