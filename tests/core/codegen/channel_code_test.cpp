// The lines each channel kind adds to a program, checked on whole generated
// programs: a row gives a document and the consecutive lines it must contain, or
// texts no line may contain.

#include "codegen_fixture.h"

namespace pexaro {
namespace {

using test::Document;
using test::TLines;

const std::string kSt = test::TrialType("ST");

struct TChannelCase {
    const char* Name;
    std::string Doc;
    const char* System;
    std::vector<TLines> Present;  // each a run of consecutive lines
    TLines Absent;                // texts found in no line
};
// Failures name the row rather than dump its bytes.
void PrintTo(const TChannelCase& c, std::ostream* os) { *os << c.Name; }

// Shorthands: the channels of the rows and the fixed texts they expect.
const std::string kDigitalRem = "REM ******** Configuration Entrees/Sorties numeriques";
const std::string kInRem = "REM ******** Dynamique Entrees analogiques";
std::string Outputs(std::initializer_list<int> numbers) {
    std::string out;
    int k = 0;
    for (int n : numbers) out += test::Snum("S" + std::to_string(++k), n);
    return out;
}

const TChannelCase kChannelCases[] = {
    // The channel is read at events 0, 4, 8, ...: FEG 1000 over 250 Hz.
    {"AnalogInputReadAndStep", Document(test::Ean("X", 3, 250, 1) + kSt), "ADWINPRO",
     {{"", "Nouveau_X = 0", "IF (INDEX = Acquisition_X) THEN", "   X = Call_AnIn(3,1,-10,10,-10,10)",
       "   Acquisition_X = Acquisition_X + 4", "   Nouveau_X = 1", "ENDIF"},
      {"Acquisition_X = 0 '******** init acquisition X"}},
     {}},
    {"RealLimitsShortestForm",
     Document(test::Ean("X", 2, 1000, 8, "AMIN=\"-2.5\" AMAX=\"2.50\" UMIN=\"0.1\" UMAX=\"1e3\"") + kSt), "ADWINPRO",
     {{"   X = Call_AnIn(2,8,-2.5,2.5,0.1,1000)"}},
     {}},
    // Each input reads with its own ranges, even where its texts are those of
    // another input or of another of its ranges.
    {"RangesOfEachInput",
     Document(test::Ean("A", 1, 1000, 1, "AMIN=\"-10\" AMAX=\"10\" UMIN=\"-10\" UMAX=\"10\"") +
              test::Ean("B", 2, 1000, 2, "AMIN=\"-10\" AMAX=\"10\" UMIN=\"-50,5\" UMAX=\"50.5\"") +
              test::Ean("C", 3, 1000, 1, "AMIN=\"10\" AMAX=\"-10\" UMIN=\"10\" UMAX=\"-10\"") +
              test::Ean("D", 4, 1000, 1, "AMIN=\"-10.0\" AMAX=\"1e1\" UMIN=\"-0\" UMAX=\"-10\"") +
              test::Ean("A", 9, 1000, 3, "AMIN=\"-1\" AMAX=\"1\" UMIN=\"-1\" UMAX=\"1\"") + kSt),
     "ADWINPRO",
     {{"   A = Call_AnIn(1,1,-10,10,-10,10)"},
      {"   B = Call_AnIn(2,2,-10,10,-50.5,50.5)"},
      {"   C = Call_AnIn(3,1,10,-10,10,-10)"},
      {"   D = Call_AnIn(4,1,-10,10,0,-10)"},
      {"   A = Call_AnIn(9,3,-1,1,-1,1)"}},
     {}},
    {"Amplitude0To10", Document(test::Ean("X", 1) + kSt, "0-10V"), "ADWINPRO",
     {{kInRem, "#DEFINE Analog_In_Max 10.0", "#DEFINE Analog_In_Min 0.0", ""}},
     {}},
    {"Amplitude5", Document(test::Ean("X", 1) + kSt, "-5-5V"), "ADWINPRO",
     {{kInRem, "#DEFINE Analog_In_Max 5.0", "#DEFINE Analog_In_Min -5.0", ""}},
     {}},
    {"Amplitude10", Document(test::Ean("X", 1) + kSt, "-10-10V"), "ADWINPRO",
     {{kInRem, "#DEFINE Analog_In_Max 10.0", "#DEFINE Analog_In_Min -10.0", ""}},
     {}},
    {"AmplitudeUnknown", Document(test::Ean("X", 1) + kSt, "0-5V"), "ADWINPRO",
     {{kInRem, "", "REM ******** Entree analogique : X"}},
     {"Analog_In_M"}},
    {"SingleEndedOnPro", Document(test::Ean("X", 1) + kSt, "-10-10V", "SE"), "ADWINPRO",
     {{"INDEX = 0", "", "SE_DIFF(1,0) '******** Mode entrées analogiques", "Acquisition_X = 0 '******** init "
                                                                           "acquisition X"}},
     {}},
    {"DifferentialOnPro2", Document(test::Ean("X", 1) + kSt, "-10-10V", "DIFF"), "ADWINPRO II",
     {{"SE_DIFF(1,1)'******** Mode entrées analogiques"}},
     {}},
    {"DifferentialOnOldCards", Document(test::Ean("X", 1) + kSt, "-10-10V", "DIFF"), "ADWINPRO II Old Cards",
     {{"SE_DIFF(1,1)'******** Mode entrées analogiques"}},
     {}},
    {"NoModeOnGold", Document(test::Ean("X", 1) + kSt, "-10-10V", "SE"), "ADWINGOLD", {}, {"SE_DIFF"}},
    {"NoModeOnGold2", Document(test::Ean("X", 1) + kSt, "-10-10V", "DIFF"), "ADWINGOLD II", {}, {"SE_DIFF"}},
    {"AnalogOutput", Document(test::San("Y", 4, 250) + kSt), "ADWINPRO",
     {{"IF (INDEX = Generation_Y) THEN", "    Call_AnOut(4,Y)", "    Generation_Y = Generation_Y + 4", "ENDIF", ""},
      {"Generation_Y = 0 '******** init generation Y", ""},
      {"REM ******** Sortie analogique : Y", "DIM Y AS FLOAT", "DIM Generation_Y AS LONG", ""}},
     {}},
    // Outputs set their bits to output mode, in banks of 16 (or of 8 on ADWINPRO II).
    {"DigitalOutputs1And3OnPro", Document(Outputs({1, 3}) + kSt), "ADWINPRO",
     {{kDigitalRem, "DIGPROG1(1,5)", "DIGPROG2(1,0)", ""}},
     {}},
    {"DigitalOutputs1And20OnPro2", Document(Outputs({1, 20}) + kSt), "ADWINPRO II",
     {{kDigitalRem, "P2_DIGPROG(1,5)", ""}},
     {"DIGPROG1"}},
    {"DigitalOutputsEveryBankOnPro2", Document(Outputs({8, 9, 24, 25}) + kSt), "ADWINPRO II",
     {{"P2_DIGPROG(1,15)"}},
     {}},
    {"DigitalOutputsBankLimitsOnOldCards", Document(Outputs({16, 17, 32}) + kSt), "ADWINPRO II Old Cards",
     {{kDigitalRem, "DIGPROG1(1,32768)", "DIGPROG2(1,32769)", ""}},
     {}},
    {"DigitalInputsOnlyOnPro", Document(test::Enum("E", 1) + kSt), "ADWINPRO",
     {{kDigitalRem, "DIGPROG1(1,0)", "DIGPROG2(1,0)", ""}},
     {}},
    {"DigitalInputsOnlyOnPro2", Document(test::Enum("E", 1) + kSt), "ADWINPRO II",
     {{kDigitalRem, "P2_DIGPROG(1,0)", ""}},
     {}},
    {"DigitalOnGold", Document(Outputs({3}) + test::Enum("E", 1) + kSt), "ADWINGOLD",
     {{kDigitalRem, "CONF_DIO(1100b)", ""}},
     {"DIGPROG"}},
    {"NoDigitalChannel", Document(test::Ean("X", 1) + kSt), "ADWINPRO", {}, {"Configuration Entrees/Sorties"}},
    // One read block for all digital inputs, at the digital frequency (500 Hz here).
    {"DigitalInputs", Document(test::Enum("A", 1) + test::Enum("B", 7) + kSt), "ADWINPRO",
     {{"IF (INDEX = Acquisition_ENUM) THEN", "   A = Call_DigIn(1)", "   B = Call_DigIn(7)",
       "   Acquisition_ENUM = Acquisition_ENUM + 2", "ENDIF", ""},
      {"REM ******** Entrees numeriques", "DIM Acquisition_ENUM AS LONG", "DIM A AS LONG", "DIM B AS LONG", ""},
      {"Acquisition_ENUM = 0 '******** init acquisition ENUM", ""}},
     {}},
    {"DigitalOutputs", Document(Outputs({5}) + kSt), "ADWINPRO",
     {{"IF (INDEX = Generation_SNUM) THEN", "   Call_DigOut(5,S1)", "   Generation_SNUM = Generation_SNUM + 2", "ENDIF",
       ""},
      {"REM ******** Sorties numeriques", "DIM Generation_SNUM AS LONG", "DIM S1 AS LONG", ""},
      {"Generation_SNUM = 0 '******** init generation SNUM", ""}},
     {}},
    {"InternalScalarFloat", Document(test::Canint("X", "PUR", "100") + kSt), "ADWINPRO",
     {{"REM ******** Canal interne (scalaire) : X", "DIM X AS FLOAT", "DIM Acquisition_X AS LONG",
       "DIM Nouveau_X AS LONG"},
      {"", "Nouveau_X = 0", "IF (INDEX = Acquisition_X) THEN", "   Acquisition_X = Acquisition_X + 10",
       "   Nouveau_X = 1", "ENDIF"}},
     {"X = Call"}},
    {"InternalScalarInteger", Document(test::Canint("X", "PUR", "100", 1, "Entier") + kSt), "ADWINPRO",
     {{"DIM X AS LONG"}},
     {}},
    {"InternalArrayInteger", Document(test::Canint("X", "PUR", "100", 5, "Entier") + kSt), "ADWINPRO",
     {{"REM ******** Canal interne (tableau) : X", "DIM X[5] AS LONG"}},
     {}},
    {"InternalArrayFloat", Document(test::Canint("X", "PUR", "100", 3) + kSt), "ADWINPRO", {{"DIM X[3] AS FLOAT"}}, {}},
    {"Parameter", Document(test::Canint("X", "PARAMETRE", "3") + kSt), "ADWINPRO",
     {{"REM ******** Paramètre : X", "DIM X AS FLOAT"},
      {"X = TAB_PARAM[3] '******** init param X"},
      {"FINISH :", "", "TAB_PARAM[3] = X'******** maj param X"},
      {"REM ******** Tableau de parametres", "#DEFINE TAB_PARAM DATA_200", "DIM TAB_PARAM[3] AS FLOAT", ""}},
     {"Acquisition_X"}},
    {"IntegerParameter", Document(test::Canint("N", "PARAMETRE", "1", 1, "Entier") + kSt), "ADWINPRO",
     {{"DIM N AS LONG"}, {"DIM TAB_PARAM[1] AS FLOAT"}},
     {}},
    // The table is indexed by parameter number; more parameters than the highest
    // number (shared numbers) still size it by the count.
    {"ParameterTableByCount",
     Document(test::Canint("A", "PARAMETRE", "1") + test::Canint("B", "PARAMETRE", "1") + kSt), "ADWINPRO",
     {{"DIM TAB_PARAM[2] AS FLOAT"}},
     {}},
    {"NoParameterNoTable", Document(test::Canint("X", "PUR", "100") + kSt), "ADWINPRO", {}, {"TAB_PARAM"}},
    // Serial ports time their samples against the timer read at the event's start.
    {"SerialPortTimer",
     Document("<PSERIE TAILLETAMPON=\"1000\" NOM=\"PS1\" NUMERO=\"1\" SYSTEME=\"ICE\" BAUDRATE=\"9600\" FLUX=\"Aucun\" "
              "FREQUENCE=\"100\" MODE=\"ASCII\" NBBITDATA=\"8\" NBBITSTOP=\"1\" NBCAPTEURS=\"1\" PARITE=\"Aucune\"/>" +
              kSt),
     "ADWINPRO",
     {{"DIM INDEX as INTEGER", "", "DIM IN_TIMER AS LONG"},
      {"EVENT : ", "IN_TIMER = READ_TIMER()", "temps = INDEX/FEG"}},
     {}},
    {"NoSerialPortNoTimer", Document(kSt), "ADWINPRO", {}, {"IN_TIMER"}},
};

class ChannelCodeTest : public test::CodegenTest, public ::testing::WithParamInterface<TChannelCase> {};

TEST_P(ChannelCodeTest, LinesOfTheChannelKind) {
    const TChannelCase& c = GetParam();
    const TLines lines = Program(c.Doc, c.System);
    for (const TLines& run : c.Present) {
        std::string shown;
        for (const auto& l : run) shown += "\n  [" + l + "]";
        EXPECT_GE(test::FindSequence(lines, run), 0) << "lignes absentes :" << shown;
    }
    for (const std::string& text : c.Absent)
        for (const std::string& line : lines) EXPECT_EQ(line.find(text), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChannelCodeTest, ::testing::ValuesIn(kChannelCases),
                         [](const ::testing::TestParamInfo<TChannelCase>& param) { return param.param.Name; });

using ChannelIncludesTest = test::CodegenTest;

// Three kinds that all need the same system include give one line of it, and the
// include region stays sorted whatever the order the kinds added their lines in.
TEST_F(ChannelIncludesTest, SharedSystemIncludeOnceAndSorted) {
    const TLines lines =
        Program(Document(test::Ean("A", 1) + test::San("B", 1) + test::Enum("C", 1) + test::Snum("D", 1) + kSt),
                "ADWINPRO II");
    EXPECT_EQ(test::Count(lines, "#INCLUDE ADwinPro2.inc"), 1);
    EXPECT_GE(test::FindSequence(lines, {"#INCLUDE /opt/pexaro/Fonctions/Inf/PEXALIB.INC", "#INCLUDE ADwinPro1.inc",
                                         "#INCLUDE ADwinPro2.inc", ""}),
              0);
}

// Every kind's library file, then an empty line, in the order of the kinds. Old
// Cards is the system whose files mix the others': its analog input file is its
// own, its output files are those of ADWINPRO.
TEST_F(ChannelIncludesTest, LibraryFilesFollowTheDeclarations) {
    const std::string doc =
        Document(test::Ean("A", 1) + test::San("B", 1) + test::Enum("C", 1) + test::Snum("D", 1) + kSt);
    const std::string lib = "#INCLUDE /opt/pexaro/Fonctions/Inf/";
    EXPECT_GE(test::FindSequence(Program(doc, "ADWINPRO II Old Cards"),
                                 {"DIM TERMINER_SEQUENCE_TYPE AS LONG", "", lib + "CALLANINPro2OldCards.INC", "",
                                  lib + "CALLANOUT.INC", "", lib + "CALLDIGINPro2OldCards.INC", "",
                                  lib + "CALLDIGOUT.INC", "", "LOWINIT :"}),
              0);
}

}  // namespace
}  // namespace pexaro
