#include "core/description/actions.h"

#include "description_fixture.h"

namespace pexaro {
namespace {

using test::Bloc;
using test::St;

// Which actions a block allows, in the order of the pop-up menu.
struct TBlockRules {
    bool def, before, after, include, copy, suppress, function;
};

TBlockRules RulesOf(const TActionStates& a) {
    return {a.DefBloc, a.InsertBlocBefore, a.InsertBlocAfter, a.AddBloc, a.CopyBloc, a.SuppBloc, a.AddFunction};
}

std::string Text(const TBlockRules& r) {
    std::string s;
    for (bool b : {r.def, r.before, r.after, r.include, r.copy, r.suppress, r.function}) s += b ? '1' : '0';
    return s;
}

// "Three": a new trial type's list, the NORMAL block holding the nested "X", "Y";
// "Four": four top-level blocks, "Z" the only child of "N2".
class ActionStatesTest : public test::DescriptionTest {
protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        Load(St("Three", Bloc("NORMAL", Bloc("FOR", "", "X") + Bloc("NORMAL", "", "Y"), "N")) +
             St("Four", Bloc("NORMAL", "", "N1") + Bloc("IF", Bloc("NORMAL", "", "Z"), "N2")));
    }
    TXMLBLOCType Block(const std::string& trialType, const std::string& nom) {
        const std::string path = "//ST[@NOM='" + trialType + "']//BLOC[@NOM='" + nom + "']";
        pugi::xpath_node n = doc_.Dom().select_node(path.c_str());
        if (!n) throw std::runtime_error("no block " + path);
        return TXMLBLOCType(n.node(), &doc_);
    }
};

TEST_F(ActionStatesTest, BlockActionsFollowKindPlaceAndListSize) {
    struct TCase {
        const char* trialType;
        const char* block;
        const char* expected;  // def, before, after, include, copy, suppress, function
    };
    const TCase cases[] = {
        {"Three", "BLOC - DEBUT", "0010101"},
        {"Three", "N", "1111101"},  // NORMAL among three: kept
        {"Three", "BLOC - FIN", "0100101"},
        {"Four", "BLOC - DEBUT", "0010101"},  // bound, whatever the list size
        {"Four", "N1", "1111111"},
        {"Four", "N2", "1111111"},
        {"Four", "BLOC - FIN", "0100101"},
        {"Three", "X", "1111111"},  // nested: always deletable
        {"Three", "Y", "1101111"},  // last nested child: nothing after it
        {"Four", "Z", "1101111"},   // only child
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trialType) + "/" + c.block);
        TDescriptionState state;
        state.HasTrialType = true;
        state.Block = Block(c.trialType, c.block);
        EXPECT_EQ(Text(RulesOf(DescriptionActionStates(state))), c.expected);
    }
}

TEST_F(ActionStatesTest, TrialTypeActionsAndPastesFollowTheirState) {
    struct TCase {
        bool trialType, stClipboard, blockClipboard;
    };
    for (const TCase& c : {TCase{false, false, false}, TCase{true, false, false}, TCase{false, true, false},
                           TCase{false, false, true}, TCase{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.trialType) + std::to_string(c.stClipboard) + std::to_string(c.blockClipboard));
        TDescriptionState state;
        state.HasTrialType = c.trialType;
        state.TrialTypeClipboard = c.stClipboard;
        state.BlockClipboard = c.blockClipboard;
        const TActionStates a = DescriptionActionStates(state);
        EXPECT_TRUE(a.NewST);
        EXPECT_EQ(a.RenST, c.trialType);
        EXPECT_EQ(a.CopyST, c.trialType);
        EXPECT_EQ(a.SuppST, c.trialType);
        EXPECT_EQ(a.GlobalVueST, c.trialType);
        EXPECT_EQ(a.PasteST, c.stClipboard);
        // Without a current block only the paste is offered, as its clipboard says.
        EXPECT_EQ(a.PasteBloc, c.blockClipboard);
        EXPECT_EQ(Text(RulesOf(a)), "0000000");

        state.HasTrialType = true;
        state.Block = Block("Three", "N");
        EXPECT_EQ(DescriptionActionStates(state).PasteBloc, c.blockClipboard);
    }
}

}  // namespace
}  // namespace pexaro
