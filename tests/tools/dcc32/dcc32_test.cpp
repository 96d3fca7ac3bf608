// The DCC32 stand-in: the Delphi build command translated for Free Pascal, and the
// program's answers when it cannot build.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "tools/dcc32/dcc32_command.h"

namespace pexaro::dcc32 {
namespace {

using TArgs = std::vector<std::string>;

// Each case goes through ParseDccCommand, then FpcArguments, and the whole resulting list is
// compared in order. The cases show the rules: -Mdelphi first, -D becomes -d, -U becomes one -Fu
// per non-empty directory, and -E becomes -FE with a trailing slash. -o is then built from that
// directory and the source's base name, so "-E/exp/BinSources" with ST2.PAS gives
// -FE/exp/BinSources/ and -o/exp/BinSources/ST2.so.
TEST(Dcc32Command, TranslatesTheBuildCommand) {
    struct TCase {
        TArgs Dcc;
        TArgs Fpc;
    } cases[] = {
        // The workstation's command.
        {{"-DSIMUL", "-B", "-U/app/libs", "-E/exp/BinSources", "/exp/BinSources/ST2.PAS"},
         {"-Mdelphi", "-dSIMUL", "-B", "-Fu/app/libs", "-FE/exp/BinSources/", "-o/exp/BinSources/ST2.so",
          "/exp/BinSources/ST2.PAS"}},
        // Several unit directories; switches in small letters; no output directory:
        // the library goes beside its source.
        {{"-usrc;;/b", "/x/y/Lib.pas"}, {"-Mdelphi", "-Fusrc", "-Fu/b", "-FE/x/y/", "-o/x/y/Lib.so", "/x/y/Lib.pas"}},
        // Words a shell would run stay plain words.
        {{"-E/d/$(rm -rf x)/", "/d/l'été.PAS"},
         {"-Mdelphi", "-FE/d/$(rm -rf x)/", "-o/d/$(rm -rf x)/l'été.so", "/d/l'été.PAS"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(FpcArguments(ParseDccCommand(c.Dcc)), c.Fpc);
}

// A switch with extra letters (-Bx) or with its value missing (-E alone) counts as unknown rather
// than half-accepted. A second source file is named together with the first, in order.
TEST(Dcc32Command, RefusesWhatItDoesNotKnow) {
    struct TCase {
        TArgs Dcc;
        const char* Message;
    } cases[] = {
        {{}, "Aucun fichier source à compiler."},
        {{"-B"}, "Aucun fichier source à compiler."},
        {{"-Q", "a.pas"}, "Option inconnue : \"-Q\"."},
        {{"-Bx", "a.pas"}, "Option inconnue : \"-Bx\"."},
        {{"-E", "a.pas"}, "Option inconnue : \"-E\"."},
        {{"a.pas", "b.pas"}, "Un seul fichier source est attendu : \"a.pas\" puis \"b.pas\"."},
    };
    for (const TCase& c : cases) {
        try {
            ParseDccCommand(c.Dcc);
            // Reached only when parsing returns instead of throwing; the expected message
            // identifies the failing case.
            ADD_FAILURE() << c.Message;
        } catch (const EPexaro& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

// Environment is set as PEXARO_FPC for one run only, and Output is a prefix the program's output
// must start with.
struct TProgramCase {
    const char* Environment;  // PEXARO_FPC, or null
    TArgs Arguments;
    int Status;
    const char* Output;
};

TEST(Dcc32Program, AnswersWhenItCannotBuild) {
    // The process id keeps concurrent test runs apart, and the trailing slash lets paths be joined
    // by plain concatenation.
    const std::string dir = (std::filesystem::temp_directory_path() / ("pexaro-dcc32-" + std::to_string(::getpid()))).string() + "/";
    // A directory name holding a double quote, used as the output directory in the third case.
    ForceDirectories(dir + "dit \"x\"");
    WriteFileAtomic(dir + "L.PAS", "Library L;\r\nBEGIN\r\nEND.\r\n");
    const TProgramCase cases[] = {
        {"/chemin/absent/fpc", {dir + "L.PAS"}, 127,
         "Impossible de trouver le compilateur Free Pascal \"fpc\" : installez le paquet fp-compiler.\n"},
        {nullptr, {"-Z", dir + "L.PAS"}, 2, "Erreur : Option inconnue : \"-Z\".\n"},
        {nullptr, {"-E" + dir + "dit \"x\"", dir + "L.PAS"}, 1,
         "Erreur : Free Pascal ne sait pas construire dans un chemin contenant un guillemet (\") : "},
    };
    for (const TProgramCase& c : cases) {
        // A PEXARO_FPC path where no file exists makes the program report a missing compiler with
        // status 127.
        if (c.Environment) ::setenv("PEXARO_FPC", c.Environment, 1);
        TChildProcess p = TChildProcess::Start(TProgramRun{std::string(PEXARO_APP_DIR) + "DCC32", c.Arguments, dir, true}, true);
        p.Wait();
        ::unsetenv("PEXARO_FPC");
        EXPECT_EQ(p.ExitStatus(), c.Status) << p.Output();
        // rfind(text, 0) == 0 holds only when the output starts with the text. The third message
        // is matched only up to its colon because the quoted path follows.
        EXPECT_EQ(p.Output().rfind(c.Output, 0), 0u) << p.Output();
    }
    // With the compiler: the library under its own name, where the .dll would be.
    ForceDirectories(dir + "out");
    // Only this run needs Free Pascal installed. The output directory is given without a trailing
    // slash, and the library must still land inside it.
    TChildProcess p = TChildProcess::Start(
        TProgramRun{std::string(PEXARO_APP_DIR) + "DCC32", {"-B", "-E" + dir + "out", dir + "L.PAS"}, dir, true}, true);
    p.Wait();
    EXPECT_EQ(p.ExitStatus(), 0) << p.Output();
    EXPECT_TRUE(FileExists(dir + "out/L.so"));
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing at the end of the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace pexaro::dcc32
