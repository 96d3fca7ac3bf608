// The generation action: headers, files written and removed, refused trial types.

#include <algorithm>
#include <filesystem>

#include "codegen_fixture.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"

namespace pexaro {
namespace {

using test::Document;
using test::TLines;
using test::TrialType;

using GeneratorTest = test::CodegenTest;

TEST_F(GeneratorTest, HeaderByAdbasicVersion) {
    struct TCase {
        int Version;
        TLines First;  // the first lines of the file
    };
    const std::string include = "#INCLUDE /opt/pexaro/Fonctions/Inf/PEXALIB.INC";
    const TCase cases[] = {
        {4, {std::string(40, '*'), "*\t Prozeßnummer = 3", "*\t Delay = 1000"}},
        {5, {"'<ADbasic Header, Headerversion 001.001>", "' Process_Number                 = 3"}},
        {0, {include, "#INCLUDE ADWINPRO.INC", ""}},
        {6, {include}},
    };
    TXMLROOTType root = Load(Document(TrialType("ST")));
    for (const TCase& c : cases) {
        TGenerationSettings s = Settings("ADWINPRO", c.Version);
        s.NbProcess = 4;
        s.NumProcess = 3;
        const TLines lines = GenerateProgramLines(root, 0, s, nullptr);
        EXPECT_EQ(TLines(lines.begin(), lines.begin() + static_cast<long>(c.First.size())), c.First) << c.Version;
        EXPECT_EQ(test::Find(lines, include), c.Version == 4 ? 13 : c.Version == 5 ? 12 : 0) << c.Version;
        EXPECT_GE(test::Find(lines, "#DEFINE temps fpar_3"), 0);
    }
}

TEST_F(GeneratorTest, NoTrialTypeChosen) {
    TXMLROOTType root = Load(Document(TrialType("ST")));
    try {
        GenerateTrialTypes(root, {}, Settings(), nullptr);
        FAIL() << "pas d'exception";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Aucune séquence type de sélectionné !");
    }
    EXPECT_FALSE(DirectoryExists(Settings().BinSources()));
}

// Before generating, the sources and process files of the chosen trial types and
// every compiler error file go, so that an error file found after compiling
// belongs to that compilation; the script that does it stays in BinSources.
TEST_F(GeneratorTest, ChosenTrialTypesFilesAreRemovedFirst) {
    TXMLROOTType root = Load(Document(TrialType("A") + TrialType("l'essai") + TrialType("B")));
    TGenerationSettings s = Settings();
    s.NbProcess = 2;
    s.NumProcess = 2;
    const std::string bin = s.BinSources();
    ForceDirectories(bin);
    for (const char* name : {"A.BAS", "A.T92", "l'essai.T92", "A.T91", "B.BAS", "B.T92", "x.ERR", "y.ERR", "garde.txt"})
        WriteFileAtomic(bin + name, "ancien");

    const std::vector<std::string> written = GenerateTrialTypes(root, {0, 1}, s, nullptr);

    EXPECT_EQ(written, (std::vector<std::string>{bin + "A.BAS", bin + "l'essai.BAS"}));
    EXPECT_EQ(ReadFileBytes(bin + "deleteBAS.sh"),
              "rm -f -- 'A.BAS' 'A.T92' 'l'\\''essai.BAS' 'l'\\''essai.T92'\nrm -f -- *.ERR\n");
    for (const char* gone : {"A.T92", "l'essai.T92", "x.ERR", "y.ERR"}) EXPECT_FALSE(FileExists(bin + gone)) << gone;
    // Another process's file and the trial types not chosen are left alone.
    for (const char* kept : {"A.T91", "B.BAS", "B.T92", "garde.txt"}) EXPECT_EQ(ReadFileBytes(bin + kept), "ancien");
    EXPECT_EQ(ReadFileBytes(bin + "A.BAS").substr(0, 40), std::string(40, '*'));
}

// A stop asked for while generating takes effect between two trial types: the
// programs written are whole, the rest are not started, and the steps told to
// the progress bar count the chosen trial types.
TEST_F(GeneratorTest, ACancelStopsBetweenTrialTypes) {
    TXMLROOTType root = Load(Document(TrialType("A") + TrialType("B") + TrialType("C")));
    const TGenerationSettings s = Settings();
    TCancelToken token;
    std::vector<std::string> steps;
    const TJobControl control(&token, [&](size_t done, size_t total, const std::string& what) {
        steps.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + what);
        if (done == 1) token.Cancel();
    });
    EXPECT_THROW(GenerateTrialTypes(root, {0, 1, 2}, s, nullptr, control), ECancelled);
    EXPECT_EQ(steps, (std::vector<std::string>{"0/3 Génération : A", "1/3 Génération : B"}));
    const std::string bin = s.BinSources();
    EXPECT_TRUE(FileExists(bin + "A.BAS"));
    EXPECT_TRUE(FileExists(bin + "B.BAS"));
    EXPECT_FALSE(FileExists(bin + "C.BAS"));
}

// A name that cannot be a plain file name is refused with a message and touches no
// file, not even through the removal script; the other trial types are generated.
TEST_F(GeneratorTest, TrialTypeNameThatIsNoFileNameIsRefused) {
    TXMLROOTType root =
        Load(Document(TrialType("A") + TrialType("../evil") + TrialType("") + TrialType("..") + TrialType("B")));
    const TGenerationSettings s = Settings();
    WriteFileAtomic(Dir() + "evil.BAS", "à garder");
    std::vector<TMessage> messages;
    const std::vector<std::string> written =
        GenerateTrialTypes(root, {0, 1, 2, 3, 4}, s, [&](const TMessage& m) { messages.push_back(m); });

    EXPECT_EQ(written, (std::vector<std::string>{s.BinSources() + "A.BAS", s.BinSources() + "B.BAS"}));
    EXPECT_EQ(ReadFileBytes(Dir() + "evil.BAS"), "à garder");
    EXPECT_EQ(ReadFileBytes(s.BinSources() + "deleteBAS.sh"),
              "rm -f -- 'A.BAS' 'A.T91' 'B.BAS' 'B.T91'\nrm -f -- *.ERR\n");
    TLines errors;
    for (const TMessage& m : messages)
        if (m.Style == TMessageStyle::Error) errors.push_back(m.Text);
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& e : errors) {
        EXPECT_EQ(e.rfind("Le nom de séquence type", 0), 0u) << e;
        EXPECT_NE(e.find("Le programme de cette séquence type n'est pas généré."), std::string::npos) << e;
    }
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(s.BinSources())) entries.push_back(e.path().filename());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"A.BAS", "B.BAS", "deleteBAS.sh"}));
    EXPECT_THROW(GenerateTrialTypeProgram(root, 1, s, nullptr), EPexaro);
}

TLines Errors(const std::vector<TMessage>& messages) {
    TLines errors;
    for (const TMessage& m : messages)
        if (m.Style == TMessageStyle::Error) errors.push_back(m.Text);
    return errors;
}

// Two trial types of one name (case aside) would write one program file: both are
// refused, the others are generated.
TEST_F(GeneratorTest, TrialTypesSharingANameAreRefused) {
    TXMLROOTType root = Load(Document(TrialType("Essai") + TrialType("Autre") + TrialType("ESSAI")));
    const TGenerationSettings s = Settings("ADWINPRO", 5);
    std::vector<TMessage> messages;
    const std::vector<std::string> written =
        GenerateTrialTypes(root, {0, 1, 2}, s, [&](const TMessage& m) { messages.push_back(m); });
    EXPECT_EQ(written, std::vector<std::string>{s.BinSources() + "Autre.BAS"});
    const TLines errors = Errors(messages);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Le nom de séquence type \"Essai\" est déjà pris par la séquence type \"ESSAI\" : chaque "
                         "séquence type donne son nom à son programme, deux noms ne peuvent pas être identiques, même "
                         "à la casse près. Le programme de cette séquence type n'est pas généré.");
    EXPECT_NE(errors[1].find("\"ESSAI\" est déjà pris par la séquence type \"Essai\""), std::string::npos);
}

// Many trial types: a few "rm" commands remove every chosen file, whatever the
// names hold, and nothing in a name runs.
TEST_F(GeneratorTest, TheDeletionScriptRemovesManyFilesPerCommand) {
    std::string content;
    std::vector<int> chosen;
    for (int i = 0; i < 100; ++i) {
        content += TrialType(i % 10 == 0 ? "$(touch pris) " + std::to_string(i) : "ST" + std::to_string(i));
        chosen.push_back(i);
    }
    TXMLROOTType root = Load(Document(content));
    const TGenerationSettings s = Settings();
    const TLines script = DeletionScript(root, chosen, s);
    ASSERT_EQ(script.size(), 5u);  // 200 files, 64 to a command, then the error files
    EXPECT_EQ(script.back(), "rm -f -- *.ERR");
    ForceDirectories(s.BinSources());
    for (const char* name : {"ST1.BAS", "ST1.T91", "ST99.BAS", "$(touch pris) 50.T91", "garde.BAS"})
        WriteFileAtomic(s.BinSources() + name, "ancien");
    GenerateTrialTypes(root, {1, 50, 99}, s, nullptr);
    EXPECT_FALSE(FileExists(s.BinSources() + "ST1.T91"));
    EXPECT_FALSE(FileExists(s.BinSources() + "$(touch pris) 50.T91"));
    EXPECT_TRUE(FileExists(s.BinSources() + "garde.BAS"));
    EXPECT_FALSE(FileExists(s.BinSources() + "pris"));
    EXPECT_FALSE(FileExists(Dir() + "pris"));
}

// A program whose steps would be 0 samples once and divides by zero at run time:
// FEG below 1 Hz, or a channel faster than FEG, is refused naming the cause, and no
// file is written.
TEST_F(GeneratorTest, StepsBelowOneEventAreRefused) {
    struct TCase {
        std::string Content;
        int Feg;
        std::string Error;
    };
    const TCase cases[] = {
        {TrialType("ST"), 0, "La fréquence d'échantillonnage globale (FEG) vaut 0 Hz : elle doit être d'au moins 1 Hz."},
        {test::Ean("Rapide", 1, 3000) + test::Ean("Lent", 2, 250) + TrialType("ST"), 1000,
         "Le canal \"Rapide\" a un pas d'échantillonnage nul : sa fréquence dépasse la FEG (1000 Hz)."},
        {test::Canint("Tab", "PUR", "4000", 3) + TrialType("ST"), 1000,
         "Le canal \"Tab\" a un pas d'échantillonnage nul : sa fréquence dépasse la FEG (1000 Hz)."},
    };
    for (const TCase& c : cases) {
        TXMLROOTType root = Load(Document(c.Content, "-10-10V", "SE", c.Feg));
        std::vector<TMessage> messages;
        const TGenerationSettings s = Settings();
        EXPECT_TRUE(GenerateTrialTypes(root, {0}, s, [&](const TMessage& m) { messages.push_back(m); }).empty());
        const TLines errors = Errors(messages);
        ASSERT_EQ(errors.size(), 1u) << c.Error;
        EXPECT_EQ(errors[0], c.Error + "\nLe programme de cette séquence type n'est pas généré.");
        EXPECT_FALSE(FileExists(s.BinSources() + "ST.BAS"));
    }
}

// Version 4 compiles for the ADwin-Pro only: generation says so for another system.
TEST_F(GeneratorTest, AVersionThatCannotCompileForTheSystemIsWarned) {
    struct TCase {
        const char* System;
        int Version;
        bool Warned;
    };
    for (const TCase& c : {TCase{"ADWINGOLD", 4, true}, TCase{"ADWINPRO II", 4, true}, TCase{"ADWINGOLD II", 4, true},
                           TCase{"ADWINPRO II Old Cards", 4, true}, TCase{"ADWINPRO", 4, false},
                           TCase{"ADWINGOLD", 5, false}}) {
        TXMLROOTType root = Load(Document(TrialType("ST")));
        std::vector<TMessage> messages;
        GenerateTrialTypes(root, {0}, Settings(c.System, c.Version), [&](const TMessage& m) { messages.push_back(m); });
        const TLines errors = Errors(messages);
        EXPECT_EQ(errors.size(), c.Warned ? 1u : 0u) << c.System << " " << c.Version;
        if (c.Warned) {
            EXPECT_EQ(errors[0], "Attention : la version 4 d'ADbasic compile pour l'ADwin-Pro seulement (/SP /P9) ; les "
                                 "programmes du système \"" + std::string(c.System) +
                                 "\" ne pourront pas être compilés. Choisissez la version 5 dans \"Options de "
                                 "configuration\".");
        }
    }
}

// The stored code follows the settings of the generation: a "Transfert" expanded
// for process 1 writes data array 1, which process 2 of 2 must not use. An
// instance whose templates the library lacks keeps its code; a second generation
// changes nothing.
TEST_F(GeneratorTest, StoredCodeIsBroughtUpToDateWithTheCurrentSettings) {
    const std::string templates = Dir() + "inf/";
    ForceDirectories(templates);
    WriteFileAtomic(templates + "Transfert.inf", "[CONFIG]\nCODE=0\n");
    WriteFileAtomic(templates + "AnIn.inf",
                    "[CONFIG]\nCODE=1\n[CODE]\nC1=XX_ENTREE1_XX = Call_AnIn(XX_NUMENTREE1_XX,1,-10,10,-10,10)\n");
    // The reading line follows the channel (gain 2), not the template: a second
    // generation must not swing it back and forth.
    const std::string anIn = test::Instance({"AnIn", "T", "A", {"Force"}, {}, {}, ""});
    const std::string transfer = test::Instance(
        {"Transfert", "T", "A", {}, {"Force"}, {}, test::Code("VAR", {"#DEFINE Force_TAB DATA_1"})});
    const std::string foreign = test::Instance({"Etrangere", "T", "A", {}, {}, {}, test::Code("CODE", {"x = 1"})});
    TXMLROOTType root = Load(Document(test::Ean("Force", 1, 1000, 2) + TrialType("ST", transfer + foreign + anIn)));
    doc_.SetModified(false);
    TGenerationSettings s = Settings("ADWINPRO", 5);
    s.TemplateDir = templates;
    s.NbProcess = 2;
    s.NumProcess = 2;
    const TLines lines = GenerateProgramLines(root, 0, s, nullptr);
    EXPECT_GE(test::Find(lines, "#DEFINE Force_TAB DATA_41 'Utilisé par Transfert"), 0);
    EXPECT_EQ(test::Find(lines, "#DEFINE Force_TAB DATA_1 'Utilisé par Transfert"), -1);
    EXPECT_GE(test::Find(lines, "x = 1"), 0);
    EXPECT_GE(test::Find(lines, "Force = Call_AnIn(1,2,-10,10,-10,10)"), 0);
    EXPECT_TRUE(doc_.Modified());
    doc_.SetModified(false);
    EXPECT_EQ(GenerateProgramLines(root, 0, s, nullptr), lines);
    EXPECT_FALSE(doc_.Modified());
}

// One trial type alone creates the directories it needs.
TEST_F(GeneratorTest, ProgramFileCreatesBinSources) {
    TXMLROOTType root = Load(Document(TrialType("ST")));
    TGenerationSettings s = Settings();
    s.ExperimentDir = Dir() + "manips/exp/";
    EXPECT_EQ(GenerateTrialTypeProgram(root, 0, s, nullptr), Dir() + "manips/exp/BinSources/ST.BAS");
    EXPECT_TRUE(FileExists(Dir() + "manips/exp/BinSources/ST.BAS"));
}

}  // namespace
}  // namespace pexaro
