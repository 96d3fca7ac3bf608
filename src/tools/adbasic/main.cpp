// The ADbasic compiler of the workstation, installed as "ADbasic" and
// "ADbasicCompiler": ADbasic /M "source.BAS" /SPII /P11 /PN1
#include <iostream>
#include <string>
#include <vector>

#include "tools/adbasic/compiler.h"

int main(int argc, char** argv) {
    // RunCompiler reports its own failures; this only catches what happens
    // around it, so that no run ends in an abort.
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return pexaro::adbasic::RunCompiler(arguments, pexaro::adbasic::DefaultIncludeDirectory(), std::cerr);
    } catch (...) {
        try {
            std::cerr << "Arrêt anormal du compilateur : "
                      << pexaro::adbasic::AbnormalStopReason(std::current_exception()) << '\n';
        } catch (...) {
        }
        return 2;
    }
}
