#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace pexaro::cli {

// "pexaro-cli stimulus show|shape|import": stimulus files (.dat) without the
// editor. A command that changes a file saves it atomically when it succeeds and
// leaves it untouched when refused; the protocol document is only read (its FEG
// and its channels).
class TStimulusCommands {
public:
    // Declares the command "stimulus" and its three commands on the application.
    explicit TStimulusCommands(CLI::App& app);
    TStimulusCommands(const TStimulusCommands&) = delete;
    TStimulusCommands& operator=(const TStimulusCommands&) = delete;
    // Whether the command line chose one of them.
    bool Chosen() const;
    int Run(const std::string& configDir) const;

private:
    CLI::App* show_ = nullptr;
    CLI::App* shape_ = nullptr;
    CLI::App* import_ = nullptr;
    std::string document_, file_, channel_, shape_name_, from_;
    std::vector<std::string> params_;
    std::optional<double> duration_;
    bool add_ = false;
};

// The parameters of each shape, as "--help" of "stimulus shape" shows them.
std::string ShapeParametersHelp();

}  // namespace pexaro::cli
