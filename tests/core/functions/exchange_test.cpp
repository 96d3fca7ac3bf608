/*
 * Tests the exchange with function plug-ins: writing an exchange file that copies a function
 * instance and lists the channels it may bind, loading a plug-in from the function directory to
 * edit that file, reading the edits back into the instance, and choosing where the file goes.
 * ExchangeTest loads a document with channels of every kind and one trial type holding a stimulus
 * and a function. Most tests configure Instance(1) through ConfigureFunction with the plug-ins in
 * PEXARO_TEST_PLUGIN_DIR. Failure cases check that the serialized document and its modified flag
 * stay as they were.
 */
#include "core/functions/exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/block_texts.h"
#include "core/model/instance_expander.h"
#include "core/model/model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

// One channel of each kind, with two SAN, an array CANINT of size 2, a parameter CANINT and one
// PSERIE device.
const std::string kChannels =
    "<EAN TAILLETAMPON=\"1000\" NOM=\"Force\" FE=\"1000\" UNITE=\"N\" GAIN=\"1\" NUMERO=\"1\" AMIN=\"0\" AMAX=\"1\" "
    "UMIN=\"0\" UMAX=\"1\"/>"
    "<SAN TAILLETAMPON=\"1000\" NOM=\"Moteur\" FE=\"1000\" NUMERO=\"1\"/>"
    "<SAN TAILLETAMPON=\"1000\" NOM=\"Consigne\" FE=\"1000\" NUMERO=\"2\"/>"
    "<ENUM TAILLETAMPON=\"1000\" NOM=\"Bouton\" NUMERO=\"1\"/>"
    "<SNUM TAILLETAMPON=\"1000\" NOM=\"LED\" NUMERO=\"17\"/>"
    "<CANINT TAILLETAMPON=\"1000\" NOM=\"V\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"2\" FORMAT=\"Entier\" VALEUR=\"0\" "
    "PROPAG=\"0\"/>"
    "<CANINT TAILLETAMPON=\"1000\" NOM=\"P\" GENRE=\"PARAMETRE\" FENUMPAR=\"3\" TAILLE=\"1\" FORMAT=\"Flottant\" "
    "VALEUR=\"0\" PROPAG=\"0\"/>"
    "<PSERIE TAILLETAMPON=\"1000\" BAUDRATE=\"19200\" FLUX=\"Aucun\" FREQUENCE=\"100\" MODE=\"A la demande\" "
    "NBBITDATA=\"8\" NBBITSTOP=\"1\" NBCAPTEURS=\"1\" NOM=\"PS1\" NUMERO=\"1\" PARITE=\"Aucune\" "
    "SYSTEME=\"SummaGrid IV\"/>";

// A trial type with a stimulus driving "Moteur" and a function to configure.
const std::string kTrialType =
    "<ST NOM=\"T\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><BLOC NOM=\"b\" ADBASICCODE1=\"\" ADBASICCODE2=\"\" "
    "DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"NORMAL\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\">"
    "<FONCTION DUREE=\"0\" FICHIER=\"s.dat\" GENRE=\"S\" TITRE=\"Stim\"><SORTIE NOM=\"Moteur\"/><ADBASIC/><PASCAL/>"
    "</FONCTION>"
    "<FONCTION DUREE=\"0\" FICHIER=\"Transfert\" GENRE=\"A\" TITRE=\"Sans titre\"><SORTIE NOM=\"Force\"/>"
    "<ADBASIC><CODE TEXT=\"x\"/></ADBASIC><PASCAL/></FONCTION>"
    "</BLOC></ST>";

class ExchangeTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        doc.LoadFromBytes(MinimalDocument(kChannels + kTrialType), Dir() + "doc.dcm");
    }
    // Instance 0 is the stimulus driving Moteur, and instance 1 is the "Transfert" function.
    TXMLFONCTIONType Instance(int i) { return doc.Root().ST().Items(0).BLOC().Items(0).FONCTION().Items(i); }
    // "NOM=SORTE" for every CANAL of the exchange file written for an instance.
    std::vector<std::string> Offered(TXMLFONCTIONType instance) {
        WriteExchangeFile(Path("Echange.xml"), instance, doc.Root().BuildChannelInfo(1, 1));
        pugi::xml_document exchange;
        EXPECT_TRUE(exchange.load_file(Path("Echange.xml").c_str()));
        std::vector<std::string> out;
        for (pugi::xml_node c : exchange.child("ROOT").children("CANAL"))
            out.push_back(std::string(c.attribute("NOM").value()) + "=" + c.attribute("SORTE").value());
        return out;
    }
    // Both the action and the processing directories point at the test plug-ins.
    TExchangeContext Context() {
        TExchangeContext c;
        c.ExchangeDir = Dir();
        c.RepActions = PEXARO_TEST_PLUGIN_DIR;
        c.RepTraitements = PEXARO_TEST_PLUGIN_DIR;
        return c;
    }
    TXMLDocument doc;
};

TEST_F(ExchangeTest, EveryChannelIsOfferedWithItsKind) {
    // Under "Seuil" every channel is offered. The array is offered whole with its size and then
    // element by element from 1, and the serial device becomes six entries prefixed by its name.
    Instance(1).SetFICHIER("Seuil");
    EXPECT_EQ(Offered(Instance(1)),
              (std::vector<std::string>{"Force=EAN", "Moteur=SAN", "Consigne=SAN", "Bouton=ENUM", "LED=SNUM",
                                        "V=CANINT/ArraySize[2]", "V[1]=CANINT/ArrayElement[1]",
                                        "V[2]=CANINT/ArrayElement[2]", "P=CANINT", "PS1_X=PSERIE", "PS1_Y=PSERIE",
                                        "PS1_BOUTON1=PSERIE", "PS1_BOUTON2=PSERIE", "PS1_BOUTON3=PSERIE",
                                        "PS1_TEMPS=PSERIE"}));
}

TEST_F(ExchangeTest, TransferIsNotOfferedStimulusChannelsNorArrayForms) {
    // Under "Transfert", Moteur is dropped and the array entries carry a plain CANINT; only the
    // first eight entries are compared.
    const std::vector<std::string> offered = Offered(Instance(1));
    EXPECT_EQ(std::vector<std::string>(offered.begin(), offered.begin() + 8),
              (std::vector<std::string>{"Force=EAN", "Consigne=SAN", "Bouton=ENUM", "LED=SNUM", "V=CANINT",
                                        "V[1]=CANINT", "V[2]=CANINT", "P=CANINT"}));
}

TEST_F(ExchangeTest, ExchangeFileHoldsACopyOfTheInstance) {
    WriteExchangeFile(Path("Echange.xml"), Instance(1), doc.Root().BuildChannelInfo(1, 1));
    pugi::xml_document exchange;
    ASSERT_TRUE(exchange.load_file(Path("Echange.xml").c_str()));
    // The instance is copied as the first child of ROOT, with all its children, and the file is
    // indented with tabs.
    pugi::xml_node f = exchange.child("ROOT").first_child();
    EXPECT_STREQ(f.name(), "FONCTION");
    EXPECT_STREQ(f.attribute("TITRE").value(), "Sans titre");
    EXPECT_STREQ(f.child("SORTIE").attribute("NOM").value(), "Force");
    EXPECT_STREQ(f.child("ADBASIC").child("CODE").attribute("TEXT").value(), "x");
    EXPECT_NE(ReadFileBytes(Path("Echange.xml")).find("\n\t<FONCTION"), std::string::npos);  // tab indentation
}

// Records what the model asks to regenerate.
class TRecordingExpander : public TInstanceExpander {
public:
    void Expand(TXMLFONCTIONType instance, int number, const TInfoCanaux&) const override {
        calls.push_back(instance.FICHIER() + "#" + std::to_string(number));
    }
    mutable std::vector<std::string> calls;
};

// TestEdit binds the first three offered channels, Force, Moteur and Consigne, plus three
// parameters and a DUREE of 12.5. The title survives the edit, and Expand receives 12.
// ConfigureFunction returns the exchange file's path.
TEST_F(ExchangeTest, PluginEditsAreReadBackAndTheCodeRegenerated) {
    TXMLFONCTIONType f = Instance(1);
    f.SetFICHIER("TestEdit");
    TRecordingExpander expander;
    TExchangeContext context = Context();
    context.Expander = &expander;
    EXPECT_EQ(ConfigureFunction(f, context), Path("Echange.xml"));
    EXPECT_DOUBLE_EQ(f.DUREE(), 12.5);
    std::vector<std::string> bindings;
    for (auto list : {f.ENTREE(), f.SORTIE(), f.PARAM()})
        for (TXMLBindingType b : list) bindings.push_back(b.NOM());
    EXPECT_EQ(bindings, (std::vector<std::string>{"Force", "Moteur", "Consigne", "10", "0.5", ">"}));
    EXPECT_EQ(f.TITRE(), "Sans titre");
    EXPECT_EQ(expander.calls, std::vector<std::string>{"TestEdit#12"});
}

// A missing library and one without the entry point throw with the full ".so" path. A cancelled
// plug-in returns without error, and what it wrote to the file is ignored. Clearing the modified
// flag first lets the final check show that nothing set it.
TEST_F(ExchangeTest, FailuresLeaveTheInstanceAsItWas) {
    struct TCase {
        const char* fichier;
        std::string message;  // empty: no error
    };
    const TCase cases[] = {
        {"Absent", "La DLL suivante est introuvable \"" + std::string(PEXARO_TEST_PLUGIN_DIR) + "Absent.so\""},
        {"TestNoEntry", "Impossible de charger la DLL \"" + std::string(PEXARO_TEST_PLUGIN_DIR) + "TestNoEntry.so\""},
        {"TestCancel", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fichier);
        TXMLFONCTIONType f = Instance(1);
        f.SetFICHIER(c.fichier);
        doc.SetModified(false);
        const std::string before = doc.SaveToBytes();
        try {
            ConfigureFunction(f, Context());
            EXPECT_TRUE(c.message.empty());
        } catch (const EPexaro& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(doc.SaveToBytes(), before);
        EXPECT_FALSE(doc.Modified());
    }
}

// Loading a library runs its code: a document may only name a library of the
// function directory, never a path, nor a link out of the directory.
TEST_F(ExchangeTest, OnlyALibraryOfTheFunctionDirectoryIsLoaded) {
    ForceDirectories(Path("actions"));
    std::filesystem::create_symlink(std::string(PEXARO_TEST_PLUGIN_DIR) + "TestEdit.so", Path("actions/Lien.so"));
    TExchangeContext context = Context();
    context.RepActions = Path("actions/");
    // A path through "..", a subdirectory, ".." alone and a link to a working plug-in are all
    // refused with the same message, and the document stays unchanged.
    for (const char* fichier : {"../../../../tmp/x", "sous/TestEdit", "..", "Lien"}) {
        TXMLFONCTIONType f = Instance(1);
        f.SetFICHIER(fichier);
        doc.SetModified(false);
        const std::string before = doc.SaveToBytes();
        try {
            ConfigureFunction(f, context);
            ADD_FAILURE() << fichier;
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), "La fonction \"" + std::string(fichier) +
                                                 "\" n'est pas une fonction de la bibliothèque (" + Path("actions/") +
                                                 ") : elle n'est pas chargée.");
        }
        EXPECT_EQ(doc.SaveToBytes(), before);
    }
}

TEST_F(ExchangeTest, UnreadableExchangeFileIsReportedWithoutTouchingTheInstance) {
    // Each content fails a different check: not XML, no FONCTION, no DUREE, a DUREE that is not a
    // number, and an ENTREE without a NOM.
    const char* files[] = {"pas du XML", "<ROOT><AUTRE/></ROOT>", "<ROOT><FONCTION FICHIER=\"x\" GENRE=\"A\"/></ROOT>",
                           "<ROOT><FONCTION DUREE=\"abc\" FICHIER=\"x\" GENRE=\"A\"/></ROOT>",
                           "<ROOT><FONCTION DUREE=\"1\" FICHIER=\"x\" GENRE=\"A\"><ENTREE/></FONCTION></ROOT>"};
    for (const char* content : files) {
        SCOPED_TRACE(content);
        WriteFileAtomic(Path("Echange.xml"), content);
        const std::string before = doc.SaveToBytes();
        EXPECT_THROW(ReadBackExchangeFile(Path("Echange.xml"), Instance(1)), EPexaro);
        EXPECT_EQ(doc.SaveToBytes(), before);
    }
}

// No directory can exist below a plain file, so ConfigureFunction writes the file elsewhere and
// the plug-in still runs: the output becomes Consigne, the third channel offered.
TEST_F(ExchangeTest, ExchangeFileGoesElsewhereWhenItsDirectoryCannotBeWritten) {
    Instance(1).SetFICHIER("TestEdit");
    TExchangeContext context = Context();
    WriteFileAtomic(Path("fichier"), "x");
    context.ExchangeDir = Path("fichier/dessous/");  // below a plain file: no directory there
    const std::string path = ConfigureFunction(Instance(1), context);
    EXPECT_NE(path, Path("fichier/dessous/Echange.xml"));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(Instance(1).SORTIE().Items(0).NOM(), "Consigne");
}

// The file is the user's: the session's runtime directory, else the settings
// directory, never the (shared, read-only) function library.
TEST(ExchangeDirectoryTest, RuntimeDirectoryElseSettingsDirectory) {
    // An existing XDG_RUNTIME_DIR gives "<runtime>/pexaro/<pid>/". A missing or unset one gives
    // the settings directory with one trailing slash. The saved value is put back only if it was
    // set.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", "/tmp", 1);
    EXPECT_EQ(ExchangeDirectory("/home/u/.config/pexaro"), "/tmp/pexaro/" + std::to_string(::getpid()) + "/");
    ::setenv("XDG_RUNTIME_DIR", "/pas/de/tel/repertoire", 1);
    EXPECT_EQ(ExchangeDirectory("/home/u/.config/pexaro"), "/home/u/.config/pexaro/");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(ExchangeDirectory("/home/u/.config/pexaro/"), "/home/u/.config/pexaro/");
    if (saved) ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
}

}  // namespace
}  // namespace pexaro
