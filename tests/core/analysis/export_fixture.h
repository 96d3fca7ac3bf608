#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/analysis/export_snapshot.h"
#include "core/samples/sau_file.h"
#include "support/temp_dir.h"

namespace pexaro::test {

// An experiment directory with the document's content given by hand: FEG 10000,
// channels X (step 10), EAN1 (step 4), EAN10 (step 5), trial types A and B.
class ExportTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        snapshot_.ExperimentDir = Dir();
        snapshot_.ExperimentName = "E1";
        snapshot_.Feg = 10000;
        snapshot_.Inspection.Feg = 10000;
        snapshot_.Inspection.Channels.Name = {"X", "EAN1", "EAN10"};
        snapshot_.Inspection.Channels.Divisor = {"10", "4", "5"};
        snapshot_.Inspection.Known.Channels = snapshot_.Inspection.Channels.Name;
        snapshot_.TrialTypes = {"A", "B"};
    }
    // Adds a subject with sessions of the given trial types and done percentages.
    void AddSubject(const std::string& name, const std::vector<std::vector<std::string>>& sessions,
                    int percent = 100) {
        TExportSubject subject;
        subject.Name = name;
        int i = 0;
        for (const auto& types : sessions) subject.Sessions.push_back({"Session " + std::to_string(++i), types, percent});
        snapshot_.Subjects.push_back(subject);
        std::filesystem::create_directories(Dir() + name);
    }
    void WriteData(const std::string& folder, const std::string& name, const std::vector<float>& values) {
        std::filesystem::create_directories(Dir() + folder);
        WriteSauFile(Dir() + folder + "/" + name, values);
    }
    TExportSnapshot snapshot_;
};

}  // namespace pexaro::test
