#include "core/functions/templates.h"

#include <gtest/gtest.h>

#include "core/base/files.h"
#include "core/model/trial_type.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

class TemplatesTest : public test::TempDirTest {
protected:
    TCodeTemplates Read(const std::string& text) {
        WriteFileAtomic(Path("F.inf"), text);
        return ReadCodeTemplates(Path("F.inf"));
    }
};

TEST_F(TemplatesTest, SectionsAreReadWhenConfiguredUpToTheFirstMissingKey) {
    const TCodeTemplates t = Read(
        "[CONFIG]\nVAR=1\nCODE=1\nFINISH=1\nFCT=0\nSSP=1\nLOWINIT=0\n"
        "[VAR]\nVAR1=DIM Compte_XX_NUMFCT1_XX AS LONG\n"
        "[LOWINIT]\nLI1=Compte_XX_NUMFCT1_XX = 0\n"
        "[CODE]\nC1=  IF (Nouveau_XX_ENTREE1_XX = 1) THEN  \nC2=\"%   INC(Compte_XX_NUMFCT1_XX)\"\nC4=ENDIF\n"
        "[FINISH]\nF1=REM fin\n"
        "[FCTSSP]\nF1=SUB Rien()\nF2=ENDSUB\n");
    EXPECT_EQ(t.Section("VAR"), std::vector<std::string>{"DIM Compte_XX_NUMFCT1_XX AS LONG"});
    EXPECT_TRUE(t.Section("LOWINIT").empty());  // not configured
    // C1, C2, C4: two lines; blanks around a value and enclosing quotes go, "%" stays.
    EXPECT_EQ(t.Section("CODE"),
              (std::vector<std::string>{"IF (Nouveau_XX_ENTREE1_XX = 1) THEN", "%   INC(Compte_XX_NUMFCT1_XX)"}));
    // FINISH and FCTSSP share the prefix F, each in its own file section.
    EXPECT_EQ(t.Section("FINISH"), std::vector<std::string>{"REM fin"});
    EXPECT_EQ(t.Section("FCTSSP"), (std::vector<std::string>{"SUB Rien()", "ENDSUB"}));
}

TEST_F(TemplatesTest, EmptyValueEndsASection) {
    const std::string text = "[CONFIG]\nCODE=1\n[CODE]\nC1=a = 1\nC2=b = 2\nC3=\nC4=c = 3\n";
    EXPECT_EQ(Read(text).Section("CODE"), (std::vector<std::string>{"a = 1", "b = 2"}));
}

// A file found is told from a missing one: without it the library lacks the
// function, and stored code must not be replaced by nothing.
TEST_F(TemplatesTest, MissingFileOrConfigGivesNoLine) {
    EXPECT_TRUE(ReadCodeTemplates(Path("absent.inf")).Section("CODE").empty());
    EXPECT_FALSE(ReadCodeTemplates(Path("absent.inf")).Found);
    EXPECT_TRUE(Read("[CODE]\nC1=a = 1\n").Section("CODE").empty());
    EXPECT_FALSE(Read("[CODE]\nC1=a = 1\n").Found);
    EXPECT_TRUE(Read("[CONFIG]\nCODE=0\n[CODE]\nC1=a = 1\n").Section("CODE").empty());
    EXPECT_TRUE(Read("[CONFIG]\nCODE=0\n[CODE]\nC1=a = 1\n").Found);
}

// Each file is read once for a run of expansions, even when it changes meanwhile.
TEST_F(TemplatesTest, TheCacheReadsEachFileOnce) {
    TTemplateCache cache;
    Read("[CONFIG]\nCODE=1\n[CODE]\nC1=a = 1\n");
    EXPECT_EQ(cache.Get(Path("F.inf")).Section("CODE"), std::vector<std::string>{"a = 1"});
    Read("[CONFIG]\nCODE=1\n[CODE]\nC1=b = 2\n");
    EXPECT_EQ(cache.Get(Path("F.inf")).Section("CODE"), std::vector<std::string>{"a = 1"});
    EXPECT_FALSE(cache.Get(Path("absent.inf")).Found);
}

// A function's templates are found by its name: the ".inf" file for ADbasic, the
// ".pnf" file for Pascal, each read once; another directory is another library.
TEST_F(TemplatesTest, FunctionTemplatesByName) {
    TTemplateCache cache;
    WriteFileAtomic(Path("F.inf"), "[CONFIG]\nCODE=1\n[CODE]\nC1=adbasic\n");
    WriteFileAtomic(Path("F.pnf"), "[CONFIG]\nCODE=1\n[CODE]\nC1=pascal\n");
    const std::string dir = Path("");
    EXPECT_EQ(cache.Function(dir, "F", 0).Section("CODE"), std::vector<std::string>{"adbasic"});
    EXPECT_EQ(cache.Function(dir, "F", 1).Section("CODE"), std::vector<std::string>{"pascal"});
    EXPECT_EQ(&cache.Function(dir, std::string("F"), 0), &cache.Get(dir + "F.inf"));
    EXPECT_FALSE(cache.Function(dir, "G", 0).Found);
    EXPECT_FALSE(cache.Function(dir + "autre/", "F", 0).Found);
    EXPECT_TRUE(cache.Function(dir, "F", 0).Found);
}

// The tag of a stored code line gives its section; any other element is no code.
TEST(CodeSectionTest, TagsOfStoredLines) {
    const std::pair<const char*, int> cases[] = {
        {"INCLUDE", kSecInclude}, {"IMPORT", kSecImport}, {"VAR", kSecVar},         {"LOWINIT", kSecLowInit},
        {"CODE", kSecCode},       {"FINISH", kSecFinish}, {"FCTSSP", kSecFctSsp},   {"LIBRARY", kSecLibrary},
        {"CODEX", -1},            {"C", -1},              {"code", -1},             {"", -1},
        {"LOW", -1},              {"IN", -1},             {"FCTSSP2", -1},          {"VARS", -1},
    };
    for (const auto& [tag, section] : cases) EXPECT_EQ(CodeSectionOf(tag), section) << tag;
    for (int s = 0; s < 8; ++s) EXPECT_EQ(CodeSectionOf(kCodeSections[s]), s);
}

}  // namespace
}  // namespace pexaro
