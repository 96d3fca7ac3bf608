/*
 * Tests the session and subject lists: a session's completion percentage, renaming a trial type in
 * the plan and in every subject, looking sessions up by name, and deleting subjects together with
 * their parameter files. Documents are built as text with Session and MinimalDocument, so each
 * test holds only the elements it checks.
 */
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

// Emits one ESSAI per (trial type, state) pair, in the order given. The values are pasted in
// unescaped, so they must not contain quotes or angle brackets.
std::string Session(const std::string& name, const std::vector<std::pair<const char*, const char*>>& trials) {
    std::string s = "<SESSION NOM=\"" + name + "\">";
    for (const auto& [st, etat] : trials)
        s += std::string("<ESSAI NOMST=\"") + st + "\" MODEDEM=\"Manuel\" ETAT=\"" + etat + "\"/>";
    return s + "</SESSION>";
}

TEST(SessionTest, PercentDoneTruncatesTowardsZero) {
    struct TCase {
        std::vector<std::pair<const char*, const char*>> trials;
        int expected;
    };
    // Worked example: two trials done out of three gives 200/3 = 66.67, which is reported as 66.
    // One out of three gives 33, and a session with no trials reports 0.
    const TCase cases[] = {
        {{}, 0},
        {{{"A", "EFFECTUE"}, {"A", "EFFECTUE"}}, 100},
        {{{"A", "EFFECTUE"}, {"A", "EFFECTUE"}, {"B", "NON EFFECTUE"}}, 66},
        {{{"A", "EFFECTUE"}, {"A", "NON EFFECTUE"}, {"B", "NON EFFECTUE"}}, 33},
        {{{"A", "NON EFFECTUE"}}, 0},
        {{{"A", "effectue"}}, 0},  // the state word is exact
    };
    for (const auto& c : cases) {
        TXMLDocument doc;
        doc.LoadFromBytes(MinimalDocument(Session("S", c.trials)), "d.dcm");
        // Each case loads its own document, so the session under test is always the first and only
        // one.
        EXPECT_EQ(doc.Root().SESSION().Items(0).PercentDone(), c.expected);
    }
}

TEST(SessionTest, RenameTrialTypeReachesThePlanAndEverySubject) {
    // "Old" appears in both of the subject's sessions, so the rename must visit every session of
    // the subject, not just the first.
    const std::string subject = "<SUJET NOM=\"S1\" PARAMSFILEPATH=\"S1.prm\">" +
                                Session("X", {{"Old", "EFFECTUE"}, {"Other", "NON EFFECTUE"}}) +
                                Session("Y", {{"Old", "NON EFFECTUE"}}) + "</SUJET>";
    TXMLDocument doc;
    // The plan also holds "old" in lower case, which the rename must leave alone.
    doc.LoadFromBytes(MinimalDocument(Session("P", {{"Old", "NON EFFECTUE"}, {"old", "NON EFFECTUE"}}) + subject),
                      "d.dcm");
    TXMLROOTType root = doc.Root();
    // The plan and each subject are renamed by separate calls: RenameTrialType acts only on the
    // session list it is called on.
    root.SESSION().RenameTrialType("Old", "New");
    for (TXMLSUJETType s : root.SUJET()) s.SESSION().RenameTrialType("Old", "New");

    std::string seen;
    // //ESSAI yields trials in document order: first the plan session P, then the subject's
    // sessions X and Y.
    for (pugi::xpath_node n : doc.Dom().select_nodes("//ESSAI")) seen += std::string(n.node().attribute("NOMST").value()) + ",";
    EXPECT_EQ(seen, "New,old,New,Other,New,");  // case-sensitive: "old" stays
}

TEST(SessionTest, IndexOfFindsTheFirstExactName) {
    TXMLDocument doc;
    // B is present twice, so IndexOf must return the first one, at index 1.
    doc.LoadFromBytes(MinimalDocument(Session("A", {}) + Session("B", {}) + Session("B", {})), "d.dcm");
    TXMLSESSIONSTypeList sessions = doc.Root().SESSION();
    EXPECT_EQ(sessions.IndexOf("B"), 1);
    // The lookup is case-sensitive, and an empty name matches no session here.
    EXPECT_EQ(sessions.IndexOf("b"), -1);
    EXPECT_EQ(sessions.IndexOf(""), -1);
}

class SubjectDeleteTest : public test::TempDirTest {};

TEST_F(SubjectDeleteTest, DeletesTheParameterFileAndTheElement) {
    WriteFileAtomic(Path("absolu.prm"), "x");
    WriteFileAtomic(Path("relatif.prm"), "x");
    // Three subjects cover three paths: an absolute one, one relative to the document, and an
    // absolute one to a file that was never written.
    const std::string subjects = "<SUJET NOM=\"A\" PARAMSFILEPATH=\"" + Path("absolu.prm") +
                                 "\"/><SUJET NOM=\"B\" PARAMSFILEPATH=\"relatif.prm\"/>"
                                 "<SUJET NOM=\"C\" PARAMSFILEPATH=\"" + Path("absent.prm") + "\"/>";
    TXMLDocument doc;
    // The document's own path supplies the directory that relative PARAMSFILEPATH values are
    // resolved against.
    doc.LoadFromBytes(MinimalDocument(subjects), Path("doc.dcm"));
    TXMLSUJETSTypeList list = doc.Root().SUJET();

    // Delete by index and Remove by item both delete the file. After each removal, the next
    // subject moves up to index 0. Delete returns a text, which is empty when there is nothing to
    // report.
    list.Delete(0);
    EXPECT_FALSE(FileExists(Path("absolu.prm")));
    list.Remove(list.Items(0));  // a relative path is taken from the document's directory
    EXPECT_FALSE(FileExists(Path("relatif.prm")));
    EXPECT_EQ(list.Delete(0), "");  // a missing file is no obstacle
    EXPECT_EQ(list.Count(), 0);
    // Deleting subjects marks the document as modified.
    EXPECT_TRUE(doc.Modified());
}

// A subject's parameter file is deleted only when it is a ".prm" file of the
// experiment directory; otherwise the subject goes, the file stays, and why is said.
TEST_F(SubjectDeleteTest, AFileOutsideTheExperimentStays) {
    // The document lives in manip/, so manip is its experiment directory.
    ForceDirectories(Path("manip"));
    WriteFileAtomic(Path("dehors.prm"), "x");
    WriteFileAtomic(Path("manip/notes.txt"), "x");
    // A leaves the directory through a relative path, B names the same outside file by an absolute
    // path, and C names a file inside the directory that is not a .prm file. None of the three
    // files may be deleted.
    const std::string subjects = "<SUJET NOM=\"A\" PARAMSFILEPATH=\"../dehors.prm\"/>"
                                 "<SUJET NOM=\"B\" PARAMSFILEPATH=\"" + Path("dehors.prm") + "\"/>"
                                 "<SUJET NOM=\"C\" PARAMSFILEPATH=\"notes.txt\"/>";
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(subjects), Path("manip/doc.dcm"));
    TXMLSUJETSTypeList list = doc.Root().SUJET();
    // Each Delete(0) removes the current first subject, and its message must say that the file was
    // not deleted.
    for (int i = 0; i < 3; ++i) EXPECT_NE(list.Delete(0).find("n'est pas supprimé"), std::string::npos) << i;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(FileExists(Path("dehors.prm")));
    EXPECT_TRUE(FileExists(Path("manip/notes.txt")));
}

}  // namespace
}  // namespace pexaro
