/*
 * Tests ReplaceChannel on a trial type, which renames, removes or adds a channel everywhere it is
 * referenced: function bindings, block parameters and their generated texts, recorded and
 * displayed channel lists, and graph curves. It then passes each instance concerned, with its
 * number, to an optional TInstanceExpander. A recording expander captures those calls. A reducing
 * expander checks the order of steps. The overload that takes a device name covers stream names
 * derived from a serial port.
 */
#include "core/model/block_texts.h"
#include "core/model/instance_expander.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

// Records what the model asks to regenerate.
class TRecordingExpander : public TInstanceExpander {
public:
    // Logs each call as title#number, in call order. The channel info is not used.
    void Expand(TXMLFONCTIONType instance, int number, const TInfoCanaux&) const override {
        calls.push_back(instance.TITRE() + "#" + std::to_string(number));
    }
    // Mutable because Expand is const but still has to record each call.
    mutable std::vector<std::string> calls;
};

// Every kind of reference to A is present. f1 binds A twice as an input, once as an output and
// once as a parameter. f2 has an empty input and binds C. f3 sits in a FOR block whose bound is A.
// The IF block compares A with B, the recorded list holds A twice, and curves use A as ordinate,
// abscissa or both.
const char* kTrialType = R"xml(<ST NOM="T" FULLSCREEN="0" STATUSBAR="1">
<BLOC NOM="BLOC - DEBUT" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="d1" DELPHICODE2="d2" GENRE="DEBUT" PARAM1="" PARAM2="" PARAM3=""/>
<BLOC NOM="ancien" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" GENRE="IF" PARAM1="A" PARAM2="&gt;" PARAM3="B">
<FONCTION DUREE="0" FICHIER="F" GENRE="A" TITRE="f1"><ENTREE NOM="A"/><ENTREE NOM="C"/><ENTREE NOM="A"/><SORTIE NOM="A"/><PARAM NOM="A"/><ADBASIC/><PASCAL/></FONCTION>
<FONCTION DUREE="0" FICHIER="F" GENRE="A" TITRE="f2"><ENTREE NOM=""/><ENTREE NOM="C"/><ADBASIC/><PASCAL/></FONCTION>
<BLOC NOM="x" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" GENRE="FOR" PARAM1="i" PARAM2="A" PARAM3="10">
<FONCTION DUREE="0" FICHIER="F" GENRE="T" TITRE="f3"><SORTIE NOM="A"/><ADBASIC/><PASCAL/></FONCTION>
</BLOC>
</BLOC>
<BLOC NOM="BLOC - FIN" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="f1" DELPHICODE2="f2" GENRE="FIN" PARAM1="" PARAM2="" PARAM3=""/>
<LISTECANAUXENREG NOMCANAL="B"/><LISTECANAUXENREG NOMCANAL="A"/><LISTECANAUXENREG NOMCANAL="A"/>
<LISTECANAUXVISU NOMCANAL="A"/>
<GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
<COURBES NOMCANALORDO="B" NOMCANALABSC="A" COLOR="1"/><COURBES NOMCANALORDO="A" NOMCANALABSC="temps" COLOR="2"/>
</GRAPHES>
<GRAPHES GENRE="Y=f(t)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
<COURBES NOMCANALORDO="A" NOMCANALABSC="A" COLOR="3"/>
</GRAPHES>
</ST>)xml";

class ReplaceChannelTest : public ::testing::Test {
protected:
    // Each test starts from a fresh copy of kTrialType.
    void SetUp() override { doc.LoadFromBytes(MinimalDocument(kTrialType), "d.dcm"); }
    // The document holds a single trial type, at index 0.
    TXMLSTType St() { return doc.Root().ST().Items(0); }
    // Every binding, listed channel and curve of the document, in document order.
    std::string References() {
        std::string s;
        struct TWalker : pugi::xml_tree_walker {
            std::string* out;
            // Writes a two-letter tag prefix: EN, SO or PA for bindings, LI for both kinds of
            // list, and CO for curves, shown as ordinate/abscissa.
            bool for_each(pugi::xml_node& n) override {
                const std::string tag = n.name();
                if (tag == "ENTREE" || tag == "SORTIE" || tag == "PARAM")
                    *out += tag.substr(0, 2) + "=" + n.attribute("NOM").value() + " ";
                else if (tag == "LISTECANAUXENREG" || tag == "LISTECANAUXVISU")
                    *out += tag.substr(0, 2) + "=" + n.attribute("NOMCANAL").value() + " ";
                else if (tag == "COURBES")
                    *out += std::string("CO=") + n.attribute("NOMCANALORDO").value() + "/" +
                            n.attribute("NOMCANALABSC").value() + " ";
                // Returning true keeps the traversal going through every node.
                return true;
            }
        } walker;
        walker.out = &s;
        doc.Dom().traverse(walker);
        return s;
    }
    TXMLDocument doc;
    TInfoCanaux info;
    TRecordingExpander expander;
};

TEST_F(ReplaceChannelTest, RenameChangesEveryBindingButOnlyTheFirstListedEntryAndCurve) {
    St().ReplaceChannel("A", "Z", info, &expander);
    // Traced: the recorded list B, A, A becomes B, Z, A, and the displayed A becomes Z. The curves
    // B/A and A/A become B/Z and Z/A, while A/temps keeps its A.
    EXPECT_EQ(References(),
              "EN=Z EN=C EN=Z SO=Z PA=Z EN= EN=C SO=Z LI=B LI=Z LI=A LI=Z "
              "CO=B/Z CO=A/temps CO=Z/A ");
    // Only instances with a match are regenerated, each with its own number.
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"f1#21", "f3#231"}));
}

TEST_F(ReplaceChannelTest, BlockParametersFollowAndTextsAreRebuilt) {
    St().ReplaceChannel("A", "Z", info, &expander);
    TXMLBLOCType ifBlock = St().BLOC().Items(1);
    // The IF block's name and AdBasic text are rebuilt from its updated PARAM1.
    EXPECT_EQ(ifBlock.NOM(), "Si Z est > à B");
    EXPECT_EQ(ifBlock.ADBASICCODE1(), "IF (Z>B) THEN");
    TXMLBLOCType forBlock = ifBlock.BLOC().Items(0);
    EXPECT_EQ(forBlock.PARAM2(), "Z");
    EXPECT_EQ(forBlock.ADBASICCODE1(), "FOR i = Z TO 10");
    // The bound blocks keep their frame.
    EXPECT_EQ(St().BLOC().Items(0).DELPHICODE1(), "d1");
    EXPECT_EQ(St().BLOC().Items(2).NOM(), "BLOC - FIN");
}

TEST_F(ReplaceChannelTest, UnchangedNameStillRebuildsTextsAndRegeneratesUsers) {
    // Same name: no reference changes, yet the IF block's name is rebuilt from A and B, replacing
    // "ancien". f1 and f2, which bind C, are regenerated.
    St().ReplaceChannel("C", "C", info, &expander);
    EXPECT_EQ(St().BLOC().Items(1).NOM(), "Si A est > à B");
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"f1#21", "f2#22"}));
}

TEST_F(ReplaceChannelTest, DeletionUnbindsInPlaceAndDropsListEntriesAndCurves) {
    St().ReplaceChannel("A", "", info, &expander);
    // Inputs keep their positions: the second input of f1 is still C.
    EXPECT_EQ(References(), "EN= EN=C EN= SO= PA= EN= EN=C SO= LI=B LI=A CO=A/temps ");
    EXPECT_EQ(St().BLOC().Items(1).PARAM1(), "");
    // The emptied PARAM1 leaves two blanks in a row in the rebuilt name.
    EXPECT_EQ(St().BLOC().Items(1).NOM(), "Si  est > à B");
    // Deleting a channel shifts the data indexes: every instance is regenerated.
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"f1#21", "f2#22", "f3#231"}));
}

TEST_F(ReplaceChannelTest, AddingAChannelBindsNothingButRegeneratesEverything) {
    // Nothing refers to an empty old name, so References must come out unchanged.
    const std::string before = References();
    St().ReplaceChannel("", "Nouveau", info, &expander);
    EXPECT_EQ(References(), before);
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"f1#21", "f2#22", "f3#231"}));
}

TEST_F(ReplaceChannelTest, WorksWithoutAnExpander) {
    // A null expander only skips regeneration; all the other replacements still happen.
    St().ReplaceChannel("A", "Z", info, nullptr);
    EXPECT_EQ(St().BLOC().Items(1).PARAM1(), "Z");
}

// Regenerating a transfer keeps, in the recorded channels, only what it transfers.
class TReducingExpander : public TInstanceExpander {
public:
    // Removes from the ST's recorded list every entry that is not among this instance's outputs.
    void Expand(TXMLFONCTIONType instance, int, const TInfoCanaux&) const override {
        // A function's parent is its block and the block's parent is the ST. This holds only for a
        // function placed directly in a top-level block, as in the test below.
        TXMLSTType st(instance.Node().parent().parent(), instance.Document());
        // Entries are collected first and removed afterwards, so the list is not edited while it
        // is being iterated.
        std::vector<TXMLListeCanauxEnregVisuType> gone;
        for (TXMLListeCanauxEnregVisuType e : st.LISTECANAUXENREG()) {
            bool transferred = false;
            for (TXMLBindingType o : instance.SORTIE()) transferred = transferred || o.NOM() == e.NOMCANAL();
            if (!transferred) gone.push_back(e);
        }
        for (const auto& e : gone) st.LISTECANAUXENREG().Remove(e);
    }
};

// If the expander ran while the list still held "Force", the output already bound to "Effort"
// would not match that entry, and the entry would be removed.
TEST(ReplaceChannelOrderTest, RecordedChannelsAreRenamedBeforeTransfersAreRegenerated) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument("<ST NOM=\"T\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><BLOC NOM=\"b\" ADBASICCODE1=\"\" "
                                      "ADBASICCODE2=\"\" DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"NORMAL\" PARAM1=\"\" "
                                      "PARAM2=\"\" PARAM3=\"\"><FONCTION DUREE=\"0\" FICHIER=\"Transfert\" GENRE=\"A\" "
                                      "TITRE=\"t\"><SORTIE NOM=\"Force\"/><ADBASIC/><PASCAL/></FONCTION></BLOC>"
                                      "<LISTECANAUXENREG NOMCANAL=\"Force\"/></ST>"),
                      "d.dcm");
    TInfoCanaux info;
    TReducingExpander expander;
    doc.Root().ST().ReplaceChannel("Force", "Effort", info, "", &expander);
    // ASSERT rather than EXPECT, because Items(0) would throw on an empty list.
    ASSERT_EQ(doc.Root().ST().Items(0).LISTECANAUXENREG().Count(), 1);
    EXPECT_EQ(doc.Root().ST().Items(0).LISTECANAUXENREG().Items(0).NOMCANAL(), "Effort");
}

TEST(ReplaceChannelListTest, SerialPortRenameFollowsEveryStreamName) {
    // Traced: with Polhemus, the names for sensor 4 and PS1_TEMPS follow the port, while C5 and
    // the bare PS1 stay. An empty new name removes them instead. With no device only PS1 itself
    // changes, and with ICE nothing changes.
    const std::string st =
        "<ST NOM=\"T\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><LISTECANAUXENREG NOMCANAL=\"PS1_C4_THETAZ\"/>"
        "<LISTECANAUXENREG NOMCANAL=\"PS1_TEMPS\"/><LISTECANAUXENREG NOMCANAL=\"PS1_C5_X\"/>"
        "<LISTECANAUXENREG NOMCANAL=\"PS1\"/></ST>";
    struct TCase {
        const char* device;
        const char* newName;
        const char* expected;
    };
    const TCase cases[] = {
        {"Polhemus", "PS2", "PS2_C4_THETAZ PS2_TEMPS PS1_C5_X PS1 "},  // sensors 1 to 4
        {"Polhemus", "", "PS1_C5_X PS1 "},
        {"", "PS2", "PS1_C4_THETAZ PS1_TEMPS PS1_C5_X PS2 "},  // without a device: the name itself
        {"ICE", "PS2", "PS1_C4_THETAZ PS1_TEMPS PS1_C5_X PS1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + "->" + c.newName);
        TXMLDocument doc;
        // Two identical trial types: the call on the list must reach every ST, and each one is
        // checked below.
        doc.LoadFromBytes(MinimalDocument(st + st), "d.dcm");
        TInfoCanaux info;
        doc.Root().ST().ReplaceChannel("PS1", c.newName, info, c.device);
        for (TXMLSTType t : doc.Root().ST()) {
            std::string names;
            for (TXMLListeCanauxEnregVisuType e : t.LISTECANAUXENREG()) names += e.NOMCANAL() + " ";
            EXPECT_EQ(names, c.expected);
        }
    }
}

TEST(ReplaceChannelListTest, CanBusCodaStreamsAreFollowedToo) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument("<ST NOM=\"T\" FULLSCREEN=\"0\" STATUSBAR=\"1\">"
                                      "<LISTECANAUXVISU NOMCANAL=\"PS2_C3_Z\"/></ST>"),
                      "d.dcm");
    TInfoCanaux info;
    // With a CODAmotion (CAN) device, removing port PS2 also drops its stream PS2_C3_Z from the
    // displayed list.
    doc.Root().ST().ReplaceChannel("PS2", "", info, "CODAmotion (CAN)");
    EXPECT_EQ(doc.Root().ST().Items(0).LISTECANAUXVISU().Count(), 0);
}

}  // namespace
}  // namespace pexaro
