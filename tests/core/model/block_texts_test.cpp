/*
 * Tests BlockTextsFor, which turns a block kind and three parameters into a label plus two pairs
 * of code texts, and AppendNewTrialType, which adds a trial type with DEBUT, NORMAL and FIN blocks
 * to a minimal document. The first test compares every field of TBlockTexts per kind. The second
 * checks the new trial type's attributes and the fixed Pascal frame that its first and last blocks
 * carry.
 */
#include "core/model/block_texts.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

TEST(BlockTextsTest, KindAndParametersGiveLabelAndCode) {
    struct TCase {
        const char* genre;
        const char *p1, *p2, *p3;
        TBlockTexts expected;
    };
    // Parameters are pasted in verbatim, so empty ones leave gaps such as "Si  est  à ". The
    // Pascal texts join their lines with "\r" inside one field, and the DO label keeps its double
    // space.
    const TCase cases[] = {
        {"NORMAL", "x", "y", "z", {"BLOC - NORMAL", "", "", "", ""}},
        {"FOR", "i", "1", "10",
         {"Pour i allant de 1 à 10", "FOR i = 1 TO 10", "NEXT i", "i:=1;\rWHILE i <= 10 DO BEGIN",
          "i := SUCC(i);\rEND;"}},
        {"DO", "Force", ">=", "2.5",
         {"Faire ... tant que  Force est >= à 2.5", "DO", "UNTIL (Force>=2.5)", "REPEAT", "UNTIL (Force>=2.5);"}},
        {"IF", "temps", "<>", "3",
         {"Si temps est <> à 3", "IF (temps<>3) THEN", "ENDIF", "IF (temps<>3) THEN BEGIN", "END;"}},
        {"IF", "", "", "", {"Si  est  à ", "IF () THEN", "ENDIF", "IF () THEN BEGIN", "END;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.genre);
        TBlockTexts t;
        // Each listed kind is known, so the call must succeed and fill t.
        ASSERT_TRUE(BlockTextsFor(c.genre, c.p1, c.p2, c.p3, t));
        EXPECT_EQ(t.NOM, c.expected.NOM);
        EXPECT_EQ(t.ADBASICCODE1, c.expected.ADBASICCODE1);
        EXPECT_EQ(t.ADBASICCODE2, c.expected.ADBASICCODE2);
        EXPECT_EQ(t.DELPHICODE1, c.expected.DELPHICODE1);
        EXPECT_EQ(t.DELPHICODE2, c.expected.DELPHICODE2);
    }
    TBlockTexts t;
    // DEBUT is not one of the kinds BlockTextsFor accepts, and the lower-case "for" is refused, so
    // the kind must match exactly.
    EXPECT_FALSE(BlockTextsFor("DEBUT", "", "", "", t));
    EXPECT_FALSE(BlockTextsFor("for", "", "", "", t));
}

TEST(BlockTextsTest, NewTrialTypeHasItsThreeBlocksAndThePascalFrame) {
    TXMLDocument doc;
    doc.LoadFromBytes(test::MinimalDocument(), "d.dcm");
    TXMLSTType st = AppendNewTrialType(doc.Root().ST());
    EXPECT_EQ(st.NOM(), "ST_NUM");
    EXPECT_EQ(st.FULLSCREEN(), 0);
    EXPECT_EQ(st.STATUSBAR(), 1);
    ASSERT_EQ(st.BLOC().Count(), 3);
    const char* names[] = {"BLOC - DEBUT", "BLOC - NORMAL", "BLOC - FIN"};
    const char* genres[] = {"DEBUT", "NORMAL", "FIN"};
    int i = 0;
    for (TXMLBLOCType b : st.BLOC()) {
        EXPECT_EQ(b.NOM(), names[i]);
        EXPECT_EQ(b.GENRE(), genres[i]);
        int attributes = 0;
        for (pugi::xml_attribute a = b.Node().first_attribute(); a; a = a.next_attribute()) ++attributes;
        // Every block carries exactly nine attributes, and the concatenation checks five of them
        // are empty in one comparison.
        EXPECT_EQ(attributes, 9);
        EXPECT_EQ(b.PARAM1() + b.PARAM2() + b.PARAM3() + b.ADBASICCODE1() + b.ADBASICCODE2(), "");
        ++i;
    }
    // The NORMAL block has no Pascal code; only DEBUT opens the INIT procedure.
    EXPECT_EQ(st.BLOC().Items(1).DELPHICODE1(), "");
    const std::string init = st.BLOC().Items(0).DELPHICODE1();
    // The continuation lines are indented by 15 spaces, the length of "PROCEDURE INIT(", so the
    // parameters line up; the lines end with CRLF.
    EXPECT_EQ(init,
              "PROCEDURE INIT(VAR Index:integer;\r\n" + std::string(15, ' ') + "VAR TAB_DATA:TTAB_DATA_PARAM;\r\n" +
                  std::string(15, ' ') + "VAR TAB_PARAM:TTAB_DATA_PARAM;\r\n" + std::string(15, ' ') +
                  "VAR REALTIME_LOOP_STATE: integer);\r\nBEGIN");
    // EVENT's indent of 16 matches "PROCEDURE EVENT(", just as FINISH's 17 below matches
    // "PROCEDURE FINISH(".
    EXPECT_NE(std::string(kDebutDelphiCode2).find("END;\r\n \r\nPROCEDURE EVENT(VAR Index:integer;\r\n" +
                                                  std::string(16, ' ') + "VAR TAB_DATA"),
              std::string::npos);
    EXPECT_NE(std::string(kFinDelphiCode1).find("PROCEDURE FINISH(VAR Index:integer;\r\n" + std::string(17, ' ') +
                                                "VAR TAB_DATA"),
              std::string::npos);
    // The closing text exports the three procedures and ends the library with "END.".
    EXPECT_EQ(std::string(kFinDelphiCode2), "END;\r\n \r\nEXPORTS INIT,EVENT,FINISH;\r\nBEGIN\r\nEND.");
}

}  // namespace
}  // namespace pexaro
