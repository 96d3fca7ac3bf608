/*
 * Exercises the block editing operations of a trial type: inserting, including and defining
 * blocks, checking a definition against a channel table, limiting nesting depth, adding function
 * instances, deleting blocks with their stimulus files, and copying and pasting through a
 * clipboard. Each fixture loads a small document built with the helper builders into doc_ with its
 * modified flag cleared. Each case then calls an operation on nodes found by label and checks the
 * labels, attributes, modified flag and files on disk. Tables of cases call Reload before each
 * row, because every operation changes doc_ in place.
 */
#include "core/description/blocks.h"

#include <functional>
#include <unistd.h>
#include <filesystem>

#include "core/base/error.h"
#include "core/description/instances.h"
#include "core/model/block_texts.h"
#include "core/model/channel_info.h"
#include "core/model/xml_document.h"
#include "description_fixture.h"

namespace pexaro {
namespace {

using test::Bloc;
using test::Fonction;
using test::St;

// The test compares this vector with the new block's attributes in document order, so both the
// order and the count of nine matter.
const std::vector<std::string> kNineAttributes = {"NOM",   "ADBASICCODE1", "ADBASICCODE2", "DELPHICODE1", "DELPHICODE2",
                                                  "GENRE", "PARAM1",       "PARAM2",       "PARAM3"};
// Shared by P here and by the FOR block of the clipboard fixture; it gives the FOR loop the
// variable i from 1 to 10.
const char* const kForParams = "PARAM1=\"i\" PARAM2=\"1\" PARAM3=\"10\"";

// One trial type: DEBUT, "P" (a FOR block holding an instance and the nested "X"
// and "Y"), "Q", FIN.
class BlockTest : public test::DescriptionTest {
protected:
    // The base SetUp comes first because Load writes the document path inside the directory the
    // base fixture provides.
    void SetUp() override {
        DescriptionTest::SetUp();
        Reload();
    }
    void Reload() {
        // X holds the one function fX, and Y holds nothing. The insertion test checks afterwards
        // that X still has exactly that one function.
        Load(St("A", Bloc("FOR", Fonction("A", "AnIn", "fP") + Bloc("NORMAL", Fonction("T", "Moy", "fX"), "X") +
                                     Bloc("NORMAL", "", "Y"),
                          "P", kForParams) +
                         Bloc("NORMAL", "", "Q")));
    }
    // This list is the top level, where DEBUT and FIN stand at either end.
    TXMLSTType St0() { return Root().ST().Items(0); }
    // A block by its label, at any depth.
    TXMLBLOCType Block(const std::string& nom) {
        // The "//" axis searches the whole tree, so the nested X and Y are found too. select_node
        // returns the first match in document order, so each label in the fixture must be unique.
        pugi::xpath_node n = doc_.Dom().select_node(("//BLOC[@NOM='" + nom + "']").c_str());
        // Throwing here makes a mistyped label fail with its name, instead of failing later on an
        // empty node.
        if (!n) throw std::runtime_error("no block " + nom);
        return TXMLBLOCType(n.node(), &doc_);
    }
};

// Example: "before P" on the top list DEBUT,P,Q,FIN gives DEBUT,new,P,Q,FIN. "into P" appends to
// P's own block list, so X,Y becomes X,Y,new.
TEST_F(BlockTest, NewBlocksArePlainNormalBlocksAtTheirPlace) {
    using TOperation = std::function<TXMLBLOCType(TXMLBLOCType)>;
    struct TCase {
        const char* name;
        TOperation operation;
        const char* on;
        // For include rows, the owner is the target itself, because the new block goes into the
        // target's own list.
        const char* listOwner;  // whose block list receives it; "" for the top level
        const char* expected;
    };
    const TCase cases[] = {
        {"before P", InsertBlockBefore, "P", "", "BLOC - DEBUT,BLOC - NORMAL,P,Q,BLOC - FIN,"},
        {"after P", InsertBlockAfter, "P", "", "BLOC - DEBUT,P,BLOC - NORMAL,Q,BLOC - FIN,"},
        {"after DEBUT", InsertBlockAfter, "BLOC - DEBUT", "", "BLOC - DEBUT,BLOC - NORMAL,P,Q,BLOC - FIN,"},
        {"before FIN", InsertBlockBefore, "BLOC - FIN", "", "BLOC - DEBUT,P,Q,BLOC - NORMAL,BLOC - FIN,"},
        {"before X", InsertBlockBefore, "X", "P", "BLOC - NORMAL,X,Y,"},
        {"after X", InsertBlockAfter, "X", "P", "X,BLOC - NORMAL,Y,"},
        {"into P", IncludeBlock, "P", "P", "X,Y,BLOC - NORMAL,"},
        {"into X", IncludeBlock, "X", "X", "BLOC - NORMAL,"},
        {"into Q", IncludeBlock, "Q", "Q", "BLOC - NORMAL,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without Reload, each row would see the blocks that earlier rows added, and the expected
        // label lists would shift.
        Reload();
        TXMLBLOCType made = c.operation(Block(c.on));
        EXPECT_TRUE(doc_.Modified());
        // *c.listOwner is false only for the empty string. That value selects the trial type's
        // top-level list.
        const TXMLBLOCTypeList list = *c.listOwner ? Block(c.listOwner).BLOC() : St0().BLOC();
        EXPECT_EQ(test::Labels(list), c.expected);
        // A result of -1 would mean the returned handle is not the node that now sits in the list.
        EXPECT_NE(list.IndexOf(made), -1);
        // Nothing of the block it was made beside: kind, parameters, texts, content.
        EXPECT_EQ(test::AttributeNames(made), kNineAttributes);
        EXPECT_EQ(made.NOM(), "BLOC - NORMAL");
        EXPECT_EQ(made.GENRE(), "NORMAL");
        EXPECT_EQ(made.ADBASICCODE1() + made.ADBASICCODE2() + made.DELPHICODE1() + made.DELPHICODE2() + made.PARAM1() +
                      made.PARAM2() + made.PARAM3(),
                  "");
        EXPECT_TRUE(made.BLOC().Empty() && made.FONCTION().Empty());
        // This holds even for "into X", since the new block joins X's blocks and not its
        // functions.
        EXPECT_EQ(Block("X").FONCTION().Count(), 1);
    }
}

// The P row passes i, 1 and 10, yet afterwards reads "||" with the label "BLOC - NORMAL" and empty
// code. Redefining as NORMAL drops parameters and texts whatever is typed.
TEST_F(BlockTest, DefinitionSetsKindParametersAndTexts) {
    struct TCase {
        const char* on;
        const char *genre, *p1, *p2, *p3;
        const char* params;  // PARAM1|PARAM2|PARAM3 afterwards
        // These are the expected label and the four code texts, checked one by one below.
        TBlockTexts texts;
    };
    const TCase cases[] = {
        {"Q", "FOR", "i", "1", "10", "i|1|10",
         {"Pour i allant de 1 à 10", "FOR i = 1 TO 10", "NEXT i", "i:=1;\rWHILE i <= 10 DO BEGIN", "i := SUCC(i);\rEND;"}},
        {"P", "NORMAL", "i", "1", "10", "||", {"BLOC - NORMAL", "", "", "", ""}},
        {"X", "DO", "Force", ">=", "2", "Force|>=|2",
         {"Faire ... tant que  Force est >= à 2", "DO", "UNTIL (Force>=2)", "REPEAT", "UNTIL (Force>=2);"}},
        // Taken as typed, empty included.
        {"Y", "IF", "", "", "", "||", {"Si  est  à ", "IF () THEN", "ENDIF", "IF () THEN BEGIN", "END;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.genre);
        Reload();
        TXMLBLOCType b = Block(c.on);
        // The count is taken before the call, so the last check proves that redefining neither
        // adds nor drops children.
        const int content = b.BLOC().Count() + b.FONCTION().Count();
        DefineBlock(b, c.genre, c.p1, c.p2, c.p3);
        EXPECT_TRUE(doc_.Modified());
        EXPECT_EQ(b.GENRE(), c.genre);
        EXPECT_EQ(b.PARAM1() + "|" + b.PARAM2() + "|" + b.PARAM3(), c.params);
        EXPECT_EQ(b.NOM(), c.texts.NOM);
        EXPECT_EQ(b.ADBASICCODE1(), c.texts.ADBASICCODE1);
        EXPECT_EQ(b.ADBASICCODE2(), c.texts.ADBASICCODE2);
        EXPECT_EQ(b.DELPHICODE1(), c.texts.DELPHICODE1);
        EXPECT_EQ(b.DELPHICODE2(), c.texts.DELPHICODE2);
        // Both the nested blocks and the function instances count toward this total.
        EXPECT_EQ(b.BLOC().Count() + b.FONCTION().Count(), content);
    }
}

// What the definition dialog lets through must compile: the table of a document
// with an integer and a real internal channel, an integer array and a digital input.
TEST(BlockDefinitionCheckTest, RefusesWhatCannotCompile) {
    // The four tables are parallel and aligned by index. Compteur is an int scalar, Reel a float,
    // Tab an int array, Tab[1] an element of that array, and Bouton an int scalar.
    TInfoCanaux info;
    for (const char* name : {"Compteur", "Reel", "Tab", "Tab[1]", "Bouton"}) info.Name.push_back(name);
    info.ValueType = {"int", "float", "int", "int", "int"};
    info.IsArray = {"0", "0", "1", "1", "0"};
    struct TCase {
        const char *genre, *p1, *p2, *p3;
        const char* refusal;  // the start of the message, or null when accepted
    };
    // In these rows, the FOR variable must be a known, integer, non-array channel; " Bouton "
    // passes, so blanks around it are ignored. Bounds may be numbers such as -2 or 1.5e2, or
    // channels such as Reel or Tab[1], but not "1,5", "N+1", "." or "1e". A blank-only bound
    // counts as empty. IF accepts unknown names and refuses only empty operands.
    const TCase cases[] = {
        {"FOR", "Compteur", "1", "10", nullptr},
        {"FOR", " Bouton ", "-2", "1.5e2", nullptr},
        {"FOR", "Compteur", "Reel", "Tab[1]", nullptr},
        {"FOR", "", "1", "10", "La variable de la boucle FOR est vide"},
        {"FOR", "Compteur", "", "10", "La valeur de départ de la boucle FOR (\"allant de\") est vide"},
        {"FOR", "Compteur", "1", "  ", "La valeur de fin de la boucle FOR (\"à\") est vide"},
        {"FOR", "Reel", "1", "10", "La variable de la boucle FOR doit être un canal entier"},
        {"FOR", "i", "1", "10", "La variable de la boucle FOR doit être un canal entier"},
        {"FOR", "Tab", "1", "10", "La variable de la boucle FOR doit être un canal entier"},
        {"FOR", "Tab[1]", "1", "10", "La variable de la boucle FOR doit être un canal entier"},
        {"FOR", "Compteur", "1,5", "10", "La valeur de départ de la boucle FOR (\"1,5\") doit être un nombre"},
        {"FOR", "Compteur", "1", "N+1", "La valeur de fin de la boucle FOR (\"N+1\") doit être un nombre"},
        {"FOR", "Compteur", "1", ".", "La valeur de fin de la boucle FOR (\".\") doit être un nombre"},
        {"FOR", "Compteur", "1", "1e", "La valeur de fin de la boucle FOR (\"1e\") doit être un nombre"},
        {"IF", "Nouveau_Force", "=", "1", nullptr},
        {"IF", "temps", ">", "Reel", nullptr},
        {"IF", "", ">", "1", "La valeur testée de la condition IF est vide"},
        {"IF", "Reel", ">", "", "La valeur comparée de la condition IF est vide"},
        {"DO", "Reel", "", "1", "L'opérateur de la boucle DO est vide"},
        {"NORMAL", "", "", "", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.genre) + " " + c.p1 + " " + c.p2 + " " + c.p3);
        // A row passes when the check returns and no refusal is expected. It also passes when
        // EPexaro is thrown with a message that starts with the expected text. Any other exception
        // type leaves the loop and fails the test.
        try {
            CheckBlockDefinition(info, c.genre, c.p1, c.p2, c.p3);
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const EPexaro& e) {
            // An ASSERT inside the loop returns from the test, so the rows after an unexpected
            // refusal are not run.
            ASSERT_NE(c.refusal, nullptr) << e.what();
            // rfind with position 0 is a starts-with test, so the text after the prefix, such as
            // the offending value, stays free.
            EXPECT_EQ(std::string(e.what()).rfind(c.refusal, 0), 0u) << e.what();
        }
    }
}

// A document whose blocks nest deeper than a document may could not be opened
// again: including or pasting past the limit is refused and changes nothing.
TEST_F(BlockTest, BlocksNestNoDeeperThanADocumentCanBeRead) {
    // Q sits at depth 1, and each IncludeBlock goes one level deeper. Starting the loop at 2
    // therefore ends with the deepest block exactly at kMaxBlockNesting, which the length of
    // BlockPath confirms.
    TXMLBLOCType deepest = Block("Q");
    for (int level = 2; level <= kMaxBlockNesting; ++level) deepest = IncludeBlock(deepest);
    EXPECT_EQ(BlockPath(deepest).size(), static_cast<size_t>(kMaxBlockNesting));
    // The bytes are saved now so that both refusals can be shown to leave the document identical,
    // byte for byte.
    const std::string before = doc_.SaveToBytes();
    EXPECT_THROW(IncludeBlock(deepest), EPexaro);
    TBlockClipboard clipboard;
    // Pasting P would append X and Y inside the deepest block, one level past the limit.
    clipboard.Copy(Block("P"));  // P holds nested blocks
    EXPECT_THROW(clipboard.Paste(deepest), EPexaro);
    EXPECT_EQ(doc_.SaveToBytes(), before);
    // The document as it is reads back.
    TXMLDocument reread;
    // A separate document reads the saved bytes, so the limit itself stays readable.
    EXPECT_NO_THROW(reread.LoadFromBytes(before, "relu.dcm"));
}

TEST_F(BlockTest, BoundBlocksAreThoseThatOpenAndClose) {
    EXPECT_TRUE(IsBoundBlock(Block("BLOC - DEBUT")));
    EXPECT_TRUE(IsBoundBlock(Block("BLOC - FIN")));
    EXPECT_FALSE(IsBoundBlock(Block("P")));
    EXPECT_FALSE(IsBoundBlock(Block("X")));
}

// A, T and S each yield an instance appended after P's existing fP, hence index 1.
TEST_F(BlockTest, NewInstanceIsEmptyAndLast) {
    for (const char* genre : {"A", "T", "S"}) {
        SCOPED_TRACE(genre);
        Reload();
        TXMLFONCTIONType f = AddFunctionInstance(Block("P"), genre);
        EXPECT_TRUE(doc_.Modified());
        EXPECT_EQ(Block("P").FONCTION().IndexOf(f), 1);
        EXPECT_EQ(f.GENRE(), genre);
        EXPECT_EQ(std::string(f.Node().attribute("DUREE").value()), "0");
        EXPECT_EQ(f.FICHIER(), "");
        EXPECT_EQ(f.TITRE(), "Sans titre");
        std::string children;
        // "+" marks a child with content, so "ADBASIC,PASCAL," proves that both children exist,
        // are empty and come in that order.
        for (pugi::xml_node c : f.Node().children()) children += std::string(c.name()) + (c.first_child() ? "+" : "") + ",";
        EXPECT_EQ(children, "ADBASIC,PASCAL,");
    }
}

class DeleteBlockTest : public test::DescriptionTest {};

TEST_F(DeleteBlockTest, TakesItsStimulusFilesAtAnyDepthWithoutTouchingOthers) {
    // AnIn is created as a real file so that the check below can show an action instance never
    // deletes what its FICHIER names.
    for (const char* f : {"Stimuli/a.dat", "ailleurs/b.dat", "Stimuli/garde.dat", "AnIn", "Stimuli/nested.dat"}) Touch(f);
    const std::string absolute = Path("ailleurs/b.dat");
    // Inside P there is a relative stimulus, an action, a stimulus with no file, one whose file is
    // absent, a nested IF holding Z with its own stimulus, and an absolute path. Q keeps
    // garde.dat.
    Load(St("A", Bloc("NORMAL",
                      Fonction("S", "Stimuli/a.dat") + Fonction("A", "AnIn") + Fonction("S", "") +
                          Fonction("S", "Stimuli/absent.dat") +
                          Bloc("IF", Bloc("NORMAL", Fonction("S", "Stimuli/nested.dat"), "Z"), "Y") +
                          Fonction("S", absolute),
                      "P") +
                     Bloc("NORMAL", Fonction("S", "Stimuli/garde.dat"), "Q")));
    TXMLSTType st = Root().ST().Items(0);

    // Index 1 is P, because DEBUT is first.
    const TFileDeletions files = DeleteBlock(st.BLOC().Items(1));

    EXPECT_TRUE(files.Kept.empty());
    // Paths are resolved against the document's directory. P's own instances come first in their
    // order and the nested block's file comes after them. The absent file is listed while the
    // empty one is skipped. ailleurs lies inside the experiment directory, so its file is deleted.
    EXPECT_EQ(files.Deleted, (std::vector<std::string>{Path("Stimuli/a.dat"), Path("Stimuli/absent.dat"), absolute,
                                                 Path("Stimuli/nested.dat")}));
    EXPECT_EQ(test::Labels(st.BLOC()), "BLOC - DEBUT,Q,BLOC - FIN,");
    EXPECT_TRUE(doc_.Modified());
    EXPECT_FALSE(Exists("Stimuli/a.dat"));
    EXPECT_FALSE(Exists("Stimuli/nested.dat"));
    EXPECT_FALSE(Exists("ailleurs/b.dat"));
    EXPECT_TRUE(Exists("Stimuli/garde.dat"));
    EXPECT_TRUE(Exists("AnIn"));  // an Action's FICHIER names a function, not a file
}

TEST_F(DeleteBlockTest, AFileAnotherStimulusStillUsesStays) {
    Touch("Stimuli/partage.dat");
    // A pasted copy of a block points to the same stimulus file as the original.
    Load(St("A", Bloc("NORMAL", Fonction("S", "Stimuli/partage.dat"), "P") +
                     Bloc("NORMAL", Fonction("S", "Stimuli/partage.dat"), "Q")));
    TXMLSTType st = Root().ST().Items(0);
    // P goes first while Q still names the file, so nothing is deleted. Q then moves to index 1,
    // and deleting it removes the file.
    EXPECT_TRUE(DeleteBlock(st.BLOC().Items(1)).Deleted.empty());
    EXPECT_TRUE(Exists("Stimuli/partage.dat"));
    EXPECT_EQ(DeleteBlock(st.BLOC().Items(1)).Deleted, std::vector<std::string>{Path("Stimuli/partage.dat")});
    EXPECT_FALSE(Exists("Stimuli/partage.dat"));
}

// A document from elsewhere may name any file: only ".dat" files inside the
// experiment directory go, links and ".." resolved; the others are named in the
// French reasons and stay. The same holds for a single Stimulus instance.
TEST_F(DeleteBlockTest, FilesOutsideTheExperimentOrOfAnotherKindStay) {
    // The file sits in the parent of the experiment directory; the process id keeps the name
    // distinct between parallel runs.
    const std::string outside = TempDirTest::Path("../") + "pexaro-dehors-" + std::to_string(::getpid()) + ".dat";
    WriteFileAtomic(outside, "x");
    Touch("Stimuli/notes.txt");
    Touch("Stimuli/bon.dat");
    // The link lies inside Stimuli with a .dat name, but it resolves outside, so it is kept.
    std::filesystem::create_symlink(outside, Path("Stimuli/lien.dat"));
    // Two of these reach the outside file, one by absolute path and one by "..". The others are a
    // non-.dat file, the link and one valid .dat file.
    Load(St("A", Bloc("NORMAL",
                      Fonction("S", outside) + Fonction("S", "../" + ExtractFileName(outside)) +
                          Fonction("S", "Stimuli/notes.txt") + Fonction("S", "Stimuli/lien.dat") +
                          Fonction("S", "Stimuli/bon.dat"),
                      "P")));
    const TFileDeletions files = DeleteBlock(Root().ST().Items(0).BLOC().Items(1));
    EXPECT_EQ(files.Deleted, std::vector<std::string>{Path("Stimuli/bon.dat")});
    ASSERT_EQ(files.Kept.size(), 4u);
    // Kept follows document order, so entry 2 is notes.txt.
    EXPECT_EQ(files.Kept[2], "Le fichier \"" + Path("Stimuli/notes.txt") +
                                 "\" n'est pas supprimé : seuls les fichiers .dat du répertoire de l'expérience le sont.");
    EXPECT_TRUE(FileExists(outside));
    EXPECT_TRUE(Exists("Stimuli/notes.txt"));

    Load(St("A", Bloc("NORMAL", Fonction("S", "../" + ExtractFileName(outside)), "P")));
    // A non-empty return is taken here as the refusal message for the outside file.
    EXPECT_NE(DeleteFunctionInstance(Root().ST().Items(0).BLOC().Items(1).FONCTION().Items(0), true), "");
    EXPECT_TRUE(FileExists(outside));
    // The outside file is not in the experiment directory, so it is removed by hand.
    DeleteFileIfExists(outside);
}

TEST_F(DeleteBlockTest, NestedOnlyChildGoesAndLeavesItsParent) {
    Touch("s.dat");
    Load(St("A", Bloc("NORMAL", Bloc("NORMAL", Fonction("S", "s.dat"), "X"), "P")));
    TXMLBLOCType p = Root().ST().Items(0).BLOC().Items(1);
    // The parent P stays in place with an empty block list.
    DeleteBlock(p.BLOC().Items(0));
    EXPECT_TRUE(p.BLOC().Empty());
    EXPECT_EQ(test::Labels(Root().ST().Items(0).BLOC()), "BLOC - DEBUT,P,BLOC - FIN,");
    EXPECT_FALSE(Exists("s.dat"));
}

// A relative FICHIER is joined to the document's directory. An absolute one comes back unchanged,
// and an empty one comes back empty.
TEST_F(DeleteBlockTest, StimulusFileIsTakenFromTheDocumentsDirectory) {
    Load(St("A", Bloc("NORMAL", Fonction("S", "Stimuli/a.dat") + Fonction("S", "/abs/b.dat") + Fonction("S", ""))));
    TXMLFONCTIONTypeList list = Root().ST().Items(0).BLOC().Items(1).FONCTION();
    EXPECT_EQ(StimulusFilePath(list.Items(0)), Path("Stimuli/a.dat"));
    EXPECT_EQ(StimulusFilePath(list.Items(1)), "/abs/b.dat");
    EXPECT_EQ(StimulusFilePath(list.Items(2)), "");
    // A copy outside any document has no directory to be taken from.
    EXPECT_EQ(StimulusFilePath(TXMLFONCTIONType(list.Items(0).Node(), nullptr)), "Stimuli/a.dat");
}

// The copied block "C" (a FOR block with the instance "fc" and the nested "nc")
// pasted onto blocks of every kind that holds "f0" and "b0".
class BlockClipboardTest : public test::DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        Reload();
    }
    void Reload() {
        // Every block except the FOR block holds f0 and b0, so pasted content should follow them.
        const std::string content = Fonction("A", "AnIn", "f0") + Bloc("NORMAL", "", "b0");
        // The FOR block is written out with real generated texts instead of the builder's a1 and
        // d1. &#13; and &lt; decode to \r and <, which the FOR-onto-NORMAL test reads back.
        const std::string forBlock =
            "<BLOC NOM=\"Pour i allant de 1 à 10\" ADBASICCODE1=\"FOR i = 1 TO 10\" ADBASICCODE2=\"NEXT i\" "
            "DELPHICODE1=\"i:=1;&#13;WHILE i &lt;= 10 DO BEGIN\" DELPHICODE2=\"i := SUCC(i);&#13;END;\" GENRE=\"FOR\" " +
            std::string(kForParams) + ">" + Fonction("S", "c.dat", "fc") + Bloc("NORMAL", "", "nc") + "</BLOC>";
        // At the top level, 0 is DEBUT, 1 the FOR block, 2 N, 3 the IF block "Si" and 4 FIN.
        Load("<ST NOM=\"A\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Bloc("DEBUT", content) + forBlock +
             Bloc("NORMAL", content, "N") + Bloc("IF", content, "Si", "PARAM1=\"a\" PARAM2=\"=\" PARAM3=\"b\"") +
             Bloc("FIN", content) + "</ST>");
    }
    TXMLBLOCType Top(int i) { return Root().ST().Items(0).BLOC().Items(i); }
    static std::string Attributes(const TXMLBLOCType& b) {
        // The parameters are joined without separators, while the other fields are separated by
        // "|".
        return b.GENRE() + "|" + b.NOM() + "|" + b.PARAM1() + b.PARAM2() + b.PARAM3() + "|" + b.ADBASICCODE1() + "|" +
               b.ADBASICCODE2() + "|" + b.DELPHICODE1() + "|" + b.DELPHICODE2();
    }
    TBlockClipboard clipboard_;
};

TEST_F(BlockClipboardTest, PasteTakesTheKindUnlessBoundAndAppendsTheContent) {
    struct TCase {
        int copied;  // 1: the FOR block; 0: DEBUT
        int onto;
        bool takesAttributes;
    };
    // Pasting the FOR block onto itself gives its own fc and nc followed by the copy's, that is
    // "fc,fc," and "nc,nc,".
    const TCase cases[] = {
        {1, 2, true},   // onto NORMAL: becomes the same FOR block
        {1, 3, true},   // onto IF
        {1, 0, false},  // onto DEBUT: content only
        {1, 4, false},  // onto FIN
        {0, 2, false},  // a bound copy gives no kind
        {1, 1, true},   // onto itself: its content twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.copied) + " onto " + std::to_string(c.onto));
        Reload();
        TBlockClipboard clipboard;
        clipboard.Copy(Top(c.copied));
        EXPECT_TRUE(clipboard.HasCopy());
        EXPECT_FALSE(doc_.Modified());
        const std::string copied = Attributes(Top(c.copied));
        const std::string before = Attributes(Top(c.onto));
        const std::string copiedTitles = test::Titles(Top(c.copied).FONCTION());
        const std::string copiedLabels = test::Labels(Top(c.copied).BLOC());
        // The snapshot was taken before this edit, so an equal result after the paste shows the
        // clipboard kept its own copy. Clearing the flag afterwards means the Modified check
        // measures only the paste.
        Top(c.copied).SetPARAM3("changé après la copie");  // the copy is deep
        doc_.SetModified(false);

        TXMLBLOCType onto = Top(c.onto);
        const std::string ownTitles = test::Titles(onto.FONCTION());
        const std::string ownLabels = test::Labels(onto.BLOC());
        clipboard.Paste(onto);

        // A paste uses up the copy.
        EXPECT_FALSE(clipboard.HasCopy());
        EXPECT_TRUE(doc_.Modified());
        EXPECT_EQ(Attributes(onto), c.takesAttributes ? copied : before);
        EXPECT_EQ(test::Titles(onto.FONCTION()), ownTitles + copiedTitles);
        EXPECT_EQ(test::Labels(onto.BLOC()), ownLabels + copiedLabels);
        // Pasting changes content and attributes but never the number of top-level blocks.
        EXPECT_EQ(Root().ST().Items(0).BLOC().Count(), 5);
    }
}

TEST_F(BlockClipboardTest, ForBlockOntoNormalBlockBecomesThatForBlock) {
    clipboard_.Copy(Top(1));
    clipboard_.Paste(Top(2));
    TXMLBLOCType b = Top(2);
    EXPECT_EQ(b.GENRE(), "FOR");
    EXPECT_EQ(b.NOM(), "Pour i allant de 1 à 10");
    EXPECT_EQ(b.ADBASICCODE1(), "FOR i = 1 TO 10");
    EXPECT_EQ(b.DELPHICODE1(), "i:=1;\rWHILE i <= 10 DO BEGIN");
    EXPECT_EQ(test::Titles(b.FONCTION()), "f0,fc,");
    EXPECT_EQ(test::Labels(b.BLOC()), "b0,nc,");
}

// A copy from a hand-edited document lacking an attribute must not leave the block
// half overwritten.
TEST_F(BlockClipboardTest, CopyThatCannotBePastedLeavesTheBlockAsItWas) {
    // Removing any of these attributes from the source makes Paste throw. The checks below show
    // that the target keeps its attributes and functions and that the document stays unmodified.
    for (const char* missing : {"PARAM3", "DELPHICODE2", "NOM"}) {
        SCOPED_TRACE(missing);
        Reload();
        TXMLBLOCType source = Top(1);
        source.Node().remove_attribute(missing);
        clipboard_.Copy(source);
        const std::string before = Attributes(Top(2));
        EXPECT_THROW(clipboard_.Paste(Top(2)), EPexaro);
        EXPECT_EQ(Attributes(Top(2)), before);
        EXPECT_EQ(test::Titles(Top(2).FONCTION()), "f0,");
        EXPECT_FALSE(doc_.Modified());
    }
}

}  // namespace
}  // namespace pexaro
