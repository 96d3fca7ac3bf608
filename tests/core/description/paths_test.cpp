#include "core/description/paths.h"

#include <functional>
#include <ostream>

#include "core/base/error.h"
#include "core/description/blocks.h"
#include "core/description/instances.h"
#include "core/description/trial_types.h"
#include "description_fixture.h"

namespace pexaro {

// Failures print paths as they are written.
void PrintTo(const TBlockPath& path, std::ostream* os) { *os << PathText(path); }
void PrintTo(const TInstancePath& path, std::ostream* os) { *os << PathText(path); }

namespace {

using test::Bloc;
using test::Fonction;
using test::St;

// Two trial types. "A": DEBUT, "P" (instance fP, then the nested "X" with fX1 and
// fX2, and "Y" holding "Z" with fZ), "Q", FIN. "B": DEBUT, "R" with fR, FIN.
// Channels stand before the trial types, sessions after, as in a real document.
class PathTest : public test::DescriptionTest {
public:
    // The edits of the tables below reach the document through these.
    using DescriptionTest::Files;
    using DescriptionTest::Root;

protected:
    void SetUp() override {
        DescriptionTest::SetUp();
        Reload();
    }

public:
    void Reload() {
        const std::string p = Bloc("NORMAL",
                                   Fonction("A", "AnIn", "fP") +
                                       Bloc("NORMAL", Fonction("T", "Moy", "fX1") + Fonction("A", "Seuil", "fX2"), "X") +
                                       Bloc("NORMAL", Bloc("NORMAL", Fonction("T", "Moy", "fZ"), "Z"), "Y"),
                                   "P");
        Load("<EAN NOMCANAL=\"Force\"/><EAN NOMCANAL=\"Angle\"/>" + St("A", p + Bloc("NORMAL", "", "Q")) +
             St("B", Bloc("NORMAL", Fonction("A", "AnIn", "fR"), "R")) + test::Session("S1", {"A", "B"}));
    }
    // A block, or an instance, by its label at any depth.
    TXMLBLOCType Block(const std::string& nom) {
        pugi::xpath_node n = doc_.Dom().select_node(("//BLOC[@NOM='" + nom + "']").c_str());
        if (!n) throw std::runtime_error("no block " + nom);
        return TXMLBLOCType(n.node(), &doc_);
    }
    TXMLFONCTIONType Instance(const std::string& titre) {
        pugi::xpath_node n = doc_.Dom().select_node(("//FONCTION[@TITRE='" + titre + "']").c_str());
        if (!n) throw std::runtime_error("no instance " + titre);
        return TXMLFONCTIONType(n.node(), &doc_);
    }
protected:
    // The message a resolution throws, or "" when it resolves.
    template <class F>
    static std::string Refusal(F resolve) {
        try {
            resolve();
            return "";
        } catch (const EPexaro& e) {
            return e.what();
        }
    }
};

TEST_F(PathTest, BlocksMakeAndResolveTheirPaths) {
    struct TCase {
        const char* block;
        const char* path;
    };
    const TCase cases[] = {
        {"BLOC - DEBUT", "0/0"},  // first of the top level
        {"P", "0/1"},
        {"X", "0/1/0"},  // first nested
        {"Y", "0/1/1"},  // last nested
        {"Z", "0/1/1/0"},
        {"Q", "0/2"},
        {"R", "1/1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.block);
        const TBlockPath path = MakeBlockPath(Block(c.block));
        EXPECT_EQ(PathText(path), c.path);
        EXPECT_EQ(ParseBlockPath(c.path), path);
        const std::optional<TXMLBLOCType> found = FindBlock(Root(), path);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, Block(c.block));
        EXPECT_EQ(ResolveBlock(Root(), path), Block(c.block));
    }
    // The last block of each trial type, FIN, whose label both share.
    EXPECT_EQ(PathText(MakeBlockPath(Root().ST().Items(0).BLOC().Items(3))), "0/3");
    EXPECT_EQ(PathText(MakeBlockPath(Root().ST().Items(1).BLOC().Items(2))), "1/2");
    EXPECT_EQ(ResolveBlock(Root(), TBlockPath{1, {2}}).GENRE(), "FIN");
}

TEST_F(PathTest, InstancesMakeAndResolveTheirPaths) {
    struct TCase {
        const char* instance;
        const char* path;
    };
    const TCase cases[] = {
        {"fP", "0/1:0"},      // before the nested blocks, which do not count
        {"fX1", "0/1/0:0"},   // first
        {"fX2", "0/1/0:1"},   // last
        {"fZ", "0/1/1/0:0"},  // two levels down
        {"fR", "1/1:0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.instance);
        const TInstancePath path = MakeInstancePath(Instance(c.instance));
        EXPECT_EQ(PathText(path), c.path);
        EXPECT_EQ(ParseInstancePath(c.path), path);
        const std::optional<TXMLFONCTIONType> found = FindInstance(Root(), path);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->TITRE(), c.instance);
        EXPECT_EQ(ResolveInstance(Root(), path).TITRE(), c.instance);
    }
}

TEST_F(PathTest, TrialTypesHaveTheirIndex) {
    EXPECT_EQ(TrialTypeIndex(Root().ST().Items(0)), 0);
    EXPECT_EQ(TrialTypeIndex(Root().ST().Items(1)), 1);
    EXPECT_EQ(TrialTypeIndex(TXMLSTType()), -1);
    EXPECT_EQ(ResolveTrialType(Root(), 1).NOM(), "B");
    EXPECT_EQ(FindTrialType(Root(), 2), std::nullopt);
    EXPECT_EQ(FindTrialType(Root(), -1), std::nullopt);
}

// Elements of a clipboard copy lie in no document's trial type.
TEST_F(PathTest, ElementsOutsideATrialTypeHaveNoPath) {
    pugi::xml_document copy;
    copy.append_copy(Root().ST().Items(0).Node());
    const TXMLSTType st(copy.document_element(), nullptr);
    EXPECT_EQ(TrialTypeIndex(st), -1);
    EXPECT_TRUE(MakeBlockPath(st.BLOC().Items(1)).IsNull());
    EXPECT_TRUE(MakeInstancePath(st.BLOC().Items(1).FONCTION().Items(0)).IsNull());
    pugi::xml_document block;
    block.append_copy(Block("X").Node());
    EXPECT_TRUE(MakeBlockPath(TXMLBLOCType(block.document_element(), nullptr)).IsNull());
    EXPECT_TRUE(MakeBlockPath(TXMLBLOCType()).IsNull());
    EXPECT_TRUE(MakeInstancePath(TXMLFONCTIONType()).IsNull());
}

// A path is a place: after a deletion it leads nowhere, or to what now stands there.
TEST_F(PathTest, PathsThatNoLongerLeadAnywhere) {
    const char* const kBlockGone = "Ce bloc n'est plus dans la séquence type \"A\" : il a été supprimé ou déplacé.";
    const char* const kTrialTypeGone =
        "Cette séquence type n'est plus dans le document : elle a été supprimée ou remplacée.";
    struct TCase {
        const char* name;
        std::function<void(PathTest&)> edit;
        const char* path;
        const char* refusal;  // "" when it resolves
        const char* now;      // the label found there when it resolves
    };
    const TCase cases[] = {
        {"last nested block deleted", [](PathTest& t) { DeleteBlock(t.Block("Y")); }, "0/1/1", kBlockGone, ""},
        {"its nested block with it", [](PathTest& t) { DeleteBlock(t.Block("Y")); }, "0/1/1/0", kBlockGone, ""},
        {"first nested deleted: the next takes its place", [](PathTest& t) { DeleteBlock(t.Block("X")); }, "0/1/0",
         "", "Y"},
        {"a block before it deleted", [](PathTest& t) { DeleteBlock(t.Block("P")); }, "0/3", kBlockGone, ""},
        {"past the last top block", [](PathTest&) {}, "0/4", kBlockGone, ""},
        {"below a block without nested blocks", [](PathTest&) {}, "0/2/0", kBlockGone, ""},
        {"its trial type deleted", [](PathTest& t) { DeleteTrialType(t.Root(), t.Root().ST().Items(1), t.Files()); },
         "1/1", kTrialTypeGone, ""},
        {"the first trial type deleted: the second takes its place",
         [](PathTest& t) { DeleteTrialType(t.Root(), t.Root().ST().Items(0), t.Files()); }, "0/1", "", "R"},
        {"past the last trial type", [](PathTest&) {}, "2/0", kTrialTypeGone, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        c.edit(*this);
        const TBlockPath path = *ParseBlockPath(c.path);
        const std::optional<TXMLBLOCType> found = FindBlock(Root(), path);
        EXPECT_EQ(Refusal([&] { ResolveBlock(Root(), path); }), c.refusal);
        EXPECT_EQ(found.has_value(), *c.refusal == '\0');
        if (found) {
            EXPECT_EQ(found->NOM(), c.now);
        }
    }
}

TEST_F(PathTest, InstancePathsThatNoLongerLeadAnywhere) {
    const TInstancePath last = MakeInstancePath(Instance("fX2"));
    DeleteFunctionInstance(Instance("fX2"), false);
    EXPECT_EQ(FindInstance(Root(), last), std::nullopt);
    EXPECT_EQ(Refusal([&] { ResolveInstance(Root(), last); }),
              "Cette fonction n'est plus dans le bloc \"X\" : elle a été supprimée ou déplacée.");
    // Its block gone, the block's message.
    const TInstancePath nested = MakeInstancePath(Instance("fZ"));
    DeleteBlock(Block("Y"));
    EXPECT_EQ(FindInstance(Root(), nested), std::nullopt);
    EXPECT_EQ(Refusal([&] { ResolveInstance(Root(), nested); }),
              "Ce bloc n'est plus dans la séquence type \"A\" : il a été supprimé ou déplacé.");
    // A move within the block: the path names what is at that place now.
    const TInstancePath first{MakeBlockPath(Block("P")), 0};
    AddFunctionInstance(Block("P"), "T").SetTITRE("fP2");
    MoveInstanceBefore(Instance("fP2"), Instance("fP"));
    EXPECT_EQ(ResolveInstance(Root(), first).TITRE(), "fP2");
}

// A document replaced by another (Save As reads it again): the same path leads to
// the block at the same place of the new document.
TEST_F(PathTest, PathsOutliveTheDocumentTheyWereMadeIn) {
    const TBlockPath z = MakeBlockPath(Block("Z"));
    const TInstancePath fz = MakeInstancePath(Instance("fZ"));
    const std::string bytes = doc_.SaveToBytes();
    doc_.LoadFromBytes(bytes, Path("autre.dcm"));
    EXPECT_EQ(ResolveBlock(Root(), z).NOM(), "Z");
    EXPECT_EQ(ResolveInstance(Root(), fz).TITRE(), "fZ");
}

// Two hundred trial types and blocks nested as deep as a document allows resolve
// in one walk down.
TEST_F(PathTest, ManyTrialTypesAndDeepNesting) {
    std::string sts;
    for (int i = 0; i < 200; ++i) sts += St("T" + std::to_string(i));
    Load(sts);
    TXMLBLOCType deepest = Root().ST().Items(199).BLOC().Items(1);
    for (int level = 2; level <= kMaxBlockNesting; ++level) deepest = IncludeBlock(deepest);
    AddFunctionInstance(deepest, "A").SetTITRE("au fond");
    const TBlockPath path = MakeBlockPath(deepest);
    EXPECT_EQ(path.TrialType, 199);
    ASSERT_EQ(path.Blocks.size(), static_cast<size_t>(kMaxBlockNesting));
    EXPECT_EQ(path.Blocks.front(), 1);
    EXPECT_EQ(ResolveBlock(Root(), path), deepest);
    EXPECT_EQ(ResolveInstance(Root(), TInstancePath{path, 0}).TITRE(), "au fond");
    EXPECT_EQ(*ParseBlockPath(PathText(path)), path);
    EXPECT_EQ(FindBlock(Root(), path.Child(0)), std::nullopt);
}

TEST(PathTextTest, OnlyTheWrittenFormParses) {
    struct TCase {
        const char* text;
        bool block;     // parses as a block path
        bool instance;  // parses as an instance path
    };
    const TCase cases[] = {
        {"0/1", true, false},     {"12/0/3/4", true, false}, {"0", true, false},
        {"0/1:2", false, true},   {"3/0/0:10", false, true}, {"", false, false},
        {"/1", false, false},     {"0//1", false, false},    {"0/1/", false, false},
        {"0/-1", false, false},   {"0/+1", false, false},    {" 0/1", false, false},
        {"0/1 ", false, false},   {"0/x", false, false},     {"0/1:", false, false},
        {":1", false, false},     {"0/1:2:3", false, false}, {"0/1000000000", false, false},
        {"0/999999999", true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBlockPath(c.text).has_value(), c.block);
        EXPECT_EQ(ParseInstancePath(c.text).has_value(), c.instance);
        if (const std::optional<TBlockPath> p = ParseBlockPath(c.text)) {
            EXPECT_EQ(PathText(*p), c.text);
        }
        if (const std::optional<TInstancePath> p = ParseInstancePath(c.text)) {
            EXPECT_EQ(PathText(*p), c.text);
        }
    }
    // A path of a trial type alone names no block.
    EXPECT_TRUE(ParseBlockPath("0")->IsNull());
    EXPECT_TRUE(TBlockPath().IsNull());
    EXPECT_TRUE(TInstancePath().IsNull());
    EXPECT_TRUE((TInstancePath{TBlockPath{0, {1}}, -1}).IsNull());
}

}  // namespace
}  // namespace pexaro
