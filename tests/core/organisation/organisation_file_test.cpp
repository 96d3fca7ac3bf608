/*
 * Checks the organisation file, an INI text holding the plan's sessions. ExportOrganisation writes
 * one [SESSIONn] section per session, with NOM and EssaiN keys. ImportOrganisation reads such a
 * file back in place of the plan and returns counts and warnings. An import either accepts the
 * whole file, or refuses it with every problem listed and leaves the document untouched. An export
 * refuses plans it cannot write faithfully and then writes nothing, and Plan() turns a plan into
 * one comparable string so a round trip is checked before and after.
 */
#include "core/organisation/organisation_file.h"

#include "core/base/error.h"
#include "core/organisation/plan.h"
#include "organisation_fixture.h"

namespace pexaro {
namespace {

using test::Session;
using test::St;
using test::Trial;
using test::Repeat;

class OrganisationFileTest : public test::OrganisationTest {
protected:
    // Two declared types and three sessions: the second holds an undeclared "?" and the third is
    // empty.
    void LoadPlan() {
        Load(St("A") + St("B") +
             Session("Familiarisation", {Trial("A"), Trial("B", "Automatique", "EFFECTUE")}) +
             Session("Séance 2", {Trial("?")}) + Session("Vide", {}));
    }
    // Every session of the plan as "name:trials;" with the fixture's trial notation.
    std::string Plan() {
        std::string out;
        // For example, "Séance 2:?/M/-;" for the second session of LoadPlan.
        for (TXMLSESSIONType s : Root().SESSION()) out += s.NOM() + ":" + Trials(s) + ";";
        return out;
    }
    // Returns the import's refusal message, or an empty string when the file was accepted.
    std::string Refusal(const std::string& file) {
        try {
            ImportOrganisation(Root(), file);
        } catch (const EPexaro& e) {
            return e.what();
        }
        return "";
    }
};

// Sessions and trials are numbered from 1, and each EssaiN value is type;start mode;state. An
// empty session keeps just its NOM line.
TEST_F(OrganisationFileTest, ExportWritesOneSectionPerSession) {
    LoadPlan();
    ExportOrganisation(Root(), Path("plan.ini"));
    EXPECT_EQ(ReadFileBytes(Path("plan.ini")),
              "[SESSION1]\nNOM=Familiarisation\nEssai1=A;Manuel;NON EFFECTUE\nEssai2=B;Automatique;EFFECTUE\n\n\n"
              "[SESSION2]\nNOM=Séance 2\nEssai1=?;Manuel;NON EFFECTUE\n\n\n[SESSION3]\nNOM=Vide\n");
    // The default file is the document's path with .dcm changed to .ini.
    EXPECT_EQ(DefaultOrganisationFile("/m/manip.dcm"), "/m/manip.ini");
}

TEST_F(OrganisationFileTest, ExportThenImportGivesTheSamePlan) {
    // Names with spaces around them, quotes, '=' and ';' must all come back unchanged. The second
    // load replaces the plan so the import has something to overwrite.
    Load(St("A") + Session("  espaces autour  ", {Trial("A", "Automatique", "EFFECTUE")}) +
         Session("&quot;entre guillemets&quot;", Repeat(2)) + Session("x=y ; z", {}));
    const std::string plan = Plan();
    ExportOrganisation(Root(), Path("plan.ini"));
    Load(St("A") + Session("Autre", Repeat(5)));
    const TImportResult result = ImportOrganisation(Root(), Path("plan.ini"));
    EXPECT_EQ(Plan(), plan);
    // Three sessions and 1 + 2 + 0 = 3 trials were read, and the import marks the document
    // modified.
    EXPECT_EQ(result.Sessions, 3);
    EXPECT_EQ(result.Trials, 3);
    EXPECT_TRUE(result.Warnings.empty());
    EXPECT_TRUE(doc_.Modified());
}

// The demo's plan and its subjects' copies survive the trip through a file.
TEST_F(OrganisationFileTest, TheDemoPlanRoundTrips) {
    doc_.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    ASSERT_FALSE(Root().SESSION().Empty());
    const std::string plan = Plan();
    ExportOrganisation(Root(), Path("demo.ini"));
    // Empties the plan so that the import alone must bring it back.
    ReplaceSessions(Root().SESSION(), {});
    ASSERT_EQ(Plan(), "");
    const TImportResult result = ImportOrganisation(Root(), Path("demo.ini"));
    EXPECT_EQ(Plan(), plan);
    EXPECT_TRUE(result.Warnings.empty());
}

// An export changes only its own keys: whatever else the file holds stays, though
// the file is then no longer one an import accepts.
TEST_F(OrganisationFileTest, ExportKeepsTheFileOtherSections) {
    // The file's [SESSION1] NOM is overwritten, while [Notes], its comment line and its key keep
    // their bytes. The import then refuses the file because of [Notes].
    LoadPlan();
    Write("plan.ini", "[Notes]\n; un commentaire\nauteur=moi\n[SESSION1]\nNOM=Ancienne\n");
    ExportOrganisation(Root(), Path("plan.ini"));
    const std::string bytes = ReadFileBytes(Path("plan.ini"));
    for (const char* kept : {"[Notes]\n", "; un commentaire\nauteur=moi\n", "[SESSION1]\nNOM=Familiarisation\n"})
        EXPECT_NE(bytes.find(kept), std::string::npos) << kept << "\n" << bytes;
    EXPECT_EQ(bytes.find("Ancienne"), std::string::npos) << bytes;
    EXPECT_NE(Refusal(Path("plan.ini")).find("[Notes]"), std::string::npos);
}

// An export over an earlier, longer one must give back the plan as it is now:
// left-over sessions or trials would come back into the plan with the next import.
TEST_F(OrganisationFileTest, ExportingOverALongerPlanLeavesNothingOfIt) {
    // After the first export, the third session is deleted and the first is renamed and cut to its
    // first trial. The second export must leave no [SESSION3] or Essai2 behind, or the import
    // would bring them back.
    LoadPlan();
    ExportOrganisation(Root(), Path("plan.ini"));
    DeleteSession(Root().SESSION(), 2);
    ModifySession(PlanSession(0), "Renommée", 1);
    ExportOrganisation(Root(), Path("plan.ini"));
    const std::string plan = Plan();
    const TImportResult result = ImportOrganisation(Root(), Path("plan.ini"));
    EXPECT_EQ(result.Sessions, 2);
    EXPECT_EQ(Plan(), plan);
    EXPECT_EQ(plan, "Renommée:A/M/-;Séance 2:?/M/-;");
}

// A plan with no session is refused, and no file is created.
TEST_F(OrganisationFileTest, AnEmptyPlanIsNotExported) {
    Load(St("A"));
    EXPECT_THROW(ExportOrganisation(Root(), Path("plan.ini")), EPexaro);
    EXPECT_FALSE(FileExists(Path("plan.ini")));
}

TEST_F(OrganisationFileTest, AWindowsFileKeepsItsEncoding) {
    LoadPlan();
    // The existing file is in Windows-1252, so the export writes the new session names in that
    // encoding and leaves the key already there unchanged.
    Write("plan.ini", "[Notes]\r\nauteur=Cl\xE9ment\r\n");
    ExportOrganisation(Root(), Path("plan.ini"));
    const std::string bytes = ReadFileBytes(Path("plan.ini"));
    EXPECT_NE(bytes.find("NOM=S\xE9" "ance 2"), std::string::npos);
    EXPECT_NE(bytes.find("auteur=Cl\xE9ment"), std::string::npos);

    // Read back as Windows-1252.
    Write("win.ini", "[SESSION1]\r\nNOM=S\xE9" "ance\r\nEssai1=A;Manuel;NON EFFECTUE\r\n");
    // Importing a Windows-1252 file gives the name back as "Séance" in the plan.
    ImportOrganisation(Root(), Path("win.ini"));
    EXPECT_EQ(Plan(), "Séance:A/M/-;");

    // A name Windows-1252 cannot hold is refused rather than lost.
    ModifySession(PlanSession(0), "Séance \xCE\xB1", 1);  // Greek alpha
    const std::string before = ReadFileBytes(Path("plan.ini"));
    // The refused export leaves the earlier file as it was, byte for byte.
    EXPECT_THROW(ExportOrganisation(Root(), Path("plan.ini")), EPexaro);
    EXPECT_EQ(ReadFileBytes(Path("plan.ini")), before);
}

// A ';' inside a trial field would split the value wrongly on import, and a line break would cut a
// key short. These plans are refused and no file is written.
TEST_F(OrganisationFileTest, RefusedExportsWriteNothing) {
    struct TCase {
        const char* what;
        std::string plan;
        const char* message;
    };
    const TCase cases[] = {
        {"a trial type with ';'", Session("S", {Trial("A;B")}), "contient \";\""},
        {"a start mode with ';'", Session("S", {Trial("A", "Man;uel")}), "contient \";\""},
        {"a line break in a name", Session("deux&#10;lignes", {}), "caractère de contrôle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load(St("A") + c.plan);
        try {
            ExportOrganisation(Root(), Path("plan.ini"));
            ADD_FAILURE() << "exported";
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(FileExists(Path("plan.ini")));
    }
    // A file that is not an INI file (the document itself, chosen by mistake) is not rewritten.
    LoadPlan();
    // The saved document is not an INI file, so exporting onto it is refused and its bytes stay as
    // they were.
    doc_.SaveAs(Path("manip.dcm"));
    const std::string document = ReadFileBytes(Path("manip.dcm"));
    EXPECT_THROW(ExportOrganisation(Root(), Path("manip.dcm")), EPexaro);
    EXPECT_EQ(ReadFileBytes(Path("manip.dcm")), document);
}

// A file that is not a sound organisation file is refused whole: the plan stays.
TEST_F(OrganisationFileTest, MalformedOrForeignFilesChangeNothing) {
    struct TCase {
        const char* what;
        std::string text;
        const char* message;
    };
    // Sections must run SESSION1, SESSION2 and on, with no gap or leading zero, and trial keys
    // must run Essai1 and on in the same way. Each value needs two ';' plus a known start mode and
    // state. The UTF-16 text is built with an explicit length of 6, since a plain literal would
    // stop at its first NUL byte.
    const TCase cases[] = {
        {"empty", "", "la section [SESSION1] manque"},
        {"the settings file", "[Repertoires]\nRepManips=/home/x/\n[ADBasic]\nSystemType=ADWINPRO\n",
         "la section [Repertoires] n'appartient pas à un fichier d'organisation"},
        {"a gap between sessions", "[SESSION1]\nNOM=a\n[SESSION3]\nNOM=c\n",
         "la section [SESSION2] manque avant [SESSION3]"},
        {"a gap between trials", "[SESSION1]\nNOM=a\nEssai1=A;Manuel;EFFECTUE\nEssai3=A;Manuel;EFFECTUE\n",
         "la clé Essai2 manque avant Essai3"},
        {"no NOM", "[SESSION1]\nEssai1=A;Manuel;EFFECTUE\n", "[SESSION1] la clé NOM manque."},
        {"a number with a leading zero", "[SESSION01]\nNOM=a\n", "la section [SESSION01] n'appartient pas"},
        {"a section that is no number", "[SESSIONx]\nNOM=a\n", "la section [SESSIONx] n'appartient pas"},
        {"trial 0", "[SESSION1]\nNOM=a\nEssai0=A;Manuel;EFFECTUE\n", "la clé \"Essai0\" est inconnue"},
        {"an unknown key", "[SESSION1]\nNOM=a\nDuree=3\n", "la clé \"Duree\" est inconnue"},
        {"a value without ';'", "[SESSION1]\nNOM=a\nEssai1=A\n", "\"A\" n'a pas la forme séquence type;mode"},
        {"one ';' only", "[SESSION1]\nNOM=a\nEssai1=A;Manuel\n", "n'a pas la forme"},
        {"an empty value", "[SESSION1]\nNOM=a\nEssai1=\n", "n'a pas la forme"},
        {"an empty trial type", "[SESSION1]\nNOM=a\nEssai1=;Manuel;EFFECTUE\n", "la séquence type est vide"},
        {"a bad start mode", "[SESSION1]\nNOM=a\nEssai1=A;Auto;EFFECTUE\n", "le mode de démarrage \"Auto\""},
        {"a bad state", "[SESSION1]\nNOM=a\nEssai1=A;Manuel;FAIT\n", "l'état \"FAIT\""},
        {"keys before any section", "NOM=a\n[SESSION1]\nNOM=a\n", "des clés précèdent la première section"},
        {"a line that is no INI", "[SESSION1]\nNOM=a\n<ROOT>\n", "ni une section ni une clé"},
        {"UTF-16", std::string("[\0S\0E\0", 6), "caractères nuls"},
    };
    // Each malformed file must give the shared refusal sentence plus its own reason, and must
    // leave the document's bytes and modified flag unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadPlan();
        const std::string before = Bytes();
        Write("plan.ini", c.text);
        const std::string message = Refusal(Path("plan.ini"));
        EXPECT_NE(message.find("n'est pas un fichier d'organisation valide ; le plan n'est pas changé"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(doc_.Modified());
    }
    // A missing file gets its own message.
    EXPECT_NE(Refusal(Path("absent.ini")).find("n'existe pas"), std::string::npos);
}

TEST_F(OrganisationFileTest, EveryProblemIsToldAtOnce) {
    LoadPlan();
    // One file with a foreign section, a value with no ';' and an unknown state: the refusal must
    // name all three.
    Write("plan.ini", "[SESSION1]\nNOM=a\nEssai1=A\nEssai2=B;Manuel;X\n[Autre]\n");
    const std::string message = Refusal(Path("plan.ini"));
    for (const char* part : {"[Autre]", "Essai1", "l'état \"X\""})
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
}

TEST_F(OrganisationFileTest, UnknownTrialTypesAreKeptWithAWarning) {
    LoadPlan();
    // Keys are read without regard to case ("nom", "essai1"). Spaces around ';' are dropped from
    // start mode and state, but the type in Essai3 keeps its trailing space, hence "Z " in the
    // plan.
    Write("plan.ini", "[SESSION1]\nnom=a\nessai1=Z;Manuel;EFFECTUE\nEssai2=?;Automatique;NON EFFECTUE\n"
                      "Essai3=Z ; Automatique ; NON EFFECTUE\n");
    const TImportResult result = ImportOrganisation(Root(), Path("plan.ini"));
    // Undeclared types are kept in the trials as written.
    EXPECT_EQ(Plan(), "a:Z/M/E,?/A/-,Z /A/-;");
    // Two warnings arise, the first about "Z".
    ASSERT_EQ(result.Warnings.size(), 2u);
    EXPECT_EQ(result.Warnings[0], "La séquence type \"Z\" du fichier n'existe pas dans le document : ses essais la gardent.");
}

}  // namespace
}  // namespace pexaro
