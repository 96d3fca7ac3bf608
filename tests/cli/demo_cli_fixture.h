#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

    // Force held below the level Perturbation waits for inside its events, and both
    // programs generated and compiled, as the execution page leaves them: ready to run.
    void PrepareRuns() {
        WriteFileAtomic(dir_ + "BancVirtuel.ini", "[EntreeAnalogique1]\nSource=Constante\nValeur=-9\n");
        ASSERT_EQ(Run("generate " + document_).status, 0);
        ASSERT_EQ(Run("compile " + document_).status, 0);
    }

    // Command lines that must be refused: their exit status and what the user reads.
    struct TRefusal {
        std::string Arguments;
        int Status;
        std::string Expected;
    };
    void ExpectRefused(const std::vector<TRefusal>& cases) {
        for (const TRefusal& c : cases) {
            const TRun run = Run(c.Arguments);
            EXPECT_EQ(run.status, c.Status) << c.Arguments << "\n" << run.output;
            Contains(run, c.Expected);
        }
    }

    std::string dir_, document_;  // the copy's directory, and its document quoted for the shell
};

}  // namespace pexaro::test
