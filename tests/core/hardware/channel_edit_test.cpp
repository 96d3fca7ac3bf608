/*
 * Exercises the channel edits of channel_edit.h on a document that ExperimentDocument builds and
 * each test loads afresh. The document has one channel of every kind and two trial types that name
 * them in bindings, block parameters, stimuli and the recorded-channel list. A recording expander
 * is wired into the TChannelContext in SetUp, and its calls list shows which function instances an
 * edit regenerated. Accepted edits are checked through the raw attributes and binding names they
 * leave. Refused edits are checked through the exact French message of the EPexaro thrown. A
 * refusal must also leave the saved bytes, the modified flag and the expander calls as they were,
 * so every check has to come before the first write.
 */
#include "core/hardware/channel_edit.h"

#include <set>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "hardware_fixture.h"

namespace pexaro {
namespace {

using test::Attr;
using test::Attributes;
using test::Bloc;
using test::Fonction;
using test::MinimalDocument;
using TAttributes = std::map<std::string, std::string>;

// Fills only name, frequency, gain, number and unit. San and Digital reuse it with empty strings,
// so the fields a kind does not have stay empty, as a dialog for that kind would leave them.
TChannelFields Ean(const std::string& nom, const std::string& fe, const std::string& gain, const std::string& numero,
                   const std::string& unite) {
    TChannelFields f;
    f.Nom = nom;
    f.Fe = fe;
    f.Gain = gain;
    f.Numero = numero;
    f.Unite = unite;
    return f;
}

TChannelFields San(const std::string& nom, const std::string& fe, const std::string& numero) {
    return Ean(nom, fe, "", numero, "");
}

TChannelFields Digital(const std::string& nom, const std::string& numero) { return Ean(nom, "", "", numero, ""); }

// Internal-channel fields carry Genre, Taille, Format and Propager instead of gain, number and
// unit, which stay at their defaults.
TChannelFields Canint(const std::string& nom, const std::string& genre, const std::string& fe,
                      const std::string& taille, const std::string& format, bool propager) {
    TChannelFields f;
    f.Nom = nom;
    f.Genre = genre;
    f.Fe = fe;
    f.Taille = taille;
    f.Format = format;
    f.Propager = propager;
    return f;
}

// One channel of each kind (CONS driven by a stimulus, SAN1 too, from a nested
// block) and two trial types that name them in every place a channel can be named.
std::string ExperimentDocument() {
    // Frequencies are stored with a dot. CALC's 166.666666666667 is not a whole number, so the
    // read-back test can check that a comma format gives back the same text. EAN1's TAILLETAMPON
    // 500 and -5/5 calibration differ from what an add writes, so edits that keep them can be told
    // apart.
    const std::string channels =
        "<EAN FE=\"250\" GAIN=\"2\" NOM=\"EAN1\" NUMERO=\"1\" UNITE=\"Volt\" TAILLETAMPON=\"500\" AMIN=\"-5\" "
        "AMAX=\"5\" UMIN=\"-5\" UMAX=\"5\"/>"
        "<SAN FE=\"1000\" NOM=\"SAN1\" NUMERO=\"1\" TAILLETAMPON=\"1000\"/>"
        "<ENUM NOM=\"BTN\" NUMERO=\"3\" TAILLETAMPON=\"1000\"/>"
        "<SNUM NOM=\"LED\" NUMERO=\"17\" TAILLETAMPON=\"1000\"/>"
        "<CANINT FENUMPAR=\"166.666666666667\" GENRE=\"PUR\" NOM=\"CALC\" TAILLE=\"1\" FORMAT=\"Flottant\" "
        "PROPAG=\"0\" VALEUR=\"2.5\" TAILLETAMPON=\"1000\"/>"
        "<CANINT FENUMPAR=\"500\" GENRE=\"PUR\" NOM=\"CONS\" TAILLE=\"1\" FORMAT=\"Flottant\" PROPAG=\"0\" "
        "VALEUR=\"0\" TAILLETAMPON=\"1000\"/>"
        "<CANINT FENUMPAR=\"12\" GENRE=\"PARAMETRE\" NOM=\"SEUIL\" TAILLE=\"1\" FORMAT=\"Entier\" PROPAG=\"1\" "
        "VALEUR=\"0\" TAILLETAMPON=\"1000\"/>";
    // T1 names EAN1 as filtre's first input, as the IF block's parameter and twice in the recorded
    // list, next to an empty binding and an empty entry that must stay untouched. stimSAN sits in
    // a NORMAL block nested inside the IF block, so finding the stimuli that drive a channel has
    // to search nested blocks.
    const std::string t1 =
        "<ST NOM=\"T1\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Bloc("DEBUT", "") +
        Bloc("IF", "EAN1",
             Fonction("T", "filtre", "<ENTREE NOM=\"EAN1\"/><ENTREE NOM=\"\"/><SORTIE NOM=\"CALC\"/>") +
                 Fonction("A", "bouton", "<ENTREE NOM=\"BTN\"/><SORTIE NOM=\"LED\"/>") +
                 Bloc("NORMAL", "", Fonction("S", "stimSAN", "<SORTIE NOM=\"SAN1\"/>"))) +
        Bloc("FIN", "") +
        "<LISTECANAUXENREG NOMCANAL=\"\"/><LISTECANAUXENREG NOMCANAL=\"EAN1\"/>"
        "<LISTECANAUXENREG NOMCANAL=\"EAN1\"/></ST>";
    // A stimulus may name an analog input or a digital output: only analog outputs and
    // internal channels are protected from deletion.
    const std::string t2 =
        "<ST NOM=\"T2\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Bloc("DEBUT", "") +
        Bloc("NORMAL", "",
             Fonction("S", "stimCONS",
                      "<SORTIE NOM=\"\"/><SORTIE NOM=\"CONS\"/><SORTIE NOM=\"EAN1\"/><SORTIE NOM=\"LED\"/>") +
                 Fonction("T", "libre", "<ENTREE NOM=\"\"/>")) +
        Bloc("FIN", "") + "</ST>";
    return MinimalDocument(channels + t1 + t2, 1000);
}

class ChannelEditTest : public ::testing::Test {
protected:
    // Each test loads a fresh document, so edits never leak between tests. The context's expander
    // pointer is what makes regenerations visible in expander.calls.
    void SetUp() override {
        doc.LoadFromBytes(ExperimentDocument(), "d.dcm");
        context.Expander = &expander;
    }
    TXMLROOTType Root() { return doc.Root(); }
    TXMLSTType St(int i) { return Root().ST().Items(i); }
    // BLOC item 0 is DEBUT, so item 1 is T1's IF block and T2's NORMAL block; filtre and stimCONS
    // are the first function of each.
    TXMLFONCTIONType Filtre() { return St(0).BLOC().Items(1).FONCTION().Items(0); }
    TXMLFONCTIONType StimCons() { return St(1).BLOC().Items(1).FONCTION().Items(0); }
    // Keeps empty names so that positions can be compared; this matters for deletions that empty a
    // binding instead of removing it.
    static std::vector<std::string> Names(TXMLBindingTypeList list) {
        std::vector<std::string> out;
        for (TXMLBindingType b : list) out.push_back(b.NOM());
        return out;
    }
    // Reads T1's recorded-channel entries in order, with duplicates and empty names kept.
    std::vector<std::string> Recorded() {
        std::vector<std::string> out;
        for (TXMLListeCanauxEnregVisuType e : St(0).LISTECANAUXENREG()) out.push_back(e.NOMCANAL());
        return out;
    }
    // Maps a kind to the element at that index in its list under the root; the return after the
    // switch yields a default node.
    TXMLNode Element(TChannelKind kind, int index) {
        switch (kind) {
            case TChannelKind::EAN: return Root().EAN().Items(index);
            case TChannelKind::SAN: return Root().SAN().Items(index);
            case TChannelKind::ENUM: return Root().ENUM().Items(index);
            case TChannelKind::SNUM: return Root().SNUM().Items(index);
            case TChannelKind::CANINT: return Root().CANINT().Items(index);
        }
        return {};
    }

    TXMLDocument doc;
    test::TRecordingExpander expander;
    TChannelContext context;
};

// Every function instance of both trial types, in document order, which is the order the expander
// records when an edit regenerates all of them.
const std::vector<std::string> kEveryInstance = {"filtre", "bouton", "stimSAN", "stimCONS", "libre"};

// written is the whole attribute set expected on the new element, including the attributes the add
// fills in by itself.
struct TAddCase {
    const char* label;
    TChannelKind kind;
    TChannelFields fields;
    TAttributes written;
};

class AddChannelTest : public ChannelEditTest, public ::testing::WithParamInterface<TAddCase> {};

TEST_P(AddChannelTest, WritesTheFieldsOfItsKind) {
    const TAddCase& c = GetParam();
    const int before = ChannelCount(Root(), c.kind);
    // The new element is appended, so its index equals the count before the add.
    const int index = AddChannel(Root(), c.kind, c.fields, context);
    EXPECT_EQ(index, before);
    EXPECT_EQ(ChannelCount(Root(), c.kind), before + 1);
    // TAttributes is a std::map, so attribute order does not matter; only names and values are
    // compared.
    EXPECT_EQ(Attributes(Element(c.kind, index)), c.written);
    EXPECT_TRUE(doc.Modified());
}

// The expected sets show the add's rules. A comma frequency is stored with a dot, and TAILLETAMPON
// is 1000 in every case. With the converter range untouched, an EAN gets -10/10 calibration, and a
// CANINT starts at VALEUR 0. A PARAMETRE stores TAILLE 1 whatever is typed, and an empty or zero
// TAILLE also becomes 1. PROPAG is 1 only for a propagated PARAMETRE, never for PUR. Each case is
// named by its label.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AddChannelTest,
    ::testing::Values(
        TAddCase{"EAN", TChannelKind::EAN, Ean("Force", "333,333333333333", "4", "3", "N"),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Force"}, {"FE", "333.333333333333"}, {"UNITE", "N"},
                  {"GAIN", "4"}, {"NUMERO", "3"}, {"AMIN", "-10"}, {"AMAX", "10"}, {"UMIN", "-10"},
                  {"UMAX", "10"}}},
        TAddCase{"SAN", TChannelKind::SAN, San("Moteur", "500", "2"),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Moteur"}, {"FE", "500"}, {"NUMERO", "2"}}},
        // Fields of other kinds are not read, so a stale one cannot stop the edit.
        TAddCase{"ENUM", TChannelKind::ENUM, Ean("Pedale", "abc", "x", "4", ""),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Pedale"}, {"NUMERO", "4"}}},
        TAddCase{"SNUM", TChannelKind::SNUM, Digital("Lampe", "17"),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Lampe"}, {"NUMERO", "17"}}},
        TAddCase{"CanintPur", TChannelKind::CANINT, Canint("Tab", "PUR", "250", "3", "Entier", true),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Tab"}, {"GENRE", "PUR"}, {"FENUMPAR", "250"},
                  {"TAILLE", "3"}, {"FORMAT", "Entier"}, {"VALEUR", "0"}, {"PROPAG", "0"}}},
        TAddCase{"CanintParametre", TChannelKind::CANINT, Canint("Gain", "PARAMETRE", "12", "5", "Flottant", true),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Gain"}, {"GENRE", "PARAMETRE"}, {"FENUMPAR", "12"},
                  {"TAILLE", "1"}, {"FORMAT", "Flottant"}, {"VALEUR", "0"}, {"PROPAG", "1"}}},
        TAddCase{"CanintParametreNotPropagated", TChannelKind::CANINT,
                 Canint("Gain", "PARAMETRE", "1", "1", "Entier", false),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "Gain"}, {"GENRE", "PARAMETRE"}, {"FENUMPAR", "1"},
                  {"TAILLE", "1"}, {"FORMAT", "Entier"}, {"VALEUR", "0"}, {"PROPAG", "0"}}},
        TAddCase{"CanintEmptySize", TChannelKind::CANINT, Canint("V", "PUR", "1000", "", "Flottant", false),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "V"}, {"GENRE", "PUR"}, {"FENUMPAR", "1000"},
                  {"TAILLE", "1"}, {"FORMAT", "Flottant"}, {"VALEUR", "0"}, {"PROPAG", "0"}}},
        TAddCase{"CanintZeroSize", TChannelKind::CANINT, Canint("V", "PUR", "1000", "0", "Flottant", false),
                 {{"TAILLETAMPON", "1000"}, {"NOM", "V"}, {"GENRE", "PUR"}, {"FENUMPAR", "1000"},
                  {"TAILLE", "1"}, {"FORMAT", "Flottant"}, {"VALEUR", "0"}, {"PROPAG", "0"}}}),
    [](const ::testing::TestParamInfo<TAddCase>& p) { return std::string(p.param.label); });

// Adding only appends: bindings, stimulus outputs and recorded entries keep their names and
// positions.
TEST_F(ChannelEditTest, AddingBindsNothingButRegeneratesEveryInstance) {
    AddChannel(Root(), TChannelKind::EAN, Ean("Neuf", "1000", "1", "2", "Volt"), context);
    EXPECT_EQ(Names(Filtre().ENTREE()), (std::vector<std::string>{"EAN1", ""}));
    EXPECT_EQ(Names(StimCons().SORTIE()), (std::vector<std::string>{"", "CONS", "EAN1", "LED"}));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"", "EAN1", "EAN1"}));
    // The new channel shifts the data indexes of those after it.
    EXPECT_EQ(expander.calls, kEveryInstance);
}

// The converter range is stored at once and decides a new analog input's calibration.
struct TRangeCase {
    // item is the list position given to both setters, stored is the text it writes, and low and
    // high are the calibration a new EAN then gets.
    int item;
    const char* stored;
    const char* low;
    const char* high;
};

class ConverterRangeTest : public ChannelEditTest, public ::testing::WithParamInterface<TRangeCase> {};

TEST_P(ConverterRangeTest, StoredAndGivenToNewInputs) {
    const TRangeCase c = GetParam();
    // Both converters take the same item, and each must store the same range text.
    SetInputAmplitude(Root(), c.item);
    SetOutputAmplitude(Root(), c.item);
    EXPECT_EQ(Root().CTRLEAN().AMPLITUDE(), c.stored);
    EXPECT_EQ(Root().CTRLSAN().AMPLITUDE(), c.stored);

    // An EAN added after the change takes AMIN/UMIN and AMAX/UMAX from the stored input range.
    const int index = AddChannel(Root(), TChannelKind::EAN, Ean("E", "1000", "1", "2", "Volt"), context);
    TXMLEANType added = Root().EAN().Items(index);
    EXPECT_EQ(Attr(added, "AMIN"), c.low);
    EXPECT_EQ(Attr(added, "UMIN"), c.low);
    EXPECT_EQ(Attr(added, "AMAX"), c.high);
    EXPECT_EQ(Attr(added, "UMAX"), c.high);
    // Existing inputs keep their calibration.
    EXPECT_EQ(Attr(Root().EAN().Items(0), "AMIN"), "-5");
}

// Items 0, 1 and 2 give the texts that AmplitudeIndex in channel_rules_test maps back to 0, 1 and
// 2.
INSTANTIATE_TEST_SUITE_P(Ranges, ConverterRangeTest,
                         ::testing::Values(TRangeCase{0, "-10-10V", "-10", "10"}, TRangeCase{1, "-5-5V", "-5", "5"},
                                           TRangeCase{2, "0-10V", "0", "10"}));

TEST_F(ChannelEditTest, InputModeIsStoredAsItsText) {
    // The mode is written as given; switching back to SE replaces DIFF.
    SetInputMode(Root(), "DIFF");
    EXPECT_EQ(Root().CTRLEAN().SEDIFF(), "DIFF");
    SetInputMode(Root(), "SE");
    EXPECT_EQ(Root().CTRLEAN().SEDIFF(), "SE");
}

TEST_F(ChannelEditTest, RenamingFollowsEveryReferenceInTheTrialTypes) {
    ModifyChannel(Root(), TChannelKind::EAN, 0, Ean("Force", "500", "8", "2", "N"), context);
    // The fields carry no TAILLETAMPON or calibration, so EAN1 keeps 500 and -5/5 while its name,
    // frequency, gain, number and unit change.
    EXPECT_EQ(Attributes(Root().EAN().Items(0)),
              (TAttributes{{"FE", "500"}, {"GAIN", "8"}, {"NOM", "Force"}, {"NUMERO", "2"}, {"UNITE", "N"},
                           {"TAILLETAMPON", "500"}, {"AMIN", "-5"}, {"AMAX", "5"}, {"UMIN", "-5"}, {"UMAX", "5"}}));
    // The renamed input keeps its position, and the empty second input and stimCONS's other
    // outputs stay.
    EXPECT_EQ(Names(Filtre().ENTREE()), (std::vector<std::string>{"Force", ""}));
    EXPECT_EQ(Names(StimCons().SORTIE()), (std::vector<std::string>{"", "CONS", "Force", "LED"}));
    // Only the first recorded entry follows.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"", "Force", "EAN1"}));
    TXMLBLOCType ifBlock = St(0).BLOC().Items(1);
    // Both the block's parameter and the NOM text that contains it take the new name.
    EXPECT_EQ(ifBlock.PARAM1(), "Force");
    EXPECT_EQ(ifBlock.NOM(), "Si Force est > à 0");
    // Only the instances that name EAN1 are regenerated; bouton and stimSAN use other channels.
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"filtre", "stimCONS"}));
}

TEST_F(ChannelEditTest, KeepingTheNameStillRegeneratesItsUsers) {
    // SAN1 keeps its name, yet stimSAN, the only instance naming it, is regenerated after the
    // frequency change.
    ModifyChannel(Root(), TChannelKind::SAN, 0, San("SAN1", "500", "2"), context);
    EXPECT_EQ(Attr(Root().SAN().Items(0), "FE"), "500");
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"stimSAN"}));
}

TEST_F(ChannelEditTest, ModifiedInternalChannelKeepsItsValue) {
    // Turning CALC into a propagated PARAMETRE with TAILLE 4 stores TAILLE 1 and PROPAG 1, as an
    // add would. VALEUR 2.5 and TAILLETAMPON are kept from the element. Only filtre, whose output
    // is CALC, is regenerated.
    ModifyChannel(Root(), TChannelKind::CANINT, 0, Canint("CALC", "PARAMETRE", "7", "4", "Entier", true), context);
    EXPECT_EQ(Attributes(Root().CANINT().Items(0)),
              (TAttributes{{"FENUMPAR", "7"}, {"GENRE", "PARAMETRE"}, {"NOM", "CALC"}, {"TAILLE", "1"},
                           {"FORMAT", "Entier"}, {"PROPAG", "1"}, {"VALEUR", "2.5"}, {"TAILLETAMPON", "1000"}}));
    EXPECT_EQ(expander.calls, (std::vector<std::string>{"filtre"}));
}

// What a dialog shows and gives back unchanged must store the same channel, even
// with the comma of a French desktop and a frequency that is not a whole number.
TEST_F(ChannelEditTest, FieldsReadBackAndConfirmedLeaveEveryChannelAsItWas) {
    // A comma separator, as on a French desktop; the document itself stores values with a dot.
    const TNumberFormat comma{','};
    const TChannelFields calc = ReadChannelFields(Root(), TChannelKind::CANINT, 0, comma);
    // The stored 166.666666666667 comes back with a comma and all its digits.
    EXPECT_EQ(calc.Fe, "166,666666666667");
    // PROPAG 0 reads as false, and SEUIL's PROPAG 1 reads as true.
    EXPECT_FALSE(calc.Propager);
    const TChannelFields seuil = ReadChannelFields(Root(), TChannelKind::CANINT, 2, comma);
    EXPECT_EQ(seuil.Genre, "PARAMETRE");
    EXPECT_EQ(seuil.Fe, "12");
    EXPECT_TRUE(seuil.Propager);
    const TChannelFields ean = ReadChannelFields(Root(), TChannelKind::EAN, 0, comma);
    EXPECT_EQ(ean.Gain, "2");
    EXPECT_EQ(ean.Unite, "Volt");

    // Each channel of every kind is read and written straight back. Identical attributes show that
    // ReadChannelFields and ModifyChannel agree on formats, defaults and kept attributes.
    for (TChannelKind kind :
         {TChannelKind::EAN, TChannelKind::SAN, TChannelKind::ENUM, TChannelKind::SNUM, TChannelKind::CANINT}) {
        for (int i = 0; i < ChannelCount(Root(), kind); ++i) {
            const TAttributes before = Attributes(Element(kind, i));
            ModifyChannel(Root(), kind, i, ReadChannelFields(Root(), kind, i, comma), context);
            // The channel name tells which element differs.
            EXPECT_EQ(Attributes(Element(kind, i)), before) << ChannelName(Root(), kind, i);
        }
    }
}

TEST_F(ChannelEditTest, DeletingUnbindsReferencesInPlace) {
    // EAN1 is named by filtre, stimCONS, the IF block and the recorded list, yet it is not
    // protected from deletion.
    DeleteChannel(Root(), TChannelKind::EAN, 0, context);
    EXPECT_EQ(ChannelCount(Root(), TChannelKind::EAN), 0);
    // Bindings stay in place, emptied, so that the inputs after them keep their positions.
    EXPECT_EQ(Names(Filtre().ENTREE()), (std::vector<std::string>{"", ""}));
    // filtre's output CALC is untouched.
    EXPECT_EQ(Names(Filtre().SORTIE()), (std::vector<std::string>{"CALC"}));
    EXPECT_EQ(Names(StimCons().SORTIE()), (std::vector<std::string>{"", "CONS", "", "LED"}));
    // One of the two EAN1 entries is removed while the empty entry stays, unlike the bindings
    // above, which are emptied.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"", "EAN1"}));
    // The IF block's parameter is emptied.
    EXPECT_EQ(St(0).BLOC().Items(1).PARAM1(), "");
    // As after an add, all five instances are regenerated.
    EXPECT_EQ(expander.calls, kEveryInstance);
}

struct TDeleteCase {
    const char* label;
    TChannelKind kind;
    int index;
};

class DeleteDrivenChannelTest : public ChannelEditTest, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteDrivenChannelTest, RefusedWhileAStimulusDrivesIt) {
    const TDeleteCase c = GetParam();
    // Comparing the saved bytes, the modified flag and the empty calls list shows the refusal
    // comes before any write.
    const std::string before = doc.SaveToBytes();
    try {
        DeleteChannel(Root(), c.kind, c.index, context);
        FAIL() << "deleted";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Ce canal est utilisé dans un Stimulus d'une des Séquences types.\n"
                  "Veuillez modifier ce stimulus avant de supprimer le canal.");
    }
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(expander.calls.empty());
}

// SAN1 is driven by stimSAN inside a NORMAL block nested in T1's IF block; CANINT 1 is CONS,
// driven by stimCONS in the second trial type.
INSTANTIATE_TEST_SUITE_P(
    Channels, DeleteDrivenChannelTest,
    ::testing::Values(TDeleteCase{"AnalogOutputInNestedBlock", TChannelKind::SAN, 0},
                      TDeleteCase{"InternalChannelInSecondTrialType", TChannelKind::CANINT, 1}),
    [](const ::testing::TestParamInfo<TDeleteCase>& p) { return std::string(p.param.label); });

class DeleteFreeChannelTest : public ChannelEditTest, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteFreeChannelTest, Deleted) {
    const TDeleteCase c = GetParam();
    // The name is read before the delete, since afterwards the index points elsewhere or nowhere.
    const std::string name = ChannelName(Root(), c.kind, c.index);
    const int before = ChannelCount(Root(), c.kind);
    DeleteChannel(Root(), c.kind, c.index, context);
    EXPECT_EQ(ChannelCount(Root(), c.kind), before - 1);
    // The deleted name is gone from stimCONS's outputs, whose slots stay in place, emptied.
    for (const std::string& n : Names(StimCons().SORTIE())) EXPECT_NE(n, name);
}

// EAN1 and LED are stimCONS outputs, CALC is filtre's output, and SEUIL (CANINT 2) is a PARAMETRE.
// None is driven by a stimulus as an SAN or CANINT channel, so each is deleted.
INSTANTIATE_TEST_SUITE_P(
    Channels, DeleteFreeChannelTest,
    ::testing::Values(TDeleteCase{"AnalogInputNamedByAStimulus", TChannelKind::EAN, 0},
                      TDeleteCase{"DigitalOutputNamedByAStimulus", TChannelKind::SNUM, 0},
                      TDeleteCase{"InternalChannelWrittenByATraitement", TChannelKind::CANINT, 0},
                      TDeleteCase{"Parameter", TChannelKind::CANINT, 2}),
    [](const ::testing::TestParamInfo<TDeleteCase>& p) { return std::string(p.param.label); });

struct TBadFieldCase {
    const char* label;
    TChannelKind kind;
    TChannelFields fields;
    const char* message;
};

// Each case runs through both AddChannel and ModifyChannel on element 0 of its kind, which exists
// for every kind in the document.
class BadFieldTest : public ChannelEditTest, public ::testing::WithParamInterface<TBadFieldCase> {
protected:
    // Runs the edit and checks the message and that the document did not move.
    template <class TEdit>
    void ExpectRefused(TEdit edit) {
        // Comparing the saved bytes before and after shows that nothing was written, even partly,
        // before the error.
        const std::string before = doc.SaveToBytes();
        try {
            // edit must throw EPexaro; reaching the FAIL means the edit was accepted.
            edit();
            FAIL() << "accepted";
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), GetParam().message);
        }
        EXPECT_EQ(doc.SaveToBytes(), before);
        EXPECT_FALSE(doc.Modified());
        EXPECT_TRUE(expander.calls.empty());
    }
};

TEST_P(BadFieldTest, AddLeavesTheDocumentUnchanged) {
    ExpectRefused([&] { AddChannel(Root(), GetParam().kind, GetParam().fields, context); });
}

TEST_P(BadFieldTest, ModifyLeavesTheDocumentUnchanged) {
    ExpectRefused([&] { ModifyChannel(Root(), GetParam().kind, 0, GetParam().fields, context); });
}

// Each message is the exact text thrown. Text that does not convert is quoted back; '1.000,5'
// fails because a grouping dot is not accepted. A frequency of 0 or below converts but is then
// refused. A typed number outside the kind's range names the bounds: 1 to 32 for EAN, ENUM and
// SNUM, 1 to 4 for SAN. A name matching another channel of any kind, regardless of case, is
// refused, and so is Temps.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(
        TBadFieldCase{"EanFe", TChannelKind::EAN, Ean("A", "abc", "1", "1", "Volt"),
                      "'abc' n'est pas une valeur en virgule flottante correcte"},
        TBadFieldCase{"EanEmptyFe", TChannelKind::EAN, Ean("A", "", "1", "1", "Volt"),
                      "'' n'est pas une valeur en virgule flottante correcte"},
        TBadFieldCase{"EanGain", TChannelKind::EAN, Ean("A", "1000", "deux", "1", "Volt"),
                      "'deux' n'est pas une valeur entière correcte"},
        // A 33rd input is offered no number.
        TBadFieldCase{"EanNoNumber", TChannelKind::EAN, Ean("A", "1000", "1", "", "Volt"),
                      "'' n'est pas une valeur entière correcte"},
        TBadFieldCase{"SanNumero", TChannelKind::SAN, San("A", "1000", "2.5"),
                      "'2.5' n'est pas une valeur entière correcte"},
        TBadFieldCase{"SanFe", TChannelKind::SAN, San("A", "1.000,5", "1"),
                      "'1.000,5' n'est pas une valeur en virgule flottante correcte"},
        TBadFieldCase{"EnumNumero", TChannelKind::ENUM, Digital("A", "x"), "'x' n'est pas une valeur entière correcte"},
        TBadFieldCase{"SnumNumero", TChannelKind::SNUM, Digital("A", ""), "'' n'est pas une valeur entière correcte"},
        TBadFieldCase{"CanintFe", TChannelKind::CANINT, Canint("A", "PUR", "vite", "1", "Flottant", false),
                      "'vite' n'est pas une valeur en virgule flottante correcte"},
        TBadFieldCase{"CanintTaille", TChannelKind::CANINT, Canint("A", "PUR", "1000", "3x", "Flottant", false),
                      "'3x' n'est pas une valeur entière correcte"},
        TBadFieldCase{"BlankName", TChannelKind::SNUM, Digital(" ", "17"), "Le nom du canal ne peut pas être vide."},
        // Frequencies that convert but that no channel table would accept.
        TBadFieldCase{"EanZeroFe", TChannelKind::EAN, Ean("A", "0", "1", "1", "Volt"),
                      "La fréquence du canal \"A\" (0) doit être strictement positive."},
        TBadFieldCase{"CanintNegativeFe", TChannelKind::CANINT, Canint("A", "PUR", "-250", "1", "Flottant", false),
                      "La fréquence du canal \"A\" (-250) doit être strictement positive."},
        // Numbers typed into the editable lists, beyond what the kind offers.
        TBadFieldCase{"EanNumberAbove", TChannelKind::EAN, Ean("A", "1000", "1", "33", "Volt"),
                      "Le numéro 33 n'existe pas pour ce type de canal : choisissez un numéro entre 1 et 32."},
        TBadFieldCase{"SanNumberAbove", TChannelKind::SAN, San("A", "1000", "5"),
                      "Le numéro 5 n'existe pas pour ce type de canal : choisissez un numéro entre 1 et 4."},
        TBadFieldCase{"EnumNumberZero", TChannelKind::ENUM, Digital("A", "0"),
                      "Le numéro 0 n'existe pas pour ce type de canal : choisissez un numéro entre 1 et 32."},
        TBadFieldCase{"SnumNumberAbove", TChannelKind::SNUM, Digital("A", "40"),
                      "Le numéro 40 n'existe pas pour ce type de canal : choisissez un numéro entre 1 et 32."},
        // Names are identifiers of the programs, which ignore case.
        TBadFieldCase{"NameOfAnotherKind", TChannelKind::EAN, Ean("led", "1000", "1", "2", "Volt"),
                      "Un autre canal s'appelle déjà \"led\" : les noms des canaux deviennent des noms de variables "
                      "des programmes, qui ne distinguent pas les majuscules ; choisissez-en un autre."},
        TBadFieldCase{"NameOfAnInternalChannel", TChannelKind::SNUM, Digital("Calc", "18"),
                      "Un autre canal s'appelle déjà \"Calc\" : les noms des canaux deviennent des noms de variables "
                      "des programmes, qui ne distinguent pas les majuscules ; choisissez-en un autre."},
        TBadFieldCase{"TheTrialTime", TChannelKind::CANINT, Canint("Temps", "PUR", "1000", "1", "Flottant", false),
                      "Le nom \"Temps\" est celui du temps de l'essai : choisissez-en un autre."}),
    [](const ::testing::TestParamInfo<TBadFieldCase>& p) { return std::string(p.param.label); });

// A Gold system's digital inputs are bits 1 to 16 and its outputs 17 to 32: a number
// typed beyond them is refused with the message the list gives when it is chosen.
TEST_F(ChannelEditTest, GoldDigitalNumbersAreCheckedWhenTyped) {
    // A copy of the fixture's context keeps the expander and changes only the system type.
    TChannelContext gold = context;
    gold.SystemType = "ADWINGOLD";
    const std::string before = doc.SaveToBytes();
    // 20 is outside the Gold input range of 1 to 16, and 3 is below the output range of 17 to 32;
    // neither edit writes anything.
    EXPECT_THROW(AddChannel(Root(), TChannelKind::ENUM, Digital("B2", "20"), gold), EPexaro);
    EXPECT_THROW(ModifyChannel(Root(), TChannelKind::SNUM, 0, Digital("LED", "3"), gold), EPexaro);
    EXPECT_EQ(doc.SaveToBytes(), before);
    // 18 is a valid Gold output number, and the new SNUM comes after LED, hence index 1.
    EXPECT_EQ(AddChannel(Root(), TChannelKind::SNUM, Digital("LED2", "18"), gold), 1);
}

// A channel left without frequency (a hand-edited document) blocks nothing but
// itself: it can be given a frequency or deleted; another edit, whose table would
// still hold it, is refused with the missing frequency named, and changes nothing.
TEST_F(ChannelEditTest, AChannelWithoutFrequencyCanBeRepairedOrDeleted) {
    // SetFE(0) leaves EAN1 without a frequency; clearing the modified flag after it lets the later
    // Modified check see only the edits below.
    Root().EAN().Items(0).SetFE(0);
    doc.SetModified(false);
    const std::string before = doc.SaveToBytes();
    try {
        // An edit of another channel is refused, and the message names EAN1's missing frequency.
        ModifyChannel(Root(), TChannelKind::SAN, 0, San("SAN1", "500", "1"), context);
        FAIL() << "accepted";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "La fréquence du canal \"EAN1\" manque (0 Hz).");
    }
    // Deleting another channel is refused too, as its table would still hold EAN1.
    EXPECT_THROW(DeleteChannel(Root(), TChannelKind::ENUM, 0, context), EPexaro);
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(expander.calls.empty());

    // Giving EAN1 a frequency is accepted.
    ModifyChannel(Root(), TChannelKind::EAN, 0, Ean("EAN1", "1000", "2", "1", "Volt"), context);
    EXPECT_EQ(Attr(Root().EAN().Items(0), "FE"), "1000");
    // Without a frequency again, EAN1 can still be deleted.
    Root().EAN().Items(0).SetFE(0);
    DeleteChannel(Root(), TChannelKind::EAN, 0, context);
    EXPECT_EQ(Root().EAN().Count(), 0);
}

TEST_F(ChannelEditTest, DigitalFrequencyRegeneratesTheInstancesUsingDigitalChannels) {
    // The typed comma value is stored with a dot.
    SetDigitalFrequency(Root(), "333,333333333333", context);
    EXPECT_EQ(Attr(Root().CTRLESNUM(), "FE"), "333.333333333333");
    // Compared as a set, so regeneration order is not checked. bouton names BTN and LED, and
    // stimCONS names LED. filtre, stimSAN and libre name no ENUM or SNUM channel.
    EXPECT_EQ(std::set<std::string>(expander.calls.begin(), expander.calls.end()),
              (std::set<std::string>{"bouton", "stimCONS"}));
}

TEST_F(ChannelEditTest, DigitalFrequencyThatDoesNotConvertChangesNothing) {
    // A frequency that does not convert is refused before anything is written or regenerated.
    const std::string before = doc.SaveToBytes();
    try {
        SetDigitalFrequency(Root(), "rapide", context);
        FAIL() << "accepted";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "'rapide' n'est pas une valeur en virgule flottante correcte");
    }
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_TRUE(expander.calls.empty());
}

}  // namespace
}  // namespace pexaro
