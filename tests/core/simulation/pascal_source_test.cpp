// The simulation source of a trial type. The demo's trial type with a stimulus is
// compared byte for byte with tests/data/simulation/Perturbation.PAS (Windows-1252,
// CR LF, and the lone CR and LF its block texts hold). After a deliberate change,
// rewrite it with
//     PEXARO_UPDATE_GOLDEN=1 test_core_simulation --gtest_filter='SimulationSource.Golden*'
// and review every changed line before committing it.

#include <cstdlib>

#include "core/base/files.h"
#include "core/model/channel_info.h"
#include "simulation_fixture.h"

namespace pexaro {
namespace {

using test::TLines;

// The shared fixture supplies Source, Load and the settings that these checks use.
class SimulationSource : public test::SimulationTest {};

TEST_F(SimulationSource, GoldenDemoTrialTypeWithStimulus) {
    TXMLDocument demo;
    demo.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    TGenerationSettings s = Settings();  // application directory /opt/pexaro/
    s.TemplateDir = ShippedTemplates();
    // Trial type index 1 is written as ST2.PAS, named by its number.
    const std::string written = GenerateSimulationSource(demo.Root(), 1, s);
    EXPECT_EQ(written, Dir() + "BinSources/ST2.PAS");
    // Its code written again as it was stored: nothing for the user to save.
    EXPECT_FALSE(demo.Modified());
    const std::string golden = test::DataFile("simulation/Perturbation.PAS");
    // Rewriting the golden file before the comparison makes an updating run pass; the file's diff
    // then shows what changed.
    if (std::getenv("PEXARO_UPDATE_GOLDEN")) WriteFileAtomic(golden, ReadFileBytes(written));
    EXPECT_EQ(ReadFileBytes(written), ReadFileBytes(golden));
}

TEST_F(SimulationSource, WithoutStimulusNoExitProcedure) {
    // A trial type with no stimulus instance.
    const TLines src = Source(test::Document(test::San("Sortie", 1) + test::SimTrialType("A", "")));
    EXPECT_EQ(src[0], "Library ST1;");
    EXPECT_EQ(src[2], "USES MATH, SysUtils, pexaLib;");
    // Without a stimulus there is no LibraryProc to free anything, and DLLProc is never set.
    EXPECT_EQ(test::Find(src, "PROCEDURE LibraryProc(Reason : integer);"), -1);
    EXPECT_EQ(test::Find(src, "  DLLProc := @LibraryProc;"), -1);
    // The eight final lines close FINISH by stopping the loop and then export the three entry
    // points.
    EXPECT_EQ(TLines(src.end() - 8, src.end()), (TLines{" ", "REALTIME_LOOP_STATE := RLS_STOPPED;", " ", "END;", " ",
                                                        "EXPORTS INIT,EVENT,FINISH;", "BEGIN", "END."}));
}

TEST_F(SimulationSource, StimulusInstallsTheExitProcedure) {
    // GENRE "S" marks a stimulus; the apostrophe in its file name tests Pascal quoting.
    const std::string stim = "<FONCTION DUREE=\"0\" FICHIER=\"d'été.dat\" GENRE=\"S\" TITRE=\"T\"><SORTIE NOM=\"Sortie\"/>"
                             "<ADBASIC/><PASCAL/></FONCTION>";
    TGenerationSettings s = SimSettings(ShippedTemplates());
    // An apostrophe in the application directory, to check quoting in the USES clause.
    s.AppDir = "/opt/l'app/";
    const TLines src = [&] {
        TLines lines;
        for (const std::string& e : SimulationSourceLines(Load(test::Document(test::San("Sortie", 1) +
                                                                               test::SimTrialType("A", stim))),
                                                          0, s))
            lines.push_back(e);
        return lines;
    }();
    // Pascal doubles an apostrophe inside a quoted string, as in l''app.
    EXPECT_EQ(src[2], "USES MATH, SysUtils, pexaLib, StimuliClass in '/opt/l''app/StimuliClass.pas';");
    // LibraryProc frees the stimulus's values and the stimulus itself when Reason is 0, each time
    // only if it is not nil.
    EXPECT_NE(test::FindSequence(src, {" ", "PROCEDURE LibraryProc(Reason : integer);", "BEGIN", "  IF Reason = 0 THEN",
                                       "  BEGIN", "    IF Stim_21 <> nil THEN Stim_21.FreeValues;",
                                       "    IF Stim_21 <> nil THEN Stim_21.Free;", "  END;", "END;", " "}),
              -1);
    // The last entry is one string that carries its own CR LF breaks and a lone LF before END.
    EXPECT_EQ(src.back(), "END;\r\n \r\nEXPORTS INIT,EVENT,FINISH;\r\nBEGIN\r\n  DLLProc := @LibraryProc;\nEND.");
    // The stimulus is created from its file name, quoted the same way.
    EXPECT_NE(test::Find(src, "Stim_21 := TStimuli.Create('d''été.dat');"), -1);
}

// Both digital inputs share a single acquisition counter.
TEST_F(SimulationSource, DigitalInputsShareTheFirstOnesCounter) {
    // FEG 1000 Hz, digital channels at 250 Hz: a step of 4.
    const TLines src = Source(test::Document(test::Enum("B1", 1) + test::Enum("B2", 2) + test::SimTrialType("A", ""),
                                             "-10-10V", "SE", 1000, 250));
    // One test on acquisition_ENUM reads both digital channels, and the counter advances by 1000 /
    // 250 = 4.
    EXPECT_NE(test::FindSequence(src, {"IF (index=acquisition_ENUM) THEN BEGIN", "   B1 := Round(TAB_DATA[1]);",
                                       "   B2 := Round(TAB_DATA[2]);", "   acquisition_ENUM := acquisition_ENUM +4;",
                                       "END;", ""}),
              -1);
    // The shared counter is declared only once.
    EXPECT_EQ(test::Count(src, "     Acquisition_ENUM : INTEGER;"), 1);
}

// V is a three-element internal array at 100 Hz.
TEST_F(SimulationSource, InternalArrayCopiedElementByElement) {
    const TLines src =
        Source(test::Document(test::Canint("V", "PUR", "100", 3) + test::SimTrialType("A", "")));
    EXPECT_NE(test::Find(src, "     V : array[1..3] OF DOUBLE;"), -1);
    // From the data index of V[1]: the array's own row holds the index before it.
    EXPECT_NE(test::FindSequence(src, {"IF (nouveau_V = 1) THEN BEGIN", "   TAB_DATA[2] := V[1];",
                                       "   TAB_DATA[3] := V[2];", "   TAB_DATA[4] := V[3];", "END;", ""}),
              -1);
    // The step is 10, the FEG of 1000 divided by V's 100 Hz.
    EXPECT_NE(test::Find(src, "   acquisition_V := acquisition_V+10;"), -1);
}

// Parameter number 5 after one analog input.
TEST_F(SimulationSource, ParameterReadOnceAtItsDataIndex) {
    const TLines src = Source(test::Document(test::Ean("E", 1) + test::Canint("Seuil", "PARAMETRE", "5") +
                                             test::SimTrialType("A", "")));
    EXPECT_NE(test::Find(src, "     Seuil : DOUBLE;"), -1);
    // The data index (after the analog input), not the parameter number 5.
    EXPECT_NE(test::Find(src, "Seuil := TAB_PARAM[2];"), -1);
    // A parameter gets no "nouveau_" test because it is read once.
    EXPECT_EQ(test::Find(src, "IF (nouveau_Seuil = 1) THEN BEGIN"), -1);
}

// The two VAR lines differ only in case.
TEST_F(SimulationSource, VariableLineDeclaredOnceWhateverItsCase) {
    const TLines src = Source(test::Document(test::SimTrialType(
        "A", test::PascalInstance("VAR", {"     Compte : INTEGER;"}) + test::PascalInstance("VAR", {"     COMPTE : integer;"}))));
    // Exactly one of the two spellings survives.
    EXPECT_EQ(test::Count(src, "     Compte : INTEGER;") + test::Count(src, "     COMPTE : integer;"), 1);
}

// Two empty CODE instances come first, so the Constante instance is the third child.
TEST_F(SimulationSource, InstanceNumberFromThePositionsOfAllChildNodes) {
    // Third child of the second top-level block: 3 + 10 x 2.
    const std::string constant = "<FONCTION DUREE=\"0\" FICHIER=\"Constante\" GENRE=\"A\" TITRE=\"T\">"
                                 "<SORTIE NOM=\"S\"/><PARAM NOM=\"1.5\"/><ADBASIC/><PASCAL/></FONCTION>";
    const TLines src = Source(test::Document(test::San("S", 1) +
                                             test::SimTrialType("A", test::PascalInstance("CODE", {}) +
                                                                         test::PascalInstance("CODE", {}) + constant)),
                              ShippedTemplates());
    EXPECT_NE(test::Find(src, "Ecrire_23(S, 1.5);"), -1);
}

// The escaped &gt; in the XML must appear as a plain > in the generated Pascal.
TEST_F(SimulationSource, BlockCodeIndentedByDepth) {
    const std::string inner = test::PascalInstance("CODE", {"x := 1;"});
    const std::string ifBlock = "<BLOC NOM=\"Si\" ADBASICCODE1=\"\" ADBASICCODE2=\"\" DELPHICODE1=\"IF (x&gt;1) THEN BEGIN\" "
                                "DELPHICODE2=\"END;\" GENRE=\"IF\" PARAM1=\"x\" PARAM2=\"&gt;\" PARAM3=\"1\">" +
                                inner + "</BLOC>";
    const TLines src = Source(test::Document(test::SimTrialType("A", "", "", "", test::Block("NORMAL", "", "", ifBlock))));
    // Each depth adds three spaces: the IF sits at depth 1, and its inner code is indented six.
    EXPECT_NE(test::FindSequence(src, {"   IF (x>1) THEN BEGIN", "      x := 1;", "   END;"}), -1);
}

// The second and third texts are the Debut and Fin instances.
TEST_F(SimulationSource, DebutAndFinInstancesRunInInitAndFinish) {
    const TLines src = Source(test::Document(test::SimTrialType("A", "", test::PascalInstance("CODE", {"a := 1;"}),
                                                                test::PascalInstance("CODE", {"b := 2;"}))));
    const int init = test::Find(src, "PROCEDURE INIT(VAR Index:integer;");
    const int event = test::Find(src, "PROCEDURE EVENT(VAR Index:integer;");
    const int finish = test::Find(src, "PROCEDURE FINISH(VAR Index:integer;");
    const int a = test::Find(src, "a := 1;"), b = test::Find(src, "b := 2;");
    // Debut code must land inside INIT, before EVENT starts.
    EXPECT_TRUE(init < a && a < event) << a;
    // Fin code must land inside FINISH, before the loop is stopped.
    EXPECT_TRUE(finish < b && b < test::Find(src, "REALTIME_LOOP_STATE := RLS_STOPPED;")) << b;
}

// A serial port's code comes from its device's templates, through an instance that
// the document does not keep.
TEST_F(SimulationSource, SerialPortCodeFromItsDeviceTemplates) {
    const std::string templates = Dir() + "Inf/";
    ForceDirectories(templates);
    // The device template holds VAR, LOWINIT and CODE sections; the XX_..._XX placeholders are
    // filled from the port and its instance.
    WriteFileAtomic(templates + "polhemus.pnf",
                    "[CONFIG]\nVAR=1\nLOWINIT=1\nCODE=1\n[VAR]\nVAR1=%     Port_XX_PARAM1_XX : INTEGER;\n"
                    "[LOWINIT]\nLI1=Port_XX_PARAM1_XX := XX_PARAM2_XX;\n"
                    "[CODE]\nC1=XX_SORTIE1_XX := TAB_DATA[XX_PARAM3_XX]; { XX_NUMFCT1_XX }\n");
    const std::string port = "<PSERIE TAILLETAMPON=\"1000\" NOM=\"PS1\" NUMERO=\"1\" SYSTEME=\"Polhemus\" "
                             "BAUDRATE=\"9600\" FLUX=\"Aucun\" FREQUENCE=\"100\" MODE=\"ASCII\" NBBITDATA=\"8\" "
                             "NBBITSTOP=\"1\" NBCAPTEURS=\"1\" PARITE=\"Aucune\"/>";
    const TLines src = Source(test::Document(port + test::SimTrialType("A", "")), templates);
    const TInfoCanaux info = doc_.Root().BuildChannelInfo(1, 1);
    ASSERT_GT(info.Count(), 0);
    EXPECT_NE(test::Find(src, "     Port_1 : INTEGER;"), -1);
    // Round(FEG / the port's frequency).
    const int init = test::Find(src, "Port_1 := 10;");
    EXPECT_TRUE(init > test::Find(src, "FEG := 1000;") && init < test::Find(src, "REALTIME_LOOP_STATE := RLS_EVENT;"));
    // The port's first channel takes its name and data index from the channel info; 21 is the
    // instance number.
    EXPECT_NE(test::Find(src, info.Name[0] + " := TAB_DATA[" + info.Index[0] + "]; { 21 }"), -1);
    // The temporary instance used for the port was removed from the trial type's block.
    EXPECT_TRUE(doc_.Root().ST().Items(0).BLOC().Items(1).FONCTION().Empty());
    EXPECT_FALSE(doc_.Modified());  // the port's passing instance left no change behind
}

// The source, output and library paths all share the ST<n> spelling under BinSources.
TEST_F(SimulationSource, FileNamesShareOneSpelling) {
    const TGenerationSettings s = SimSettings();
    EXPECT_EQ(SimulationSourcePath(s, 3), Dir() + "BinSources/ST3.PAS");
    EXPECT_EQ(SimulationOutputPath(s, 3), Dir() + "BinSources/ST3.out");
    EXPECT_EQ(SimulationLibraryPath(s, 3), Dir() + "BinSources/ST3.so");
    // The build command quotes the source path and redirects the compiler's output to a quoted
    // path.
    EXPECT_NE(SimulationBuildCommand(s, 3).find("ST3.PAS' > '"), std::string::npos);
}

}  // namespace
}  // namespace pexaro
