// The generation action: headers, files written and removed, refused trial types.

#include <algorithm>
#include <filesystem>

#include "codegen_fixture.h"
#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

using test::Document;
using test::TLines;
using test::TrialType;

using GeneratorTest = test::CodegenTest;

TEST_F(GeneratorTest, HeaderByAdbasicVersion) {
    struct TCase {
        int Version;
        TLines First;  // the first lines of the file
    };
    const std::string include = "#INCLUDE /opt/pexaro/Fonctions/Inf/PEXALIB.INC";
    const TCase cases[] = {
        {4, {std::string(40, '*'), "*\t Prozeßnummer = 3", "*\t Delay = 1000"}},
        {5, {"'<ADbasic Header, Headerversion 001.001>", "' Process_Number                 = 3"}},
        {0, {include, "#INCLUDE ADWINPRO.INC", ""}},
        {6, {include}},
    };
    TXMLROOTType root = Load(Document(TrialType("ST")));
    for (const TCase& c : cases) {
        TGenerationSettings s = Settings("ADWINPRO", c.Version);
        s.NbProcess = 4;
        s.NumProcess = 3;
        const TLines lines = GenerateProgramLines(root, 0, s, nullptr);
        EXPECT_EQ(TLines(lines.begin(), lines.begin() + static_cast<long>(c.First.size())), c.First) << c.Version;
        EXPECT_EQ(test::Find(lines, include), c.Version == 4 ? 13 : c.Version == 5 ? 12 : 0) << c.Version;
        EXPECT_GE(test::Find(lines, "#DEFINE temps fpar_3"), 0);
    }
}

TEST_F(GeneratorTest, NoTrialTypeChosen) {
    TXMLROOTType root = Load(Document(TrialType("ST")));
    try {
        GenerateTrialTypes(root, {}, Settings(), nullptr);
        FAIL() << "pas d'exception";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Aucune séquence type de sélectionné !");
    }
    EXPECT_FALSE(DirectoryExists(Settings().BinSources()));
}

// Before generating, the sources and process files of the chosen trial types and
// every compiler error file go, so that an error file found after compiling
// belongs to that compilation; the script that does it stays in BinSources.
TEST_F(GeneratorTest, ChosenTrialTypesFilesAreRemovedFirst) {
    TXMLROOTType root = Load(Document(TrialType("A") + TrialType("l'essai") + TrialType("B")));
    TGenerationSettings s = Settings();
    s.NbProcess = 2;
    s.NumProcess = 2;
    const std::string bin = s.BinSources();
    ForceDirectories(bin);
    for (const char* name : {"A.BAS", "A.T92", "l'essai.T92", "A.T91", "B.BAS", "B.T92", "x.ERR", "y.ERR", "garde.txt"})
        WriteFileAtomic(bin + name, "ancien");

    const std::vector<std::string> written = GenerateTrialTypes(root, {0, 1}, s, nullptr);

    EXPECT_EQ(written, (std::vector<std::string>{bin + "A.BAS", bin + "l'essai.BAS"}));
    EXPECT_EQ(ReadFileBytes(bin + "deleteBAS.sh"),
              "rm -f -- 'A.BAS'\nrm -f -- 'A.T92'\nrm -f -- 'l'\\''essai.BAS'\nrm -f -- 'l'\\''essai.T92'\n"
              "rm -f -- *.ERR\n");
    for (const char* gone : {"A.T92", "l'essai.T92", "x.ERR", "y.ERR"}) EXPECT_FALSE(FileExists(bin + gone)) << gone;
    // Another process's file and the trial types not chosen are left alone.
    for (const char* kept : {"A.T91", "B.BAS", "B.T92", "garde.txt"}) EXPECT_EQ(ReadFileBytes(bin + kept), "ancien");
    EXPECT_EQ(ReadFileBytes(bin + "A.BAS").substr(0, 40), std::string(40, '*'));
}

// A name that cannot be a plain file name is refused with a message and touches no
// file, not even through the removal script; the other trial types are generated.
TEST_F(GeneratorTest, TrialTypeNameThatIsNoFileNameIsRefused) {
    TXMLROOTType root =
        Load(Document(TrialType("A") + TrialType("../evil") + TrialType("") + TrialType("..") + TrialType("B")));
    const TGenerationSettings s = Settings();
    WriteFileAtomic(Dir() + "evil.BAS", "à garder");
    std::vector<TMessage> messages;
    const std::vector<std::string> written =
        GenerateTrialTypes(root, {0, 1, 2, 3, 4}, s, [&](const TMessage& m) { messages.push_back(m); });

    EXPECT_EQ(written, (std::vector<std::string>{s.BinSources() + "A.BAS", s.BinSources() + "B.BAS"}));
    EXPECT_EQ(ReadFileBytes(Dir() + "evil.BAS"), "à garder");
    EXPECT_EQ(ReadFileBytes(s.BinSources() + "deleteBAS.sh"),
              "rm -f -- 'A.BAS'\nrm -f -- 'A.T91'\nrm -f -- 'B.BAS'\nrm -f -- 'B.T91'\nrm -f -- *.ERR\n");
    TLines errors;
    for (const TMessage& m : messages)
        if (m.Style == TMessageStyle::Error) errors.push_back(m.Text);
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors) {
        EXPECT_EQ(e.rfind("Le nom de séquence type", 0), 0u) << e;
        EXPECT_NE(e.find("Le programme de cette séquence type n'est pas généré."), std::string::npos) << e;
    }
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(s.BinSources())) entries.push_back(e.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"A.BAS", "B.BAS", "deleteBAS.sh"}));
    EXPECT_THROW(GenerateTrialTypeProgram(root, 1, s, nullptr), EPexaro);
}

// One trial type alone creates the directories it needs.
TEST_F(GeneratorTest, ProgramFileCreatesBinSources) {
    TXMLROOTType root = Load(Document(TrialType("ST")));
    TGenerationSettings s = Settings();
    s.ExperimentDir = Dir() + "manips/exp/";
    EXPECT_EQ(GenerateTrialTypeProgram(root, 0, s, nullptr), Dir() + "manips/exp/BinSources/ST.BAS");
    EXPECT_TRUE(FileExists(Dir() + "manips/exp/BinSources/ST.BAS"));
}

}  // namespace
}  // namespace pexaro
