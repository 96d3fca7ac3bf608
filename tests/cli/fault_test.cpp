// Saves and generations that meet a full disk, a failing disk, a read-only
// directory or a power cut: the system calls fail or the program is killed at
// them (tests/support/fault_injection.cpp). What was on disk before must stay
// whole, a failure must say in French what went wrong, and no temporary file
// may stay behind a failure that the program survived.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

struct TFault {
    const char* Call;
    const char* Fault;  // an errno name, or "kill"
    const char* Message;  // what the user reads; empty for a killed program
};

const TFault kFaults[] = {
    {"write", "kill", ""},
    {"fsync", "kill", ""},
    {"rename", "kill", ""},
    {"write", "ENOSPC", "plus de place sur le disque"},
    {"write", "EIO", "erreur d'entrée-sortie du disque"},
    {"fsync", "EIO", "erreur d'entrée-sortie du disque"},
    {"rename", "EXDEV", "déplacement impossible d'un système de fichiers à un autre"},
    {"mkstemp", "EROFS", "système de fichiers en lecture seule"},
    {"mkstemp", "EACCES", "permission refusée"},
};

// As the shell reports a program killed by SIGKILL.
constexpr int kKilled = 128 + 9;

std::string Describe(const TFault& f) { return std::string(f.Call) + " " + f.Fault; }

class FaultTest : public test::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        dir_ = config_.string() + "-manip/";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", dir_, fs::copy_options::recursive);
        document_ = dir_ + "demo.dcm";
    }
    void TearDown() override {
        fs::remove_all(dir_);
        CliTest::TearDown();
    }

    // pexaro-cli with `fault` at the first call on a file whose path holds `path`.
    TRun RunWithFault(const std::string& arguments, const TFault& fault, const std::string& path) {
        // The sanitizers' run-time wants to be loaded first; here it may come second.
        return Run(arguments, "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" PEXARO_FAULT_LIBRARY
                              "' PEXARO_FAULT_CALL=" + std::string(fault.Call) + " PEXARO_FAULT=" + fault.Fault +
                              " PEXARO_FAULT_PATH='" + path + "'");
    }

    // The hidden temporaries that an atomic write of `name` leaves when it dies.
    std::vector<std::string> Temporaries(const std::string& dir, const std::string& name) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("." + name + ".", 0) == 0) found.push_back(entry.path());
        return found;
    }

    std::string dir_, document_;
};

// The document saved by "expand" after its code is developed again.
TEST_F(FaultTest, ASaveThatFailsOrIsKilledLeavesTheDocumentAsItWas) {
    const std::string before = ReadFileBytes(document_);
    for (const TFault& f : kFaults) {
        const TRun run = RunWithFault("expand '" + document_ + "'", f, "demo.dcm");
        EXPECT_EQ(ReadFileBytes(document_), before) << Describe(f);
        if (std::string(f.Fault) == "kill") {
            EXPECT_EQ(run.status, kKilled) << Describe(f) << "\n" << run.output;
            for (const std::string& t : Temporaries(dir_, "demo.dcm")) fs::remove(t);
            continue;
        }
        EXPECT_EQ(run.status, 1) << Describe(f) << "\n" << run.output;
        EXPECT_NE(run.output.find("Impossible d'écrire le fichier \"" + document_ + "\" : " + f.Message + "."),
                  std::string::npos)
            << Describe(f) << "\n" << run.output;
        EXPECT_TRUE(Temporaries(dir_, "demo.dcm").empty()) << Describe(f);
    }
    // And with nothing in its way the same save goes through.
    EXPECT_EQ(Run("expand '" + document_ + "'").status, 0);
    EXPECT_TRUE(Temporaries(dir_, "demo.dcm").empty());
}

// A program that could not be written is not there at all: never a part of one
// that the compiler would take, nor the one of an earlier generation, which the
// generation removes first as it always does.
TEST_F(FaultTest, AProgramThatCannotBeWrittenIsNeverLeftHalfWritten) {
    const std::string bin = dir_ + "BinSources/";
    for (const bool existing : {false, true}) {
        for (const TFault& f : kFaults) {
            fs::remove_all(bin);
            if (existing) {
                ForceDirectories(bin);
                WriteFileAtomic(bin + "Perturbation.BAS", "ancien programme");
            }
            const TRun run = RunWithFault("generate '" + document_ + "'", f, "Perturbation.BAS");
            const std::string what = Describe(f) + (existing ? " (programme existant)" : "");
            EXPECT_FALSE(FileExists(bin + "Perturbation.BAS")) << what;
            if (std::string(f.Fault) == "kill") {
                EXPECT_EQ(run.status, kKilled) << what << "\n" << run.output;
                continue;
            }
            EXPECT_EQ(run.status, 1) << what << "\n" << run.output;
            EXPECT_NE(run.output.find(f.Message), std::string::npos) << what << "\n" << run.output;
            // The other trial type is not held back by this one.
            EXPECT_TRUE(FileExists(bin + "Repos.BAS")) << what;
            EXPECT_TRUE(Temporaries(bin, "Perturbation.BAS").empty()) << what;
        }
    }
}

// The organisation commands save the document the same way: a distribution, an
// imported plan or a plan given to subjects that cannot be saved leaves the
// document as it was; an export that cannot be written leaves the old file.
TEST_F(FaultTest, OrganisationChangesThatCannotBeSavedLeaveTheDocumentAsItWas) {
    WriteFileAtomic(dir_ + "plan.ini", "[SESSION1]\nNOM=Importée\nEssai1=Repos;Manuel;NON EFFECTUE\n");
    const std::string commands[] = {
        "distribute '" + document_ + "' --session 1 --types Perturbation --trials 1 --mode list",
        "org-import '" + document_ + "' '" + dir_ + "plan.ini'",
        "apply-plan '" + document_ + "' --subjects S02",
    };
    const std::string before = ReadFileBytes(document_);
    for (const std::string& command : commands) {
        for (const TFault& f : kFaults) {
            const TRun run = RunWithFault(command, f, "demo.dcm");
            EXPECT_EQ(ReadFileBytes(document_), before) << command << " / " << Describe(f);
            for (const std::string& t : Temporaries(dir_, "demo.dcm")) fs::remove(t);
            if (std::string(f.Fault) != "kill") {
                EXPECT_EQ(run.status, 1) << Describe(f) << "\n" << run.output;
                EXPECT_NE(run.output.find(f.Message), std::string::npos) << Describe(f) << "\n" << run.output;
            }
        }
    }
    const std::string plan = ReadFileBytes(dir_ + "plan.ini");
    for (const TFault& f : kFaults) {
        RunWithFault("org-export '" + document_ + "' '" + dir_ + "plan.ini'", f, "plan.ini");
        EXPECT_EQ(ReadFileBytes(dir_ + "plan.ini"), plan) << Describe(f);
        for (const std::string& t : Temporaries(dir_, "plan.ini")) fs::remove(t);
    }
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

// A recording that meets a full disk stops the run: the trial stays to do, the
// trials before it stay done and recorded, and the user reads why.
TEST_F(FaultTest, ARecordingThatCannotBeWrittenStopsTheRunWithTheTrialNotDone) {
    WriteFileAtomic(dir_ + "BancVirtuel.ini", "[EntreeAnalogique1]\nSource=Constante\nValeur=-9\n");
    ASSERT_EQ(Run("generate '" + document_ + "'").status, 0);
    ASSERT_EQ(Run("compile '" + document_ + "'").status, 0);
    const TFault full{"write", "ENOSPC", "plus de place sur le disque"};
    const TRun run = RunWithFault("run '" + document_ + "' --subject S01 --sessions 1", full, "Force_S1_E3.sau");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Session \"Familiarisation\", essai 3 : Impossible d'écrire le fichier \"" + dir_ +
                              "S01/Force_S1_E3.sau\" : plus de place sur le disque"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Essais effectués : 2 sur 10."), std::string::npos) << run.output;
    const std::string doc = ReadFileBytes(document_);
    size_t done = 0;
    for (size_t at = doc.find("ETAT=\"EFFECTUE\""); at != std::string::npos; at = doc.find("ETAT=\"EFFECTUE\"", at + 1))
        ++done;
    EXPECT_EQ(done, 2u);
    EXPECT_TRUE(FileExists(dir_ + "S01/Force_S1_E2.sau"));
}

}  // namespace
}  // namespace pexaro
