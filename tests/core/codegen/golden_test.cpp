// Whole programs compared with checked-in files in tests/data/codegen. Each small
// document there stands for one concern; its expected program is kept as UTF-8
// text with LF line ends so that it reads and diffs like any source, while the
// bytes actually written (Windows-1252, CR LF) are checked against the same text.
//
// After a deliberate change of the generated code, rewrite the expected files with
//     PEXARO_UPDATE_GOLDEN=1 test_core_codegen --gtest_filter='Golden*'
// and review every changed line by hand before committing them.

#include <cstdlib>

#include "codegen_fixture.h"
#include "core/base/encoding.h"
#include "core/base/files.h"
#include "core/codegen/expansion.h"
#include "core/model/block_texts.h"

namespace pexaro {
namespace {

using test::TLines;

struct TGoldenCase {
    const char* Document;
    const char* System;
    int Version;
    int NbProcess;
    int NumProcess;
    bool Expand;  // instances expanded from tests/data/codegen/templates first
    const char* Golden;
};
// Failures name the row rather than dump its bytes.
void PrintTo(const TGoldenCase& c, std::ostream* os) { *os << c.Golden; }

const TGoldenCase kGoldenCases[] = {
    {"minimal.dcm", "ADWINPRO", 4, 1, 1, false, "minimal.txt"},
    {"channels.dcm", "ADWINPRO", 0, 1, 1, false, "channels_adwinpro.txt"},
    {"channels.dcm", "ADWINGOLD", 0, 1, 1, false, "channels_adwingold.txt"},
    {"channels.dcm", "ADWINGOLD II", 0, 1, 1, false, "channels_adwingold2.txt"},
    {"channels.dcm", "ADWINPRO II", 0, 1, 1, false, "channels_adwinpro2.txt"},
    {"channels.dcm", "ADWINPRO II Old Cards", 0, 1, 1, false, "channels_adwinpro2_oldcards.txt"},
    {"internal.dcm", "ADWINPRO II", 0, 1, 1, false, "internal.txt"},
    {"blocks.dcm", "ADWINPRO", 0, 1, 1, false, "blocks.txt"},
    {"transfer.dcm", "ADWINPRO", 0, 1, 1, true, "transfer.txt"},
    // Process 3 of 4: the process number shows in the header and in "temps".
    {"minimal.dcm", "ADWINGOLD II", 5, 4, 3, false, "header_v5.txt"},
    {"minimal.dcm", "ADWINGOLD", 3, 4, 3, false, "header_none.txt"},
    // The serial peripherals, each device once, on the system of the Pro family's forms.
    {"serial_tablet.dcm", "ADWINPRO", 4, 1, 1, false, "serial_tablet.txt"},
    {"serial_polhemus.dcm", "ADWINPRO", 4, 1, 1, false, "serial_polhemus.txt"},
    {"serial_bird_coda.dcm", "ADWINPRO", 4, 1, 1, false, "serial_bird_coda.txt"},
    {"serial_can.dcm", "ADWINPRO", 5, 1, 1, false, "serial_can.txt"},
};

std::string GoldenPath(const std::string& name) { return test::DataFile("codegen/" + name); }

std::string WithCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// CR LF line ends made LF, as the checked-in files have them.
std::string WithLf(const std::string& crlf) {
    std::string lf;
    for (size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) lf += crlf[i];
    return lf;
}

TLines SplitLf(const std::string& text) {
    TLines lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The first differing line tells more than two pages of dumped text.
void ExpectSameLines(const std::string& expected, const std::string& actual, const std::string& golden) {
    const TLines e = SplitLf(expected), a = SplitLf(actual);
    for (size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        const std::string el = i < e.size() ? e[i] : "<fin du fichier>";
        const std::string al = i < a.size() ? a[i] : "<fin du fichier>";
        if (el != al) {
            ADD_FAILURE() << golden << ", ligne " << i + 1 << "\n  attendu : [" << el << "]\n  obtenu  : [" << al
                          << "]";
            return;
        }
    }
}

class GoldenTest : public test::CodegenTest, public ::testing::WithParamInterface<TGoldenCase> {
protected:
    // Generates the case's program and returns the written bytes.
    std::string Generate(const TGoldenCase& c) {
        doc_.LoadFromFile(GoldenPath(c.Document));
        TXMLROOTType root = doc_.Root();
        if (c.Expand)
            ExpandAll(root, root.BuildChannelInfo(c.NbProcess, c.NumProcess),
                      TExpansionContext{GoldenPath("templates/"), c.System});
        TGenerationSettings s = Settings(c.System, c.Version);
        s.NbProcess = c.NbProcess;
        s.NumProcess = c.NumProcess;
        return ReadFileBytes(GenerateTrialTypeProgram(root, 0, s, nullptr));
    }
};

TEST_P(GoldenTest, ProgramMatchesTheCheckedInText) {
    const TGoldenCase& c = GetParam();
    const std::string bytes = Generate(c);

    const std::string lf = WithLf(Cp1252ToUtf8(bytes));

    const char* update = std::getenv("PEXARO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        WriteFileAtomic(GoldenPath(c.Golden), lf);
        GTEST_SKIP() << "réécrit : " << c.Golden;
    }
    ASSERT_TRUE(FileExists(GoldenPath(c.Golden))) << c.Golden;
    const std::string expected = ReadFileBytes(GoldenPath(c.Golden));
    ExpectSameLines(expected, lf, c.Golden);

    // The raw file: every line, the last included, ends with CR LF, and the text
    // is in Windows-1252, not in UTF-8.
    EXPECT_EQ(bytes, Utf8ToCp1252(WithCrLf(expected)));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF seul à l'octet " << i;
        }
    }

    // Nothing of a run is kept for the next: the same document gives the same bytes.
    EXPECT_EQ(Generate(c), bytes);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<TGoldenCase>& param) {
                             std::string name = param.param.Golden;
                             return name.substr(0, name.find('.'));
                         });

using GoldenDocumentTest = test::CodegenTest;

// The checked-in minimal document is what a new document with a new trial type is.
TEST_F(GoldenDocumentTest, NewDocumentWithNewTrialTypeGivesTheMinimalProgram) {
    doc_.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/resources/Prototype.dcm");
    TXMLROOTType root = doc_.Root();
    AppendNewTrialType(root.ST());
    const std::string path = GenerateTrialTypeProgram(root, 0, Settings("ADWINPRO", 4), nullptr);
    EXPECT_EQ(ReadFileBytes(path), Utf8ToCp1252(WithCrLf(ReadFileBytes(GoldenPath("minimal.txt")))));
}

std::vector<std::string> Names(TXMLListeCanauxEnregVisuTypeList list) {
    std::vector<std::string> names;
    for (TXMLListeCanauxEnregVisuType e : list) names.push_back(e.NOMCANAL());
    return names;
}

// The shipped functions with their own templates, expanded for another process
// slot than the one generated: the generation first brings the code that depends
// on the channel table up to date (stimulus, transfers, ICE link, analog
// readings), which changes the document, then writes the checked-in program. A
// second generation finds the code current and changes nothing.
TEST_F(GoldenDocumentTest, ShippedFunctionsAreBroughtUpToDateFirst) {
    const std::string templates = ShippedTemplates();
    doc_.LoadFromFile(GoldenPath("shipped.dcm"));
    TXMLROOTType root = doc_.Root();
    ExpandAll(root, root.BuildChannelInfo(2, 2), TExpansionContext{templates, "ADWINPRO II"});
    // A recorded channel that no transfer sends: it goes when a transfer's code
    // changes, and only then.
    TXMLSTType st = root.ST().Items(0);
    st.LISTECANAUXENREG().Add().SetNOMCANAL("Position");
    doc_.SetModified(false);
    TGenerationSettings s = Settings("ADWINPRO II", 5);
    s.TemplateDir = templates;

    const std::string bytes = ReadFileBytes(GenerateTrialTypeProgram(root, 0, s, nullptr));
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(Names(st.LISTECANAUXENREG()), (TLines{"Force", "tab"}));
    const char* update = std::getenv("PEXARO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        WriteFileAtomic(GoldenPath("shipped.txt"), WithLf(Cp1252ToUtf8(bytes)));
        GTEST_SKIP() << "réécrit : shipped.txt";
    }
    const std::string expected = ReadFileBytes(GoldenPath("shipped.txt"));
    ExpectSameLines(expected, WithLf(Cp1252ToUtf8(bytes)), "shipped.txt");
    EXPECT_EQ(bytes, Utf8ToCp1252(WithCrLf(expected)));

    st.LISTECANAUXENREG().Add().SetNOMCANAL("Position");
    doc_.SetModified(false);
    EXPECT_EQ(ReadFileBytes(GenerateTrialTypeProgram(root, 0, s, nullptr)), bytes);
    EXPECT_FALSE(doc_.Modified());
    EXPECT_EQ(Names(st.LISTECANAUXENREG()), (TLines{"Force", "tab", "Position"}));

    // The same lines, each with the block and instance it comes from.
    std::vector<TLineOrigin> origins;
    const TLines lines = GenerateProgramLines(root, 0, s, nullptr, &origins);
    ASSERT_EQ(origins.size(), lines.size());
    std::string joined;
    for (const std::string& line : lines) joined += line + "\r\n";
    EXPECT_EQ(Utf8ToCp1252(joined), bytes);
    const int at = test::Find(lines, "      Force_TAB =Force");
    ASSERT_GE(at, 0);
    const TLineOrigin& o = origins[static_cast<size_t>(at)];
    EXPECT_STREQ(o.Block.attribute("NOM").value(), "Boucle");
    EXPECT_STREQ(o.Function.attribute("TITRE").value(), "Enregistrement");
}

// Bytes that do not exist in UTF-8 text prove the code page: the version-4 header
// holds "ß" and "ä", a single byte each.
TEST_F(GoldenDocumentTest, AccentedLettersAreSingleWindows1252Bytes) {
    doc_.LoadFromFile(GoldenPath("minimal.dcm"));
    const std::string bytes = ReadFileBytes(GenerateTrialTypeProgram(doc_.Root(), 0, Settings("ADWINPRO", 4), nullptr));
    EXPECT_NE(bytes.find("*\t Proze\xDFnummer = 1\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("*\t Priorit\xE4t = 0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pexaro
