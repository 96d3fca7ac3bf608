/*
 * Tests for trial types: the paths their files take on disk, the check on their names, creating
 * one with its Pascal frame, committing a rename, deleting one, and replacing one from a clipboard
 * copy. Each fixture first loads a document and then creates files under the experiment directory
 * with Touch. Each test calls one operation and then checks four things: the trial type names, the
 * trial names of the sessions, which files still exist, and the document's modified flag. A
 * refused operation must leave all four as they were.
 */
#include "core/description/trial_types.h"

#include "core/base/error.h"
#include "description_fixture.h"

namespace pexaro {
namespace {

using test::Bloc;
using test::Fonction;
using test::Session;
using test::St;
using test::Subject;

// Joins the lines with "\r\n" between them and none at the end, so CrLf({"a", "b"}) gives
// "a\r\nb".
std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

// The three parameter lines of a frame procedure, aligned under its first parameter.
std::vector<std::string> FrameProcedure(const std::string& name) {
    // The width is 10 for "PROCEDURE ", plus the name, plus 1 for "(". For INIT that gives 10 + 4
    // + 1 = 15, so the next parameter's "VAR" starts in column 15.
    const std::string indent(std::string("PROCEDURE ").size() + name.size() + 1, ' ');
    return {"PROCEDURE " + name + "(VAR Index:integer;", indent + "VAR TAB_DATA:TTAB_DATA_PARAM;",
            indent + "VAR TAB_PARAM:TTAB_DATA_PARAM;", indent + "VAR REALTIME_LOOP_STATE: integer);"};
}

TEST(TrialTypeFilesTest, PathsFollowNamePositionAndProcessSlot) {
    // The second program file's extension is made of 'T', the character and the number ("TA3").
    // The simulation files follow the number passed in, not the name.
    const TTrialTypeFiles files{"/m/", 'A', 3};
    EXPECT_EQ(files.ProgramFiles("Repos"), (std::vector<std::string>{"/m/BinSources/Repos.BAS", "/m/BinSources/Repos.TA3"}));
    EXPECT_EQ(files.SimulationFiles(12),
              (std::vector<std::string>{"/m/BinSources/ST12.PAS", "/m/BinSources/ST12.so", "/m/BinSources/ST12.out"}));
    EXPECT_EQ(files.TestDirectory("Repos"), "/m/Test_Repos");
}

TEST(CheckTrialTypeNameTest, OnlyPlainNamesPass) {
    // Refused: an empty name, any name with a slash, "." and "..", and names holding a newline or
    // a tab. Dots elsewhere, spaces and accented letters pass.
    for (const char* refused : {"", "/", "a/b", "Repos/", ".", "..", "a\nb", "\t"}) {
        SCOPED_TRACE(refused);
        try {
            CheckTrialTypeName(refused);
            ADD_FAILURE() << "accepted";
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find("séquence type"), std::string::npos) << e.what();
        }
    }
    for (const char* accepted : {"Repos", "ST_NUM", "...", ".cache", "a.b", "Séquence 2", "a b"}) {
        SCOPED_TRACE(accepted);
        EXPECT_NO_THROW(CheckTrialTypeName(accepted));
    }
}

// No members of its own; it only gives these tests the document helpers of DescriptionTest.
class CreateTrialTypeTest : public test::DescriptionTest {};

TEST_F(CreateTrialTypeTest, AppendsTheThreeBlocksWithThePascalFrame) {
    // With one trial type already there, the new one must be appended at index 1.
    Load(St("Existant"));
    TXMLSTType st = CreateTrialType(Root());
    EXPECT_TRUE(doc_.Modified());
    ASSERT_EQ(Root().ST().IndexOf(st), 1);
    EXPECT_EQ(st.NOM(), "ST_NUM");
    EXPECT_EQ(st.FULLSCREEN(), 0);
    EXPECT_EQ(st.STATUSBAR(), 1);
    EXPECT_TRUE(st.LISTECANAUXENREG().Empty() && st.LISTECANAUXVISU().Empty() && st.GRAPHES().Empty());

    const auto init = FrameProcedure("INIT");
    const auto event = FrameProcedure("EVENT");
    const auto finish = FrameProcedure("FINISH");
    // These asserts check the indent arithmetic of FrameProcedure: 15, 16 and 17 for names of 4, 5
    // and 6 letters.
    ASSERT_EQ(init[1].find('V'), 15u);
    ASSERT_EQ(event[1].find('V'), 16u);
    ASSERT_EQ(finish[1].find('V'), 17u);
    struct TExpected {
        const char* nom;
        const char* genre;
        std::string delphi1, delphi2;
    };
    // DEBUT opens INIT, then ends it and opens EVENT. NORMAL has no code. FIN ends EVENT and opens
    // FINISH, then ends FINISH with the EXPORTS line and "END.".
    const TExpected expected[] = {
        {"BLOC - DEBUT", "DEBUT", CrLf({init[0], init[1], init[2], init[3], "BEGIN"}),
         CrLf({"END;", " ", event[0], event[1], event[2], event[3], "BEGIN"})},
        {"BLOC - NORMAL", "NORMAL", "", ""},
        {"BLOC - FIN", "FIN", CrLf({"END;", " ", finish[0], finish[1], finish[2], finish[3], "BEGIN"}),
         CrLf({"END;", " ", "EXPORTS INIT,EVENT,FINISH;", "BEGIN", "END."})},
    };
    ASSERT_EQ(st.BLOC().Count(), 3);
    // Each block must carry exactly these nine attributes, in this order.
    const std::vector<std::string> nine = {"NOM",    "ADBASICCODE1", "ADBASICCODE2", "DELPHICODE1", "DELPHICODE2",
                                           "GENRE",  "PARAM1",       "PARAM2",       "PARAM3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].nom);
        TXMLBLOCType b = st.BLOC().Items(i);
        EXPECT_EQ(test::AttributeNames(b), nine);
        EXPECT_EQ(b.NOM(), expected[i].nom);
        EXPECT_EQ(b.GENRE(), expected[i].genre);
        EXPECT_EQ(b.DELPHICODE1(), expected[i].delphi1);
        EXPECT_EQ(b.DELPHICODE2(), expected[i].delphi2);
        // The five strings are joined, so a single comparison shows that every one of them is
        // empty.
        EXPECT_EQ(b.ADBASICCODE1() + b.ADBASICCODE2() + b.PARAM1() + b.PARAM2() + b.PARAM3(), "");
        EXPECT_TRUE(b.BLOC().Empty() && b.FONCTION().Empty());
    }
}

// The test experiment, whose trials name "Repos" and "Perturbation" in the plan and
// in both subjects' sessions.
class CommitTrialTypeNameTest : public test::DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        // The second trial type of the data file must be Perturbation, and its trials must match
        // kDemoTrials before any test runs.
        LoadBytes(ReadFileBytes(test::DataFile("experience.dcm")));
        perturbation_ = Root().ST().Items(1);
        ASSERT_EQ(perturbation_.NOM(), "Perturbation");
        ASSERT_EQ(TrialNames(), kDemoTrials);
        // Perturbation's program files for slots 91 and 92, a file of Repos, the simulation file
        // of position 2, and a file inside Perturbation's test directory.
        for (const char* f : {"BinSources/Perturbation.BAS", "BinSources/Perturbation.T91", "BinSources/Repos.BAS",
                              "BinSources/ST2.PAS", "BinSources/Perturbation.T92", "Test_Perturbation/essai1.dat"})
            Touch(f);
    }
    // Replaces the 12 letters of "Perturbation" and keeps the comma, so "Perturbation,Repos," with
    // "Pert 2" becomes "Pert 2,Repos,".
    static std::string Replaced(const std::string& name) {
        std::string s = kDemoTrials;
        for (size_t at; (at = s.find("Perturbation,")) != std::string::npos;) s.replace(at, 12, name);
        return s;
    }
    // Twenty-one trial names, each followed by a comma, in three runs of seven.
    static constexpr const char* kDemoTrials =
        "Repos,Repos,Repos,Repos,Perturbation,Perturbation,Repos,"
        "Repos,Repos,Repos,Repos,Perturbation,Perturbation,Repos,"
        "Repos,Repos,Repos,Repos,Perturbation,Perturbation,Repos,";
    // The tests read NOM through this handle after the commit, so the handle must still lead to
    // the renamed trial type.
    TXMLSTType perturbation_;
};

TEST_F(CommitTrialTypeNameTest, RenameReachesTrialsProgramFilesAndTestDirectory) {
    // An empty vector means there were no messages to report.
    EXPECT_TRUE(CommitTrialTypeName(Root(), perturbation_, "Pert 2", Files()).empty());
    EXPECT_EQ(perturbation_.NOM(), "Pert 2");
    EXPECT_EQ(TrialNames(), Replaced("Pert 2"));
    EXPECT_FALSE(Exists("BinSources/Perturbation.BAS"));
    EXPECT_FALSE(Exists("BinSources/Perturbation.T91"));
    // Only the current process slot's file, and nothing of other trial types.
    EXPECT_TRUE(Exists("BinSources/Perturbation.T92"));
    EXPECT_TRUE(Exists("BinSources/Repos.BAS"));
    EXPECT_TRUE(Exists("BinSources/ST2.PAS"));
    // The test directory is moved with its contents, not copied.
    EXPECT_FALSE(Exists("Test_Perturbation"));
    EXPECT_TRUE(Exists("Test_Pert 2/essai1.dat"));
    EXPECT_TRUE(doc_.Modified());
}

TEST_F(CommitTrialTypeNameTest, UnchangedNameStillDeletesTheProgramFiles) {
    // Renaming to the same name leaves the trials and the test directory alone but still removes
    // the program files.
    EXPECT_TRUE(CommitTrialTypeName(Root(), perturbation_, "Perturbation", Files()).empty());
    EXPECT_EQ(TrialNames(), kDemoTrials);
    EXPECT_FALSE(Exists("BinSources/Perturbation.BAS"));
    EXPECT_FALSE(Exists("BinSources/Perturbation.T91"));
    EXPECT_TRUE(Exists("Test_Perturbation/essai1.dat"));
}

TEST_F(CommitTrialTypeNameTest, TestDirectoryThatCannotMoveIsReportedAndTheRenameGoesOn) {
    // An existing Test_Pert2 keeps the directory from moving. The message names the old directory
    // in full. Both directories keep their files, and the rename of the trial type and its trials
    // still happens.
    Touch("Test_Pert2/autre.dat");
    EXPECT_EQ(CommitTrialTypeName(Root(), perturbation_, "Pert2", Files()),
              std::vector<std::string>{"Impossible de renommer le répertoire " + Dir() + "Test_Perturbation"});
    EXPECT_EQ(perturbation_.NOM(), "Pert2");
    EXPECT_EQ(TrialNames(), Replaced("Pert2"));
    EXPECT_TRUE(Exists("Test_Perturbation/essai1.dat"));
    EXPECT_TRUE(Exists("Test_Pert2/autre.dat"));
    EXPECT_FALSE(Exists("Test_Pert2/essai1.dat"));
}

TEST_F(CommitTrialTypeNameTest, RefusedNameChangesNothing) {
    // Each of these names must throw before anything is written: the document is not even marked
    // modified.
    for (const char* name : {"", "a/b", "../Repos", ".", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(CommitTrialTypeName(Root(), perturbation_, name, Files()), EPexaro);
        EXPECT_EQ(perturbation_.NOM(), "Perturbation");
        EXPECT_EQ(TrialNames(), kDemoTrials);
        EXPECT_TRUE(Exists("BinSources/Perturbation.BAS"));
        EXPECT_TRUE(Exists("BinSources/Perturbation.T91"));
        EXPECT_TRUE(Exists("Test_Perturbation/essai1.dat"));
        EXPECT_FALSE(doc_.Modified());
    }
}

// Two trial types of one name would share their program: a name another trial
// type has, case aside, is refused and nothing changes.
TEST_F(CommitTrialTypeNameTest, ANameAnotherTrialTypeHasIsRefused) {
    // The clash is found whatever the case. The message quotes the name as typed and the owner's
    // name as stored.
    for (const char* name : {"Repos", "REPOS", "repos"}) {
        SCOPED_TRACE(name);
        try {
            CommitTrialTypeName(Root(), perturbation_, name, Files());
            ADD_FAILURE() << "accepted";
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Le nom de séquence type \"" + std::string(name) +
                          "\" est déjà pris par la séquence type \"Repos\" : chaque séquence type donne son nom à son "
                          "programme, deux noms ne peuvent pas être identiques, même à la casse près.");
        }
        EXPECT_EQ(perturbation_.NOM(), "Perturbation");
        EXPECT_EQ(TrialNames(), kDemoTrials);
        EXPECT_TRUE(Exists("BinSources/Perturbation.BAS"));
        EXPECT_FALSE(doc_.Modified());
    }
    // Its own name, in another case, is no clash.
    EXPECT_TRUE(CommitTrialTypeName(Root(), perturbation_, "PERTURBATION", Files()).empty());
    EXPECT_EQ(perturbation_.NOM(), "PERTURBATION");
}

// A new trial type waits for its name under one no other trial type has.
TEST_F(CreateTrialTypeTest, ANewTrialTypeTakesAFreeName) {
    // "ST_NUM" is taken, and "st_num2" takes "ST_NUM2" when case is ignored, so the first free
    // name is ST_NUM3 and the next is ST_NUM4.
    Load(St("ST_NUM") + St("st_num2"));
    EXPECT_EQ(CreateTrialType(Root()).NOM(), "ST_NUM3");
    EXPECT_EQ(CreateTrialType(Root()).NOM(), "ST_NUM4");
    EXPECT_TRUE(DuplicateTrialTypeNames(Root()).empty());
}

class DeleteTrialTypeTest : public test::DescriptionTest {
protected:
    // The trials read A,B,C,B in the plan, then B,C and B in S1's two sessions: seven trials in
    // all.
    void LoadThree() {
        Load(St("A") + St("B", Bloc("NORMAL", Fonction("A", "AnIn"))) + St("C") + Session("Plan", {"A", "B", "C", "B"}) +
             Subject("S1", Session("X", {"B", "C"}) + Session("Y", {"B"})));
    }
};

TEST_F(DeleteTrialTypeTest, SecondOfThreeTakesItsFilesAndMarksItsTrials) {
    LoadThree();
    // Simulation files for positions 1 to 3, each with its three extensions.
    for (const char* k : {"1", "2", "3"})
        for (const char* ext : {".PAS", ".so", ".out"}) Touch(std::string("BinSources/ST") + k + ext);
    for (const char* f : {"BinSources/A.BAS", "BinSources/B.BAS", "BinSources/B.T91", "BinSources/C.BAS",
                          "Test_B/sous/essai.dat", "Test_C/essai.dat"})
        Touch(f);

    // Deleting the second trial type removes the ST2 files, B's program files and its whole test
    // directory, subfolder included.
    EXPECT_TRUE(DeleteTrialType(Root(), Root().ST().Items(1), Files()).empty());

    EXPECT_EQ(TrialTypeNames(), "A,C,");
    // The trials of B are kept in place and marked "?", so their count and order stay the same.
    EXPECT_EQ(TrialNames(), "A,?,C,?,?,C,?,");
    struct TFile {
        const char* path;
        bool kept;
    };
    // C moves to position 2 but its library files keep their number until generated again.
    const TFile files[] = {
        {"BinSources/ST1.PAS", true},  {"BinSources/ST1.so", true},   {"BinSources/ST1.out", true},
        {"BinSources/ST2.PAS", false}, {"BinSources/ST2.so", false},  {"BinSources/ST2.out", false},
        {"BinSources/ST3.PAS", true},  {"BinSources/ST3.so", true},   {"BinSources/ST3.out", true},
        {"BinSources/A.BAS", true},    {"BinSources/B.BAS", false},   {"BinSources/B.T91", false},
        {"BinSources/C.BAS", true},    {"Test_B", false},             {"Test_C/essai.dat", true},
    };
    for (const auto& f : files) EXPECT_EQ(Exists(f.path), f.kept) << f.path;
    EXPECT_TRUE(doc_.Modified());
}

TEST_F(DeleteTrialTypeTest, MissingFilesAreNoObstacle) {
    LoadThree();
    // None of C's files exist, and the deletion still reports no message.
    EXPECT_TRUE(DeleteTrialType(Root(), Root().ST().Items(2), Files()).empty());
    EXPECT_EQ(TrialTypeNames(), "A,B,");
    EXPECT_EQ(TrialNames(), "A,B,?,B,B,?,B,");
}

// A name that is not plain (hand-edited document) must never reach the disk: the
// experiment sits in "manip/"; the files a path built from "../../victim" would hit
// lie beside it and inside it.
class NonPlainNameTest : public test::DescriptionTest {
protected:
    // With the root "manip/", ProgramFiles("../../victim")[0] leads to victim.BAS beside manip,
    // and TestDirectory leads through "Test_.." to manip/victim. The touched files make both of
    // these paths real, and the asserts prove it, so any removal or move through them would show.
    void SetUp() override {
        DescriptionTest::SetUp();
        Load(St("../../victim") + St("B") + Session("Plan", {"../../victim", "B"}));
        for (const char* f : {"victim.BAS", "manip/BinSources/ST1.PAS", "manip/Test_../garde", "manip/victim/essai.dat"})
            Touch(f);
        ASSERT_TRUE(FileExists(ManipFiles().ProgramFiles("../../victim")[0]));
        ASSERT_TRUE(DirectoryExists(ManipFiles().TestDirectory("../../victim")));
    }
    void ExpectUntouched() {
        EXPECT_TRUE(Exists("victim.BAS"));
        EXPECT_TRUE(Exists("manip/victim/essai.dat"));
        EXPECT_TRUE(Exists("manip/Test_../garde"));
    }
    // This root sits one level below the test directory, so a path climbing two levels lands
    // beside "manip".
    TTrialTypeFiles ManipFiles() const { return TTrialTypeFiles{Path("manip/"), '9', 1}; }
};

TEST_F(NonPlainNameTest, RenameMovesTheTrialsOnly) {
    // Only the document changes: nothing is moved or removed under the old name, and no Test_ok is
    // created.
    EXPECT_TRUE(CommitTrialTypeName(Root(), Root().ST().Items(0), "ok", ManipFiles()).empty());
    EXPECT_EQ(TrialTypeNames(), "ok,B,");
    EXPECT_EQ(TrialNames(), "ok,B,");
    ExpectUntouched();
    EXPECT_FALSE(Exists("manip/Test_ok"));
}

TEST_F(NonPlainNameTest, DeletionTakesTheNumberedFilesOnly) {
    // The ST1 file is named by position, not by name, so it is the only file removed.
    EXPECT_TRUE(DeleteTrialType(Root(), Root().ST().Items(0), ManipFiles()).empty());
    EXPECT_EQ(TrialTypeNames(), "B,");
    EXPECT_EQ(TrialNames(), "?,B,");
    EXPECT_FALSE(Exists("manip/BinSources/ST1.PAS"));
    ExpectUntouched();
}

class TrialTypeClipboardTest : public test::DescriptionTest {
protected:
    // A has its own channel lists and graph; C, the one copied, differs from it in
    // every part a replacement may or may not take.
    void SetUp() override {
        DescriptionTest::SetUp();
        const std::string optionsA = "<LISTECANAUXENREG NOMCANAL=\"a\"/><LISTECANAUXVISU NOMCANAL=\"a\"/>"
                                     "<GRAPHES GENRE=\"Y=f(t)\" TEMPSVISU=\"1\" ECHELLEYAUTO=\"1\" YMIN=\"0\" YMAX=\"1\" "
                                     "ECHELLEXAUTO=\"1\" XMIN=\"0\" XMAX=\"1\"/>";
        const std::string optionsC = "<LISTECANAUXENREG NOMCANAL=\"c\"/><LISTECANAUXVISU NOMCANAL=\"c\"/>"
                                     "<GRAPHES GENRE=\"X=f(Y)\" TEMPSVISU=\"2\" ECHELLEYAUTO=\"0\" YMIN=\"0\" YMAX=\"2\" "
                                     "ECHELLEXAUTO=\"0\" XMIN=\"0\" XMAX=\"2\"/>";
        // C's FOR block carries parameters and the instance "de C", and its flags are the opposite
        // of the defaults. The trials read A,C,A in the plan and A in S1.
        Load(St("A", Bloc("NORMAL", Fonction("A", "AnIn", "de A")), optionsA) + St("B") +
             St("C", Bloc("FOR", Fonction("S", "c.dat", "de C"), "Pour i", "PARAM1=\"i\" PARAM2=\"1\" PARAM3=\"2\"") +
                         Bloc("NORMAL", "", "Second"),
                optionsC, "FULLSCREEN=\"1\" STATUSBAR=\"0\"") +
             Session("Plan", {"A", "C", "A"}) + Subject("S1", Session("X", {"A"})));
        // ST1.PAS belongs to A at position 1, and ST2.PAS to B at position 2.
        for (const char* f : {"BinSources/ST1.PAS", "BinSources/ST2.PAS", "BinSources/A.BAS", "Test_A/essai.dat"}) Touch(f);
    }
    TTrialTypeClipboard clipboard_;
};

TEST_F(TrialTypeClipboardTest, ReplacementTakesBlocksAndFlagsOfTheCopyAndMovesToTheEnd) {
    TXMLSTType c = Root().ST().Items(2);
    // Copying reads the trial type and does not mark the document modified.
    clipboard_.Copy(c);
    EXPECT_TRUE(clipboard_.HasCopy());
    EXPECT_FALSE(doc_.Modified());
    // The label set here must not appear in the replacement; the expected "Second" below shows
    // this.
    c.BLOC().Items(1).SetNOM("changé après la copie");  // the copy is deep

    // The message list is filled in advance, and the call must empty it.
    std::vector<std::string> messages{"ancien"};
    // A is removed with its files, including ST1.PAS, A.BAS and Test_A. The copy takes A's name at
    // the end of the list. B and C move up, but ST2.PAS stays.
    TXMLSTType replaced = clipboard_.ReplaceWithCopy(Root(), Root().ST().Items(0), Files(), messages);

    EXPECT_TRUE(messages.empty());
    // A replacement uses up the copy.
    EXPECT_FALSE(clipboard_.HasCopy());
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(TrialTypeNames(), "B,C,A,");
    EXPECT_EQ(Root().ST().IndexOf(replaced), 2);
    EXPECT_EQ(replaced.FULLSCREEN(), 1);
    EXPECT_EQ(replaced.STATUSBAR(), 0);
    EXPECT_EQ(test::Labels(replaced.BLOC()), "BLOC - DEBUT,Pour i,Second,BLOC - FIN,");
    EXPECT_EQ(replaced.BLOC().Items(1).PARAM3(), "2");
    EXPECT_EQ(test::Titles(replaced.BLOC().Items(1).FONCTION()), "de C,");
    // Neither the replaced trial type's options nor the copy's.
    EXPECT_TRUE(replaced.LISTECANAUXENREG().Empty());
    EXPECT_TRUE(replaced.LISTECANAUXVISU().Empty());
    EXPECT_TRUE(replaced.GRAPHES().Empty());
    // C, now at index 1, keeps its own channel list.
    EXPECT_EQ(Root().ST().Items(1).LISTECANAUXENREG().Count(), 1);
    // The former trials stay without a trial type, the name notwithstanding.
    EXPECT_EQ(TrialNames(), "?,C,?,?,");
    EXPECT_FALSE(Exists("BinSources/ST1.PAS"));
    EXPECT_TRUE(Exists("BinSources/ST2.PAS"));
    EXPECT_FALSE(Exists("BinSources/A.BAS"));
    EXPECT_FALSE(Exists("Test_A"));
}

TEST_F(TrialTypeClipboardTest, CopyOfItselfKeepsItsBlocksAtTheEnd) {
    // Replacing A with a copy of itself still moves it to the end and drops its graph.
    clipboard_.Copy(Root().ST().Items(0));
    std::vector<std::string> messages;
    TXMLSTType replaced = clipboard_.ReplaceWithCopy(Root(), Root().ST().Items(0), Files(), messages);
    EXPECT_EQ(TrialTypeNames(), "B,C,A,");
    EXPECT_EQ(test::Titles(replaced.BLOC().Items(1).FONCTION()), "de A,");
    EXPECT_TRUE(replaced.GRAPHES().Empty());
}

// A paste that cannot be done (empty clipboard, or a copy from a hand-edited
// document lacking a flag) must fail before the trial type it would replace is gone.
TEST_F(TrialTypeClipboardTest, PasteThatCannotBeDoneLeavesEverythingInPlace) {
    for (const char* missing : {"", "FULLSCREEN", "STATUSBAR"}) {
        SCOPED_TRACE(missing);
        TTrialTypeClipboard clipboard;
        // "" tests an empty clipboard. Otherwise the flag is removed only while C is copied and is
        // put back straight after, so only the copy lacks it.
        if (*missing) {
            TXMLSTType c = Root().ST().Items(2);
            const std::string value = c.Node().attribute(missing).value();
            c.Node().remove_attribute(missing);
            clipboard.Copy(c);
            c.Node().append_attribute(missing) = value.c_str();
        }
        std::vector<std::string> messages;
        // The throw must come before A or its files are touched.
        EXPECT_THROW(clipboard.ReplaceWithCopy(Root(), Root().ST().Items(0), Files(), messages), EPexaro);
        EXPECT_EQ(TrialTypeNames(), "A,B,C,");
        EXPECT_EQ(TrialNames(), "A,C,A,A,");
        EXPECT_TRUE(Exists("BinSources/ST1.PAS"));
        EXPECT_TRUE(Exists("BinSources/A.BAS"));
        EXPECT_TRUE(Exists("Test_A/essai.dat"));
        EXPECT_FALSE(doc_.Modified());
    }
}

}  // namespace
}  // namespace pexaro
