/*
 * Tests the subject operations: name checks, adding, renaming and deleting a subject together with
 * its data directory and parameter file, attribute editing, per-subject trial rows and progress,
 * and copying sessions between the plan and the subjects. Files are written under the fixture's
 * temporary directory, which also serves as the experiment directory passed to each call. Refusals
 * are matched by substring. The document bytes, the modified flag and, for renames, the sorted
 * directory entries are compared before and after. Directory symlinks and "../" paths check that
 * anything leading outside the experiment is refused or kept.
 */
#include "core/organisation/subjects.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/base/error.h"
#include "organisation_fixture.h"

namespace fs = std::filesystem;

namespace pexaro {
namespace {

using test::Refusal;
using test::Session;
using test::St;
using test::Trial;
using test::Repeat;

TEST(CheckSubjectNameTest, ANameMustBeADirectoryName) {
    // A name must work as a directory name. Only "." and ".." themselves are refused, so "..." and
    // ".cache" pass. The NUL case is built with an explicit length of 5 so that the NUL and the
    // "x" stay in the string. The limit is 251 bytes: 251 'a' pass, 252 do not.
    const std::pair<std::string, const char*> refused[] = {
        {"", "ne peut pas être vide"},
        {"a/b", "ne doit pas contenir \"/\""},
        {"/", "ne doit pas contenir \"/\""},
        {"../ailleurs", "ne doit pas contenir \"/\""},
        {".", "nom de son répertoire de données."},
        {"..", "nom de son répertoire de données."},
        {"deux\nlignes", "caractère de contrôle"},
        {std::string("nul\0x", 5), "caractère de contrôle"},
        {"latin1 \xE9", "UTF-8"},
        {std::string(252, 'a'), "251 octets au plus"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        EXPECT_NE(Refusal([&] { CheckSubjectName(name); }).find(message), std::string::npos);
    }
    for (const std::string& name : {std::string("S01"), std::string("Sujet 2"), std::string("..."),
                                    std::string(".cache"), std::string("Élodie"), std::string(251, 'a')})
        EXPECT_NO_THROW(CheckSubjectName(name)) << name;
}

class SubjectsTest : public test::OrganisationTest {
protected:
    // Sorted so that two listings compare as the same set of names.
    std::vector<std::string> SortedEntries() const {
        std::vector<std::string> names = Entries();
        std::sort(names.begin(), names.end());
        return names;
    }
    // Two subjects: S01 with a data directory and a parameter file, S02 without.
    void LoadTwo() {
        // S01 gets a session, an attribute, a data file in S01/ and S01.prm; S02 has neither a
        // directory nor a file.
        Load(St("A") + test::Subject("S01", Session("X", {Trial("A")}) + "<ATTRIBUT NOM=\"Age\" VALEUR=\"24\"/>") +
             test::Subject("S02"));
        Write("S01/essai_1.sau", "données");
        Write("S01.prm", "x");
    }
};

TEST_F(SubjectsTest, AddingASubject) {
    Load("");
    EXPECT_EQ(ProposedSubjectName(Root()), "SUJET1");
    // The parameter path is the directory followed by the name and ".prm". With "" as the
    // directory, it stays the bare relative name.
    TXMLSUJETType s = AddSubject(Root(), "S01", Dir());
    EXPECT_EQ(s.NOM(), "S01");
    EXPECT_EQ(s.PARAMSFILEPATH(), Dir() + "S01.prm");
    EXPECT_TRUE(s.SESSION().Empty());
    EXPECT_TRUE(s.ATTRIBUT().Empty());
    EXPECT_EQ(ProposedSubjectName(Root()), "SUJET2");
    EXPECT_EQ(AddSubject(Root(), "S02", "").PARAMSFILEPATH(), "S02.prm");  // no experiment directory yet

    const std::string before = Bytes();
    // The duplicate-name refusal is compared as the whole message, not as a substring.
    EXPECT_EQ(Refusal([&] { AddSubject(Root(), "S01", Dir()); }), "Un autre sujet porte le même nom !");
    EXPECT_NE(Refusal([&] { AddSubject(Root(), "../S03", Dir()); }).find("\"/\""), std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SubjectsTest, RenamingMovesTheDataDirectoryAndTheParameterFile) {
    LoadTwo();
    // The S01/ directory and S01.prm are moved to the new name, and an empty result means no
    // message.
    EXPECT_TRUE(RenameSubject(Root(), Subject(0), "Alice", Dir()).empty());
    EXPECT_EQ(Subject(0).NOM(), "Alice");
    EXPECT_EQ(Subject(0).PARAMSFILEPATH(), "Alice.prm");  // a relative path stays relative
    EXPECT_TRUE(Exists("Alice/essai_1.sau"));
    EXPECT_TRUE(Exists("Alice.prm"));
    EXPECT_FALSE(Exists("S01"));
    EXPECT_FALSE(Exists("S01.prm"));

    // An absolute path stays absolute; without a directory or a file, nothing to move.
    Subject(1).SetPARAMSFILEPATH(Path("S02.prm"));
    // The absolute path is rewritten in the same directory under the new name. S02 has no data
    // directory, so none is created for Bob.
    EXPECT_TRUE(RenameSubject(Root(), Subject(1), "Bob", Dir()).empty());
    EXPECT_EQ(Subject(1).PARAMSFILEPATH(), Dir() + "Bob.prm");
    EXPECT_FALSE(Exists("Bob"));
}

TEST_F(SubjectsTest, RenamingToItsOwnNameChangesNothing) {
    LoadTwo();
    // Renaming to the same name returns no message, leaves the flag clear and moves nothing.
    EXPECT_TRUE(RenameSubject(Root(), Subject(0), "S01", Dir()).empty());
    EXPECT_FALSE(doc_.Modified());
    EXPECT_TRUE(Exists("S01/essai_1.sau"));
}

// Every refusal leaves the document, the directories and the files as they were.
TEST_F(SubjectsTest, RefusedRenamesChangeNothing) {
    struct TCase {
        const char* what;
        std::function<void()> prepare;
        std::string newName;
        const char* message;
    };
    const TCase cases[] = {
        {"another subject's name", [] {}, "S02", "Un autre sujet porte le même nom !"},
        {"a path", [] {}, "../S03", "ne doit pas contenir \"/\""},
        {"data directory leading outside",
         [this] {
             // Replaces S01/ with a link to a sibling directory that lies outside the experiment.
             fs::remove_all(Path("S01"));
             fs::create_directories(dir_ + "-dehors");
             fs::create_directory_symlink(dir_ + "-dehors", Path("S01"));
         },
         "S03", "mène hors du répertoire de l'expérience"},
        {"new data directory already there", [this] { Write("S03/autre.sau", "x"); }, "S03",
         "S03\" existe déjà : le sujet n'est pas renommé, pour que les données de deux sujets ne se mêlent pas."},
        {"new parameter file already there", [this] { Write("S03.prm", "y"); }, "S03",
         "S03.prm\" existe déjà : le sujet n'est pas renommé."},
        {"parameter file outside",
         [this] {
             WriteFileAtomic(dir_ + "-dehors.prm", "z");
             // A relative path that climbs out of the experiment directory to an existing sibling
             // file.
             Subject(0).SetPARAMSFILEPATH("../" + fs::path(dir_).filename().string() + "-dehors.prm");
         },
         "S03", "n'est pas un fichier .prm du répertoire de l'expérience"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTwo();
        c.prepare();
        // Cleared after prepare, which may itself edit the document, so the check below sees only
        // what the rename did.
        doc_.SetModified(false);
        const std::string before = Bytes();
        const std::vector<std::string> entries = SortedEntries();
        EXPECT_NE(Refusal([&] { RenameSubject(Root(), Subject(0), c.newName, Dir()); }).find(c.message),
                  std::string::npos);
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(doc_.Modified());
        EXPECT_EQ(SortedEntries(), entries);
        // Removes the directory and its siblings, then recreates the directory empty, so no case
        // sees another case's files or links.
        fs::remove_all(dir_);
        fs::remove_all(dir_ + "-dehors");
        fs::remove(dir_ + "-dehors.prm");
        fs::create_directories(dir_);
    }
}

TEST_F(SubjectsTest, DeletingTakesTheDataDirectoryAndTheParameterFile) {
    LoadTwo();
    // With false (the user declined), the call returns no message and touches neither the document
    // nor the files.
    EXPECT_TRUE(DeleteSubject(Root(), Subject(0), false, Dir()).empty());  // the user said No
    EXPECT_FALSE(doc_.Modified());
    EXPECT_TRUE(Exists("S01/essai_1.sau"));

    EXPECT_TRUE(DeleteSubject(Root(), Subject(0), true, Dir()).empty());
    EXPECT_FALSE(Exists("S01"));
    EXPECT_FALSE(Exists("S01.prm"));
    EXPECT_EQ(SubjectNames(Root()), std::vector<std::string>{"S02"});
    // Without a data directory or a parameter file: no message.
    EXPECT_TRUE(DeleteSubject(Root(), Subject(0), true, Dir()).empty());
    EXPECT_TRUE(Root().SUJET().Empty());
}

TEST_F(SubjectsTest, DeletingNeverReachesOutsideTheExperiment) {
    fs::create_directories(Path("manip"));
    fs::create_directories(Path("dehors"));
    Write("dehors/precieux.sau", "x");
    Write("dehors.prm", "x");
    Write("autre/precieux.sau", "x");
    // The experiment is manip/ inside the temporary directory, so that dehors/, autre/ and
    // dehors.prm lie outside it.
    const std::string experiment = Path("manip/");
    doc_.LoadFromBytes(test::MinimalDocument(test::Subject("Lien") + test::Subject("../autre") +
                                             test::Subject("P", "", "../dehors.prm")),
                       experiment + "manip.dcm");
    fs::create_directory_symlink(Path("dehors"), Path("manip/Lien"));

    // A data directory that is a link to elsewhere: refused, everything stays.
    const std::string before = Bytes();
    EXPECT_NE(Refusal([&] { DeleteSubject(Root(), Subject(0), true, experiment); })
                  .find("mène hors du répertoire de l'expérience"),
              std::string::npos);
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(Exists("dehors/precieux.sau"));

    // A name that is a path (a hand-edited document) has no data directory.
    EXPECT_TRUE(DeleteSubject(Root(), Subject(1), true, experiment).empty());
    EXPECT_TRUE(Exists("autre/precieux.sau"));
    // A parameter file outside is kept, and the subject goes.
    const std::vector<std::string> messages = DeleteSubject(Root(), Subject(1), true, experiment);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("n'est pas supprimé"), std::string::npos);
    EXPECT_TRUE(Exists("dehors.prm"));
    EXPECT_EQ(SubjectNames(Root()), std::vector<std::string>{"Lien"});
}

TEST_F(SubjectsTest, AttributesAreRewrittenFromTheEditorRows) {
    LoadTwo();
    // Rows with an empty name are dropped and the others keep their order. The old Age is
    // replaced, since the whole list is rewritten.
    SetSubjectAttributes(Subject(0), {{"Lateralite", "Droitier"}, {"", "ignoré"}, {"Age", "25"}});
    const std::vector<TAttribute> rows = SubjectAttributes(Subject(0));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name + "=" + rows[0].Value + "," + rows[1].Name + "=" + rows[1].Value,
              "Lateralite=Droitier,Age=25");

    const std::string before = Bytes();
    // Duplicate names and control characters are refused before anything is written.
    EXPECT_NE(Refusal([&] { SetSubjectAttributes(Subject(0), {{"Age", "1"}, {"Age", "2"}}); })
                  .find("L'attribut \"Age\" est donné deux fois."),
              std::string::npos);
    EXPECT_NE(Refusal([&] { SetSubjectAttributes(Subject(0), {{"Note", "a\nb"}}); }).find("caractère de contrôle"),
              std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SubjectsTest, TrialRowsAndProgressWalkEverySession) {
    Load(St("A") + test::Subject("S01", Session("X", {Trial("A", "Manuel", "EFFECTUE"), Trial("?")}) +
                                            Session("Y", {Trial("A", "Automatique", "EFFECTUE")})) +
         test::Subject("S02"));
    // Rows walk each session in order and carry the session's name with every trial.
    const std::vector<TSubjectTrialRow> rows = SubjectTrialRows(Subject(0));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].Session + "/" + rows[2].TrialType + "/" + rows[2].StartMode + "/" + rows[2].State,
              "Y/A/Automatique/EFFECTUE");
    const std::vector<TSubjectProgress> progress = SubjectsProgress(Root());
    ASSERT_EQ(progress.size(), 2u);
    // S01 has 2 of its 3 trials done: 66.6, truncated to 66. S02 has no trials, so it shows 0.
    EXPECT_EQ(progress[0].Sessions, 2);
    EXPECT_EQ(progress[0].Progress.Trials, 3);
    EXPECT_EQ(progress[0].Progress.Percent(), 66);
    EXPECT_EQ(progress[1].Progress.Percent(), 0);
}

TEST_F(SubjectsTest, ApplyingThePlanReplacesTheChosenSubjectsSessions) {
    Load(St("A") + St("B") + Session("P1", {Trial("A"), Trial("B", "Automatique")}) + Session("P2", Repeat(1, "B")) +
         test::Subject("S01", Session("Ancienne", Repeat(3, "A", "EFFECTUE"))) +
         test::Subject("S02", Session("Garde", Repeat(1, "A", "EFFECTUE"))));
    // S01's sessions become copies of P1 and P2 with the plan's states. S02 is not in the list and
    // keeps "Garde".
    ApplyPlanToSubjects(Root(), {0});
    EXPECT_EQ(SessionNames(Subject(0).SESSION()), "P1,P2");
    EXPECT_EQ(Trials(Subject(0).SESSION().Items(0)), "A/M/-,B/A/-");  // the plan's states
    EXPECT_EQ(SessionNames(Subject(1).SESSION()), "Garde");           // not chosen

    const std::string before = Bytes();
    // Index 2 is out of range, and S02 at index 1 is not changed either: the whole list is checked
    // first.
    EXPECT_NE(Refusal([&] { ApplyPlanToSubjects(Root(), {1, 2}); }).find("Le sujet n°3 n'existe pas"),
              std::string::npos);
    EXPECT_NE(Refusal([&] { SubjectIndexes(Root(), {"S02", "S9"}); }).find("Le sujet \"S9\" n'existe pas"),
              std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SubjectsTest, ImportingFromASubjectCopiesItsStates) {
    Load(St("A") + Session("P", Repeat(2)) + test::Subject("S01", Session("Faite", Repeat(2, "A", "EFFECTUE"))));
    // The plan's sessions become copies of the subject's, with their EFFECTUE states kept, while
    // the subject keeps its own sessions.
    ImportPlanFromSubject(Root(), 0);
    EXPECT_EQ(SessionNames(Root().SESSION()), "Faite");
    EXPECT_EQ(Trials(PlanSession(0)), "A/M/E,A/M/E");
    EXPECT_EQ(SessionNames(Subject(0).SESSION()), "Faite");  // the subject keeps its own
    EXPECT_NE(Refusal([&] { ImportPlanFromSubject(Root(), 1); }).find("n'existe pas"), std::string::npos);
}

}  // namespace
}  // namespace pexaro
