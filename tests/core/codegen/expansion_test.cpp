// Expansion of function instances: placeholders of one template line, the stored
// sections an instance gets from its template files, and the code the workstation
// itself writes for transfers and stimuli.

#include <functional>

#include "codegen_fixture.h"
#include "core/base/files.h"
#include "core/codegen/expansion.h"
#include "core/codegen/special_code.h"
#include "core/model/instance_expander.h"

namespace pexaro {
namespace {

using test::Document;
using test::TInstance;
using test::TLines;

TLines Section(TXMLCodeType code, const char* tag) {
    TLines lines;
    for (TXMLLineType l : TXMLLineTypeList(code.Node(), tag, code.Document())) lines.push_back(l.TEXT());
    return lines;
}

TLines All(TXMLCodeType code) {
    TLines lines;
    for (const char* tag : kCodeSections)
        for (const auto& l : Section(code, tag)) lines.push_back(std::string(tag) + ": " + l);
    return lines;
}

// a: hardware number 7, data index 1; b: hardware number 5, data index 2.
const std::string kChannels = test::Ean("a", 7) + test::San("b", 5);

struct TLineCase {
    const char* Name;
    bool Full;  // inputs a, temps; outputs b, (unbound); parameters 2, (empty). Else a, b and no parameter.
    const char* Line;
    int FunctionNumber;
    int Language;
    const char* Expected;  // "" when the line is dropped
};
// Failures name the row rather than dump its bytes.
void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.Name; }

const TLineCase kLineCases[] = {
    {"AllKinds", true, "XX_SORTIE1_XX = XX_ENTREE1_XX * XX_PARAM1_XX", 23, 0, "b = a * 2"},
    {"MissingParameterDropsTheLine", false, "XX_SORTIE1_XX = XX_ENTREE1_XX * XX_PARAM1_XX", 23, 0, ""},
    {"FunctionNumber", true, "DIM Compteur_XX_NUMFCT1_XX AS LONG", 23, 0, "DIM Compteur_23 AS LONG"},
    {"NoFunctionNumber", true, "DIM Compteur_XX_NUMFCT1_XX AS LONG", 0, 0, ""},
    {"OnlyTheFirstFunctionNumberForm", true, "x = XX_NUMFCT2_XX", 23, 0, ""},
    {"PercentKeepsLeadingBlanks", true, "%   X = 0", 23, 0, "   X = 0"},
    {"PercentOnlyIsDropped", true, "%", 23, 0, ""},
    {"EveryPercentGoes", true, "Taux%XX_PARAM1_XX%", 23, 0, "Taux2"},
    {"InputNumberIsHardwareNumberInInf", true, "Call(XX_NUMENTREE1_XX)", 23, 0, "Call(7)"},
    {"InputNumberIsDataIndexInPnf", true, "Call(XX_NUMENTREE1_XX)", 23, 1, "Call(1)"},
    {"OutputNumberInInf", true, "Call(XX_NUMSORTIE1_XX)", 23, 0, "Call(5)"},
    {"OutputNumberInPnf", true, "Call(XX_NUMSORTIE1_XX)", 23, 1, "Call(2)"},
    {"UnknownChannelNumbersZero", true, "n = XX_NUMENTREE2_XX", 23, 0, "n = 0"},
    {"UnboundOutputDropsTheLine", true, "XX_SORTIE2_XX = 0", 23, 0, ""},
    {"UnboundOutputNumberDropsTheLine", true, "n = XX_NUMSORTIE2_XX", 23, 0, ""},
    {"EmptyParameterIsText", true, "y = XX_PARAM2_XX", 23, 0, "y = "},
    {"EveryOccurrence", true, "XX_ENTREE1_XX + XX_ENTREE1_XX", 23, 0, "a + a"},
    {"NumberBeyondTheBindings", true, "XX_ENTREE3_XX", 23, 0, ""},
    {"LongerNumberIsAnotherMark", true, "XX_ENTREE10_XX", 23, 0, ""},
    {"LeadingZeroIsAnotherMark", true, "XX_ENTREE01_XX", 23, 0, ""},
    {"LeftoverPrefixDropsTheLine", true, "REM XX_PARAM", 23, 0, ""},
    {"PlainLine", true, "REM rien", 23, 0, "REM rien"},
};

class ExpandLineTest : public test::CodegenTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(ExpandLineTest, Placeholders) {
    const TLineCase& c = GetParam();
    const TInstance full{"F", "T", "A", {"a", "temps"}, {"b", ""}, {"2", ""}, ""};
    const TInstance bare{"F", "T", "A", {"a"}, {"b"}, {}, ""};
    TXMLROOTType root =
        Load(Document(kChannels + test::TrialType("ST", test::Instance(c.Full ? full : bare))));
    const TXMLFONCTIONType f = root.ST().Items(0).BLOC().Items(1).FONCTION().Items(0);
    EXPECT_EQ(ExpandLine(c.Line, f, c.FunctionNumber, root.BuildChannelInfo(1, 1), c.Language), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, ExpandLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<TLineCase>& param) { return param.param.Name; });

class ExpandTest : public test::CodegenTest {
protected:
    std::string Templates() const { return Dir() + "inf/"; }
    void Template(const std::string& file, const std::string& text) {
        ForceDirectories(ExtractFileDir(Templates() + file));
        WriteFileAtomic(Templates() + file, text);
    }
    TXMLFONCTIONType First(TXMLROOTType root) { return root.ST().Items(0).BLOC().Items(1).FONCTION().Items(0); }
    void Expand(TXMLFONCTIONType f, int number, TXMLROOTType root, const std::string& system = "ADWINPRO") {
        pexaro::Expand(f, number, root.BuildChannelInfo(1, 1), TExpansionContext{Templates(), system});
    }
};

// The ".inf" file fills ADBASIC, the ".pnf" file PASCAL, each section from its own
// file section; the stored code of an earlier expansion is gone.
TEST_F(ExpandTest, TemplateFilesFillTheStoredSections) {
    Template("F.inf",
             "[CONFIG]\nINCLUDE=1\nIMPORT=1\nVAR=1\nLOWINIT=1\nCODE=1\nFINISH=1\nFCT=1\nLIBRARY=1\n"
             "[INCLUDE]\nINC1=#INCLUDE F.inc\n[IMPORT]\nIMP1=IMPORT F.lib\n[VAR]\nVAR1=DIM C_XX_NUMFCT1_XX AS LONG\n"
             "[LOWINIT]\nLI1=C_XX_NUMFCT1_XX = 0\n"
             "[CODE]\nC1=XX_SORTIE1_XX = XX_ENTREE1_XX * XX_PARAM1_XX\nC2=%   INC(C_XX_NUMFCT1_XX)\nC3=%\n"
             "C4=y = XX_PARAM2_XX\nC5=n = XX_NUMENTREE1_XX\n"
             "[FINISH]\nF1=PAR_1 = C_XX_NUMFCT1_XX\n[FCTSSP]\nF1=SUB S_XX_NUMFCT1_XX()\n"
             "[LIBRARY]\nL1=#INCLUDE L.inc\n");
    Template("F.pnf", "[CONFIG]\nCODE=1\n[CODE]\nC1=n := XX_NUMENTREE1_XX;\n");
    const std::string stale = test::Code("CODE", {"ancien"}) + test::Code("VAR", {"v"});
    TXMLROOTType root =
        Load(Document(kChannels + test::TrialType("ST", test::Instance({"F", "T", "A", {"a"}, {"b"}, {"2"}, stale}))));
    TXMLFONCTIONType f = First(root);
    Expand(f, 23, root);
    // C3 is dropped but does not end the section; C4 uses a parameter the instance lacks.
    EXPECT_EQ(All(f.ADBASIC()), (TLines{"INCLUDE: #INCLUDE F.inc", "IMPORT: IMPORT F.lib", "VAR: DIM C_23 AS LONG",
                                        "LOWINIT: C_23 = 0", "CODE: b = a * 2", "CODE:    INC(C_23)", "CODE: n = 7",
                                        "FINISH: PAR_1 = C_23", "FCTSSP: SUB S_23()", "LIBRARY: #INCLUDE L.inc"}));
    EXPECT_EQ(All(f.PASCAL()), TLines{"CODE: n := 1;"});
}

TEST_F(ExpandTest, MissingTemplatesLeaveNoCode) {
    Template("SansConfig.inf", "[CODE]\nC1=x = 1\n");
    for (const char* name : {"Absent", "SansConfig"}) {
        TXMLROOTType root = Load(Document(test::TrialType(
            "ST", test::Instance({name, "T", "A", {}, {}, {}, test::Code("CODE", {"ancien"})}))));
        TXMLFONCTIONType f = First(root);
        Expand(f, 21, root);
        EXPECT_TRUE(All(f.ADBASIC()).empty()) << name;
        EXPECT_TRUE(All(f.PASCAL()).empty()) << name;
    }
}

// "InitCanal" gives one line per output of each section, and none without outputs
// (one line used to remain, an unused routine); any other function reads all the lines.
TEST_F(ExpandTest, InitCanalOneLinePerOutput) {
    const std::string text = "[CONFIG]\nVAR=1\nCODE=1\n[VAR]\nVAR1=v1\nVAR2=v2\nVAR3=v3\n"
                             "[CODE]\nC1=REM XX_NUMFCT1_XX\nC2=l2\nC3=l3\nC4=l4\n";
    Template("InitCanal.inf", text);
    Template("Autre.inf", text);
    struct TCase {
        const char* Fichier;
        int Outputs;
        size_t Lines;
    };
    for (const TCase& c : {TCase{"InitCanal", 0, 0}, TCase{"InitCanal", 1, 1}, TCase{"InitCanal", 2, 2},
                           TCase{"InitCanal", 3, 3}, TCase{"InitCanal", 6, 4}, TCase{"Autre", 0, 4}}) {
        TLines outputs;
        for (int k = 0; k < c.Outputs; ++k) outputs.push_back("b");
        TXMLROOTType root = Load(Document(kChannels + test::TrialType("ST", test::Instance({c.Fichier, "T", "A", {},
                                                                                           outputs, {}, ""}))));
        TXMLFONCTIONType f = First(root);
        Expand(f, 21, root);
        const TLines code = Section(f.ADBASIC(), "CODE");
        EXPECT_EQ(code.size(), c.Lines) << c.Fichier << " " << c.Outputs;
        EXPECT_EQ(Section(f.ADBASIC(), "VAR").size(), std::min<size_t>(c.Lines, 3)) << c.Fichier << " " << c.Outputs;
        if (!code.empty()) {
            EXPECT_EQ(code[0], "REM 21");
        }
    }
}

// Every instance of the document is expanded with the number of its place: the
// third child of the second child of the trial type is number 23.
TEST_F(ExpandTest, ExpandAllNumbersInstancesByTheirPlace) {
    Template("C.inf", "[CONFIG]\nVAR=1\n[VAR]\nVAR1=DIM Compteur_XX_NUMFCT1_XX AS LONG\n");
    const std::string c = test::Instance({"C", "T", "A", {}, {}, {}, ""});
    TXMLROOTType root = Load(Document(test::TrialType("ST", c + c + c, c)));
    EXPECT_EQ(ExpandAll(root, root.BuildChannelInfo(1, 1), TExpansionContext{Templates(), "ADWINPRO"}), 4);
    const TXMLBLOCType normal = root.ST().Items(0).BLOC().Items(1);
    EXPECT_EQ(Section(normal.FONCTION().Items(2).ADBASIC(), "VAR"), TLines{"DIM Compteur_23 AS LONG"});
    EXPECT_EQ(Section(root.ST().Items(0).BLOC().Items(0).FONCTION().Items(0).ADBASIC(), "VAR"),
              TLines{"DIM Compteur_11 AS LONG"});
}

// Numbers follow the places whatever lies between the elements: line breaks and
// blanks of a document written by hand, other elements of a block, and a block
// of more than nine elements, whose places carry into the next digit.
TEST_F(ExpandTest, ExpandAllNumbersAsFunctionNumberDoes) {
    Template("C.inf", "[CONFIG]\nVAR=1\n[VAR]\nVAR1=DIM Compteur_XX_NUMFCT1_XX AS LONG\n");
    const std::string c = "\n      " + test::Instance({"C", "T", "A", {}, {}, {}, ""});
    std::string many;
    for (int k = 0; k < 12; ++k) many += c;
    const std::string nested =
        test::Block("IF", "IF (1=1) THEN", "ENDIF", c + "\n<DUMMYNODEBLOC/>" + c + test::Block("DO", "DO", "UNTIL (1)", c));
    const std::string st = "<ST NOM=\"ST\" FULLSCREEN=\"0\" STATUSBAR=\"1\">\n  <DUMMYNODEST/>\n  " +
                           test::Block("DEBUT", "", "", c) + "\n  " + test::Block("NORMAL", "", "", many) + "\n  " +
                           test::Block("FOR", "FOR i = 1 TO 2", "NEXT i", c + nested + c) + "\n  " +
                           test::Block("FIN", "", "", c + c) + "\n</ST>";
    TXMLROOTType root = Load(Document(st));
    EXPECT_EQ(ExpandAll(root, root.BuildChannelInfo(1, 1), TExpansionContext{Templates(), "ADWINPRO"}), 20);
    std::vector<TXMLFONCTIONType> instances;
    const std::function<void(TXMLBLOCTypeList)> collect = [&](TXMLBLOCTypeList blocks) {
        for (TXMLBLOCType b : blocks) {
            for (TXMLFONCTIONType f : b.FONCTION()) instances.push_back(f);
            collect(b.BLOC());
        }
    };
    collect(root.ST().Items(0).BLOC());
    ASSERT_EQ(instances.size(), 20u);
    for (const TXMLFONCTIONType& f : instances)
        EXPECT_EQ(Section(f.ADBASIC(), "VAR"), TLines{"DIM Compteur_" + std::to_string(FunctionNumber(f)) + " AS LONG"});
}

// A generation brings the stored code that follows the channel table up to date,
// once: after a change of process slot the transfers change, then nothing.
TEST_F(ExpandTest, RefreshChangesOnlyWhatTheTableChanged) {
    Template("C.inf", "[CONFIG]\nVAR=1\n[VAR]\nVAR1=DIM Compteur_XX_NUMFCT1_XX AS LONG\n");
    Template("Transfert.inf", "[CONFIG]\nCODE=0\n");
    const std::string normal = test::Instance({"Transfert", "T", "A", {}, {"Force"}, {}, ""}) +
                               test::Instance({"C", "T", "A", {}, {}, {}, ""});
    TXMLROOTType root = Load(Document(test::Ean("Force", 1) + test::TrialType("ST", normal)));
    const TExpansionContext context{Templates(), "ADWINPRO"};
    ExpandAll(root, root.BuildChannelInfo(2, 2), context);
    const TXMLSTType st = root.ST().Items(0);
    const auto refresh = [&](int nbProcess, int numProcess) {
        TTemplateCache templates;
        return RefreshTrialTypeCode(st, root.BuildChannelInfo(nbProcess, numProcess), context, templates,
                                    TAnalogInputs(root));
    };
    doc_.SetModified(false);
    EXPECT_EQ(refresh(2, 2), 0);
    EXPECT_FALSE(doc_.Modified());
    EXPECT_EQ(refresh(1, 1), 1);
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(Section(First(root).ADBASIC(), "VAR")[1], "#DEFINE Force_TAB DATA_1");
    doc_.SetModified(false);
    EXPECT_EQ(refresh(1, 1), 0);
    EXPECT_FALSE(doc_.Modified());
}

// A Stimulus reads no template (its file is its stimulus file) and takes each of
// its outputs from the PC: a FIFO on the ADwin system, the stimulus set in the
// simulation, where an integer channel is truncated. An output that is no channel
// of the table is left out.
TEST_F(ExpandTest, StimulusCode) {
    Template("Stim/a.sti.inf", "[CONFIG]\nCODE=1\n[CODE]\nC1=jamais\n");
    TXMLROOTType root = Load(Document(
        test::San("Moteur", 1, 100) + test::Canint("Compte", "PUR", "250", 1, "Entier") +
        test::TrialType("ST", test::Instance({"Stim/a.sti", "Rampe", "S", {}, {"Moteur", "Fantome", "Compte"}, {},
                                              test::Code("CODE", {"ancien"})}))));
    TXMLFONCTIONType f = First(root);
    Expand(f, 22, root);
    const TXMLCodeType p = f.PASCAL();
    EXPECT_EQ(Section(p, "VAR"), (TLines{"     Stim_22: TStimuli;", "     Transfert_Moteur: INTEGER;",
                                         "     Transfert_Compte: INTEGER;"}));
    EXPECT_EQ(Section(p, "LOWINIT"), (TLines{"Stim_22 := TStimuli.Create('Stim/a.sti');", "Transfert_Moteur := 10;",
                                             "Transfert_Compte := 4;"}));
    EXPECT_EQ(Section(p, "FINISH"), TLines{"IF Stim_22 <> nil THEN Stim_22.FreeValues;"});
    EXPECT_EQ(Section(p, "CODE"),
              (TLines{"IF (Transfert_Moteur = 10) THEN", "BEGIN", "  Transfert_Moteur := 0;",
                      "  Moteur := (Stim_22.GetValue('Moteur'));", "END;", "Inc(Transfert_Moteur);",
                      "IF (Transfert_Compte = 4) THEN", "BEGIN", "  Transfert_Compte := 0;",
                      "  Compte := trunc(Stim_22.GetValue('Compte'));", "END;", "Inc(Transfert_Compte);"}));
    const TXMLCodeType a = f.ADBASIC();
    EXPECT_EQ(Section(a, "VAR"),
              (TLines{"REM ******** Variables pour génération de : Moteur", "#DEFINE Moteur_tab DATA_1",
                      "DIM Moteur_tab[1000] AS FLOAT AS FIFO", "DIM Transfert_Moteur AS LONG",
                      "REM ******** Variables pour génération de : Compte", "#DEFINE Compte_tab DATA_2",
                      "DIM Compte_tab[1000] AS FLOAT AS FIFO", "DIM Transfert_Compte AS LONG"}));
    EXPECT_EQ(Section(a, "LOWINIT"), (TLines{"Transfert_Moteur = 10", "Transfert_Compte = 4"}));
    const TLines code = Section(a, "CODE");
    ASSERT_EQ(code.size(), 23u);
    EXPECT_EQ(code.front(), "REM ******** Début recupération données du PC (Stimuli)");
    EXPECT_EQ(TLines(code.end() - 2, code.end()),
              (TLines{"REM ******** Fin recupération données du PC (Stimuli)", ""}));
    EXPECT_TRUE(Section(a, "INCLUDE").empty());
}

// The stimulus file name is a Pascal string: its apostrophes are doubled.
TEST_F(ExpandTest, StimulusFileNameIsAPascalString) {
    const struct {
        std::string File, Line;
    } cases[] = {{"Essai d'été.dat", "Stim_1 := TStimuli.Create('Essai d''été.dat');"},
                 {"''", "Stim_1 := TStimuli.Create('''''');"},
                 {"", "Stim_1 := TStimuli.Create('');"}};
    for (const auto& c : cases) {
        TXMLROOTType root = Load(Document(test::San("Moteur", 1, 100) +
                                          test::TrialType("ST", test::Instance({c.File, "Rampe", "S", {}, {"Moteur"}, {}, ""}))));
        TXMLFONCTIONType f = First(root);
        Expand(f, 1, root);
        EXPECT_EQ(Section(f.PASCAL(), "LOWINIT").front(), c.Line) << c.File;
    }
}

// The three forms of a transferred channel. Force: data index 1, step 2; Tab (5
// elements): index 2, its elements 3 to 7, step 4. A name with no row is skipped.
TEST_F(ExpandTest, TransfertCodeByFormOfChannel) {
    struct TCase {
        const char* Output;
        const char* Y;
        const char* D;
        const char* S;
        TLines Var;
        TLines Write;
    };
    const TCase cases[] = {
        {"Force", "Force", "1", "2",
         {"REM ******** Variables pour transfert de : Force", "#DEFINE Force_TAB DATA_1",
          "DIM Force_TAB[1000] AS FLOAT AS FIFO", "DIM TRANSFERT_Force AS LONG"},
         {"   Force_TAB =Force"}},
        {"Tab[3]", "Tab3", "5", "4",
         {"REM ******** Variables pour transfert de : Tab[3]", "#DEFINE Tab3_TAB DATA_5",
          "DIM Tab3_TAB[1000] AS FLOAT AS FIFO", "DIM TRANSFERT_Tab3 AS LONG"},
         {"   Tab3_TAB =Tab[3]"}},
        {"Tab", "Tab", "2", "4",
         {"REM ******** Variables pour transfert de : Tab", "#DEFINE Tab_TAB DATA_2", "DIM Tab_INDEX AS LONG",
          "DIM Tab_TAB[1000] AS FLOAT AS FIFO", "DIM TRANSFERT_Tab AS LONG"},
         {"   FOR Tab_INDEX = 1 TO 5", "       Tab_TAB =Tab[Tab_INDEX]", "   NEXT Tab_INDEX"}},
        {"Inconnu", nullptr, nullptr, nullptr, {}, {}},
    };
    for (const TCase& c : cases) {
        TXMLROOTType root = Load(Document(
            test::Ean("Force", 1, 500) + test::Canint("Tab", "PUR", "250", 5) +
            test::TrialType("ST", test::Instance({"Transfert", "T", "A", {}, {c.Output}, {}, ""}))));
        TXMLFONCTIONType f = First(root);
        Expand(f, 21, root);
        TLines code{"REM ******** Début transfert données vers PC"};
        TLines lowinit;
        if (c.Y) {
            const std::string y = c.Y, d = c.D, s = c.S;
            lowinit = {"TRANSFERT_" + y + " = " + s, "FIFO_CLEAR(" + d + ")"};
            const TLines overflow{"IF (TRANSFERT_" + y + " = " + s + ") THEN", "   TRANSFERT_" + y + " = 0",
                                  "   IF (FIFO_EMPTY(" + d + ") = 0) THEN", "      PAR_" + d + " = PAR_" + d + " + 1",
                                  "      FIFO_CLEAR(" + d + ")", "   ENDIF"};
            code.insert(code.end(), overflow.begin(), overflow.end());
            code.insert(code.end(), c.Write.begin(), c.Write.end());
            code.push_back("ENDIF");
            code.push_back("INC(TRANSFERT_" + y + ")");
        }
        code.push_back("REM ******** Fin transfert données vers PC");
        code.push_back("");
        EXPECT_EQ(Section(f.ADBASIC(), "VAR"), c.Var) << c.Output;
        EXPECT_EQ(Section(f.ADBASIC(), "LOWINIT"), lowinit) << c.Output;
        EXPECT_EQ(Section(f.ADBASIC(), "CODE"), code) << c.Output;
    }
}

std::string Graph(const std::string& genre, const std::string& curves) {
    return "<GRAPHES GENRE=\"" + genre + "\" TEMPSVISU=\"5\" ECHELLEYAUTO=\"1\" YMIN=\"-10\" YMAX=\"10\" "
           "ECHELLEXAUTO=\"0\" XMIN=\"0\" XMAX=\"5\">" + curves + "</GRAPHES>";
}
std::string Curve(const std::string& y, const std::string& x) {
    return "<COURBES NOMCANALORDO=\"" + y + "\" NOMCANALABSC=\"" + x + "\" COLOR=\"255\"/>";
}
std::string Channels(const char* tag, const TLines& names) {
    std::string out;
    for (const auto& n : names) out += "<" + std::string(tag) + " NOMCANAL=\"" + n + "\"/>";
    return out;
}

// The output of a "Transfert" moved from Position to Force: at its expansion,
// Position leaves the recorded and visualised channels and the curves of its
// trial type. Outputs of "Transfert" and Stimulus instances of any block count,
// without regard to case; other trial types keep their options.
TEST_F(ExpandTest, TransfertKeepsOnlyTransferableChannelsInTheOptions) {
    const std::string stimulus = test::Instance({"s.sti", "S", "S", {}, {"Moteur"}, {}, ""});
    const std::string options =
        Channels("LISTECANAUXENREG", {"FORCE", "Moteur", "Position"}) +
        Channels("LISTECANAUXVISU", {"Position"}) +
        Graph("Y=f(t)", Curve("Force", "Position") + Curve("Position", "temps")) +
        Graph("Y=f(X)", Curve("Force", "Position")) + Graph("Y=f(X)", Curve("Moteur", "force")) +
        Graph("Oscillo", "");
    const std::string st =
        "<ST NOM=\"A\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + test::Block("DEBUT", "", "") +
        test::Block("NORMAL", "", "", test::Instance({"Transfert", "T", "A", {}, {"Force"}, {}, ""})) +
        test::Block("FOR", "FOR i = 1 TO 2", "NEXT i", test::Block("IF", "IF (i=1) THEN", "ENDIF", stimulus)) +
        test::Block("FIN", "", "") + options + "</ST>";
    TXMLROOTType root = Load(Document(test::Ean("Force", 1) + test::Ean("Position", 2) + test::San("Moteur", 1) + st +
                                      "<ST NOM=\"B\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + options + "</ST>"));
    Expand(First(root), 21, root);

    auto names = [](TXMLListeCanauxEnregVisuTypeList list) {
        TLines out;
        for (TXMLListeCanauxEnregVisuType e : list) out.push_back(e.NOMCANAL());
        return out;
    };
    auto curves = [](TXMLSTType trialType) {
        TLines out;
        for (TXMLListeGraphesType g : trialType.GRAPHES()) {
            std::string text = g.GENRE() + ":";
            for (TXMLListeCourbesType c : g.COURBES()) text += " " + c.NOMCANALORDO() + "/" + c.NOMCANALABSC();
            out.push_back(text);
        }
        return out;
    };
    const TXMLSTType a = root.ST().Items(0);
    EXPECT_EQ(names(a.LISTECANAUXENREG()), (TLines{"FORCE", "Moteur"}));
    EXPECT_TRUE(names(a.LISTECANAUXVISU()).empty());
    // The abscissa counts only in a Y=f(X) graph; a graph left without curves goes,
    // one that had none yet (just made on the options page) stays.
    EXPECT_EQ(curves(a), (TLines{"Y=f(t): Force/Position", "Y=f(X): Moteur/force", "Oscillo:"}));
    const TXMLSTType b = root.ST().Items(1);
    EXPECT_EQ(names(b.LISTECANAUXENREG()), (TLines{"FORCE", "Moteur", "Position"}));
    EXPECT_EQ(curves(b).size(), 4u);
}

// The ICE link sends the outputs every FEG / port frequency events; the end-of-
// record bytes are written the way each system's FIFO calls take them. Without a
// parameter naming an ICE port, nothing is added.
TEST_F(ExpandTest, TransfertIceCode) {
    const std::string port =
        "<PSERIE TAILLETAMPON=\"1000\" NOM=\"PS2\" NUMERO=\"2\" SYSTEME=\"ICE\" BAUDRATE=\"9600\" FLUX=\"Aucun\" "
        "FREQUENCE=\"250\" MODE=\"ASCII\" NBBITDATA=\"8\" NBBITSTOP=\"1\" NBCAPTEURS=\"1\" PARITE=\"Aucune\"/>";
    const std::string channels = test::Ean("Force", 1) + test::San("Moteur", 1);
    struct TCase {
        const char* System;
        TLines Param;
        TLines EndOfRecord;  // empty: no ICE code at all
    };
    const TCase cases[] = {
        {"ADWINPRO", {"2"}, {"   IF(write_fifo(1,2,10)=0) THEN", "      IF(write_fifo(1,2,13)=0) THEN"}},
        {"ADWINGOLD II", {"2"}, {"   IF(write_fifo(2,10)=0) THEN", "   IF(write_fifo(2,13)=0) THEN"}},
        {"ADWINPRO", {"1"}, {}},
        {"ADWINPRO", {}, {}},
    };
    for (const TCase& c : cases) {
        TXMLROOTType root = Load(Document(
            channels + port +
            test::TrialType("ST", test::Instance({"Transfert_Ice", "T", "A", {}, {"Force", "Moteur"}, c.Param, ""}))));
        TXMLFONCTIONType f = First(root);
        Expand(f, 21, root, c.System);
        if (c.EndOfRecord.empty()) {
            EXPECT_TRUE(All(f.ADBASIC()).empty()) << c.System;
            continue;
        }
        EXPECT_EQ(Section(f.ADBASIC(), "VAR"), (TLines{"REM ******** Variables pour cadence transfert vers PC Ice : ",
                                                       "DIM Envoie_PC_Ice_2 AS SHORT"}));
        EXPECT_EQ(Section(f.ADBASIC(), "LOWINIT"), TLines{"Envoie_PC_Ice_2 = 4"});
        TLines expected{"REM ******** Début transfert données vers PC Ice", "IF(Envoie_PC_Ice_2 = 4) THEN",
                        "   Envoie_PC_Ice_2 = 0", "   Call_ConvIEEE754SendICE(2,1,Force)",
                        "   Call_ConvIEEE754SendICE(2,2,Moteur)"};
        expected.insert(expected.end(), c.EndOfRecord.begin(), c.EndOfRecord.end());
        for (const char* l : {"      ENDIF", "   ENDIF", "ENDIF", "INC(Envoie_PC_Ice_2)",
                              "REM ******** Fin transfert données vers PC Ice", ""})
            expected.push_back(l);
        EXPECT_EQ(Section(f.ADBASIC(), "CODE"), expected) << c.System;
    }
}

}  // namespace
}  // namespace pexaro
