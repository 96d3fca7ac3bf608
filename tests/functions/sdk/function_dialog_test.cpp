/*
 * Tests the dialog that a function description and an exchange instance build together. The tests
 * cover which channels each port combo offers, what each field starts with, and how Accept checks
 * the fields and turns them back into an exchange. SetUp writes the sample exchange file and reads
 * it into exchange_. It also makes French the default locale, so decimals show with a comma, and
 * TearDown restores the saved locale. Widgets are found by object name, with ports and parameters
 * numbered from 1 in description order, and every error the dialog reports lands in errors_
 * instead of a message box.
 */
#include "function_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include "plugin_test_support.h"

namespace pexaro::plugin::test {
namespace {

using Names = std::vector<std::string>;

// Builds a port that accepts the given channel kinds. The cases below show that an optional port
// gets a leading "(aucun)" entry and that scalarsOnly drops array channels.
TPort Port(const char* label, std::vector<std::string> kinds, bool optional = false, bool scalarsOnly = false) {
    TPort port;
    port.Label = label;
    port.Kinds = std::move(kinds);
    port.Optional = optional;
    port.ScalarsOnly = scalarsOnly;
    return port;
}

// The third argument becomes the parameter's Default, which fills the field when the instance
// holds no value at that position.
TParameter Parameter(const char* label, TParameterType type, const char* fallback) {
    TParameter p;
    p.Label = label;
    p.Type = type;
    p.Default = fallback;
    return p;
}

// A threshold detector: the shape of most functions of the library.
TFunctionDescription Detector() {
    TFunctionDescription d;
    d.Name = "Seuil";
    d.Caption = "Détection de seuil";
    d.Summary = "Met la sortie à 1 quand le signal dépasse le seuil.";
    // The second input is optional and also accepts time, and the instance has only one ENTREE, so
    // its combo starts on "(aucun)".
    d.Inputs = {Port("Signal", {kEAN}), Port("Référence", {kEAN, kTemps}, true)};
    d.Outputs = {Port("Alarme", {kSNUM})};
    TParameter front = Parameter("Front", TParameterType::Choice, "Descendant");
    front.Choices = {"Montant", "Descendant"};
    // Four parameters against the instance's two PARAM values ("3", "2.5"): the first two fields
    // show the instance's values and the last two show their defaults.
    d.Parameters = {Parameter("Nombre", TParameterType::Integer, "1"), Parameter("Seuil", TParameterType::Real, "0.5"),
                    front, Parameter("Nom", TParameterType::Text, "essai")};
    // With a duration the dialog adds DureeEdit, filled from the instance's DUREE.
    d.HasDuration = true;
    return d;
}

// Collects every entry in combo order, placeholders and suffixed entries included.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

class FunctionDialogTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The file is written and read back, so exchange_ holds the instance and every CANAL in
        // file order, as the dialog sees them.
        WriteBytes(Path("Echange.xml"), kExchange);
        exchange_ = ReadExchange(Path("Echange.xml"));
        // The current default is saved before French replaces it, so that a stored "2.5" shows as
        // "2,5".
        locale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override {
        // Restores the locale so later tests format numbers as before.
        QLocale::setDefault(locale_);
        PluginTest::TearDown();
    }
    template <class W>
    static W* Field(const TFunctionDialog& dialog, const QString& name) {
        // A missing widget is logged with its name as a non-fatal failure, and the null pointer is
        // still returned.
        W* w = dialog.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QString Current(const TFunctionDialog& dialog, const char* combo) {
        // A combo with nothing selected (index -1) gives an empty text.
        return Field<QComboBox>(dialog, QString::fromLatin1(combo))->currentText();
    }

    TExchange exchange_;
    QLocale locale_;
};

TEST_F(FunctionDialogTest, PortsOfferTheChannelsOfTheirKindsInChannelOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> kinds;
        bool optional, scalarsOnly;
        QStringList offered;
    };
    // Offers follow the CANAL order of the file, not the order of the kinds: SAN is listed first,
    // yet Moteur comes after Force and Position. "temps" is appended after the real channels. EAN2
    // and the CANAL without SORTE never appear. Plain CANINT takes Tab and its elements, while
    // "CANINT/ArrayElement" takes only the elements.
    const Case cases[] = {
        {"analog input", {kEAN}, false, false, {"Force", "Position"}},
        {"two kinds", {kSAN, kEAN}, false, false, {"Force", "Position", "Moteur"}},
        {"optional", {kENUM}, true, false, {"(aucun)", "Bouton"}},
        {"digital output", {kSNUM}, false, false, {"Lampe"}},
        {"internal with arrays", {kCANINT}, false, false, {"Compteur", "Tab", "Tab[1]", "Tab[2]"}},
        {"internal scalars only", {kCANINT}, false, true, {"Compteur"}},
        {"array elements only", {"CANINT/ArrayElement"}, false, false, {"Tab[1]", "Tab[2]"}},
        {"serial", {kPSERIE}, false, false, {"Port1"}},
        {"time offered last", {kEAN, kTemps}, false, false, {"Force", "Position", "temps"}},
        {"time alone", {kTemps}, true, false, {"(aucun)", "temps"}},
        {"nothing accepted", {}, false, false, {}},
    };
    // Without this, the instance's bound "Position" would show up as an extra, suffixed entry in
    // the cases whose kinds reject it.
    exchange_.Inputs.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFunctionDescription d;
        // A single input port, so its combo is always Entree1Combo.
        d.Inputs = {Port("Signal", c.kinds, c.optional, c.scalarsOnly)};
        TFunctionDialog dialog(d, exchange_);
        EXPECT_EQ(Items(Field<QComboBox>(dialog, "Entree1Combo")), c.offered);
    }
}

TEST_F(FunctionDialogTest, FieldsShowTheInstanceOrTheDefaults) {
    TFunctionDialog dialog(Detector(), exchange_);
    // The title comes from Caption, not from the instance's TITRE, which differs by one word.
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Détection de seuil"));
    EXPECT_EQ(Field<QLabel>(dialog, "SummaryLabel")->text(), QString::fromUtf8(Detector().Summary.c_str()));
    // The instance's binding is selected, even though "Force" is offered first.
    EXPECT_EQ(Current(dialog, "Entree1Combo"), "Position");
    EXPECT_EQ(Current(dialog, "Entree2Combo"), "(aucun)");  // no second ENTREE yet
    EXPECT_EQ(Current(dialog, "Sortie1Combo"), "Lampe");
    EXPECT_EQ(Field<QLineEdit>(dialog, "Param1Edit")->text(), "3");
    // The stored "2.5" is shown with the French separator.
    EXPECT_EQ(Field<QLineEdit>(dialog, "Param2Edit")->text(), "2,5");  // the user's separator
    EXPECT_EQ(Current(dialog, "Param3Combo"), "Descendant");
    EXPECT_EQ(Field<QLineEdit>(dialog, "Param4Edit")->text(), "essai");
    EXPECT_EQ(Field<QLineEdit>(dialog, "DureeEdit")->text(), "250");
    // The title belongs to the host: shown, never offered for editing.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        EXPECT_NE(edit->text(), QString::fromUtf8("Détection du seuil"));
}

// Bindings are shown apart when they are outside what the ports accept: a channel of another kind,
// or a name that is not a channel.
TEST_F(FunctionDialogTest, BindingsTheDialogWouldNotOfferAreShownApartAndKept) {
    TFunctionDescription d;
    d.Name = "Seuil";
    d.Inputs = {Port("A", {kEAN}), Port("B", {kEAN}), Port("C", {kEAN})};
    TParameter front = Parameter("Front", TParameterType::Choice, "Descendant");
    front.Choices = {"Montant", "Descendant"};
    d.Parameters = {front};
    // "Moteur" is a real SAN channel, "Disparu" is no channel at all, and port C gets no value.
    exchange_.Inputs = {"Moteur", "Disparu"};
    // "Autre" is not one of the choices, so the choice falls back to its default.
    exchange_.Parameters = {"Autre"};
    TFunctionDialog dialog(d, exchange_);

    EXPECT_EQ(Current(dialog, "Entree1Combo"), QString::fromUtf8("Moteur (type non accepté)"));
    EXPECT_EQ(Current(dialog, "Entree2Combo"), "Disparu (voie inconnue)");
    // An unbound required port stays on index -1 rather than taking the first channel offered.
    EXPECT_EQ(Field<QComboBox>(dialog, "Entree3Combo")->currentIndex(), -1);  // a choice, not a guess
    EXPECT_EQ(Current(dialog, "Param1Combo"), "Descendant");  // a stale value means nothing to a choice

    // Refused while a required port has nothing selected.
    EXPECT_FALSE(dialog.Accept());
    Field<QComboBox>(dialog, "Entree3Combo")->setCurrentText("Force");
    std::optional<TExchange> result = dialog.Accept();
    ASSERT_TRUE(result);
    // Kept bindings come back under their bare names, without the suffix shown.
    EXPECT_EQ(result->Inputs, (Names{"Moteur", "Disparu", "Force"}));
    EXPECT_EQ(result->Parameters, Names{"Descendant"});
}

TEST_F(FunctionDialogTest, AcceptGivesOneEntryPerPortAndParameterInOrder) {
    // Three inputs for two ports: the result holds exactly two entries, so the extra one is
    // dropped.
    exchange_.Inputs = {"Position", "Force", "Moteur"};  // more than the function has
    // No values at all, so every parameter starts from its default.
    exchange_.Parameters = {};
    TFunctionDialog dialog(Detector(), exchange_);
    Field<QComboBox>(dialog, "Entree1Combo")->setCurrentText("Force");
    Field<QComboBox>(dialog, "Entree2Combo")->setCurrentText("temps");
    Field<QLineEdit>(dialog, "Param1Edit")->setText("12");
    Field<QLineEdit>(dialog, "Param2Edit")->setText("0,25");
    Field<QComboBox>(dialog, "Param3Combo")->setCurrentText("Montant");
    // Duration is read with the French separator and stored with a point: "1500,5" becomes
    // "1500.5".
    Field<QLineEdit>(dialog, "DureeEdit")->setText("1500,5");

    std::optional<TExchange> result = dialog.Accept();
    ASSERT_TRUE(result);
    // File comes from the description's Name, while Genre and Title are carried over from the
    // instance.
    EXPECT_EQ(result->File, "Seuil");
    EXPECT_EQ(result->Genre, "A");
    EXPECT_EQ(result->Title, exchange_.Title);
    EXPECT_EQ(result->Inputs, (Names{"Force", "temps"}));
    EXPECT_EQ(result->Outputs, Names{"Lampe"});
    // Param4 is never touched, so it keeps its default "essai". "0,25" is stored as "0.25".
    EXPECT_EQ(result->Parameters, (Names{"12", "0.25", "Montant", "essai"}));
    EXPECT_EQ(result->Duration, "1500.5");
    EXPECT_TRUE(errors_.isEmpty());

    // Index 0 of an optional port is "(aucun)", which is stored as an empty name.
    Field<QComboBox>(dialog, "Entree2Combo")->setCurrentIndex(0);
    EXPECT_EQ(dialog.Accept()->Inputs, (Names{"Force", ""}));  // an optional port left unbound
}

TEST_F(FunctionDialogTest, WithoutADurationTheInstanceKeepsItsOwn) {
    TFunctionDescription d = Detector();
    d.HasDuration = false;
    TFunctionDialog dialog(d, exchange_);
    // Without HasDuration there is no duration field at all.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("DureeEdit"), nullptr);
    // The instance's DUREE passes through unchanged.
    EXPECT_EQ(dialog.Accept()->Duration, "250");
}

TEST_F(FunctionDialogTest, ParameterValuesAreStoredInTheExchangeForm) {
    struct Case {
        TParameterType type;
        const char* typed;
        const char* stored;
    };
    // Integers are trimmed and lose a '+' and leading zeros. Reals take a comma or an exponent and
    // are written with a point in shortest form, so "1e3" becomes "1000" and "-0" becomes "0".
    // Text is stored as typed, spaces and comma included.
    const Case cases[] = {
        {TParameterType::Integer, " +7 ", "7"},
        {TParameterType::Integer, "-0012", "-12"},
        {TParameterType::Real, "2,50", "2.5"},
        {TParameterType::Real, "1e3", "1000"},
        {TParameterType::Real, " -0 ", "0"},
        {TParameterType::Text, "  a, b ", "  a, b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TFunctionDescription d;
        // An empty default, so only the typed value can reach the result.
        d.Parameters = {Parameter("Valeur", c.type, "")};
        TFunctionDialog dialog(d, exchange_);
        Field<QLineEdit>(dialog, "Param1Edit")->setText(QString::fromUtf8(c.typed));
        std::optional<TExchange> result = dialog.Accept();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Parameters, Names{c.stored});
    }
}

TEST_F(FunctionDialogTest, OkIsRefusedWithTheReasonInFrench) {
    struct Case {
        const char* name;
        TParameterType type;
        bool hasMin, hasMax;
        const char* typed;
        const char* message;
    };
    // Integers must fit 32 signed bits, so 3000000000 is refused, and an empty field is refused
    // for both types. Range messages name the label and the bounds: both flags give "comprise
    // entre 0 et 10", one flag gives a one-sided message. "-0,5" is first parsed with the French
    // separator, then checked against Min.
    const Case cases[] = {
        {"letters", TParameterType::Integer, false, false, "abc", "'abc' n'est pas une valeur entière correcte"},
        {"decimal", TParameterType::Integer, false, false, "2.5", "'2.5' n'est pas une valeur entière correcte"},
        {"beyond 32 bits", TParameterType::Integer, false, false, "3000000000",
         "'3000000000' n'est pas une valeur entière correcte"},
        {"empty integer", TParameterType::Integer, false, false, "", "'' n'est pas une valeur entière correcte"},
        {"two separators", TParameterType::Real, false, false, "1,2.3",
         "'1,2.3' n'est pas une valeur en virgule flottante correcte"},
        {"empty real", TParameterType::Real, false, false, "", "'' n'est pas une valeur en virgule flottante correcte"},
        {"above", TParameterType::Integer, true, true, "11", "La valeur de «\u00a0Gain\u00a0» doit être comprise entre 0 et 10."},
        {"below", TParameterType::Real, true, false, "-0,5",
         "La valeur de «\u00a0Gain\u00a0» doit être supérieure ou égale à 0."},
        {"over", TParameterType::Real, false, true, "10,01",
         "La valeur de «\u00a0Gain\u00a0» doit être inférieure ou égale à 10."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so each expects exactly one message.
        errors_.clear();
        TFunctionDescription d;
        TParameter p = Parameter("Gain", c.type, "1");
        p.HasMin = c.hasMin;
        p.HasMax = c.hasMax;
        // Min and Max are set in every case, but only the bounds whose Has flag is set produce a
        // refusal.
        p.Min = 0;
        p.Max = 10;
        d.Parameters = {p};
        TFunctionDialog dialog(d, exchange_);
        Field<QLineEdit>(dialog, "Param1Edit")->setText(QString::fromUtf8(c.typed));
        EXPECT_FALSE(dialog.Accept());
        EXPECT_EQ(errors_, QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(FunctionDialogTest, OkIsRefusedForAMissingChannelOrABadDuration) {
    struct Case {
        const char* name;
        std::vector<std::string> outputKinds;
        const char* duration;
        const char* message;
    };
    const Case cases[] = {
        {"unchosen", {kSNUM}, "0", "Choisissez une voie pour la sortie «\u00a0Alarme\u00a0»."},
        {"none fits", {"XYZ"}, "0", "Aucune voie disponible ne convient à la sortie «\u00a0Alarme\u00a0»."},
        {"negative duration", {kSNUM}, "-5", "La durée doit être positive ou nulle."},
        {"duration in words", {kSNUM}, "dix", "'dix' n'est pas une valeur en virgule flottante correcte"},
    };
    // No bound output, so Sortie1Combo starts with nothing selected.
    exchange_.Outputs.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        TFunctionDescription d;
        d.Outputs = {Port("Alarme", c.outputKinds)};
        d.HasDuration = true;
        TFunctionDialog dialog(d, exchange_);
        // Only "unchosen" leaves the combo empty. With kind "XYZ" no "Lampe" entry exists, so the
        // call selects nothing and the no-channel message is expected instead.
        if (std::string(c.name) != "unchosen") Field<QComboBox>(dialog, "Sortie1Combo")->setCurrentText("Lampe");
        Field<QLineEdit>(dialog, "DureeEdit")->setText(QString::fromUtf8(c.duration));
        EXPECT_FALSE(dialog.Accept());
        EXPECT_EQ(errors_, QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(FunctionDialogTest, TheOkButtonClosesOnlyOnValidFields) {
    TFunctionDialog dialog(Detector(), exchange_);
    // Shown, so that whether OK closes the dialog can be observed.
    dialog.show();
    Field<QLineEdit>(dialog, "Param1Edit")->setText("trois");
    Field<QPushButton>(dialog, "OkButton")->click();
    // A refused OK keeps the dialog open and reports exactly one error.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(errors_.size(), 1);
    // Before a successful OK, Result() still carries the instance's parameters.
    EXPECT_EQ(dialog.Result().Parameters, exchange_.Parameters);

    Field<QLineEdit>(dialog, "Param1Edit")->setText("3");
    Field<QPushButton>(dialog, "OkButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The accepted result holds the converted values plus the defaults of the untouched
    // parameters.
    EXPECT_EQ(dialog.Result().Parameters, (Names{"3", "2.5", "Descendant", "essai"}));
}

TEST_F(FunctionDialogTest, AListOfOutputsIsWrittenInChannelOrder) {
    TFunctionDescription d;
    d.Name = "Transfert";
    // A list of outputs replaces per-port combos with one checklist of every channel of the listed
    // kinds.
    d.OutputList = true;
    d.OutputListKinds = {kEAN, kENUM, kCANINT};
    exchange_.Outputs = {"Bouton", "Force", "Disparu"};
    TFunctionDialog dialog(d, exchange_);
    QListWidget* list = Field<QListWidget>(dialog, "SortiesList");
    QStringList items, checked;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
        if (list->item(i)->checkState() == Qt::Checked) checked << list->item(i)->text();
    }
    // Seven channels in file order (EAN, then ENUM, then CANINT with its array entries), then the
    // unknown binding with its suffix. Moteur, Lampe and Port1 are of other kinds and are left
    // out.
    EXPECT_EQ(items, (QStringList{"Force", "Position", "Bouton", "Compteur", "Tab", "Tab[1]", "Tab[2]",
                                  "Disparu (voie inconnue)"}));
    // Exactly the instance's bindings start checked.
    EXPECT_EQ(checked, (QStringList{"Force", "Bouton", "Disparu (voie inconnue)"}));

    list->item(5)->setCheckState(Qt::Checked);    // Tab[1]
    list->item(0)->setCheckState(Qt::Unchecked);  // Force
    // Outputs follow list order, not the instance's binding order, and "Disparu" loses its suffix.
    EXPECT_EQ(dialog.Accept()->Outputs, (Names{"Bouton", "Tab[1]", "Disparu"}));
    Field<QPushButton>(dialog, "ToutDecocherButton")->click();
    EXPECT_TRUE(dialog.Accept()->Outputs.empty());
    Field<QPushButton>(dialog, "ToutCocherButton")->click();
    // 8 = the seven channels plus the kept "Disparu".
    EXPECT_EQ(dialog.Accept()->Outputs.size(), 8u);
}

}  // namespace
}  // namespace pexaro::plugin::test
