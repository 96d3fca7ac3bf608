#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/adwin/virtual_adwin.h"
#include "support/temp_dir.h"
#include "tools/adbasic/compiler.h"

namespace pexaro::test {

// Compiles ADbasic lines with our compiler, in memory, for the virtual system's
// target; fails the test with the compiler's messages when it refuses them.
inline adbasic::TProcessImage CompileProgram(const std::vector<std::string>& lines, int process = 1,
                                             adbasic::TTarget target = {adbasic::TSystem::ProII,
                                                                        adbasic::TProcessor::T11}) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    adbasic::TCompileRequest request;
    request.Source = "/virtuel/P" + std::to_string(process) + ".BAS";
    request.Target = target;
    request.Process = process;
    request.Text = text;
    adbasic::TCompilation c = adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
    std::string messages;
    for (const auto& d : c.Diagnostics) messages += adbasic::ErrorFileLine(d) + "\n";
    EXPECT_TRUE(c.Ok) << messages;
    return c.Image;
}

// A booted virtual Pro II whose errors are all kept, with a directory for files.
class VirtualAdwinTest : public TempDirTest {
protected:
    explicit VirtualAdwinTest(adwin::TMachineLimits limits = adwin::TMachineLimits())
        : device(adbasic::TTarget{adbasic::TSystem::ProII, adbasic::TProcessor::T11}, adwin::BaseRoutines(), limits) {
        device.SetErrorHandler([this](const adwin::TAdwinError& e) { errors.push_back(e); });
        device.Boot("ADwin11.btl");
    }

    // Loads and starts the program as process `process`; the test fails when it is refused.
    void Start(const std::vector<std::string>& lines, int process = 1) {
        ASSERT_TRUE(device.LoadProcessImage(CompileProgram(lines, process), "P.TB" + std::to_string(process)))
            << device.LastError().Message;
        ASSERT_TRUE(device.StartProcess(process));
    }

    std::string Errors() const {
        std::string out;
        for (const auto& e : errors) out += e.Function + " " + std::to_string(e.Code) + " " + e.Message + "\n";
        return out;
    }

    adwin::TVirtualAdwin device;
    std::vector<adwin::TAdwinError> errors;
};

}  // namespace pexaro::test
