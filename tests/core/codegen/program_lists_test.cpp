// The regions of a program: declarations looked up without case, the bytes as
// they are written (Windows-1252, CR LF, a piece at a time), the origins of the
// lines, and the buffers a program takes over from the one before.

#include "codegen_fixture.h"
#include "core/base/encoding.h"
#include "core/codegen/program_lists.h"

namespace pexaro {
namespace {

using test::TLines;

// The program as Write gives it, the pieces put together.
std::string Written(const TProgramLists& l, const TLines& head) {
    std::string bytes;
    size_t pieces = 0;
    l.Write(head, [&](const char* data, size_t size) {
        bytes.append(data, size);
        ++pieces;
    });
    EXPECT_GT(pieces, 0u);
    return bytes;
}

// The same program made from its lines, the way the lines read.
std::string FromLines(const TProgramLists& l, const TLines& head) {
    std::string text;
    for (const std::string& line : l.JoinedLines(head)) text += line + "\r\n";
    return Utf8ToCp1252(text);
}

// Large texts are compared to their first difference: a dump of both says less.
void ExpectSameBytes(const std::string& actual, const std::string& expected) {
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (diff.first == actual.end() && diff.second == expected.end()) return;
    const size_t at = static_cast<size_t>(diff.first - actual.begin());
    ADD_FAILURE() << "octet " << at << " sur " << actual.size() << " (attendu " << expected.size() << ")\n  obtenu  : ["
                  << actual.substr(at < 20 ? 0 : at - 20, 40) << "]\n  attendu : ["
                  << expected.substr(at < 20 ? 0 : at - 20, 40) << "]";
}

TEST(DeclaredLinesTest, LookUpsIgnoreTheCaseOfAsciiLettersOnly) {
    TProgramLists l;
    // Enough lines for the table to grow several times.
    for (int k = 0; k < 5000; ++k) l.Declare("DIM Valeur_", std::to_string(k), " AS LONG");
    l.Declare("");
    l.Declare("REM Opération");
    for (int k = 0; k < 5000; k += 499) {
        EXPECT_TRUE(l.HasDeclaration("dim valeur_" + std::to_string(k) + " as long")) << k;
        EXPECT_FALSE(l.HasDeclaration("DIM Valeur_" + std::to_string(k) + " AS FLOAT")) << k;
    }
    EXPECT_TRUE(l.HasDeclaration(""));
    EXPECT_TRUE(l.HasDeclaration("rem opéRATION"));
    EXPECT_FALSE(l.HasDeclaration("REM OPÉRATION"));  // É is no ASCII letter
    EXPECT_FALSE(l.HasDeclaration("DIM Valeur_5000 AS LONG"));
    EXPECT_FALSE(l.HasDeclaration("DIM Valeur_1 AS LONG "));
    // A line declared twice is kept twice in the program.
    l.Declare("REM opération");
    EXPECT_EQ(test::Count(l.Declarations(), "REM Opération") + test::Count(l.Declarations(), "REM opération"), 2);
}

struct TWriteCase {
    const char* Name;
    TLines Lines;   // of the Event region
    size_t Repeat;  // how many times the lines are added
};
void PrintTo(const TWriteCase& c, std::ostream* os) { *os << c.Name; }

const TWriteCase kWriteCases[] = {
    {"Ascii", {"x = 1", "", "   y = 2"}, 1},
    {"Accents", {"REM Début", "' données écrites à l'être"}, 1},
    {"Cp1252Signs", {"REM 20 € – « ok »"}, 1},
    {"Unmappable", {"REM → ∞"}, 1},
    {"InvalidUtf8", {"REM \xC3", "REM \xE9t\xE9", "\xF0\x9F"}, 1},
    {"LineFeedInsideALine", {"a\nb", "c\rd", "e\r"}, 1},
    // Tens of thousands of lines, so that the text is written in several
    // pieces, with accented letters across every place where a piece may end.
    {"ManyPieces", {"REM é", "Début", "x", "données d'été ", "€"}, 20000},
};

class WriteTest : public ::testing::TestWithParam<TWriteCase> {};

// What is written is the lines in Windows-1252, each ended by CR LF, however the
// text is cut into pieces on its way to the file.
TEST_P(WriteTest, BytesAreTheLinesInWindows1252) {
    const TWriteCase& c = GetParam();
    TProgramLists l;
    l.AddInclude("#INCLUDE Énergie.inc");
    l.Declare("DIM Année AS LONG");
    for (size_t k = 0; k < c.Repeat; ++k)
        for (const std::string& line : c.Lines) l.Event.push_back(line);
    const TLines head{"' Prozeßnummer = 1", "'<Header End>"};
    ExpectSameBytes(Written(l, head), FromLines(l, head));
}

INSTANTIATE_TEST_SUITE_P(Regions, WriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<TWriteCase>& param) { return param.param.Name; });

// A line whose text holds a line break is two lines of the program: both keep
// the origin of the line, so that the lines after it keep theirs.
TEST(LineOriginsTest, ALineBreakInsideALineGivesTwoLinesOfTheSameOrigin) {
    pugi::xml_document dom;
    pugi::xml_node a = dom.append_child("BLOC"), b = dom.append_child("BLOC"), f = a.append_child("FONCTION");
    TProgramLists l;
    l.SetOrigin(a);
    l.AddInclude("#INCLUDE a.inc\r\n#INCLUDE b.inc");
    l.Event.push_back("FOR i = 1 TO 2\r\nREM deux");
    l.SetOrigin(a, f);
    l.Event.push_back("x = 1");
    l.Finish.push_back("fin");
    l.Finish.prepend({"avant\r\ntout"});
    l.SetOrigin(b);
    l.Event.push_back("NEXT i");
    std::vector<TLineOrigin> origins;
    const TLines lines = l.JoinedLines({"' tête"}, &origins);
    ASSERT_EQ(origins.size(), lines.size());
    const auto originOf = [&](const std::string& line) {
        const int at = test::Find(lines, line);
        EXPECT_GE(at, 0) << line;
        return at < 0 ? TLineOrigin{} : origins[static_cast<size_t>(at)];
    };
    EXPECT_FALSE(originOf("' tête").Block);
    for (const char* line : {"#INCLUDE a.inc", "#INCLUDE b.inc", "FOR i = 1 TO 2", "REM deux"}) {
        EXPECT_EQ(originOf(line).Block, a) << line;
        EXPECT_FALSE(originOf(line).Function) << line;
    }
    EXPECT_EQ(originOf("x = 1").Function, f);
    EXPECT_EQ(originOf("avant").Function, f);
    EXPECT_EQ(originOf("tout").Function, f);
    EXPECT_EQ(originOf("NEXT i").Block, b);
    EXPECT_FALSE(originOf("NEXT i").Function);
}

// Without origins kept, the lines are the same and every origin is unknown.
TEST(LineOriginsTest, ListsWithoutOriginsGiveNone) {
    pugi::xml_document dom;
    TProgramLists l(false);
    l.SetOrigin(dom.append_child("BLOC"));
    l.Event.push_back("a\r\nb");
    std::vector<TLineOrigin> origins;
    EXPECT_EQ(l.JoinedLines({}, &origins), (TLines{"a", "b"}));
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_FALSE(origins[0].Block);
}

// A program takes over the memory of the one before on the same thread: it
// starts empty all the same, and two programs built at once keep apart.
TEST(LineListTest, AProgramStartsEmptyAfterALargerOne) {
    {
        TProgramLists large;
        for (int k = 0; k < 20000; ++k) {
            large.Event.push_back("une ligne assez longue du premier programme");
            large.Declare("DIM V", std::to_string(k), " AS LONG");
        }
    }
    TProgramLists first;
    first.Event.push_back("premier");
    first.Declare("DIM A AS LONG");
    {
        TProgramLists second;
        second.Event.push_back("second");
        EXPECT_EQ(second.Event.Lines(), TLines{"second"});
        EXPECT_FALSE(second.HasDeclaration("DIM A AS LONG"));
        EXPECT_FALSE(second.HasDeclaration("DIM V1 AS LONG"));
    }
    first.Event.push_back("encore");
    EXPECT_EQ(first.Event.Lines(), (TLines{"premier", "encore"}));
    EXPECT_EQ(first.Declarations(), TLines{"DIM A AS LONG"});
    EXPECT_FALSE(first.HasDeclaration("DIM V1 AS LONG"));
    TProgramLists third;
    EXPECT_TRUE(third.Event.Lines().empty());
    EXPECT_TRUE(third.Declarations().empty());
}

}  // namespace
}  // namespace pexaro
