// The ADbasic compiler of the workstation, installed as "ADbasic" and
// "ADbasicCompiler": ADbasic /M "source.BAS" /SPII /P11 /PN1
#include <iostream>
#include <string>
#include <vector>

#include "tools/adbasic/compiler.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return pexaro::adbasic::RunCompiler(arguments, pexaro::adbasic::DefaultIncludeDirectory(), std::cerr);
}
