/*
 * Tests the settings INI file: first-start creation with defaults, reading an existing file
 * without rewriting it, warnings for bad values and malformed lines, and the three writers, each
 * of which stores only its own keys. It also covers the recent-file list rule and how the settings
 * path and application directory come from the environment. The fixture gives each test a fresh
 * directory and points PEXARO_CONFIG_DIR at it, putting the environment back afterwards. Read()
 * goes through ReadSettings with the fixture's path and defaults, and FileContents re-reads the
 * file with TIniFile to see it as another reader would.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

// Sets an environment variable for one test and puts the previous state back.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a std::string because a later setenv may invalidate the
        // pointer that getenv returned. An unset variable leaves old_ empty, so the destructor
        // unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Restores exactly what the constructor found: the saved value if there was one, otherwise no
    // variable at all.
    ~TScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// Every test works on a settings file of its own in a fresh directory; the
// configuration variables point there too, so the user's own file is never reached.
class SettingsTest : public test::TempDirTest {
protected:
    void SetUp() override {
        // The base SetUp must run first so that Dir() exists before the environment and paths are
        // built on it.
        TempDirTest::SetUp();
        configEnv_.emplace("PEXARO_CONFIG_DIR", Dir());
        defaults_ = TSettingsDefaults{Dir() + "app", Dir() + "home"};
        // The config subdirectory does not exist yet, so the first-start test also covers creating
        // the settings file's directory.
        iniPath_ = Dir() + "config/Pexaro2.ini";
    }
    void TearDown() override {
        // The environment is restored before the base TearDown removes the directory it pointed
        // to.
        configEnv_.reset();
        TempDirTest::TearDown();
    }

    TSettingsRead Read() { return ReadSettings(iniPath_, defaults_); }
    void WriteIni(const std::string& text) {
        // The parent directory has to be created first because the settings file sits in a
        // subdirectory that no test creates otherwise.
        ForceDirectories(ExtractFileDir(iniPath_));
        WriteFileAtomic(iniPath_, text);
    }
    // Section -> key -> value, as any reader of the file sees it.
    std::map<std::string, std::map<std::string, std::string>> FileContents() const {
        std::map<std::string, std::map<std::string, std::string>> out;
        TIniFile ini(iniPath_);
        for (const auto& section : ini.ReadSections())
            for (const auto& key : ini.ReadSection(section)) out[section][key] = ini.ReadString(section, key);
        return out;
    }

    std::string iniPath_;
    TSettingsDefaults defaults_;
    // It is optional so the variable can be set only once Dir() is known, and restored at a chosen
    // point in TearDown.
    std::optional<TScopedEnv> configEnv_;
};

TEST_F(SettingsTest, FirstStartWritesEveryKeyOfTheThreeSectionsWithItsDefault) {
    TSettingsRead read = Read();
    EXPECT_TRUE(read.Created);
    EXPECT_TRUE(read.Warnings.empty());
    ASSERT_TRUE(FileExists(iniPath_));

    const std::string app = Dir() + "app/";
    // IPServeur has no fixed default, so the expected map takes it from the read itself, and the
    // regex below checks it separately. The pattern accepts 10., 192.168. or 172.16 to 172.31
    // followed by two or three more number groups.
    std::map<std::string, std::map<std::string, std::string>> expected = {
        {"Repertoires",
         {{"RepRacine", app},
          {"RepTraitements", app + "Fonctions/Traitements/"},
          {"RepActions", app + "Fonctions/Actions/"},
          {"RepFonctions", app + "Fonctions/"},
          {"RepFichiersInf", app + "Fonctions/Inf/"},
          {"RepManips", Dir() + "home/MANIPS2/"},
          {"RepADBasic", app + "ADbasic/"}}},
        {"ADBasic",
         {{"SystemType", "ADWINPRO"},
          {"NbProcess", "1"},
          {"NumProcess", "1"},
          {"LinkAddress", "336"},
          {"adBasicVersion", "4"}}},
        {"PEXA2",
         {{"LevelAppli", "High"},
          {"LevelRecupGene", "TimeCritical"},
          {"LevelAfficher", "Normal"},
          {"EnregStats", "1"},
          {"ShowAlphaBlending", "1"},
          {"Maximized", "1"},
          {"Top_Position", "0"},
          {"Left_Position", "0"},
          {"width", "800"},
          {"height", "600"},
          {"executeFormMaximized", "1"},
          {"executeFormTop_Position", "0"},
          {"executeFormLeft_Position", "0"},
          {"executeFormWidth", "800"},
          {"executeFormHeight", "600"},
          {"EnReseau", "0"},
          {"Mode", "Client"},
          {"IPServeur", read.Settings.IPServeur},
          {"Port", "1000"}}}};
    EXPECT_EQ(FileContents(), expected);  // in particular no Fichier1..Fichier5
    EXPECT_TRUE(std::regex_match(read.Settings.IPServeur,
                                 std::regex(R"((10|192\.168|172\.(1[6-9]|2[0-9]|3[01]))(\.\d{1,3}){2,3})")))
        << read.Settings.IPServeur;

    // The second read finds the file the first one wrote, so Created is false. No Fichier keys
    // were written, so every recent file reads as empty.
    TSettingsRead again = Read();
    EXPECT_FALSE(again.Created);
    EXPECT_EQ(again.Settings.RepFichiersInf, app + "Fonctions/Inf/");
    EXPECT_EQ(again.Settings.LinkAddress, 336);
    EXPECT_TRUE(again.Settings.Maximized);
    for (const auto& f : again.Settings.RecentFiles) EXPECT_EQ(f, "");
}

TEST_F(SettingsTest, DefaultsHangOnTheGivenDirectoriesWhateverTheirTrailingSlash) {
    // Both spellings give the same results, so the trailing slash is normalised before paths are
    // joined. ADbasicPath is RepADBasic followed by "ADbasic".
    for (const char* app : {"/opt/pexaro", "/opt/pexaro/"}) {
        TSettings s = DefaultSettings(TSettingsDefaults{app, "/home/u"});
        EXPECT_EQ(s.RepRacine, "/opt/pexaro/");
        EXPECT_EQ(s.RepTraitements, "/opt/pexaro/Fonctions/Traitements/");
        EXPECT_EQ(s.RepManips, "/home/u/MANIPS2/");
        EXPECT_EQ(s.ADbasicPath, "/opt/pexaro/ADbasic/ADbasic");
        EXPECT_EQ(s.ADbasicCompilerPath, "/opt/pexaro/ADbasic/ADbasicCompiler");
        EXPECT_EQ(s.ProcessorChar, '9');
    }
}

TEST_F(SettingsTest, AnExistingFileIsReadAsItIsAndNeverRewrittenByReading) {
    // Keys missing from this text take their defaults, as height 600 and LevelAppli High show.
    // Fichier1 and Fichier3 fill slots 0 and 2 of RecentFiles and leave the gaps empty. The last
    // check compares raw bytes to show that reading leaves the file untouched.
    const std::string text =
        "[Repertoires]\nRepRacine=/srv/pexaro\nRepADBasic=/opt/adwin/\n"
        "[ADBasic]\nSystemType=ADWINPRO II\nNbProcess=9\nNumProcess=3\nLinkAddress=400\nadBasicVersion=5\n"
        "[PEXA2]\nMaximized=0\nwidth=1024\nEnReseau=1\nMode=Serveur\nPort=2000\n"
        "Fichier1=/m/a.dcm\nFichier3=/m/c.dcm\n";
    WriteIni(text);
    TSettingsRead read = Read();
    EXPECT_FALSE(read.Created);
    EXPECT_TRUE(read.Warnings.empty());
    const TSettings& s = read.Settings;
    EXPECT_EQ(s.RepRacine, "/srv/pexaro/");
    EXPECT_EQ(s.RepFonctions, Dir() + "app/Fonctions/");  // absent: default
    EXPECT_EQ(s.ADbasicPath, "/opt/adwin/ADbasic");
    EXPECT_EQ(s.ADbasicCompilerPath, "/opt/adwin/ADbasicCompiler");
    EXPECT_EQ(s.SystemType, "ADWINPRO II");
    EXPECT_EQ(s.ProcessorChar, 'B');
    EXPECT_EQ(s.NbProcess, 9);
    EXPECT_EQ(s.NumProcess, 3);
    EXPECT_EQ(s.LinkAddress, 400);
    EXPECT_EQ(s.adBasicVersion, 5);
    EXPECT_FALSE(s.Maximized);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 600);
    EXPECT_TRUE(s.EnReseau);
    EXPECT_EQ(s.Mode, "Serveur");
    EXPECT_EQ(s.Port, "2000");
    EXPECT_EQ(s.LevelAppli, "High");
    EXPECT_EQ(s.RecentFiles, (std::array<std::string, 5>{"/m/a.dcm", "", "/m/c.dcm", "", ""}));
    EXPECT_EQ(s.FileName, iniPath_);
    EXPECT_EQ(ReadFileBytes(iniPath_), text);
}

TEST_F(SettingsTest, EveryDirectorySettingEndsWithASlash) {
    // The quoted RepManips loses its quotes but keeps the space, then gets the trailing slash like
    // the others.
    WriteIni(
        "[Repertoires]\nRepRacine=/a\nRepTraitements=/b\nRepActions=/c\nRepFonctions=/d\nRepFichiersInf=/e\n"
        "RepManips=\"/f g\"\nRepADBasic=/h\n");
    const TSettings s = Read().Settings;
    EXPECT_EQ(s.RepRacine, "/a/");
    EXPECT_EQ(s.RepTraitements, "/b/");
    EXPECT_EQ(s.RepActions, "/c/");
    EXPECT_EQ(s.RepFonctions, "/d/");
    EXPECT_EQ(s.RepFichiersInf, "/e/");
    EXPECT_EQ(s.RepManips, "/f g/");
    EXPECT_EQ(s.RepADBasic, "/h/");
    EXPECT_EQ(s.ADbasicCompilerPath, "/h/ADbasicCompiler");
}

// The extension is ".T" followed by the processor character and then NumProcess.
struct TSystemCase {
    const char* systemType;
    char processor;
    int numProcess;
    const char* extension;
};

class SystemTypeTest : public SettingsTest, public ::testing::WithParamInterface<TSystemCase> {};

TEST_P(SystemTypeTest, GivesTheProcessorCharacterAndTheProcessFileExtension) {
    WriteIni(std::string("[ADBasic]\nSystemType=") + GetParam().systemType +
             "\nNumProcess=" + std::to_string(GetParam().numProcess) + "\n");
    TSettingsRead read = Read();
    EXPECT_TRUE(read.Warnings.empty());
    EXPECT_EQ(read.Settings.SystemType, GetParam().systemType);
    EXPECT_EQ(read.Settings.ProcessorChar, GetParam().processor);
    EXPECT_EQ(read.Settings.ProcessFileExtension(), GetParam().extension);
}

// For example, ADWINGOLD II with NumProcess 2 gives 'B' and 2, hence ".TB2".
INSTANTIATE_TEST_SUITE_P(Systems, SystemTypeTest,
                         ::testing::Values(TSystemCase{"ADWINPRO", '9', 1, ".T91"},
                                           TSystemCase{"ADWINGOLD", '9', 9, ".T99"},
                                           TSystemCase{"ADWINPRO II", 'B', 1, ".TB1"},
                                           TSystemCase{"ADWINGOLD II", 'B', 2, ".TB2"},
                                           TSystemCase{"ADWINPRO II Old Cards", 'B', 3, ".TB3"}));

class UnknownSystemTypeTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

// Each unknown name gives exactly one warning that quotes it. The fallback processor '9' combined
// with NumProcess 2 gives ".T92".
TEST_P(UnknownSystemTypeTest, WarnsInFrenchAndFallsBackToAdwinPro) {
    WriteIni(std::string("[ADBasic]\nSystemType=") + GetParam() + "\nNumProcess=2\n");
    TSettingsRead read = Read();
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_NE(read.Warnings[0].find(std::string("\"") + GetParam() + "\""), std::string::npos) << read.Warnings[0];
    EXPECT_NE(read.Warnings[0].find("n'est pas reconnu"), std::string::npos) << read.Warnings[0];
    EXPECT_EQ(read.Settings.SystemType, "ADWINPRO");
    EXPECT_EQ(read.Settings.ProcessorChar, '9');
    EXPECT_EQ(read.Settings.ProcessFileExtension(), ".T92");
}

INSTANTIATE_TEST_SUITE_P(Values, UnknownSystemTypeTest,
                         ::testing::Values("ADWINLIGHT", "adwinpro", "ADWINPRO III", "ADWINPRO II OLD CARDS", ""));

struct TProcessCase {
    const char* nb;
    const char* num;
    int nbRead;
    int numRead;
    size_t warnings;
};

class ProcessNumberTest : public SettingsTest, public ::testing::WithParamInterface<TProcessCase> {};

TEST_P(ProcessNumberTest, OutsideOneToNineWarnsAndUsesOne) {
    // Each value outside 1 to 9 is replaced by 1 and gives its own warning, so the "10", "10" case
    // gives two warnings.
    WriteIni(std::string("[ADBasic]\nNbProcess=") + GetParam().nb + "\nNumProcess=" + GetParam().num + "\n");
    TSettingsRead read = Read();
    EXPECT_EQ(read.Settings.NbProcess, GetParam().nbRead);
    EXPECT_EQ(read.Settings.NumProcess, GetParam().numRead);
    ASSERT_EQ(read.Warnings.size(), GetParam().warnings);
    for (const auto& w : read.Warnings)
        EXPECT_NE(w.find("hors de l'intervalle 1 à 9"), std::string::npos) << w;
}

INSTANTIATE_TEST_SUITE_P(Values, ProcessNumberTest,
                         ::testing::Values(TProcessCase{"1", "9", 1, 9, 0}, TProcessCase{"9", "1", 9, 1, 0},
                                           TProcessCase{"0", "5", 1, 5, 1}, TProcessCase{"10", "10", 1, 1, 2},
                                           TProcessCase{"-3", "2", 1, 2, 1}));

// A value that is no whole number, or too large for one, reads as the default,
// and is said; an absent key is no fault.
TEST_F(SettingsTest, ValuesThatAreNoWholeNumberAreSaid) {
    // The oversized NumProcess does not fit in an int and falls back to 1. The empty LinkAddress
    // gives no warning, which is why there are only three. Warnings follow the order of the keys
    // in the file.
    WriteIni("[ADBasic]\nNbProcess=deux\nNumProcess=99999999999\nadBasicVersion=abc\nLinkAddress=\n");
    TSettingsRead read = Read();
    EXPECT_EQ(read.Settings.NbProcess, 1);
    EXPECT_EQ(read.Settings.NumProcess, 1);
    EXPECT_EQ(read.Settings.adBasicVersion, 4);
    ASSERT_EQ(read.Warnings.size(), 3u);
    EXPECT_EQ(read.Warnings[0], "La valeur \"deux\" de \"NbProcess\" du fichier de configuration n'est pas un nombre "
                                "entier : la valeur 1 est utilisée.");
    EXPECT_NE(read.Warnings[1].find("\"99999999999\" de \"NumProcess\""), std::string::npos) << read.Warnings[1];
    EXPECT_NE(read.Warnings[2].find("\"abc\" de \"adBasicVersion\""), std::string::npos) << read.Warnings[2];
}

// What the parser would drop or misread is mended and said: a NUL byte no longer
// ends the file, a section header lacking "]" keeps its keys, an unreadable line
// survives the next write as a comment.
TEST_F(SettingsTest, AFileTheParserCannotReadAsItStandsIsMendedAndSaid) {
    // The text holds three faults: a header without "]", a line that is neither a key nor a
    // section, and a NUL byte after width=800. The NUL warning comes first, and the other two are
    // located by line number.
    WriteIni(std::string("[ADBasic\nSystemType=ADWINGOLD\nn'importe quoi\n[PEXA2]\nwidth=800") + std::string(1, '\0') +
             "\nheight=600\n");
    TSettingsRead read = Read();
    EXPECT_EQ(read.Settings.SystemType, "ADWINGOLD");
    EXPECT_EQ(read.Settings.height, 600);
    ASSERT_EQ(read.Warnings.size(), 3u);
    EXPECT_NE(read.Warnings[0].find("caractères nuls"), std::string::npos) << read.Warnings[0];
    EXPECT_NE(read.Warnings[1].find("ligne 1 : il manque \"]\" à \"[ADBasic\""), std::string::npos) << read.Warnings[1];
    EXPECT_NE(read.Warnings[2].find("ligne 3 : \"n'importe quoi\" n'est ni une section ni une clé"), std::string::npos)
        << read.Warnings[2];
    // Writing the settings back repairs the header and keeps the unreadable line as a "; "
    // comment.
    WriteSettings(read.Settings);
    const std::string written = ReadFileBytes(read.Settings.FileName);
    EXPECT_NE(written.find("[ADBasic]"), std::string::npos);
    EXPECT_NE(written.find("; n'importe quoi"), std::string::npos) << written;
}

TEST_F(SettingsTest, WarningNamesTheKeyAndTheValue) {
    WriteIni("[ADBasic]\nNumProcess=12\n");
    TSettingsRead read = Read();
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_NE(read.Warnings[0].find("12"), std::string::npos) << read.Warnings[0];
    EXPECT_NE(read.Warnings[0].find("\"NumProcess\""), std::string::npos) << read.Warnings[0];
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeCreatedIsAWarningNotAFailure) {
    // A regular file named "blocker" stands where a directory is needed, so the settings file
    // cannot be created. The read still returns defaults, with Created false and one warning.
    WriteFileAtomic(Dir() + "blocker", "x");
    iniPath_ = Dir() + "blocker/Pexaro2.ini";
    TSettingsRead read;
    ASSERT_NO_THROW(read = Read());
    EXPECT_FALSE(read.Created);
    EXPECT_EQ(read.Warnings.size(), 1u);
    EXPECT_EQ(read.Settings.SystemType, "ADWINPRO");
    EXPECT_EQ(read.Settings.RepRacine, Dir() + "app/");
}

// The configuration dialog's "Appliquer".
TEST_F(SettingsTest, WriteSettingsWritesTheEditedKeysOnlyAndReadsBack) {
    // The leading comment, the unknown key Perso and the extra section Autre are there to show
    // that writing keeps what it does not manage.
    WriteIni(
        "; notes\n[Repertoires]\nRepRacine=/old/\n"
        "[PEXA2]\nMaximized=0\nTop_Position=11\nLeft_Position=12\nwidth=1000\nheight=700\n"
        "executeFormWidth=900\nFichier1=/m/a.dcm\nPerso=garde\n[Autre]\nX=1\n");
    TSettings s = Read().Settings;
    s.RepRacine = "/new/";
    s.RepManips = "/m/essais/";
    s.SystemType = "ADWINGOLD II";
    s.NbProcess = 9;
    s.NumProcess = 4;
    s.LinkAddress = 337;
    s.adBasicVersion = 5;
    s.LevelAppli = "Realtime";
    s.LevelRecupGene = "Highest";
    s.LevelAfficher = "Idle";
    s.EnregStats = false;
    s.ShowAlphaBlending = false;
    s.EnReseau = true;
    s.Mode = "Serveur";
    s.IPServeur = "10.1.2.3";
    s.Port = "2001";
    // In memory only: the dialog does not store these.
    s.Maximized = true;
    s.width = 1;
    s.executeFormWidth = 2;
    s.executeFormMaximized = false;
    s.RecentFiles[0] = "/m/z.dcm";
    WriteSettings(s);

    auto file = FileContents();
    EXPECT_EQ(file["PEXA2"]["Maximized"], "0");
    EXPECT_EQ(file["PEXA2"]["width"], "1000");
    EXPECT_EQ(file["PEXA2"]["executeFormWidth"], "900");
    // The key was absent before and WriteSettings does not add it.
    EXPECT_EQ(file["PEXA2"].count("executeFormMaximized"), 0u);
    EXPECT_EQ(file["PEXA2"]["Fichier1"], "/m/a.dcm");
    EXPECT_EQ(file["PEXA2"]["Perso"], "garde");
    EXPECT_EQ(file["Autre"]["X"], "1");
    // WriteSettings writes every key of Repertoires and ADBasic, 7 and 5 keys, even though the
    // file held only RepRacine.
    EXPECT_EQ(file["Repertoires"].size(), 7u);
    EXPECT_EQ(file["ADBasic"].size(), 5u);
    EXPECT_NE(ReadFileBytes(iniPath_).find("; notes"), std::string::npos);

    TSettingsRead back = Read();
    EXPECT_TRUE(back.Warnings.empty());
    const TSettings& r = back.Settings;
    EXPECT_EQ(r.RepRacine, "/new/");
    EXPECT_EQ(r.RepManips, "/m/essais/");
    // RepFonctions was never edited, so it reads back as its default.
    EXPECT_EQ(r.RepFonctions, Dir() + "app/Fonctions/");
    EXPECT_EQ(r.SystemType, "ADWINGOLD II");
    EXPECT_EQ(r.ProcessorChar, 'B');
    EXPECT_EQ(r.NbProcess, 9);
    EXPECT_EQ(r.NumProcess, 4);
    EXPECT_EQ(r.LinkAddress, 337);
    EXPECT_EQ(r.adBasicVersion, 5);
    EXPECT_EQ(r.LevelAppli, "Realtime");
    EXPECT_EQ(r.LevelRecupGene, "Highest");
    EXPECT_EQ(r.LevelAfficher, "Idle");
    EXPECT_FALSE(r.EnregStats);
    EXPECT_FALSE(r.ShowAlphaBlending);
    EXPECT_TRUE(r.EnReseau);
    EXPECT_EQ(r.Mode, "Serveur");
    EXPECT_EQ(r.IPServeur, "10.1.2.3");
    EXPECT_EQ(r.Port, "2001");
    EXPECT_FALSE(r.Maximized);
    EXPECT_EQ(r.Top_Position, 11);
    EXPECT_EQ(r.RecentFiles[0], "/m/a.dcm");
}

class WindowPlacementTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The file holds one geometry while settings_ holds another in memory. LevelAppli is
        // changed too, to show that placement writing ignores fields outside the geometry.
        WriteIni("[PEXA2]\nMaximized=0\nTop_Position=10\nLeft_Position=20\nwidth=1000\nheight=700\n"
                 "executeFormWidth=900\nFichier1=/m/a.dcm\n");
        settings_ = Read().Settings;
        settings_.Top_Position = 1;
        settings_.Left_Position = 2;
        settings_.width = 3;
        settings_.height = 4;
        settings_.executeFormWidth = 5;
        settings_.LevelAppli = "Idle";
    }
    TSettings settings_;
};

TEST_F(WindowPlacementTest, AMaximisedWindowWritesOnlyMaximizedAndKeepsTheLastGeometry) {
    // When maximised, only Maximized changes, so the stored geometry is still the last normal one.
    settings_.Maximized = true;
    WriteWindowPlacement(settings_);
    auto pexa = FileContents()["PEXA2"];
    EXPECT_EQ(pexa, (std::map<std::string, std::string>{{"Maximized", "1"},
                                                        {"Top_Position", "10"},
                                                        {"Left_Position", "20"},
                                                        {"width", "1000"},
                                                        {"height", "700"},
                                                        {"executeFormWidth", "900"},
                                                        {"Fichier1", "/m/a.dcm"}}));
}

TEST_F(WindowPlacementTest, ANormalWindowWritesItsGeometryAndNothingElse) {
    settings_.Maximized = false;
    WriteWindowPlacement(settings_);
    auto pexa = FileContents()["PEXA2"];
    // executeFormWidth stays 900 even though settings_ holds 5, because it is not part of this
    // write.
    EXPECT_EQ(pexa, (std::map<std::string, std::string>{{"Maximized", "0"},
                                                        {"Top_Position", "1"},
                                                        {"Left_Position", "2"},
                                                        {"width", "3"},
                                                        {"height", "4"},
                                                        {"executeFormWidth", "900"},
                                                        {"Fichier1", "/m/a.dcm"}}));
    const TSettings r = Read().Settings;
    EXPECT_FALSE(r.Maximized);
    EXPECT_EQ(r.Top_Position, 1);
    EXPECT_EQ(r.height, 4);
}

TEST_F(SettingsTest, RecentFilesWriteFiveKeysAndReadBackInOrder) {
    WriteIni("[PEXA2]\nMode=Serveur\nFichier4=/old.dcm\n");
    TSettings s = Read().Settings;
    s.RecentFiles = {"/m/Essai 1.dcm", "/m/b.dcm", "", "", ""};
    // The in-memory Mode differs from the file, to show it is not written.
    s.Mode = "Client";  // not part of the recent files
    WriteRecentFiles(s);
    auto pexa = FileContents()["PEXA2"];
    EXPECT_EQ(pexa["Mode"], "Serveur");
    EXPECT_EQ(pexa["Fichier1"], "/m/Essai 1.dcm");
    EXPECT_EQ(pexa["Fichier4"], "");
    // The six keys are Mode plus Fichier1 to Fichier5; empty slots are written as empty values,
    // which is how the old Fichier4 gets cleared.
    EXPECT_EQ(pexa.size(), 6u);
    EXPECT_EQ(Read().Settings.RecentFiles, s.RecentFiles);
}

struct TRecentCase {
    const char* name;
    std::array<std::string, 5> before;
    std::string added;
    bool changed;
    std::array<std::string, 5> after;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TRecentCase& c, std::ostream* os) { *os << c.name; }

class AddRecentFileTest : public ::testing::TestWithParam<TRecentCase> {};

TEST_P(AddRecentFileTest, FollowsTheRecentFileRule) {
    std::array<std::string, 5> list = GetParam().before;
    // AddRecentFile returns whether the list changed.
    EXPECT_EQ(AddRecentFile(list, GetParam().added), GetParam().changed);
    EXPECT_EQ(list, GetParam().after);
}

// A name already in the list leaves it unchanged, wherever it sits. A new name goes first and
// shifts the rest down, dropping the fifth. Names are compared case-sensitively. The lambda names
// each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Lists, AddRecentFileTest,
    ::testing::Values(
        TRecentCase{"into_empty_list", {"", "", "", "", ""}, "/a", true, {"/a", "", "", "", ""}},
        TRecentCase{"new_goes_first", {"/a", "/b", "", "", ""}, "/c", true, {"/c", "/a", "/b", "", ""}},
        TRecentCase{"sixth_drops", {"/a", "/b", "/c", "/d", "/e"}, "/f", true, {"/f", "/a", "/b", "/c", "/d"}},
        TRecentCase{"listed_first_stays", {"/a", "/b", "/c", "", ""}, "/a", false, {"/a", "/b", "/c", "", ""}},
        TRecentCase{"listed_last_never_moves",
                    {"/a", "/b", "/c", "/d", "/e"},
                    "/e",
                    false,
                    {"/a", "/b", "/c", "/d", "/e"}},
        TRecentCase{"same_name_other_case_is_another_file",
                    {"/m/A.dcm", "", "", "", ""},
                    "/m/a.dcm",
                    true,
                    {"/m/a.dcm", "/m/A.dcm", "", "", ""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsTest, SettingsFilePathChoosesTheFirstDirectoryGiven) {
    // Lookup order: an explicit argument, then PEXARO_CONFIG_DIR, then XDG_CONFIG_HOME/pexaro,
    // then HOME/.config/pexaro. An empty variable counts as unset. The nested scopes restore in
    // reverse order.
    TScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    TScopedEnv home("HOME", "/home/u");
    {
        TScopedEnv config("PEXARO_CONFIG_DIR", "/conf");
        EXPECT_EQ(SettingsFilePath("/given"), "/given/Pexaro2.ini");
        EXPECT_EQ(SettingsFilePath("/given/"), "/given/Pexaro2.ini");
        EXPECT_EQ(SettingsFilePath(), "/conf/Pexaro2.ini");
    }
    {
        TScopedEnv config("PEXARO_CONFIG_DIR", std::nullopt);
        EXPECT_EQ(SettingsFilePath(), "/xdg/pexaro/Pexaro2.ini");
        {
            TScopedEnv emptyXdg("XDG_CONFIG_HOME", "");
            EXPECT_EQ(SettingsFilePath(), "/home/u/.config/pexaro/Pexaro2.ini");
        }
        TScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(SettingsFilePath(), "/home/u/.config/pexaro/Pexaro2.ini");
    }
    {
        TScopedEnv emptyConfig("PEXARO_CONFIG_DIR", "");
        EXPECT_EQ(SettingsFilePath(), "/xdg/pexaro/Pexaro2.ini");
    }
}

TEST_F(SettingsTest, ApplicationDirectoryFromTheEnvironmentEndsWithASlash) {
    TScopedEnv app("PEXARO_APP_DIR", Dir() + "app/../share");
    // The ".." is resolved and a trailing slash is added.
    EXPECT_EQ(DefaultApplicationDir(), Dir() + "share/");
}


TEST_F(SettingsTest, MovedApplicationDirectoryIsFollowedWithAWarning) {
    ForceDirectories(Dir() + "app");
    WriteFileAtomic(Dir() + "app/Prototype.dcm", "<ROOT/>");
    // The stored root lacks Prototype.dcm, while the application directory has it, so the root is
    // moved there. Directories under the old root, such as RepActions, follow it, and one warning
    // names the missing template.
    WriteIni("[Repertoires]\nRepRacine=" + Dir() + "ancien/\nRepActions=" + Dir() +
             "ancien/Fonctions/Actions/\nRepTraitements=/ailleurs/Traitements/\n");
    TSettingsRead read = Read();
    EXPECT_EQ(read.Settings.RepRacine, Dir() + "app/");
    EXPECT_EQ(read.Settings.RepActions, Dir() + "app/Fonctions/Actions/");
    EXPECT_EQ(read.Settings.RepTraitements, "/ailleurs/Traitements/");  // chosen elsewhere: kept
    ASSERT_EQ(read.Warnings.size(), 1u);
    EXPECT_NE(read.Warnings[0].find("ne contient pas \"Prototype.dcm\""), std::string::npos);

    // A stored directory that still holds the template is the user's choice.
    ForceDirectories(Dir() + "ancien");
    WriteFileAtomic(Dir() + "ancien/Prototype.dcm", "<ROOT/>");
    // Once the old root holds the template, it is kept as stored.
    EXPECT_EQ(Read().Settings.RepRacine, Dir() + "ancien/");
}

}  // namespace
}  // namespace pexaro
