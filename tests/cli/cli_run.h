#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace pexaro::test {

struct TRun {
    int status;          // the shell's exit status: 128 + n when the program was killed by signal n
    std::string output;  // stdout and stderr together
};

// Runs pexaro-cli as a user's shell would, with a settings directory of its own.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = std::filesystem::temp_directory_path() / ("pexaro-cli-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(config_);
    }
    void TearDown() override { std::filesystem::remove_all(config_); }

    // `environment`: assignments put before the command ("NAME='value' ...").
    TRun Run(const std::string& arguments, const std::string& environment = "") {
        const std::string command = environment + " " + std::string(PEXARO_CLI) + " --config '" + config_.string() +
                                    "' " + arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        TRun run{-1, ""};
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
        int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path config_;
};

}  // namespace pexaro::test
