/*
 * Implements the configuration dialog that edits a TSettings held by reference. Each time it is
 * shown, it refills the widgets from the settings under a filling_ flag, so the change signals
 * fired then do not enable Appliquer; later edits do enable it. Appliquer parses the link address,
 * copies every widget into the settings and writes them out. A check box click, or a directory
 * picked with a browse button, copies into the settings at once without writing. A red label shows
 * any warning that CompilerMismatchWarning gives for the chosen version and system.
 */
#include "gui/app/options_conf_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/codegen/compilation.h"
#include "core/settings/settings.h"
#include "core/system/system_traits.h"
#include "gui/common/fade_in.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Thread priority names shared by the recovery/generation and display combos; FillFromSettings and
// CopyToSettings match them by text, not by index.
const QStringList kThreadLevels = {"Idle", "Lowest", "Lower", "Normal", "Higher", "Highest", "TimeCritical"};

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// Items are decimal text with both ends included: Numbers(1, 9) gives "1" to "9", and a start
// above the end gives an empty list.
QStringList Numbers(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QString::number(i);
    return out;
}

void Select(QComboBox* combo, const std::string& text) {
    // A text not in the combo makes findText return -1, which leaves the combo with no current
    // item; Text then gives an empty string.
    combo->setCurrentIndex(combo->findText(Q(text)));
}

std::string Text(const QLineEdit* edit) { return S(edit->text()); }
std::string Text(const QComboBox* combo) { return S(combo->currentText()); }

}  // namespace

TOptionsConfForm::TOptionsConfForm(TSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("OptionsConfForm"));
    setWindowTitle(QStringLiteral("Options de configuration"));
    auto* layout = new QVBoxLayout(this);

    auto* dirs = new QGroupBox(QStringLiteral(" Répertoires "), this);
    auto* dirForm = new QFormLayout(dirs);
    repRacine_ = DirectoryRow(dirForm, "RepRacineLE", QStringLiteral("Répertoire racine : "), false);
    repFcts_ = DirectoryRow(dirForm, "RepFctsLE", QStringLiteral("Répertoire fonctions : "), false);
    repActions_ = DirectoryRow(dirForm, "RepActionsLE", QStringLiteral("Répertoire actions : "), false);
    repTraitements_ = DirectoryRow(dirForm, "RepTraitementsLE", QStringLiteral("Répertoire traitements : "), false);
    repFichiersInf_ =
        DirectoryRow(dirForm, "RepFichiersInfLE", QStringLiteral("Répertoire fichiers \"inf\" : "), false);
    repManips_ = DirectoryRow(dirForm, "RepManipsLE", QStringLiteral("Répertoire Manips : "), true);
    layout->addWidget(dirs);

    auto* adbasic = new QGroupBox(QStringLiteral(" ADBasic "), this);
    auto* adForm = new QFormLayout(adbasic);
    adBasic_ = DirectoryRow(adForm, "ADBasicLE", QStringLiteral("Localisation fichier \"ADBasic\" : "), true);
    // The item order carries the version: index 0 stands for 4 and index 1 for 5, since both fill
    // and copy use version = index + 4.
    adBasicVersion_ = Combo(adbasic, "adBasicVersionComboBox", {"<= 4", ">= 5"});
    adForm->addRow(QStringLiteral("Version ADBasic :"), adBasicVersion_);
    linkAddress_ = new QLineEdit(adbasic);
    linkAddress_->setObjectName(QStringLiteral("LinkAdressEdit"));
    adForm->addRow(QStringLiteral("Adresse du lien (décimal) : "), linkAddress_);
    // Index i holds process number i + 1, the mapping that both FillFromSettings and
    // CopyToSettings use.
    nbProcess_ = Combo(adbasic, "NbProcessComboBox", Numbers(1, 9));
    adForm->addRow(QStringLiteral("Nombre total de process  : "), nbProcess_);
    numProcess_ = Combo(adbasic, "NumProcessComboBox", Numbers(1, 9));
    adForm->addRow(QStringLiteral("Numéro de process  : "), numProcess_);
    QStringList systems;
    for (const std::string& name : SystemNames()) systems << Q(name);
    system_ = Combo(adbasic, "SystemCB", systems);
    adForm->addRow(QStringLiteral("Système : "), system_);
    // Said at once, not at the first failed compilation: version 4 compiles for
    // the ADwin-Pro only.
    mismatch_ = new QLabel(adbasic);
    mismatch_->setObjectName(QStringLiteral("MismatchLabel"));
    mismatch_->setWordWrap(true);
    mismatch_->setStyleSheet(QStringLiteral("color: #b00000;"));
    adForm->addRow(mismatch_);
    // Only these two combos feed the warning, so it is refreshed when either changes and, through
    // FillFromSettings, on each show.
    for (QComboBox* c : {adBasicVersion_, system_})
        connect(c, &QComboBox::currentIndexChanged, this, &TOptionsConfForm::ShowMismatch);
    layout->addWidget(adbasic);

    auto* general = new QGroupBox(QStringLiteral(" Application "), this);
    auto* genForm = new QFormLayout(general);
    levelAppli_ = Combo(general, "LevelAppliComboBox", {"Idle", "Normal", "High", "Realtime"});
    genForm->addRow(QStringLiteral("Niveau de Priorité appli : "), levelAppli_);
    levelRecupGene_ = Combo(general, "LevelRecupGeneComboBox", kThreadLevels);
    genForm->addRow(QStringLiteral("Priorité thread recup./gene. : "), levelRecupGene_);
    enregStat_ = new QCheckBox(QStringLiteral("Enregistrement des statistiques de débit"), general);
    enregStat_->setObjectName(QStringLiteral("EnregStatCheckBox"));
    genForm->addRow(enregStat_);
    alphaBlend_ = new QCheckBox(QStringLiteral("Apparition progressive des dialogues"), general);
    alphaBlend_->setObjectName(QStringLiteral("AlphaBlendCheckBox"));
    genForm->addRow(alphaBlend_);
    layout->addWidget(general);

    enReseau_ = new QCheckBox(QStringLiteral("Fonctionne en réseau"), this);
    enReseau_->setObjectName(QStringLiteral("EnReseauCheckBox"));
    mode_ = Combo(this, "ModeCB", {"Client", "Serveur"});
    ipServeur_ = new QLineEdit(this);
    ipServeur_->setObjectName(QStringLiteral("IPServeurEdit"));
    port_ = new QLineEdit(this);
    port_->setObjectName(QStringLiteral("PortEdit"));
    levelPaint_ = Combo(this, "LevelPaintComboBox", kThreadLevels);
    // The network and display priority fields stay hidden but are still filled from the settings
    // and copied back to them.
    for (QWidget* hidden : {static_cast<QWidget*>(enReseau_), static_cast<QWidget*>(mode_),
                            static_cast<QWidget*>(ipServeur_), static_cast<QWidget*>(port_),
                            static_cast<QWidget*>(levelPaint_)})
        hidden->hide();

    auto* buttons = new QDialogButtonBox(this);
    applyButton_ = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::ApplyRole);
    applyButton_->setObjectName(QStringLiteral("AppliquerButton"));
    QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Only Appliquer writes the settings file; Fermer rejects the dialog and leaves the in-memory
    // settings as the last copy made them.
    connect(applyButton_, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Apply(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    for (QLineEdit* e : {repRacine_, repFcts_, repActions_, repTraitements_, repFichiersInf_, linkAddress_})
        connect(e, &QLineEdit::textChanged, this, &TOptionsConfForm::Edited);
    for (QComboBox* c : {adBasicVersion_, nbProcess_, numProcess_, system_, levelAppli_, levelRecupGene_})
        connect(c, &QComboBox::currentIndexChanged, this, &TOptionsConfForm::Edited);
    // A click on a check box takes effect at once, as the other settings only do on "Appliquer".
    for (QCheckBox* b : {enregStat_, alphaBlend_})
        connect(b, &QCheckBox::clicked, this, [this] {
            Edited();
            // link starts from the stored address and goes to TryStrToInt rather than the StrToInt
            // that Apply notes throws; all fields are then copied into the settings, but nothing
            // is written to file until Appliquer.
            int link = settings_.LinkAddress;
            TryStrToInt(Text(linkAddress_), link);
            CopyToSettings(link);
        });
    setMinimumWidth(560);
}

QLineEdit* TOptionsConfForm::DirectoryRow(QFormLayout* form, const char* name, const QString& label, bool readOnly) {
    auto* row = new QHBoxLayout();
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    row->addWidget(edit, 1);
    // Read-only rows get no browse button, except ADBasicLE, which can still be changed, but only
    // through the directory dialog; the Manips row has no button at all.
    if (!readOnly || QString::fromLatin1(name) == QLatin1String("ADBasicLE")) {
        auto* browse = new QToolButton(this);
        browse->setText(QStringLiteral("..."));
        browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
        row->addWidget(browse);
        connect(browse, &QToolButton::clicked, this, [this, edit] {
            const QString dir = Dialogs().Directory(this, QStringLiteral("Selectionnez un repertoire ..."), edit->text());
            // An empty result, as from a cancelled dialog, leaves the field as it was.
            if (dir.isEmpty()) return;
            // Stored with a trailing slash, as CopyToSettings stores every directory.
            edit->setText(Q(IncludeTrailingSlash(SPath(dir))));
            Edited();
            int link = settings_.LinkAddress;
            TryStrToInt(Text(linkAddress_), link);
            CopyToSettings(link);
        });
    }
    form->addRow(label, row);
    return edit;
}

void TOptionsConfForm::showEvent(QShowEvent* event) {
    // Refilled on every show, so edits closed with Fermer without Appliquer are gone the next time
    // the dialog opens.
    FillFromSettings();
    FadeIn(this, settings_.ShowAlphaBlending);
    QDialog::showEvent(event);
}

void TOptionsConfForm::FillFromSettings() {
    // While this flag is set, Edited ignores the change signals that the setters below emit.
    filling_ = true;
    const TSettings& s = settings_;
    repRacine_->setText(Q(s.RepRacine));
    repFcts_->setText(Q(s.RepFonctions));
    repActions_->setText(Q(s.RepActions));
    repTraitements_->setText(Q(s.RepTraitements));
    repFichiersInf_->setText(Q(s.RepFichiersInf));
    repManips_->setText(Q(s.RepManips));
    adBasic_->setText(Q(s.RepADBasic));
    enregStat_->setChecked(s.EnregStats);
    alphaBlend_->setChecked(s.ShowAlphaBlending);
    // Version 4 selects index 0 and version 5 selects index 1; the link address is shown as a
    // decimal number.
    adBasicVersion_->setCurrentIndex(s.adBasicVersion - 4);
    linkAddress_->setText(QString::number(s.LinkAddress));
    nbProcess_->setCurrentIndex(s.NbProcess - 1);
    numProcess_->setCurrentIndex(s.NumProcess - 1);
    Select(system_, s.SystemType);
    Select(levelAppli_, s.LevelAppli);
    Select(levelRecupGene_, s.LevelRecupGene);
    Select(levelPaint_, s.LevelAfficher);
    enReseau_->setChecked(s.EnReseau);
    Select(mode_, s.Mode);
    ipServeur_->setText(Q(s.IPServeur));
    port_->setText(Q(s.Port));
    // Disabled after the fill, so a freshly shown dialog has nothing to apply.
    applyButton_->setEnabled(false);
    filling_ = false;
    // Called directly because setting an index equal to the current one emits no
    // currentIndexChanged, which would leave the label out of date.
    ShowMismatch();
}

void TOptionsConfForm::ShowMismatch() {
    // The version comes back from the index, so ">= 5" at index 1 gives 5; the label is hidden
    // whenever the warning is empty.
    const std::string warning = CompilerMismatchWarning(adBasicVersion_->currentIndex() + 4, Text(system_));
    mismatch_->setText(Q(warning));
    mismatch_->setVisible(!warning.empty());
}

void TOptionsConfForm::Edited() {
    if (!filling_) applyButton_->setEnabled(true);
}

void TOptionsConfForm::CopyToSettings(int linkAddress) {
    TSettings& s = settings_;
    // Each directory gets its trailing slash, so paths can be joined by plain concatenation, as
    // the summary page does with RepRacine.
    s.RepRacine = IncludeTrailingSlash(Text(repRacine_));
    s.RepFonctions = IncludeTrailingSlash(Text(repFcts_));
    s.RepActions = IncludeTrailingSlash(Text(repActions_));
    s.RepTraitements = IncludeTrailingSlash(Text(repTraitements_));
    s.RepFichiersInf = IncludeTrailingSlash(Text(repFichiersInf_));
    s.RepADBasic = IncludeTrailingSlash(Text(adBasic_));
    s.EnregStats = enregStat_->isChecked();
    s.ShowAlphaBlending = alphaBlend_->isChecked();
    s.adBasicVersion = adBasicVersion_->currentIndex() + 4;
    s.LinkAddress = linkAddress;
    s.NbProcess = nbProcess_->currentIndex() + 1;
    s.NumProcess = numProcess_->currentIndex() + 1;
    s.SystemType = Text(system_);
    s.LevelAppli = Text(levelAppli_);
    s.LevelRecupGene = Text(levelRecupGene_);
    s.LevelAfficher = Text(levelPaint_);
    s.EnReseau = enReseau_->isChecked();
    s.Mode = Text(mode_);
    s.IPServeur = Text(ipServeur_);
    s.Port = Text(port_);
}

void TOptionsConfForm::Apply() {
    const int link = StrToInt(Text(linkAddress_));  // throws before anything changes
    // The settings change only after the link address has parsed; the file is written only after
    // the copy, and Appliquer is disabled only if the write returns.
    CopyToSettings(link);
    WriteSettings(settings_);
    applyButton_->setEnabled(false);
}

}  // namespace pexaro::gui
