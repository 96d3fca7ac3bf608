// The command line the workstation writes, and what the compiler refuses in it.

#include <gtest/gtest.h>

#include "tools/adbasic/command_line.h"

namespace pexaro::adbasic {
namespace {

// Each accepted line must parse to the source and target shown. Switches may come in any order and
// any case. The source loses its quotes.
TEST(CommandLineTest, AcceptedLines) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Source;
        TSystem System;
        TProcessor Processor;
        int Process;
    };
    const TCase cases[] = {
        {{"/M", "/x/ST1.BAS", "/SP", "/P9", "/PN1"}, "/x/ST1.BAS", TSystem::Pro, TProcessor::T9, 1},
        {{"/M", "/x/ST1.BAS", "/SG", "/P9", "/PN3"}, "/x/ST1.BAS", TSystem::Gold, TProcessor::T9, 3},
        {{"/M", "/x/ST1.BAS", "/SGII", "/P11", "/PN9"}, "/x/ST1.BAS", TSystem::GoldII, TProcessor::T11, 9},
        {{"/M", "/x/ST1.BAS", "/SPII", "/P11", "/PN10"}, "/x/ST1.BAS", TSystem::ProII, TProcessor::T11, 10},
        // Case does not matter, nor the order of the switches.
        {{"/pn2", "/p11", "/spii", "/m", "/x/a.bas"}, "/x/a.bas", TSystem::ProII, TProcessor::T11, 2},
        // A quoted path with blanks, whole or split by a caller that ignored the quotes.
        {{"/M", "\"/mes manips/ST 1.BAS\"", "/SP", "/P9", "/PN1"}, "/mes manips/ST 1.BAS", TSystem::Pro,
         TProcessor::T9, 1},
        {{"/M", "\"/mes", "manips/ST", "1.BAS\"", "/SP", "/P9", "/PN1"}, "/mes manips/ST 1.BAS", TSystem::Pro,
         TProcessor::T9, 1},
    };
    for (const TCase& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Arguments);
        // ASSERT stops at the first line that is refused and shows its error.
        ASSERT_TRUE(line.Ok) << line.Error;
        EXPECT_EQ(line.Request.Source, c.Source);
        EXPECT_EQ(line.Request.Target.System, c.System);
        EXPECT_EQ(line.Request.Target.Processor, c.Processor);
        EXPECT_EQ(line.Request.Process, c.Process);
    }
}

// HasSource is true whenever /M is followed by a path, even when a later switch is refused. It is
// false when /M is missing or is the last argument.
TEST(CommandLineTest, RefusedLines) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Error;
        bool HasSource;
    };
    // /PN takes digits alone in 1..10: "/PN11", "/PN1x" and a blank inside the argument are
    // refused, with the argument quoted whole in the message.
    const TCase cases[] = {
        {{"/M", "a.BAS", "/SX", "/P9", "/PN1"}, "Option inconnue : /SX", true},
        {{"/M", "a.BAS", "/SP", "/P10", "/PN1"}, "Option inconnue : /P10", true},
        {{"/M", "a.BAS", "/SP", "/P9", "/PN"}, "Numéro de process incorrect (1 à 10) : /PN", true},
        {{"/M", "a.BAS", "/SP", "/P9", "/PN11"}, "Numéro de process incorrect (1 à 10) : /PN11", true},
        {{"/M", "a.BAS", "/SP", "/P9", "/PN1x"}, "Numéro de process incorrect (1 à 10) : /PN1x", true},
        {{"/M", "a.BAS", "/SP", "/P9", "/PN 1"}, "Numéro de process incorrect (1 à 10) : /PN 1", true},
        {{"/M", "a.BAS", "/SP", "/P9"}, "Numéro de process absent (/PN1 à /PN10)", true},
        {{"/M", "a.BAS", "/P9", "/PN1"}, "Système absent (/SG, /SGII, /SP ou /SPII)", true},
        {{"/M", "a.BAS", "/SP", "/PN1"}, "Processeur absent (/P9 ou /P11)", true},
        {{"/M", "a.BAS", "/SP", "/SG", "/P9", "/PN1"}, "Système indiqué deux fois", true},
        {{"/M", "a.BAS", "/SG", "/P11", "/PN1"}, "Le processeur T11 n'existe pas sur ADwin-Gold", true},
        {{"/M", "a.BAS", "/SPII", "/P9", "/PN1"}, "Le processeur T9 n'existe pas sur ADwin-Pro II", true},
        {{"/M", "a.BAS", "b.BAS", "/SP", "/P9", "/PN1"}, "Argument inattendu : b.BAS", true},
        {{"/SP", "/P9", "/PN1"}, "Fichier source absent (/M \"fichier.BAS\")", false},
        {{"/SP", "/P9", "/PN1", "/M"}, "Fichier source absent après /M", false},
        {{}, "Fichier source absent (/M \"fichier.BAS\")", false},
    };
    for (const TCase& c : cases) {
        const TCommandLine line = ParseCommandLine(c.Arguments);
        // EXPECT rather than ASSERT, so every refused line is checked in one run.
        EXPECT_FALSE(line.Ok);
        EXPECT_EQ(line.Error, c.Error);
        EXPECT_EQ(line.HasSource, c.HasSource) << c.Error;
    }
}

// Quotes group blanks and are removed, and an empty pair "" still yields an empty argument. Tabs
// and runs of blanks separate arguments, and blanks at either end add none.
TEST(CommandLineTest, SplitHonoursQuotes) {
    EXPECT_EQ(SplitCommandLine("ADbasic /M \"/a b/ST1.BAS\" /SP /P9 /PN1"),
              (std::vector<std::string>{"ADbasic", "/M", "/a b/ST1.BAS", "/SP", "/P9", "/PN1"}));
    EXPECT_EQ(SplitCommandLine("  a\t\"\"  b "), (std::vector<std::string>{"a", "", "b"}));
}

// The process file keeps the source's name minus its last extension. T9 adds "T9", T11 adds "TB",
// then one character for the process: 1 to 9 as the digit, 10 as "A". For example, ST1.BAS on T11
// as process 2 gives ST1.TB2.
TEST(CommandLineTest, ProcessAndErrorFileNames) {
    struct TCase {
        std::string Source;
        TProcessor Processor;
        int Process;
        std::string ProcessFile, ErrorFile;
    };
    const TCase cases[] = {
        {"/m/BinSources/ST1.BAS", TProcessor::T9, 1, "/m/BinSources/ST1.T91", "/m/BinSources/ST1.ERR"},
        {"/m/BinSources/ST1.BAS", TProcessor::T11, 2, "/m/BinSources/ST1.TB2", "/m/BinSources/ST1.ERR"},
        {"/m/BinSources/ST1.BAS", TProcessor::T11, 10, "/m/BinSources/ST1.TBA", "/m/BinSources/ST1.ERR"},
        // Only the last extension goes, and a dot in a directory is no extension.
        {"/m/v1.2/essai.final.bas", TProcessor::T9, 3, "/m/v1.2/essai.final.T93", "/m/v1.2/essai.final.ERR"},
        {"/m/v1.2/ST1", TProcessor::T9, 1, "/m/v1.2/ST1.T91", "/m/v1.2/ST1.ERR"},
    };
    for (const TCase& c : cases) {
        // The system is left at its default, since only processor and process shape the name.
        TCompileRequest r;
        r.Source = c.Source;
        r.Target.Processor = c.Processor;
        r.Process = c.Process;
        EXPECT_EQ(ProcessFilePath(r), c.ProcessFile);
        // The error file depends on the source path alone and always ends in .ERR.
        EXPECT_EQ(ErrorFilePath(c.Source), c.ErrorFile);
    }
}

}  // namespace
}  // namespace pexaro::adbasic
