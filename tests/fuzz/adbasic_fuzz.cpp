// An ADbasic source compiled from memory for one target: the system and the
// process number come from the input's hash, the bundled declaration files from
// the source tree. The source stands beside the run-time library that generated
// programs include ("Inf/PEXALIB.INC"), so that the seeds compile. A program
// with errors is the normal answer, not a fault.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/base/error.h"
#include "fuzz_support.h"
#include "input_hash.h"
#include "tools/adbasic/compiler.h"

namespace {

const std::string& SourceDir() {
    static const std::string dir = [] {
        const std::string target = pexaro::fuzz::ScratchDir() + "BinSources/";
        std::filesystem::create_directories(target + "Inf");
        std::filesystem::copy(PEXARO_SOURCE_DIR "/tests/data/adbasic/golden/Inf", target + "Inf",
                              std::filesystem::copy_options::overwrite_existing);
        return target;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro::adbasic;
    const uint32_t h = pexaro::fuzz::InputHash(data, size);
    TCompileRequest request;
    request.Target.System = kAllSystems[h % 4];
    request.Target.Processor =
        (request.Target.System == TSystem::Gold || request.Target.System == TSystem::Pro) ? TProcessor::T9
                                                                                         : TProcessor::T11;
    request.Process = 1 + static_cast<int>((h / 4) % 10);
    request.Source = SourceDir() + "ST1.BAS";
    request.Text = pexaro::fuzz::Bytes(data, size);
    TCompilation compilation;
    try {
        compilation = CompileSource(request, PEXARO_SOURCE_DIR "/src/tools/adbasic/inc/");
    } catch (const pexaro::EPexaro&) {
        return 0;
    }
    for (const TDiagnostic& d : compilation.Diagnostics) ErrorFileLine(d);
    if (!compilation.Ok) return 0;
    // The process file of a compiled program is what the virtual ADwin reads.
    try {
        ReadProcessImage(WriteProcessImage(compilation.Image));
    } catch (const pexaro::EPexaro& e) {
        std::fprintf(stderr, "Fichier de process écrit puis refusé : %s\n", e.what());
        std::abort();
    }
    return 0;
}
