/*
 * Tests TIniFile, which is opened on a path (and optionally a code page) and answers reads with
 * defaults, matching section and key names without regard to case. Writes and deletions change the
 * file only once UpdateFile is called. The fixture's Write helper stores text as a.ini and returns
 * its path, so a test can start from a hand-written file. Many tests write through one reader in
 * an inner block, then inspect the bytes or open a second reader, proving the change reached the
 * disk. The later tests require that a write keeps every comment, the order of sections and keys,
 * the file's code page and its byte order mark.
 */
#include "core/base/ini_file.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

class IniFileTest : public test::TempDirTest {
protected:
    // Each call replaces a.ini with the given text.
    std::string Write(const std::string& text) {
        WriteFileAtomic(Path("a.ini"), text);
        return Path("a.ini");
    }
};

struct TReadCase {
    const char* name;
    std::string line;  // under [S], key K
    std::string value;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.name; }

class IniReadStringTest : public test::TempDirTest, public ::testing::WithParamInterface<TReadCase> {};

// The value is trimmed of blanks and tabs, then one pair of matching quotes is removed only when
// it encloses the whole value. So `"  q  "` keeps its inner blanks, while `"a" b`, `"a'` and a
// lone quote are left as they are.
TEST_P(IniReadStringTest, TrimsThenRemovesOnePairOfEnclosingQuotes) {
    WriteFileAtomic(Path("a.ini"), "[S]\r\n" + GetParam().line + "\r\n");
    TIniFile ini(Path("a.ini"));
    EXPECT_EQ(ini.ReadString("S", "K", "<def>"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IniReadStringTest,
    ::testing::Values(TReadCase{"plain", "K=/home/u/", "/home/u/"}, TReadCase{"blanks", "K \t=  a b \t", "a b"},
                      TReadCase{"double_quotes", "K=\"/my dir/\"", "/my dir/"},
                      TReadCase{"single_quotes", "K='x'", "x"},
                      TReadCase{"quotes_after_trim", "K=  \"  q  \"  ", "  q  "},
                      TReadCase{"only_one_pair", "K=\"'x'\"", "'x'"},
                      TReadCase{"doubled_quotes", "K=\"\"y\"\"", "\"y\""},
                      TReadCase{"not_enclosing", "K=\"a\" b", "\"a\" b"},
                      TReadCase{"mismatched", "K=\"a'", "\"a'"}, TReadCase{"lone_quote", "K=\"", "\""},
                      TReadCase{"empty_quotes", "K=\"\"", ""}, TReadCase{"empty", "K=", ""},
                      TReadCase{"utf8_bytes_as_they_are", "K=Répertoire", "Répertoire"}),
    [](const auto& p) { return std::string(p.param.name); });

// A missing key, or a key in a missing section, reads the given default, or an empty string when
// none is given.
TEST_F(IniFileTest, NamesAreCaseInsensitiveAndMissingOnesReadTheDefault) {
    TIniFile ini(Write("[Repertoires]\nRepRacine=/opt/\n"));
    EXPECT_TRUE(ini.Existed());
    EXPECT_EQ(ini.ReadString("REPERTOIRES", "repracine"), "/opt/");
    EXPECT_TRUE(ini.SectionExists("repertoires"));
    EXPECT_TRUE(ini.ValueExists("Repertoires", "REPRACINE"));
    EXPECT_EQ(ini.ReadString("Repertoires", "RepManips", "def"), "def");
    EXPECT_EQ(ini.ReadString("ADBasic", "RepRacine", "def"), "def");
    EXPECT_EQ(ini.ReadString("ADBasic", "RepRacine"), "");
    EXPECT_FALSE(ini.SectionExists("ADBasic"));
    EXPECT_FALSE(ini.ValueExists("Repertoires", "RepManips"));
}

// Without changes, UpdateFile must not create the missing file.
TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsNotCreatedByReading) {
    TIniFile ini(Path("absent.ini"));
    EXPECT_FALSE(ini.Existed());
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.UpdateFile();
    EXPECT_FALSE(FileExists(Path("absent.ini")));
}

struct TNumberCase {
    const char* text;
    int integer;  // read with the default -1
    bool boolean; // read with the default false
};

class IniNumberTest : public test::TempDirTest, public ::testing::WithParamInterface<TNumberCase> {};

// Blanks and one pair of quotes are stripped before parsing, so " 336 " and "\"5\"" are numbers.
// 4294967296 is 2^32 and does not fit an int, so it reads the default. "True" is no integer, so
// ReadBool falls back as well.
TEST_P(IniNumberTest, IntegersAndBooleans) {
    WriteFileAtomic(Path("a.ini"), std::string("[S]\nK=") + GetParam().text + "\n");
    TIniFile ini(Path("a.ini"));
    EXPECT_EQ(ini.ReadInteger("S", "K", -1), GetParam().integer);
    EXPECT_EQ(ini.ReadBool("S", "K", false), GetParam().boolean);
}

// Any non-zero integer is true; text that is no integer reads the default, as the
// classic service does.
INSTANTIATE_TEST_SUITE_P(Values, IniNumberTest,
                         ::testing::Values(TNumberCase{"1", 1, true}, TNumberCase{"0", 0, false},
                                           TNumberCase{"2", 2, true}, TNumberCase{"-1", -1, true},
                                           TNumberCase{" 336 ", 336, true}, TNumberCase{"\"5\"", 5, true},
                                           TNumberCase{"", -1, false}, TNumberCase{"True", -1, false},
                                           TNumberCase{"oui", -1, false}, TNumberCase{"1.5", -1, false},
                                           TNumberCase{"4294967296", -1, false}));

// A missing key gives back whichever default is passed.
TEST_F(IniFileTest, MissingBooleanReadsTheDefault) {
    TIniFile ini(Write("[S]\n"));
    EXPECT_TRUE(ini.ReadBool("S", "K", true));
    EXPECT_FALSE(ini.ReadBool("S", "K", false));
}

// Booleans are stored as 1 and 0. The value written with blanks around it reads back trimmed.
// Existed() turns true once UpdateFile has created the file.
TEST_F(IniFileTest, WritesReadBackThroughANewReader) {
    {
        TIniFile ini(Path("new.ini"));
        ini.WriteString("PEXA2", "Mode", "Client");
        ini.WriteInteger("ADBasic", "LinkAddress", -336);
        ini.WriteBool("PEXA2", "EnReseau", true);
        ini.WriteBool("PEXA2", "EnregStats", false);
        ini.WriteString("PEXA2", "IPServeur", "  10.0.0.1  ");
        ini.UpdateFile();
        EXPECT_TRUE(ini.Existed());
    }
    const std::string text = ReadFileBytes(Path("new.ini"));
    EXPECT_NE(text.find("Mode=Client\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EnReseau=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EnregStats=0\n"), std::string::npos) << text;
    TIniFile ini(Path("new.ini"));
    EXPECT_EQ(ini.ReadString("PEXA2", "Mode"), "Client");
    EXPECT_EQ(ini.ReadInteger("ADBasic", "LinkAddress", 0), -336);
    EXPECT_TRUE(ini.ReadBool("PEXA2", "EnReseau", false));
    EXPECT_FALSE(ini.ReadBool("PEXA2", "EnregStats", true));
    EXPECT_EQ(ini.ReadString("PEXA2", "IPServeur"), "10.0.0.1");
}

// A file edited by hand: a write must change that one key and keep everything else,
// comments included, whatever their place.
TEST_F(IniFileTest, AWriteKeepsEveryOtherSectionKeyAndComment) {
    // The text mixes ';' and '#' comments, a comment before the first section, blank lines and a
    // doubled-quote value.
    const std::string original =
        "; Réglages de la station\n"
        "\n"
        "[Repertoires]\n"
        "; racine installée\n"
        "RepRacine=\"/opt/pexaro/\"\n"
        "RepManips=/home/u/MANIPS2/\n"
        "\n"
        "# système\n"
        "[ADBasic]\n"
        "SystemType=ADWINPRO II\n"
        "Quoted=\"\"x\"\"\n"
        "\n"
        "[Autre]\n"
        "Cle=valeur\n"
        "; fin du fichier\n"
        "; deuxième ligne\n";
    const std::string path = Write(original);
    {
        TIniFile ini(path);
        ini.WriteString("ADBasic", "SystemType", "ADWINGOLD");
        ini.UpdateFile();
    }
    const std::string text = ReadFileBytes(path);
    // Each snippet is searched whole, so a comment must still stand right before the line it
    // preceded.
    for (const char* kept :
         {"; Réglages de la station\n", "[Repertoires]\n", "; racine installée\nRepRacine=\"/opt/pexaro/\"\n",
          "RepManips=/home/u/MANIPS2/\n", "# système\n[ADBasic]\n", "SystemType=ADWINGOLD\n", "Quoted=\"\"x\"\"\n",
          "[Autre]\nCle=valeur\n", "; fin du fichier\n; deuxième ligne\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << "lost: " << kept << "\nin:\n" << text;
    EXPECT_EQ(text.find("ADWINPRO II"), std::string::npos) << text;
    // The replaced key must stay before [Autre], showing it is changed in place and not appended
    // at the end.
    EXPECT_LT(text.find("SystemType"), text.find("[Autre]")) << "the key must stay in its section";

    TIniFile ini(path);
    // Sections and keys keep their file order. Quoted loses only its outer pair of quotes.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Repertoires", "ADBasic", "Autre"}));
    EXPECT_EQ(ini.ReadSection("ADBasic"), (std::vector<std::string>{"SystemType", "Quoted"}));
    EXPECT_EQ(ini.ReadString("Repertoires", "RepRacine"), "/opt/pexaro/");
    EXPECT_EQ(ini.ReadString("ADBasic", "Quoted"), "\"x\"");
}

TEST_F(IniFileTest, ACommentAfterTheLastKeySurvivesRepeatedWrites) {
    const std::string path = Write("[S]\nA=1\n; note\n");
    // Each round opens a fresh reader and adds key B in section T after the comment. Equal first
    // and last positions mean the comment appears exactly once.
    for (int i = 0; i < 2; ++i) {
        TIniFile ini(path);
        ini.WriteInteger("S", "A", i);
        ini.WriteInteger("T", "B", i);
        ini.UpdateFile();
    }
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.find("; note"), text.rfind("; note")) << "written twice:\n" << text;
    EXPECT_NE(text.find("; note"), std::string::npos) << text;
}

TEST_F(IniFileTest, CommentsOfAFileWithoutKeysAreKept) {
    // The file holds only comments and a blank line. Adding a section must not repeat them.
    const std::string path = Write("; en-tête\n\n; autre remarque\n");
    {
        TIniFile ini(path);
        ini.WriteString("S", "K", "v");
        ini.UpdateFile();
    }
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.find("; en-tête"), text.rfind("; en-tête")) << text;
    EXPECT_NE(text.find("; en-tête"), std::string::npos) << text;
    EXPECT_NE(text.find("; autre remarque"), std::string::npos) << text;
    EXPECT_EQ(TIniFile(path).ReadString("S", "K"), "v");
}

TEST_F(IniFileTest, NewKeysGoToTheirExistingSectionWhateverTheCaseOfItsName) {
    // The section keeps its spelling "pexa2" and gets the new key instead of a second [PEXA2].
    // "MODE" updates the existing key, which keeps the spelling "Mode".
    const std::string path = Write("[pexa2]\nMode=Client\n[Autre]\nX=1\n");
    {
        TIniFile ini(path);
        ini.WriteString("PEXA2", "Port", "1000");
        ini.WriteString("PEXA2", "MODE", "Serveur");
        ini.UpdateFile();
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"pexa2", "Autre"}));
    EXPECT_EQ(ini.ReadSection("PEXA2"), (std::vector<std::string>{"Mode", "Port"}));
    EXPECT_EQ(ini.ReadString("PEXA2", "Mode"), "Serveur");
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey) {
    const std::string path = Write("[PEXA2]\nFichier1=/a.dcm\nFichier2=/b.dcm\n");
    {
        TIniFile ini(path);
        ini.DeleteKey("PEXA2", "Fichier1");
        // Deleting a key that is absent changes nothing.
        ini.DeleteKey("PEXA2", "Absent");
        ini.UpdateFile();
    }
    TIniFile ini(path);
    EXPECT_FALSE(ini.ValueExists("PEXA2", "Fichier1"));
    EXPECT_EQ(ini.ReadString("PEXA2", "Fichier2"), "/b.dcm");
}

TEST_F(IniFileTest, EraseSectionRemovesTheSectionWithItsKeys) {
    const std::string path = Write("[A]\nx=1\n[B]\ny=2\n");
    {
        TIniFile ini(path);
        // Section names match without regard to case, and erasing an absent section does nothing.
        // The exact result shows no remnant of [A] left behind.
        ini.EraseSection("a");
        ini.EraseSection("Absente");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadFileBytes(path), "[B]\ny=2\n");
}

// Creating the file also creates its missing parent directories.
TEST_F(IniFileTest, UpdateFileCreatesMissingDirectories) {
    TIniFile ini(Path("config/pexaro/Pexaro2.ini"));
    ini.WriteString("S", "K", "v");
    ini.UpdateFile();
    EXPECT_EQ(TIniFile(Path("config/pexaro/Pexaro2.ini")).ReadString("S", "K"), "v");
}

TEST_F(IniFileTest, UpdateFileThatCannotWriteThrowsInFrench) {
    WriteFileAtomic(Path("file"), "x");
    // The parent path is a regular file, so UpdateFile must throw an EPexaro whose message
    // contains "Impossible".
    TIniFile ini(Path("file/Pexaro2.ini"));
    ini.WriteString("S", "K", "v");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible"), std::string::npos) << e.what();
    }
}

// Files written on Windows workstations are in Windows-1252: read into UTF-8,
// written back in their own code page.
TEST_F(IniFileTest, AnEightBitFileKeepsItsCodePage) {
    // The file's Windows-1252 bytes are read into UTF-8, so "Séance" and "Précédente" match. The
    // new value is written back in the file's page, with € as byte 0x80.
    const std::string path = Write("[S\xE9" "ance]\r\nNOM=Pr\xE9" "c\xE9" "dente\r\n");
    TIniFile ini(path, TCodePage::Windows1252);
    EXPECT_EQ(ini.ReadString("Séance", "NOM"), "Précédente");
    ini.WriteString("Séance", "Suivante", "Deuxième €");
    ini.UpdateFile();
    const std::string bytes = ReadFileBytes(path);
    EXPECT_NE(bytes.find("NOM=Pr\xE9" "c\xE9" "dente"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Suivante=Deuxi\xE8" "me \x80"), std::string::npos) << bytes;
    EXPECT_EQ(TIniFile(path, TCodePage::Windows1252).ReadString("séance", "suivante"), "Deuxième €");
}

// Spreadsheets save UTF-8 text with a byte order mark: the first section is
// still a section, and the mark is written back.
TEST_F(IniFileTest, AByteOrderMarkIsNotPartOfTheFirstLine) {
    // The three-byte mark is not part of the first line, so [SESSION1] is still a section and no
    // warning arises. The first 14 bytes after the rewrite are the mark plus the 11 bytes of
    // "[SESSION1]\n".
    const std::string path = Write("\xEF\xBB\xBF[SESSION1]\nNOM=Premi\xC3\xA8re\n");
    TIniFile ini(path);
    EXPECT_TRUE(ini.Warnings().empty());
    EXPECT_EQ(ini.ReadString("SESSION1", "NOM"), "Première");
    ini.WriteString("SESSION1", "Essai1", "A");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path).substr(0, 14), "\xEF\xBB\xBF[SESSION1]\n");
}

}  // namespace
}  // namespace pexaro
