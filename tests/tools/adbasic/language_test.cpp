// The language as the compiler reads and checks it: programs it must accept, broken
// programs it must reject at the right line with the right message, and the
// instructions it produces.

#include <algorithm>

#include "adbasic_fixture.h"
#include "core/base/files.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

using adbasic::TSystem;
using test::Listing;
using test::TLines;

using LanguageTest = test::AdbasicTest;

struct TAccepted {
    const char* What;
    TSystem System;
    TLines Lines;
};

// Each case must compile with Ok set. Some cases pass only because of what the compiler leaves
// unread: in the #IF case for Gold, the bare word "wrong" must sit under a condition that is false
// for that target, so it is never parsed. In the bundled-files case, ADWPAD.INC is included twice
// under different cases and by a Windows path, and must still count as one file.
TEST_F(LanguageTest, AcceptedPrograms) {
    // The literal case reaches the smallest LONG as -2147483647 - 1. In the FIFO case,
    // FIFO_CLEAR(1) takes the array's number, which the rejected cases also require.
    const TAccepted cases[] = {
        {"sections with or without a blank before the colon, any case",
         TSystem::ProII,
         {"DIM a AS LONG", "lowinit :", "a = 1", "Init:", "EVENT : ", "a = a + 1", "finish:"}},
        {"names used before their declaration, routines after FINISH",
         TSystem::ProII,
         {"EVENT:", "x = Twice(2)", "Store 3, x", "Store(1, x)", "FINISH:", "SUB Store(i, v)", "   buf[i] = v",
          "ENDSUB", "FUNCTION Twice(v) AS FLOAT", "   Twice = v * 2", "ENDFUNCTION", "DIM x AS FLOAT",
          "DIM buf[10] AS FLOAT"}},
        {"literals",
         TSystem::ProII,
         {"DIM a AS LONG", "DIM f AS FLOAT", "EVENT:", "a = 80h + 0FFFFFF00h + 10000000b + 01111111b",
          "f = 1E9 + 300E6 + 1.0e-6 + 10. + .5 + 0.", "a = -2147483647 - 1"}},
        {"operators and precedence",
         TSystem::ProII,
         {"DIM a, b AS LONG", "EVENT:", "a = -2^2 + 3 * (4 - 1) / 2", "b = (a AND 0FFh) OR (a XOR 1)",
          "IF (NOT (a = b) AND (a <> 3) OR (a <= 2) OR (a >= 1) OR (a < b) OR (a > b)) THEN b = 0"}},
        {"blocks, one-line IF, ':' between statements",
         TSystem::ProII,
         {"DIM i, j, a AS LONG", "EVENT:", "FOR i = 1 TO 10", "   FOR j = i TO 2 * i", "      a = a + j",
          "   NEXT j", "NEXT i", "DO", "   INC a", "UNTIL (a > 100)", "IF (a > 3) THEN", "   a = 0", "ELSE",
          "   IF (a = 1) THEN END", "ENDIF", "SelectCase a:", "Case 1:", "   a = 2 : b = 3", "Case 2, -3",
          "CaseElse", "   DEC(a)", "EndSelect", "DIM b AS LONG"}},
        {"FIFO written and read without index, its number to FIFO_CLEAR",
         TSystem::ProII,
         {"#DEFINE Force_TAB DATA_1", "DIM Force_TAB[1000] AS FLOAT AS FIFO", "DIM DATA_4[10] AS LONG AS FIFO",
          "DIM x AS FLOAT", "LOWINIT:", "FIFO_CLEAR(1)", "EVENT:", "Force_TAB =x",
          "IF (FIFO_EMPTY(1) = 0) THEN FIFO_CLEAR(1)", "x = DATA_4", "PAR_4 = FIFO_FULL(4)"}},
        {"nested definitions, definitions as array sizes, comments after them",
         TSystem::ProII,
         {"#DEFINE MAX 100 ' taille", "#DEFINE D2 DATA_2", "#DEFINE WritePointer D2[1]", "#DEFINE count PAR_7",
          "DIM D2[MAX * 2] AS LONG", "DIM half[MAX / 4] AS LONG", "EVENT:", "WritePointer = count",
          "count = WritePointer + MAX"}},
        {"strings, global parameters without DIM, system variables",
         TSystem::ProII,
         {"DIM DATA_2[20] AS STRING", "EVENT:", "DATA_2 = \"Hello World\"", "PAR_1 = PAR_80 + FPAR_1",
          "FPAR_80 = DATA_2[1]", "Processdelay = 3000", "GLOBALDELAY = 10^9/(1000 * 3.3)"}},
        {"types and placements",
         TSystem::ProII,
         {"DIM a AS INTEGER", "DIM b AS SHORT", "DIM c[4] AS FLOAT32 AT DM_LOCAL", "DIM d[8] AS LONG AT DRAM_EXTERN",
          "DIM e[8] AS FLOAT AS FIFO AT EM_LOCAL", "EVENT:", "a = b", "c[1] = d[2]"}},
        {"#IF on the processor and the system",
         TSystem::Gold,
         {"#IF Processor = T11 THEN", "   #INCLUDE ADwinGoldII.inc", "#ENDIF", "DIM a AS LONG", "EVENT:",
          "#If ADwin_System = ADwin_Gold Then", "a = ADC(1)", "#Else", "a = P2_ADC(1, 1)", "#EndIf",
          "#IF Processor <> T9 OR ADwin_System = ADwin_ProII THEN", "wrong", "#ENDIF"}},
        {"bundled files by name whatever their case, counted once",
         TSystem::Pro,
         {"#INCLUDE adwinpro.inc", "#INCLUDE ADWPAD.INC", "#INCLUDE AdwPad.Inc", "#INCLUDE c:\\adwin\\adbasic\\inc\\ADWPDA.INC",
          "#INCLUDE Math.inc", "DIM f AS FLOAT", "EVENT:", "f = SIN(ADC(1, 2)) + SQRT(2)", "DAC(2, 1, f)", "SYNCALL()"}},
        {"the header of ADbasic 4",
         TSystem::Pro,
         {std::string(40, '*'), "*\t Prozeßnummer = 1", "*\t Delay = 1000", std::string(40, '*'), "EVENT:"}},
        {"the functions of ADwin-Gold need no include",
         TSystem::Gold,
         {"DIM a AS LONG", "EVENT:", "CONF_DIO(1100b)", "a = DIGIN_WORD() + ADC(3)", "DAC(1, a)", "SET_DIGOUT(3)",
          "CLEAR_DIGOUT(4)", "a = WRITE_FIFO(1, 10)"}},
    };
    // Every case is compiled on its own, so one case's declarations or includes never reach
    // another.
    for (const TAccepted& c : cases) {
        const adbasic::TCompilation r = CompileLines(c.Lines, c.System);
        // The diagnostics listing is built only when the expectation fails, and it names the case
        // by its What label.
        EXPECT_TRUE(r.Ok) << c.What << "\n" << Listing(r.Diagnostics);
    }
}

// One program the compiler must refuse, together with the exact diagnostics it must produce.
struct TRejected {
    const char* What;
    TLines Lines;
    // These pairs are compared as a whole vector, so their count, their order and each line number
    // must match exactly. Lines count from 1 at the first element of Lines.
    std::vector<std::pair<int, std::string>> Errors;  // line, message
    // The default lets most cases leave the system out. Only the cases about Gold or Gold II
    // functions and includes name one.
    TSystem System = TSystem::ProII;
};

// Each case names the line where the fault is reported, not where it is detected. For "IF without
// ENDIF", the lines are declarations (1), EVENT: (2), IF (3) and a = 2 (4). The error is expected
// at 3, the opening IF, even though the file ends at 4.
TEST_F(LanguageTest, RejectedPrograms) {
    const std::string declarations = "DIM a, i, j AS LONG";
    const TRejected cases[] = {
        {"IF without ENDIF", {declarations, "EVENT:", "IF (a = 1) THEN", "   a = 2"}, {{3, "IF sans ENDIF"}}},
        {"IF closed by the next section",
         {declarations, "INIT:", "IF (a = 1) THEN", "EVENT:", "a = 2"},
         {{3, "IF sans ENDIF"}}},
        {"ENDIF without IF", {declarations, "EVENT:", "a = 2", "ENDIF"}, {{4, "ENDIF sans IF"}}},
        {"ELSE without IF", {declarations, "EVENT:", "ELSE"}, {{3, "ELSE sans IF"}}},
        {"NEXT with the wrong variable",
         {declarations, "EVENT:", "FOR i = 1 TO 3", "   a = i", "NEXT j"},
         {{5, "NEXT avec la mauvaise variable : j au lieu de i"}}},
        {"FOR without NEXT, reported at the FOR inside the IF that closes",
         {declarations, "EVENT:", "IF (a = 1) THEN", "   FOR i = 1 TO 3", "ENDIF"},
         {{4, "FOR sans NEXT"}}},
        {"DO without UNTIL", {declarations, "EVENT:", "DO", "   INC a"}, {{3, "DO sans UNTIL"}}},
        {"UNTIL without DO", {declarations, "EVENT:", "UNTIL (a = 1)"}, {{3, "UNTIL sans DO"}}},
        {"SELECTCASE without ENDSELECT",
         {declarations, "EVENT:", "SELECTCASE a", "CASE 1", "   a = 2"},
         {{3, "SELECTCASE sans ENDSELECT"}}},
        {"statement before the first CASE, repeated CASE value, CASE on a variable",
         {declarations, "EVENT:", "SELECTCASE a", "a = 1", "CASE 1", "CASE 2, 1", "CASE i", "ENDSELECT"},
         {{4, "Instruction avant le premier CASE"},
          {6, "Valeur de CASE en double : 1"},
          {7, "CASE attend une valeur constante"}}},
        {"SUB without ENDSUB", {declarations, "SUB s()", "   a = 1", "EVENT:"}, {{2, "SUB sans ENDSUB"}}},
        {"ENDFUNCTION without FUNCTION", {declarations, "EVENT:", "ENDFUNCTION"}, {{3, "ENDFUNCTION sans FUNCTION"}}},
        {"FUNCTION without ENDFUNCTION at the end of the file",
         {declarations, "EVENT:", "FUNCTION f(x) AS LONG", "   f = x"},
         {{3, "FUNCTION sans ENDFUNCTION"}}},
        {"undeclared variable", {declarations, "EVENT:", "Forcee = 1"}, {{3, "Variable non déclarée : Forcee"}}},
        {"undeclared variable in an expression", {declarations, "EVENT:", "a = 2 * Vitese + 1"},
         {{3, "Variable non déclarée : Vitese"}}},
        {"a variable declared twice",
         {declarations, "DIM Force AS FLOAT", "DIM Force AS LONG", "EVENT:"},
         {{3, "Nom déjà déclaré : Force (première déclaration ligne 2)"}}},
        {"a routine with a variable's name, the later one reported",
         {declarations, "EVENT:", "FINISH:", "SUB a()", "ENDSUB"},
         {{4, "Nom déjà déclaré : a (première déclaration ligne 1)"}}},
        {"a system function declared again by the program",
         {"#INCLUDE ADwinPro2.inc", "DIM P2_ADC AS LONG", "EVENT:"},
         {{2, "Nom déjà déclaré : P2_ADC (première déclaration : ADwinPro2.inc ligne 7)"}}},
        {"a function of another system",
         {declarations, "EVENT:", "a = P2_ADC(1, 1)"},
         {{3, "Fonction inconnue sur ADwin-Gold : P2_ADC (fonction d'ADwin-Pro II)"}},
         TSystem::Gold},
        {"a function of a file the program does not include",
         {declarations, "EVENT:", "a = P2_ADC(1, 1)"},
         {{3, "Fonction inconnue : P2_ADC (déclarée dans ADwinPro2.inc, qui n'est pas inclus)"}}},
        {"a routine nobody declares", {declarations, "EVENT:", "Call_Rien(1)"},
         {{3, "Sous-programme ou fonction inconnu : Call_Rien"}}},
        {"wrong argument count, system and own routines",
         {"#INCLUDE ADwinPro2.inc", declarations, "EVENT:", "P2_DAC(1, 2)", "a = Twice(1, 2)", "FINISH:",
          "FUNCTION Twice(x) AS LONG", "   Twice = 2 * x", "ENDFUNCTION"},
         {{4, "Nombre d'arguments incorrect pour P2_DAC : 3 attendu(s), 2 donné(s)"},
          {5, "Nombre d'arguments incorrect pour Twice : 1 attendu(s), 2 donné(s)"}}},
        {"a SUB used as a value",
         {declarations, "EVENT:", "a = Init_CR()", "FINISH:", "SUB Init_CR()", "ENDSUB"},
         {{3, "Le sous-programme Init_CR ne rend pas de valeur"}}},
        {"a FIFO indexed, read and written",
         {"DIM DATA_1[100] AS FLOAT AS FIFO", declarations, "EVENT:", "DATA_1[2] = 5", "a = DATA_1[a]"},
         {{4, "Tableau FIFO utilisé avec un indice : DATA_1 (un FIFO se lit et s'écrit sans indice)"},
          {5, "Tableau FIFO utilisé avec un indice : DATA_1 (un FIFO se lit et s'écrit sans indice)"}}},
        {"a plain array written and read without index",
         {"DIM t[10] AS FLOAT", declarations, "EVENT:", "t = 1", "a = t + 1"},
         {{4, "Tableau utilisé sans indice : t"}, {5, "Tableau utilisé sans indice : t"}}},
        {"a scalar indexed, an index beyond the size",
         {"DIM t[10] AS FLOAT", declarations, "EVENT:", "a[1] = 2", "t[11] = 0"},
         {{4, "a n'est pas un tableau"}, {5, "Indice hors limites : t[11] (taille 10)"}}},
        {"constant indices below 1 or beyond the size, whatever their form",
         {"DIM t[10] AS FLOAT", "DIM s[4] AS STRING", declarations, "EVENT:", "t[0] = 1", "a = t[-1]", "INC t[1 - 1]",
          "t[10] = t[1] + t[0.5]", "a = s[5]", "t[a - 1] = t[9 + 1]"},
         {{5, "Indice hors limites : t[0] (taille 10)"},
          {6, "Indice hors limites : t[-1] (taille 10)"},
          {7, "Indice hors limites : t[0] (taille 10)"},
          {8, "Indice hors limites : t[0.5] (taille 10)"},
          {9, "Indice hors limites : s[5] (taille 4)"}}},
        {"FIFO_CLEAR of an array that is no FIFO, of an undeclared one, of the array itself",
         {"DIM DATA_3[10] AS LONG", "DIM DATA_4[10] AS LONG AS FIFO", "EVENT:", "FIFO_CLEAR(3)", "FIFO_CLEAR(5)",
          "FIFO_CLEAR(DATA_4)"},
         {{4, "Argument 1 de FIFO_CLEAR : DATA_3 n'est pas un tableau FIFO"},
          {5, "Argument 1 de FIFO_CLEAR : DATA_5 n'est pas déclaré"},
          {6, "Argument 1 de FIFO_CLEAR : numéro du tableau FIFO attendu (n pour DATA_n), pas DATA_4"}}},
        {"a string in a number, a number in a string",
         {"DIM s[10] AS STRING", declarations, "EVENT:", "a = \"x\"", "s = 3"},
         {{4, "Type incompatible : chaîne de caractères affectée à la variable numérique a"},
          {5, "Type incompatible : s attend une chaîne de caractères"}}},
        {"global parameters: declared, or beyond 80",
         {"DIM PAR_3 AS LONG", declarations, "EVENT:", "PAR_81 = 1", "a = FPAR_0"},
         {{1, "PAR_3 est une variable globale du système : elle ne se déclare pas"},
          {4, "PAR_81 hors limites (PAR_1 à PAR_80)"},
          {5, "FPAR_0 hors limites (FPAR_1 à FPAR_80)"}}},
        {"DATA_n as a scalar, beyond 200, used without DIM",
         {"DIM DATA_5 AS LONG", "DIM DATA_201[3] AS LONG", "EVENT:", "PAR_1 = DATA_7[1]"},
         {{1, "DATA_5 doit être déclaré comme tableau : DIM DATA_5[taille] AS ..."},
          {2, "DATA_201 hors limites (DATA_1 à DATA_200)"},
          {4, "Variable non déclarée : DATA_7 (un tableau DATA_n se déclare par DIM)"}}},
        {"wrong declarations",
         {"DIM t[0] AS LONG", "DIM u[2.5] AS LONG", "DIM f AS LONG AS FIFO", "DIM s AS STRING", "DIM v AS DOUBLE",
          "DIM w[3] AS LONG AT NOWHERE", "EVENT:", "DIM x[7 / 2] AS LONG"},
         {{1, "Taille de tableau incorrecte : t (une constante entière positive est attendue)"},
          {2, "Taille de tableau incorrecte : u (une constante entière positive est attendue)"},
          {3, "AS FIFO est réservé aux tableaux : f"},
          {4, "Une chaîne se déclare comme tableau de caractères : DIM s[taille] AS STRING"},
          {5, "Type inconnu : DOUBLE (LONG, INTEGER, FLOAT, FLOAT32, SHORT ou STRING)"},
          {6, "Emplacement mémoire inconnu : NOWHERE"},
          {8, "Taille de tableau incorrecte : x (une constante entière positive est attendue)"}}},
        {"DIM inside a block", {declarations, "EVENT:", "IF (a = 1) THEN", "   DIM b AS LONG", "ENDIF"},
         {{4, "DIM impossible dans un bloc"}}},
        {"a routine's variable named like its parameter, or twice",
         {"EVENT:", "SUB S(x)", "DIM x AS LONG", "DIM y AS LONG", "DIM y AS FLOAT", "ENDSUB"},
         {{3, "Nom déjà déclaré : x"}, {5, "Nom déjà déclaré : y"}}},
        {"a routine's variable inside its block, or used by another routine",
         {"EVENT:", "SUB S()", "DIM y AS LONG", "IF (y = 1) THEN", "   DIM z AS LONG", "ENDIF", "ENDSUB", "SUB U()",
          "   y = 1", "ENDSUB"},
         {{5, "DIM impossible dans un bloc"}, {9, "Variable non déclarée : y"}}},
        {"statement outside a section",
         {declarations, "a = 1", "EVENT:"},
         {{2, "Instruction en dehors d'une section (LOWINIT:, INIT:, EVENT: ou FINISH:)"}}},
        {"sections out of order, twice, EVENT missing",
         {declarations, "FINISH:", "INIT:", "INIT:"},
         {{3, "Section INIT: placée après FINISH: (ordre : LOWINIT, INIT, EVENT, FINISH)"},
          {4, "Section INIT: déjà définie"},
          {4, "Section EVENT: absente"}}},
        {"syntax errors",
         {declarations, "EVENT:", "a = (1 + ", "a = 1 2", "IF a = 1 a = 2", "a = 0GGh", "a = 3 # 4", "FOR i = 1 TO 9 STEP 2",
          "NEXT i", "ELSE IF (a = 1) THEN"},
         {{3, "Erreur de syntaxe : expression attendue au lieu de fin de ligne"},
          {4, "Erreur de syntaxe : 2 inattendu"},
          {5, "Erreur de syntaxe : THEN attendu au lieu de a"},
          {6, "Erreur de syntaxe : Nombre incorrect : 0GGh"},
          {7, "Erreur de syntaxe : # inattendu"},
          {8, "STEP n'est pas pris en charge : le pas de FOR est 1"},
          {10, "ELSE IF n'existe pas : ouvrir un IF dans le ELSE"}}},
        {"missing include", {"#INCLUDE Nothing.inc", "EVENT:"}, {{1, "Fichier d'inclusion introuvable : Nothing.inc"}}},
        {"an include of another system",
         {"#INCLUDE ADwinPro2.inc", "EVENT:"},
         {{1, "Fichier d'inclusion introuvable pour ADwin-Gold II : ADwinPro2.inc (fichier d'ADwin-Pro II)"}},
         TSystem::GoldII},
        {"preprocessor faults",
         {"#FOO", "#IF Processor = T13 THEN", "#ENDIF", "#ENDIF", "#DEFINE X 1", "#DEFINE X 2", "#IF Processor = T9",
          "EVENT:"},
         {{1, "Directive inconnue : #FOO"},
          {2, "Nom inconnu dans #IF : T13"},
          {4, "#ENDIF sans #IF"},
          {6, "Nom déjà défini par #DEFINE : X"},
          {7, "#IF sans #ENDIF"},
          // What the open #IF hides is missing.
          {8, "Section EVENT: absente"}}},
        {"declarations are for the bundled files only", {"DECLARE SUB Z()", "EVENT:"},
         {{1, "DECLARE est réservé aux fichiers de déclaration du système"}}},
        {"a precompiled library", {"IMPORT Math.li9", "EVENT:"},
         {{1, "IMPORT n'est pas pris en charge : les bibliothèques précompilées ne sont pas lues"}}},
        {"assignment to a routine, counter that is an array",
         {"DIM t[3] AS LONG", "EVENT:", "Twice = 1", "FOR t = 1 TO 2", "NEXT t", "FINISH:", "FUNCTION Twice(x) AS LONG",
          "Twice = x", "ENDFUNCTION"},
         {{3, "Affectation impossible : Twice est un sous-programme ou une fonction"},
          {4, "Le compteur de FOR doit être une variable simple : t"}}},
    };
    // The line/message pairs are gathered in the order the compiler reported them, and Ok must be
    // false even when the list matches.
    for (const TRejected& c : cases) {
        const adbasic::TCompilation r = CompileLines(c.Lines, c.System);
        EXPECT_FALSE(r.Ok) << c.What;
        std::vector<std::pair<int, std::string>> got;
        // Only line and message are compared here. The file and the line's text are left to the
        // loop below.
        for (const auto& d : r.Diagnostics) got.emplace_back(d.Line, d.Message);
        EXPECT_EQ(got, c.Errors) << c.What << "\n" << Listing(r.Diagnostics);
        for (const auto& d : r.Diagnostics) {
            if (d.Line > 0 && static_cast<size_t>(d.Line) <= c.Lines.size()) {
                EXPECT_EQ(d.File, Path("P.BAS")) << c.What;
            }
        }
    }
}

// An error in an included file is reported in that file, at its line, between the
// errors of the lines before and after the #INCLUDE.
TEST_F(LanguageTest, ErrorsInIncludedFilesNameThem) {
    WriteTextLines(Path("lib.inc"), {"' bibliotheque", "SUB Call_X(v)", "   Inconnue = v", "ENDSUB"});
    const adbasic::TCompilation r =
        CompileLines({"DIM a AS LONG", "b = 1", "#INCLUDE ./lib.inc", "EVENT:", "c = 2", "Call_X(a)"});
    // ASSERT rather than EXPECT, so that the indexing below never runs past the end when fewer
    // diagnostics come back.
    ASSERT_EQ(r.Diagnostics.size(), 3u) << Listing(r.Diagnostics);
    EXPECT_EQ(r.Diagnostics[0].File, Path("P.BAS"));
    EXPECT_EQ(r.Diagnostics[0].Line, 2);
    EXPECT_EQ(r.Diagnostics[1].File, Path("lib.inc"));
    EXPECT_EQ(r.Diagnostics[1].Line, 3);
    // Text is the offending line as written in the included file, not the #INCLUDE line that
    // brought it in.
    EXPECT_EQ(r.Diagnostics[1].Text, "Inconnue = v");
    EXPECT_EQ(r.Diagnostics[1].Message, "Variable non déclarée : Inconnue");
    EXPECT_EQ(r.Diagnostics[2].Line, 5);
}

// Lines end with CR LF, LF or CR alone, mixed: each counts once, blank ones too.
TEST_F(LanguageTest, ErrorsAtTheirLinesWhateverTheLineEnds) {
    WriteFileAtomic(Path("P.BAS"), "DIM a AS LONG\rEVENT:\nx = 1\r\n\r\ny = 2\n\rz = 3");
    const adbasic::TCompilation r = Compile(Path("P.BAS"));
    std::vector<std::pair<int, std::string>> got;
    // Line and text are compared, not the message. x, y and z are undeclared, so each gives
    // exactly one diagnostic; a is declared.
    for (const auto& d : r.Diagnostics) got.emplace_back(d.Line, d.Text);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{3, "x = 1"}, {5, "y = 2"}, {7, "z = 3"}}))
        << Listing(r.Diagnostics);
}

// Layout: lib/A.INC, lib/sub/B.INC, lib/c.inc, and a loop.inc that includes itself. The includes
// inside them use lower case and relative paths, and must still resolve to these files.
TEST_F(LanguageTest, IncludePaths) {
    ForceDirectories(Path("lib/sub"));
    // sub/b.inc must resolve from lib/, where A.INC lives, and reach B.INC despite the different
    // case.
    WriteTextLines(Path("lib/A.INC"), {"#INCLUDE sub/b.inc", "DIM a AS LONG"});
    // ../c.inc goes up from lib/sub/ to lib/c.inc. Each file declares one of a, b and c, so the
    // programs below compile only if the whole chain is read.
    WriteTextLines(Path("lib/sub/B.INC"), {"#INCLUDE ../c.inc", "DIM b AS LONG"});
    WriteTextLines(Path("lib/c.inc"), {"DIM c AS LONG"});
    WriteTextLines(Path("loop.inc"), {"#INCLUDE loop.inc"});
    // Absolute, relative to the including file, Windows separators, any case.
    const adbasic::TCompilation ok = CompileLines({"#INCLUDE " + Path("lib/a.inc"), "EVENT:", "a = b + c"});
    EXPECT_TRUE(ok.Ok) << Listing(ok.Diagnostics);
    // Backslashes and a leading dot, resolved from the directory of the program that includes
    // them.
    const adbasic::TCompilation windows = CompileLines({"#INCLUDE .\\lib\\A.INC", "EVENT:", "a = b + c"});
    EXPECT_TRUE(windows.Ok) << Listing(windows.Diagnostics);
    // loop.inc includes itself. Exactly one diagnostic is expected, so the recursion is reported
    // once, not once per nesting level.
    const adbasic::TCompilation loop = CompileLines({"#INCLUDE loop.inc", "EVENT:"});
    ASSERT_EQ(loop.Diagnostics.size(), 1u) << Listing(loop.Diagnostics);
    // The error is reported in loop.inc, where the recursive #INCLUDE is written, not in the
    // program that started the chain.
    EXPECT_EQ(loop.Diagnostics[0].File, Path("loop.inc"));
    EXPECT_EQ(loop.Diagnostics[0].Message, "Inclusion récursive : loop.inc");
}

// ---- instructions ----------------------------------------------------------------

std::vector<std::string> Ops(const adbasic::TProcessImage& image, int from, int to) {
    // Disassembles the instructions at indices from up to, but not including, to. Equal bounds
    // give an empty list.
    std::vector<std::string> ops;
    for (int a = from; a < to; ++a) {
        // InstructionText receives the image as well as the instruction, so its output can depend
        // on the image as well.
        ops.push_back(adbasic::InstructionText(image, image.Code[static_cast<size_t>(a)]));
    }
    return ops;
}

// Looks a global up by its exact name and gives its index in image.Globals, or -1 if no global has
// that name. The image stores names in upper case, as the lookup of "N" for the declared n shows,
// so callers must pass upper-case names.
int GlobalIndex(const adbasic::TProcessImage& image, const std::string& name) {
    for (size_t i = 0; i < image.Globals.size(); ++i)
        if (image.Globals[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Pins the exact instruction stream for each kind of block, plus the hidden globals that FOR and
// SELECTCASE add after the declared ones.
TEST_F(LanguageTest, Instructions) {
    // The trailing comments give each declared variable's slot: G0 is i, G1 is n, G2 is t and G3
    // is DATA_1. G4 and G5 are created by the compiler.
    const adbasic::TCompilation r = CompileLines({
        "DIM i, n AS LONG",                      // G0 G1
        "DIM t[3] AS FLOAT",                     // G2
        "DIM DATA_1[10] AS FLOAT AS FIFO",       // G3
        "EVENT:",                                //
        "FOR i = 1 TO n",                        // limit in G4
        "   t[i] = i / 2",                       //
        "NEXT i",                                //
        "IF (n > 0) THEN",                       //
        "   DATA_1 = t[1]",                      //
        "ELSE",                                  //
        "   n = DATA_1",                         //
        "ENDIF",                                 //
        "DO",                                    //
        "   DEC n",                              //
        "UNTIL (n <= -1)",                       //
        "SELECTCASE n",                          // selector in G5
        "CASE 1, 2",                             //
        "   Half(n)",                            //
        "CASEELSE",                              //
        "   END",                                //
        "ENDSELECT",                             //
        "FUNCTION Half(x) AS FLOAT",             //
        "   Half = x / 2.0",                     //
        "ENDFUNCTION"});
    ASSERT_TRUE(r.Ok) << Listing(r.Diagnostics);
    const adbasic::TProcessImage& image = r.Image;
    // n is declared second, so it is G1. The instruction listing below refers to it as G1.
    ASSERT_EQ(GlobalIndex(image, "N"), 1);
    ASSERT_EQ(GlobalIndex(image, "DATA_1"), 3);
    // Six globals: the four declared, then one for the FOR limit and one for the CASE selector, in
    // the order their blocks appear. The ASSERT keeps Globals[4] and Globals[5] in range.
    ASSERT_EQ(image.Globals.size(), 6u);
    EXPECT_EQ(image.Globals[4].Name.substr(0, 4), "$FOR");
    EXPECT_EQ(image.Globals[5].Name.substr(0, 5), "$CASE");
    // Only EVENT: is written. Its code starts at 0, and it sits in slot 2 of the LOWINIT, INIT,
    // EVENT, FINISH order. -1 marks an absent section.
    EXPECT_EQ(image.Sections[0], -1);
    EXPECT_EQ(image.Sections[1], -1);
    ASSERT_EQ(image.Sections[2], 0);
    EXPECT_EQ(image.Sections[3], -1);
    ASSERT_EQ(image.Routines.size(), 1u);
    // The function's code follows the section's, so its entry point is where the EVENT listing
    // ends.
    const int entry = image.Routines[0].Entry;
    const std::vector<std::string> code = Ops(image, 0, entry);
    // FOR evaluates its limit once, IF jumps over its ELSE, the CASE values are
    // compared with the selector kept aside, a FUNCTION called as a statement
    // leaves no value behind.
    const std::vector<std::string> exact = {
        "PUSHL 1", "STORE G0", "LOAD G1", "STORE G4",                                 // 0-3   FOR
        "LOAD G0", "LOAD G4", "LE", "JUMPZ 15",                                       // 4-7
        "LOAD G0", "LOAD G0", "PUSHL 2", "DIV", "STOREX G2", "INC G0", "JUMP 4",      // 8-14
        "LOAD G1", "PUSHL 0", "GT", "JUMPZ 23",                                       // 15-18 IF
        "PUSHL 1", "LOADX G2", "FIFOWRITE G3", "JUMP 25",                             // 19-22
        "FIFOREAD G3", "STORE G1",                                                    // 23-24 ELSE
        "DEC G1", "LOAD G1", "PUSHL -1", "LE", "JUMPZ 25",                            // 25-29 DO
        "LOAD G1", "STORE G5",                                                        // 30-31 SELECTCASE
        "LOAD G5", "PUSHL 1", "EQ", "LOAD G5", "PUSHL 2", "EQ", "OR", "JUMPZ 44",     // 32-39 CASE 1, 2
        "LOAD G1", "CALL 0 1", "POP", "JUMP 46",                                      // 40-43
        "STOP", "JUMP 46",                                                            // 44-45 CASEELSE
        "LEAVE",                                                                      // 46
    };
    // Trace: the FOR loads n into G4 once, then checks i <= G4 each time round. Its JUMPZ 15
    // leaves the loop to the IF, and INC G0 followed by JUMP 4 closes it. t[i] = i / 2 pushes the
    // index before the value, then STOREX. The DO's JUMPZ 25 goes back to DEC G1, because UNTIL
    // loops while its condition is false. CASE 1, 2 ORs two equality tests against G5. CALL 0 1
    // calls routine 0 with one argument, and POP drops its value. LEAVE ends the section.
    EXPECT_EQ(code, exact);
    // Inside the function, the parameter x is local L1 and the result Half is local L0. Half = x /
    // 2.0 stores into L0 before RETURN, and the float literal is pushed as PUSHF.
    EXPECT_EQ(Ops(image, entry, static_cast<int>(image.Code.size())),
              (std::vector<std::string>{"LOAD L1", "PUSHF 2.0", "DIV", "STORE L0", "RETURN"}));
    // Every instruction points at the line it comes from.
    EXPECT_EQ(image.Code[0].Line, 5);
    EXPECT_EQ(image.Code[23].Line, 11);
    // An instruction's File is an index into image.Files, not a name.
    EXPECT_EQ(image.Files[static_cast<size_t>(image.Code[0].File)], Path("P.BAS"));
}

// A routine's own variables live beside the program's, under names no program
// can write, and hide a global of the same name inside the routine only.
TEST_F(LanguageTest, RoutinesHaveVariablesOfTheirOwn) {
    // The trailing comments give the slots: the program's i is G0, A's i is G1, B's i is G2 and
    // B's t is G3. Each routine's DIM comes after the routine's header.
    const adbasic::TCompilation r = CompileLines({
        "DIM i AS LONG",           // G0
        "EVENT:",                  //
        "i = 1",                   //
        "A()",                     //
        "B()",                     //
        "IF (i = 0) THEN EXIT",    //
        "SUB A()",                 //
        "DIM i AS LONG",           // G1
        "   i = 2",                //
        "ENDSUB",                  //
        "SUB B()",                 //
        "DIM i, t[3] AS SHORT",    // G2 G3
        "   t[1] = i",             //
        "ENDSUB"});
    // The program must compile even though i is declared three times. The two routines' DIMs are
    // not treated as redeclaring the program's i.
    ASSERT_TRUE(r.Ok) << Listing(r.Diagnostics);
    const adbasic::TProcessImage& image = r.Image;
    // All four variables share the global table. The routines' own variables are prefixed with "$"
    // and their routine's name, so they cannot clash with program names.
    ASSERT_EQ(image.Globals.size(), 4u);
    EXPECT_EQ(image.Globals[0].Name, "I");
    EXPECT_EQ(image.Globals[1].Name, "$A.I");
    EXPECT_EQ(image.Globals[2].Name, "$B.I");
    EXPECT_EQ(image.Globals[3].Name, "$B.T");
    // Size holds the array's declared length, here 3, for a routine's array just as for the
    // program's.
    EXPECT_EQ(image.Globals[3].Size, 3);
    ASSERT_EQ(image.Routines.size(), 2u);
    // A's routine body is the range between the two routines' entries. i = 2 stores into G1, A's
    // own i, and leaves the program's G0 untouched.
    EXPECT_EQ(Ops(image, image.Routines[0].Entry, image.Routines[1].Entry),
              (std::vector<std::string>{"PUSHL 2", "STORE G1", "RETURN"}));
    // t[1] = i in B pushes the index 1, then loads G2 (B's i, not G0) before STOREX G3. B runs to
    // the end of the code.
    EXPECT_EQ(Ops(image, image.Routines[1].Entry, static_cast<int>(image.Code.size())),
              (std::vector<std::string>{"PUSHL 1", "LOAD G2", "STOREX G3", "RETURN"}));
    // EXIT alone stops the process as END does.
    const std::vector<std::string> event = Ops(image, 0, image.Routines[0].Entry);
    // Only the presence of a STOP in the EVENT code is checked, not where it falls. That STOP can
    // only come from EXIT, since this program has no END.
    EXPECT_NE(std::find(event.begin(), event.end(), "STOP"), event.end());
}

// System names and constants compile to fixed forms. System variables and parameters are addressed
// by name, system routines become SYSCALL with an argument count, and constants are folded to
// their final values.
TEST_F(LanguageTest, SystemNamesAndConstants) {
    const adbasic::TCompilation r = CompileLines({"#INCLUDE ADwinPro2.inc", "DIM a AS LONG", "DIM f AS FLOAT", "EVENT:",
                                                  "GLOBALDELAY = 0FFFFFF00h", "f = -1.5E3", "a = P2_ADC(1, 10000000b)",
                                                  "P2_DAC(1, 2, a)", "FPAR_2 = PAR_3"});
    ASSERT_TRUE(r.Ok) << Listing(r.Diagnostics);
    // GLOBALDELAY is stored as PROCESSDELAY, the same system variable the accepted programs reach
    // as Processdelay. 0FFFFFF00h is 4294967040, which as a 32-bit LONG is 4294967040 - 2^32 =
    // -256. 10000000b is 128. -1.5E3 becomes a single PUSHF -1500.0, with no negate instruction.
    // PAR_3 and FPAR_2 are loaded and stored by name, not through G slots.
    EXPECT_EQ(Ops(r.Image, r.Image.Sections[2], static_cast<int>(r.Image.Code.size())),
              (std::vector<std::string>{"PUSHL -256", "STORE SV:PROCESSDELAY", "PUSHF -1500.0", "STORE G1", "PUSHL 1",
                                        "PUSHL 128", "SYSCALL P2_ADC 2", "STORE G0", "PUSHL 1", "PUSHL 2", "LOAD G0",
                                        "SYSCALL P2_DAC 3", "LOAD PAR_3", "STORE FPAR_2", "LEAVE"}));
    // Only what the program uses, in the order of first use.
    std::vector<std::string> used;
    // Each entry is shown as its Kind and Name. FPAR_2 and PAR_3 do not appear, so the global
    // parameters are not counted among the system entries.
    for (const auto& s : r.Image.SystemEntries) used.push_back(s.Kind + " " + s.Name);
    EXPECT_EQ(used, (std::vector<std::string>{"VARIABLE PROCESSDELAY", "FUNCTION P2_ADC", "SUB P2_DAC"}));
}

}  // namespace
}  // namespace pexaro
