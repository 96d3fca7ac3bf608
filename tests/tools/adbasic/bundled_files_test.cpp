// The bundled declaration files are read once per process: one changed since,
// added or removed is seen at the next compilation, and so are the names they
// declare when a message says where an unknown routine comes from.

#include <filesystem>
#include <fstream>

#include "adbasic_fixture.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TLines;

class BundledFilesTest : public test::AdbasicTest {
protected:
    // The first message, or "" when the program compiles.
    std::string FirstMessage(const std::string& source, const std::string& incDir) {
        adbasic::TCompileRequest request;
        request.Source = source;
        request.Target = test::Target(adbasic::TSystem::ProII);
        request.Process = 1;
        const adbasic::TCompilation r = adbasic::CompileSource(request, incDir);
        return r.Diagnostics.empty() ? std::string() : r.Diagnostics.front().Message;
    }
    // Written in place, as an editor does: the same file, another size.
    static void Overwrite(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(BundledFilesTest, ChangedFilesAreReadAgain) {
    const std::string inc = Dir() + "Inc/";
    fs::copy(PEXARO_ADBASIC_INC_DIR, inc, fs::copy_options::recursive);
    const struct {
        const char* What;
        const char* File;  // in inc; its text while the program is compiled again
        const char* Text;
        TLines Program;
        const char* Before;  // the first message, "" for none
        const char* After;
    } cases[] = {
        {"an included file", "Math.inc", "DECLARE FUNCTION SQRT(x, y) AS FLOAT\r\n",
         {"#INCLUDE Math.inc", "DIM f AS FLOAT", "EVENT:", "f = SQRT(f)"},
         "",
         "Nombre d'arguments incorrect pour SQRT : 2 attendu(s), 1 donné(s)"},
        {"a file read without #INCLUDE", "Builtin.inc", "DECLARE VARIABLE PROCESSDELAY AS LONG\r\n",
         {"DIM a AS LONG", "EVENT:", "a = ROUND(2.5)"},
         "",
         "Sous-programme ou fonction inconnu : ROUND"},
        {"a file added", "ProII/Extra.inc", "DECLARE SUB NOUVELLE(x)\n",
         {"EVENT:", "Nouvelle(1)"},
         "Sous-programme ou fonction inconnu : Nouvelle",
         "Fonction inconnue : Nouvelle (déclarée dans Extra.inc, qui n'est pas inclus)"},
        {"a file changed without being included", "ProII/ADwinPro2.inc", "DECLARE SUB P2_AUTRE(x)\n",
         {"EVENT:", "P2_Autre(1)"},
         "Sous-programme ou fonction inconnu : P2_Autre",
         "Fonction inconnue : P2_Autre (déclarée dans ADwinPro2.inc, qui n'est pas inclus)"},
    };
    for (const auto& c : cases) {
        const std::string file = inc + c.File;
        const bool existed = FileExists(file);
        const std::string original = existed ? ReadFileBytes(file) : std::string();
        const std::string source = Source("P.BAS", c.Program);
        EXPECT_EQ(FirstMessage(source, inc), c.Before) << c.What;
        Overwrite(file, c.Text);
        EXPECT_EQ(FirstMessage(source, inc), c.After) << c.What;
        if (existed)
            Overwrite(file, original);
        else
            ASSERT_TRUE(DeleteFileIfExists(file));
        EXPECT_EQ(FirstMessage(source, inc), c.Before) << c.What << " (rétabli)";
    }
}

}  // namespace
}  // namespace pexaro
