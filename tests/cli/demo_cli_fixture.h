#pragma once

#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "core/base/files.h"

namespace pexaro::test {

// pexaro-cli on a fresh copy of the demo (document, parameter and stimulus files) in a
// directory of its own.
class DemoCliTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        dir_ = config_.string() + "-demo/";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", dir_,
                              std::filesystem::copy_options::recursive);
        document_ = "'" + dir_ + "demo.dcm'";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        CliTest::TearDown();
    }
    static void Contains(const TRun& run, const std::string& expected) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }

    std::string dir_, document_;  // the copy's directory, and its document quoted for the shell
};

}  // namespace pexaro::test
