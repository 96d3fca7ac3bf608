// The block walk: where blocks and the stored code of their instances land in the
// program, the rewrite of the analog-input functions, and the progress messages.

#include "codegen_fixture.h"
#include "core/codegen/program_lists.h"

namespace pexaro {
namespace {

using test::Block;
using test::Code;
using test::Document;
using test::Instance;
using test::TInstance;
using test::TLines;
using test::TrialType;

using BlockWalkTest = test::CodegenTest;

std::string CodeOnly(const TLines& code) { return Instance({"F", "T", "A", {}, {}, {}, Code("CODE", code)}); }

TEST(ProgramListsTest, IncludesSortedWithoutCaseAndKeptOnce) {
    TProgramLists l;
    for (const char* line : {"#INCLUDE b.inc", "#INCLUDE A.inc", "#include B.INC", "#INCLUDE c.inc"})
        l.AddInclude(line);
    EXPECT_EQ(l.Includes(), (TLines{"#INCLUDE A.inc", "#INCLUDE b.inc", "#INCLUDE c.inc"}));
    l.Declare("DIM X AS FLOAT");
    EXPECT_TRUE(l.HasDeclaration("dim x as float"));
    EXPECT_FALSE(l.HasDeclaration("DIM X AS LONG"));
}

struct TWalkCase {
    const char* Name;
    std::string Normal;  // content of the NORMAL block
    std::string Extra;   // blocks between NORMAL and FIN
    TLines Expected;     // consecutive lines of the EVENT region
};
// Failures name the row rather than dump its bytes.
void PrintTo(const TWalkCase& c, std::ostream* os) { *os << c.Name; }

const TWalkCase kWalkCases[] = {
    {"ForBlock", "", Block("FOR", "FOR i = 1 TO 10", "NEXT i", CodeOnly({"x = x + 1"})),
     {"FOR i = 1 TO 10", "   x = x + 1", "NEXT i", ""}},
    // DEBUT leaves one empty line; the NORMAL block's empty texts hold the indent only.
    {"NormalAtDepth0", CodeOnly({"a = 1", "b = 2"}), "", {"temps = INDEX/FEG", "", "", "a = 1", "b = 2", "", ""}},
    {"NormalAtDepth1", "", Block("FOR", "FOR i = 1 TO 2", "NEXT i", Block("NORMAL", "", "", CodeOnly({"a = 1"}))),
     {"FOR i = 1 TO 2", "   ", "   a = 1", "   ", "NEXT i"}},
    {"IfAndDoNested", "",
     Block("IF", "IF (x>1) THEN", "ENDIF", CodeOnly({"c"}) + Block("DO", "DO", "UNTIL (x>=5)", CodeOnly({"d"}))),
     {"IF (x>1) THEN", "   c", "   DO", "      d", "   UNTIL (x>=5)", "ENDIF", ""}},
    // A block's instances come before its nested blocks, whatever the document order.
    {"InstancesBeforeNestedBlocks", "",
     Block("FOR", "FOR i = 1 TO 2", "NEXT i", Block("IF", "IF (i=1) THEN", "ENDIF", CodeOnly({"n"})) + CodeOnly({"f"})),
     {"FOR i = 1 TO 2", "   f", "   IF (i=1) THEN", "      n", "   ENDIF", "NEXT i"}},
};

class WalkTest : public test::CodegenTest, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(WalkTest, EventLines) {
    const TWalkCase& c = GetParam();
    const TLines lines = Program(Document(TrialType("ST", c.Normal, "", "", c.Extra)));
    EXPECT_GE(test::FindSequence(lines, c.Expected), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, WalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<TWalkCase>& param) { return param.param.Name; });

// A VAR line gets the name of its function; it is left out when the declarations
// already hold it without regard to case (here the channel's own declaration),
// but the copies of two instances differ by their suffix and both stay. Each
// instance with VAR lines closes them with an empty line.
TEST_F(BlockWalkTest, VarLines) {
    const std::string normal =
        Instance({"F", "T", "A", {}, {}, {}, Code("VAR", {"DIM X AS FLOAT", "dim x as float", "DIM Y AS LONG"})}) +
        Instance({"D", "T", "A", {}, {}, {}, Code("VAR", {"DIM X AS FLOAT"})}) +
        Instance({"G", "T", "A", {}, {}, {}, Code("VAR", {"DIM Y AS LONG"})}) + CodeOnly({"z = 1"});
    const TLines lines = Program(Document(test::Canint("X", "PUR", "100") + TrialType("ST", normal)));
    EXPECT_EQ(test::Count(lines, "DIM X AS FLOAT"), 1);
    EXPECT_GE(test::FindSequence(lines, {"DIM Nouveau_X AS LONG", "", "DIM Y AS LONG 'Utilisé par F", "", "",
                                         "DIM Y AS LONG 'Utilisé par G", "", "DIM TERMINER_SEQUENCE_TYPE AS LONG"}),
              0);
}

// DEBUT code runs once at the start, FIN code once at the end after the parameters
// are written back; their own texts stand first, their closing texts are not written.
TEST_F(BlockWalkTest, DebutAndFinBlocks) {
    const std::string debut = Instance(
        {"D", "T", "A", {}, {}, {}, Code("LOWINIT", {"li"}) + Code("CODE", {"d = 1"}) + Code("FINISH", {"df"})});
    const std::string fin = Instance(
        {"E", "T", "A", {}, {}, {}, Code("LOWINIT", {"le"}) + Code("CODE", {"f = 1"}) + Code("FINISH", {"fi"})});
    const std::string st = "<ST NOM=\"ST\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" +
                           Block("DEBUT", "REM debut", "REM jamais", debut) + Block("NORMAL", "", "") +
                           Block("FIN", "REM fin", "REM jamais", fin) + "</ST>";
    const TLines lines = Program(Document(test::Canint("P", "PARAMETRE", "1") + st));
    EXPECT_GE(test::FindSequence(lines, {"P = TAB_PARAM[1] '******** init param P", "", "REM debut", "li", "", "d = 1",
                                         "le", "", "TERMINER_SEQUENCE_TYPE = 0", "", "EVENT : "}),
              0);
    const TLines finish{"INC(index)", "", "FINISH :", "REM fin", "TAB_PARAM[1] = P'******** maj param P", "df", "",
                        "f = 1", "fi", ""};
    EXPECT_EQ(TLines(lines.end() - static_cast<long>(finish.size()), lines.end()), finish);
    EXPECT_EQ(test::Count(lines, "REM jamais"), 0);
    EXPECT_EQ(test::Count(lines, "d = 1"), 1);
}

struct TAnalogCase {
    const char* Name;
    TInstance Function;
    TLines StoredAfter;  // the instance's ADBASIC CODE after generation
    bool Modified;
};
void PrintTo(const TAnalogCase& c, std::ostream* os) { *os << c.Name; }

// Force: number 3, gain 2, ranges -5..5 and -50.5..50.5.
const TAnalogCase kAnalogCases[] = {
    {"AnInLine1", {"AnIn", "T", "A", {"Force"}, {"y"}, {}, Code("CODE", {"ancien", "y = Force"})},
     {"Force = Call_AnIn(3,2,-5,5,-50.5,50.5)", "y = Force"}, true},
    {"AnalogWaitLine3",
     {"AnalogWait", "T", "A", {"Force"}, {}, {">", "2.5"}, Code("CODE", {"DO", "   REM attente", "UNTIL (0)"})},
     {"DO", "   REM attente", "UNTIL (Call_AnIn(3,2,-5,5,-50.5,50.5)>2.5)"}, true},
    {"NoSuchAnalogInput", {"AnIn", "T", "A", {"Autre"}, {}, {}, Code("CODE", {"ancien"})}, {"ancien"}, false},
    {"AnInWithoutCode", {"AnIn", "T", "A", {"Force"}, {}, {}, ""}, {}, false},
    {"AnalogWaitTooShort", {"AnalogWait", "T", "A", {"Force"}, {}, {">", "1"}, Code("CODE", {"DO", "UNTIL (0)"})},
     {"DO", "UNTIL (0)"}, false},
    {"OtherFunction", {"Seuil", "T", "A", {"Force"}, {}, {}, Code("CODE", {"ancien"})}, {"ancien"}, false},
};

class AnalogRewriteTest : public test::CodegenTest, public ::testing::WithParamInterface<TAnalogCase> {};

// The analog-input functions read their channel as it is set now, not as it was
// when they were expanded; rewriting the stored line modifies the document.
TEST_P(AnalogRewriteTest, StoredCodeLine) {
    const TAnalogCase& c = GetParam();
    TXMLROOTType root = Load(Document(
        test::Ean("Force", 3, 1000, 2, "AMIN=\"-5\" AMAX=\"5\" UMIN=\"-50.5\" UMAX=\"50.5\"") +
        TrialType("ST", Instance(c.Function))));
    ASSERT_FALSE(doc_.Modified());
    const TLines lines = GenerateProgramLines(root, 0, Settings(), nullptr);
    TLines stored;
    TXMLFONCTIONType f = root.ST().Items(0).BLOC().Items(1).FONCTION().Items(0);
    for (TXMLLineType l : f.ADBASIC().CODE()) stored.push_back(l.TEXT());
    EXPECT_EQ(stored, c.StoredAfter);
    EXPECT_EQ(doc_.Modified(), c.Modified);
    for (const std::string& line : c.StoredAfter) EXPECT_GE(test::Find(lines, line), 0) << line;
}

INSTANTIATE_TEST_SUITE_P(Functions, AnalogRewriteTest, ::testing::ValuesIn(kAnalogCases),
                         [](const ::testing::TestParamInfo<TAnalogCase>& param) { return param.param.Name; });

// Two inputs of one name: the instance reads the first, as the name stands for it
// everywhere else, while each input is still acquired with its own settings.
TEST_F(BlockWalkTest, AnInReadsTheFirstInputOfItsName) {
    const std::string limits = "AMIN=\"-5\" AMAX=\"5\" UMIN=\"0\" UMAX=\"1\"";
    TXMLROOTType root = Load(Document(
        test::Ean("Force", 3, 1000, 2, limits) + test::Ean("Force", 7, 1000, 1, limits) +
        TrialType("ST", Instance({"AnIn", "T", "A", {"Force"}, {}, {}, Code("CODE", {"ancien", "suite"})}))));
    const TLines lines = GenerateProgramLines(root, 0, Settings(), nullptr);
    EXPECT_GE(test::FindSequence(lines, {"Force = Call_AnIn(3,2,-5,5,0,1)", "suite"}), 0);
    EXPECT_GE(test::Find(lines, "   Force = Call_AnIn(3,2,-5,5,0,1)"), 0);
    EXPECT_GE(test::Find(lines, "   Force = Call_AnIn(7,1,-5,5,0,1)"), 0);
    EXPECT_EQ(test::Count(lines, "Force = Call_AnIn(7,1,-5,5,0,1)"), 0);
}

// The messages of a run, in order and with their look: title, then per trial type
// its line, its blocks and their functions (nested ones indented), an empty line.
TEST_F(BlockWalkTest, MessagesInOrder) {
    const std::string nested = Instance({"FinEssai", "Fin", "A", {}, {}, {}, ""});
    const std::string normal =
        Instance({"Seuil", "Détection", "T", {}, {}, {}, ""}) + Block("IF", "IF (1=1) THEN", "ENDIF", nested);
    const std::string debut = Instance({"InitCanal", "Mise à zéro", "A", {}, {}, {}, ""});
    TXMLROOTType root = Load(Document(TrialType("A", normal, debut) + TrialType("B")));
    std::vector<TMessage> messages;
    GenerateTrialTypes(root, {0, 1}, Settings(), [&](const TMessage& m) { messages.push_back(m); });

    using S = TMessageStyle;
    const std::vector<std::pair<std::string, S>> expected = {
        {"GENERATION DU CODE ADBASIC", S::Title},
        {"", S::Plain},
        {"Traitement de la séquence type : \"A\"", S::TrialType},
        {"", S::Plain},
        {"   Traitement du bloc : 0", S::Detail},
        {"        Traitement de la fonction : Mise à zéro - A - InitCanal", S::Detail},
        {"   Traitement du bloc : 1", S::Detail},
        {"        Traitement de la fonction : Détection - T - Seuil", S::Detail},
        {"        Traitement du bloc : 0", S::Detail},
        {"           Traitement de la fonction : Fin - A - FinEssai", S::Detail},
        {"   Traitement du bloc : 2", S::Detail},
        {"", S::Plain},
        {"Traitement de la séquence type : \"B\"", S::TrialType},
        {"", S::Plain},
        {"   Traitement du bloc : 0", S::Detail},
        {"   Traitement du bloc : 1", S::Detail},
        {"   Traitement du bloc : 2", S::Detail},
        {"", S::Plain},
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].Text, expected[i].first) << i;
        if (!expected[i].first.empty()) {
            EXPECT_EQ(messages[i].Style, expected[i].second) << i;
        }
    }
}

}  // namespace
}  // namespace pexaro
