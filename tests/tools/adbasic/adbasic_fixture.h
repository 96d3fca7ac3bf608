/*
 * Helpers shared by the compiler tests. Target pairs a system with its processor: Gold and Pro get
 * T9, every other system T11. Listing joins diagnostics for a failure report. AdbasicTest writes a
 * source into the test's own directory and compiles it against the bundled declaration files.
 * CompileLines always writes P.BAS, so a second call in one test replaces the first source.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/files.h"
#include "support/temp_dir.h"
#include "tools/adbasic/compiler.h"

namespace pexaro::test {

using TLines = std::vector<std::string>;

inline adbasic::TTarget Target(adbasic::TSystem system) {
    const bool t9 = system == adbasic::TSystem::Gold || system == adbasic::TSystem::Pro;
    return adbasic::TTarget{system, t9 ? adbasic::TProcessor::T9 : adbasic::TProcessor::T11};
}

// Every message, one per line, for the failure report of a test.
inline std::string Listing(const std::vector<adbasic::TDiagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += adbasic::ErrorFileLine(d) + "\n";
    return out;
}

class AdbasicTest : public TempDirTest {
protected:
    // A source as the generator writes them: Windows-1252, CR LF.
    std::string Source(const std::string& name, const TLines& lines) {
        const std::string path = Path(name);
        WriteTextLines(path, lines);
        return path;
    }
    // Defaults to Pro II on T11, process 1; the target comes from Target, so a test picks only the
    // system.
    adbasic::TCompilation Compile(const std::string& path, adbasic::TSystem system = adbasic::TSystem::ProII,
                                  int process = 1) {
        adbasic::TCompileRequest request;
        request.Source = path;
        request.Target = Target(system);
        request.Process = process;
        return adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
    }
    adbasic::TCompilation CompileLines(const TLines& lines, adbasic::TSystem system = adbasic::TSystem::ProII) {
        return Compile(Source("P.BAS", lines), system);
    }
};

}  // namespace pexaro::test
