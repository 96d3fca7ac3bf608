/*
 * Tests the typed node and list wrappers over a minimal document. It covers errors that name an
 * absent attribute or child, list bounds, defaults of new channel elements, list edits that keep
 * order, numeric conversion and its errors, child text created on write, and deep copies.
 */
#include <functional>

#include "core/base/error.h"
#include "core/model/block_texts.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

class XmlNodeTest : public ::testing::Test {
protected:
    void SetUp() override { doc.LoadFromBytes(MinimalDocument(), "doc.dcm"); }
    TXMLROOTType Root() { return doc.Root(); }
    TXMLDocument doc;
};

// Returns the EPexaro text, or a fixed marker when f does not throw, so a missing error fails the
// comparison. Exceptions of any other type propagate.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPexaro& e) {
        return e.what();
    }
    return "(pas d'erreur)";
}

TEST_F(XmlNodeTest, AbsentAttributeOrChildIsNamedInTheError) {
    TXMLSTType st = Root().ST().Add();
    // A freshly added ST has no attributes and no children, so both reads fail and name what is
    // missing.
    EXPECT_EQ(Message([&] { st.NOM(); }), "Noeud \"NOM\" non trouvé");
    EXPECT_EQ(Message([&] { st.DUMMYNODEST(); }), "Noeud \"DUMMYNODEST\" non trouvé");
    // A new FONCTION, added to the middle block of a new trial type, has no ADBASIC child yet.
    TXMLFONCTIONType f = AppendNewTrialType(Root().ST()).BLOC().Items(1).FONCTION().Add();
    EXPECT_EQ(Message([&] { f.ADBASIC(); }), "Noeud \"ADBASIC\" non trouvé");
}

TEST_F(XmlNodeTest, EmptyListCountsZeroAndRefusesIndexes) {
    TXMLEANTypeList list = Root().EAN();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Empty());
    // The index is quoted in the message, negative ones included.
    EXPECT_EQ(Message([&] { list.Items(0); }), "Index de liste hors limites (0)");
    EXPECT_EQ(Message([&] { list.Delete(-1); }), "Index de liste hors limites (-1)");
}

TEST_F(XmlNodeTest, NewChannelHoldsOnlyItsBufferSize) {
    TXMLROOTType root = Root();
    // PSERIE is created through Insert(0) rather than Add; both paths must set the same default.
    const std::vector<pugi::xml_node> created = {root.EAN().Add().Node(),    root.SAN().Add().Node(),
                                                 root.ENUM().Add().Node(),   root.SNUM().Add().Node(),
                                                 root.CANINT().Add().Node(), root.PSERIE().Insert(0).Node()};
    for (pugi::xml_node node : created) {
        SCOPED_TRACE(node.name());
        // Exactly one attribute: TAILLETAMPON="1000", with nothing after it.
        ASSERT_TRUE(node.first_attribute());
        EXPECT_STREQ(node.first_attribute().name(), "TAILLETAMPON");
        EXPECT_STREQ(node.first_attribute().value(), "1000");
        EXPECT_FALSE(node.first_attribute().next_attribute());
    }
    // Other lists create bare elements.
    EXPECT_FALSE(root.ST().Add().Node().first_attribute());
}

TEST_F(XmlNodeTest, ListEditsKeepDocumentOrder) {
    TXMLSESSIONSTypeList sessions = Root().SESSION();
    for (const char* name : {"B", "D"}) sessions.Add().SetNOM(name);
    sessions.Insert(0).SetNOM("A");
    sessions.Insert(2).SetNOM("C");
    // With four items, Insert(4) equals Count and appends E.
    sessions.Insert(4).SetNOM("E");  // Insert at Count appends
    auto names = [&] {
        std::string s;
        for (TXMLSESSIONType x : sessions) s += x.NOM();
        return s;
    };
    EXPECT_EQ(names(), "ABCDE");
    // Delete(1) removes B, which leaves ACDE. Removing item 2 then drops D, which leaves ACE.
    sessions.Delete(1);
    sessions.Remove(sessions.Items(2));
    EXPECT_EQ(names(), "ACE");
    EXPECT_EQ(sessions.IndexOf("E"), 2);
    // IndexOf accepts either a name or an item.
    EXPECT_EQ(sessions.IndexOf(sessions.Items(1)), 1);
    sessions.Clear();
    EXPECT_EQ(sessions.Count(), 0);
    // Lists are views over the tag: other children of the parent are not touched.
    EXPECT_EQ(Root().EXPERIENCE().FEG(), 1000);
}

TEST_F(XmlNodeTest, ValuesConvertByKind) {
    TXMLEANType ean = Root().EAN().Add();
    ean.SetFE(333.333333333333333);
    ean.SetGAIN(8);
    // The double is written with 15 significant digits: 333.333333333333.
    EXPECT_EQ(ean.Node().attribute("FE").value(), std::string("333.333333333333"));
    EXPECT_EQ(ean.GAIN(), 8);

    // A decimal comma is accepted when a double is read.
    ean.Node().attribute("FE").set_value("12,5");
    EXPECT_DOUBLE_EQ(ean.FE(), 12.5);
    ean.Node().attribute("GAIN").set_value("deux");
    // A failed conversion throws with the raw text quoted.
    EXPECT_EQ(Message([&] { ean.GAIN(); }), "'deux' n'est pas une valeur entière correcte");
    ean.Node().attribute("FE").set_value("1.2.3");
    EXPECT_EQ(Message([&] { ean.FE(); }), "'1.2.3' n'est pas une valeur en virgule flottante correcte");
}

TEST_F(XmlNodeTest, ChildTextIsCreatedOnWrite) {
    TXMLSTType st = Root().ST().Add();
    st.SetDUMMYNODEST("libre");
    EXPECT_EQ(st.DUMMYNODEST(), "libre");
    // The fixture's empty DUMMYNODEEXPE reads as "". Reading an absent child, as on a fresh ST,
    // throws instead.
    EXPECT_EQ(Root().EXPERIENCE().DUMMYNODEEXPE(), "");
}

TEST_F(XmlNodeTest, CopiesAreDeep) {
    TXMLSTType st = AppendNewTrialType(Root().ST());
    // AddCopy duplicates the whole subtree, so renaming a block of the copy leaves the original
    // unchanged.
    TXMLSTType copy = Root().ST().AddCopy(st);
    EXPECT_EQ(copy.BLOC().Count(), 3);
    copy.BLOC().Items(0).SetNOM("changé");
    EXPECT_EQ(st.BLOC().Items(0).NOM(), "BLOC - DEBUT");
}

}  // namespace
}  // namespace pexaro
