/*
 * Checks that FunctionNumber builds a number with one digit per level, taken from an instance's
 * position among all the element children of its parent, up to the top-level block. The trial type
 * is loaded inside the fixture's minimal document.
 */
#include "core/model/instance_expander.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

TEST(FunctionNumberTest, PositionsAmongAllElementChildrenUpToTheTopLevelBlock) {
    // Whitespace between elements does not count; DUMMYNODEBLOC does.
    const char* st = R"(<ST NOM="T" FULLSCREEN="0" STATUSBAR="1">
  <DUMMYNODEST/>
  <BLOC NOM="a">
    <FONCTION TITRE="a1"/>
  </BLOC>
  <BLOC NOM="b">
    <DUMMYNODEBLOC/>
    <FONCTION TITRE="b2"/>
    <FONCTION TITRE="b3"/>
    <BLOC NOM="c">
      <FONCTION TITRE="c1"/>
    </BLOC>
  </BLOC>
</ST>)";
    TXMLDocument doc;
    doc.LoadFromBytes(test::MinimalDocument(st), "d.dcm");
    struct TCase {
        const char* title;
        int number;
    };
    // Worked example: BLOC "b" is the third element child of ST, after DUMMYNODEST and "a". Inside
    // it, "c" is the fourth, after DUMMYNODEBLOC, b2 and b3, and c1 is the first child of "c", so
    // c1 reads 3, 4, 1, which gives 341.
    for (const TCase& c : {TCase{"a1", 21}, TCase{"b2", 32}, TCase{"b3", 33}, TCase{"c1", 341}}) {
        pugi::xml_node node = doc.Dom().select_node(("//FONCTION[@TITRE='" + std::string(c.title) + "']").c_str()).node();
        EXPECT_EQ(FunctionNumber(TXMLNode(node, &doc)), c.number) << c.title;
    }
}

}  // namespace
}  // namespace pexaro
