/*
 * Dialogs for editing one channel. TChannelNameValidator filters only the characters inserted into
 * a name, and TChannelDialog supplies the name field, the OK handling and helpers for number and
 * frequency combos. Each subclass adds the fields of its channel kind. A caller first calls
 * PrepareNew or PrepareExisting: they store the system type, set the name through SetName, then
 * call the subclass's FillNew or FillExisting. The caller then calls Run, which holds the apply
 * callback only while the dialog is executing. OK passes Fields(), built by the base class and
 * extended by each subclass, to that callback and closes the dialog only when the call succeeds.
 */
#include "gui/hardware/channel_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/hardware/channel_rules.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

// Keeps what the user types or pastes to what a channel name may hold: other
// characters are dropped, a digit never starts the name, and typing stops at
// the 32nd character. Only what is inserted is filtered: a stored name that a
// rule would no longer allow ("Forcé", a 40-character name from another lab)
// is shown and kept as it is, so that confirming the dialog never renames it.
TChannelNameValidator::State TChannelNameValidator::validate(QString& input, int& pos) const {
    // Text identical to the last accepted text passes untouched.
    if (input == accepted_) return Acceptable;
    // The common prefix and suffix with the last accepted text isolate what was just inserted. The
    // suffix loop stops where the prefix ends, so the two never overlap.
    int prefix = 0;
    while (prefix < input.size() && prefix < accepted_.size() && input[prefix] == accepted_[prefix]) ++prefix;
    int suffix = 0;
    while (suffix < input.size() - prefix && suffix < accepted_.size() - prefix &&
           input[input.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix])
        ++suffix;
    // For example, with "Vo" accepted and "é" pasted after V, the input is "Véo", prefix 1 and
    // suffix 1, so the inserted text is "é". It is not ASCII and is dropped, the text goes back to
    // "Vo", and pos becomes 1.
    const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    std::string kept;
    for (const QChar c : inserted)
        if (c.unicode() < 0x80 && IsNameCharacter(static_cast<char>(c.unicode()))) kept += static_cast<char>(c.unicode());
    // Leading digits are removed only when the insertion is at the very start. For example, typing
    // "1" before an accepted "A" gives "1A" with prefix 0, and in every case kept ends empty,
    // leaving "A".
    if (prefix == 0)
        while (!kept.empty() && kept[0] >= '0' && kept[0] <= '9') kept.erase(0, 1);
    // The room is what the limit leaves beside the characters that were already there. When an old
    // name already fills or passes the limit, room is 0 or less and nothing inserted is kept.
    const int room = kMaxChannelNameLength - (prefix + suffix);
    if (static_cast<int>(kept.size()) > std::max(0, room)) kept.resize(static_cast<size_t>(std::max(0, room)));
    // When nothing was dropped, the input and the cursor stay as the user left them.
    if (kept.size() == static_cast<size_t>(inserted.size()) && kept == S(inserted)) {
        accepted_ = input;
        return Acceptable;
    }
    // The cursor is placed right after the kept part of the insertion.
    input = input.left(prefix) + Q(kept) + input.right(suffix);
    pos = prefix + static_cast<int>(kept.size());
    // The new text becomes the baseline for the next edit. Both paths return Acceptable because
    // the text has already been corrected.
    accepted_ = input;
    return Acceptable;
}

namespace {

}  // namespace

TChannelDialog::TChannelDialog(TChannelKind kind, const QString& caption, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout();
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("NomEdit"));
    // The validator is parented to the line edit and goes away with it.
    nameValidator_ = new TChannelNameValidator(name_);
    name_->setValidator(nameValidator_);
    form_->addRow(QStringLiteral("Nom :"), name_);
    layout->addLayout(form_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("OkButton"));
    layout->addWidget(buttons);
    connect(ok_, &QPushButton::clicked, this, &TChannelDialog::OkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK is enabled only while the name is not empty.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    setMinimumWidth(320);
}

// The system type is stored before FillNew, because the subclasses pass systemType_ to
// DefaultChannelNumber.
void TChannelDialog::PrepareNew(int feg, int count, const std::string& systemType) {
    systemType_ = systemType;
    SetName(Q(DefaultChannelName(kind_, count)));
    FillNew(feg, count);
}

void TChannelDialog::PrepareExisting(int feg, const TChannelFields& stored, const std::string& systemType) {
    systemType_ = systemType;
    SetName(Q(stored.Nom));
    FillExisting(feg, stored);
}

// The validator's baseline is set to the name first, so later edits are compared with this name
// and a stored name that the rules would refuse is kept as it is.
void TChannelDialog::SetName(const QString& name) {
    nameValidator_->Accept(name);
    name_->setText(name);
}

// Focus and full selection let the first keystroke replace the whole name.
void TChannelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    name_->setFocus();
    name_->selectAll();
}

// apply_ is set only for the duration of exec. Outside Run, OK simply accepts.
bool TChannelDialog::Run(const TApply& apply) {
    apply_ = apply;
    const bool accepted = exec() == QDialog::Accepted;
    apply_ = nullptr;
    return accepted;
}

void TChannelDialog::OkClicked() {
    if (name_->text().isEmpty()) return;
    // With a callback, the dialog stays open when Guarded reports that applying the fields failed.
    if (!apply_ || Guarded(this, [this] { apply_(Fields()); })) accept();
}

TChannelFields TChannelDialog::Fields() const {
    TChannelFields f;
    f.Nom = S(name_->text());
    return f;
}

// An editable list from `from` to `to`. With `from` set to 1, index i holds number i+1, which
// NumberChosen relies on.
QComboBox* TChannelDialog::NumberCombo(QWidget* parent, const char* name, int from, int to) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    for (int i = from; i <= to; ++i) combo->addItem(QString::number(i));
    return combo;
}

// A number not in the list, such as "40" in a 1 to 32 list, is kept as edit text with no index
// selected, so confirming the dialog returns it unchanged.
void TChannelDialog::SelectNumber(QComboBox* combo, const std::string& number) {
    const int index = combo->findText(Q(number));
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(Q(number));
}

// The frequencies of feg are formatted in the user's number format, and the first one is selected,
// or none when the list is empty.
void TChannelDialog::FillFrequencies(QComboBox* combo, int feg) {
    combo->clear();
    for (double f : FrequencyList(feg)) combo->addItem(Q(UserNumberFormat().Float(f)));
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void TChannelDialog::SelectFrequency(QComboBox* combo, int feg, const std::string& stored) {
    FillFrequencies(combo, feg);
    double value = 0;
    // If the stored text does not parse, or FrequencyIndex gives a negative index, the stored text
    // is shown as it is.
    const int index = TryStrToFloat(stored, value) ? FrequencyIndex(feg, value) : -1;
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(Q(stored));
}

// --- analog input ---------------------------------------------------------

TEanDLGForm::TEanDLGForm(QWidget* parent)
    : TChannelDialog(TChannelKind::EAN, QStringLiteral(" Entrée analogique"), parent) {
    setObjectName(QStringLiteral("EanDLGForm"));
    fe_ = new QComboBox(this);
    fe_->setObjectName(QStringLiteral("FeComboBox"));
    fe_->setEditable(true);
    gain_ = new QComboBox(this);
    gain_->setObjectName(QStringLiteral("GainComboBox"));
    for (int g : kGains) gain_->addItem(QString::number(g));
    numero_ = NumberCombo(this, "NumeroComboBox", 1, 32);
    unite_ = new QLineEdit(this);
    unite_->setObjectName(QStringLiteral("UniteEdit"));
    Form()->addRow(QStringLiteral("Fe :"), fe_);
    Form()->addRow(QStringLiteral("Gain :"), gain_);
    Form()->addRow(QStringLiteral("Numéro :"), numero_);
    Form()->addRow(QStringLiteral("Unité :"), unite_);
}

void TEanDLGForm::FillNew(int feg, int count) {
    FillFrequencies(fe_, feg);
    gain_->setCurrentIndex(0);
    const int n = DefaultChannelNumber(kind_, count, systemType_);
    // When DefaultChannelNumber gives 0 or less, the number is left empty.
    SelectNumber(numero_, n > 0 ? IntToStr(n) : "");
    unite_->setText(QStringLiteral("Volt"));
}

void TEanDLGForm::FillExisting(int feg, const TChannelFields& stored) {
    SelectFrequency(fe_, feg, stored.Fe);
    // A stored gain that does not parse is looked up as 1.
    gain_->setCurrentIndex(GainIndex(StrToIntDef(stored.Gain, 1)));
    SelectNumber(numero_, stored.Numero);
    unite_->setText(Q(stored.Unite));
}

TChannelFields TEanDLGForm::Fields() const {
    TChannelFields f = TChannelDialog::Fields();
    f.Fe = S(fe_->currentText());
    f.Gain = S(gain_->currentText());
    f.Numero = S(numero_->currentText());
    f.Unite = S(unite_->text());
    return f;
}

// --- analog output --------------------------------------------------------

TSanDLGForm::TSanDLGForm(QWidget* parent)
    : TChannelDialog(TChannelKind::SAN, QStringLiteral(" Sortie analogique"), parent) {
    setObjectName(QStringLiteral("SanDLGForm"));
    fe_ = new QComboBox(this);
    fe_->setObjectName(QStringLiteral("FeComboBox"));
    fe_->setEditable(true);
    numero_ = NumberCombo(this, "NumeroComboBox", 1, 4);
    Form()->addRow(QStringLiteral("Fe :"), fe_);
    Form()->addRow(QStringLiteral("Numéro :"), numero_);
}

void TSanDLGForm::FillNew(int feg, int count) {
    FillFrequencies(fe_, feg);
    const int n = DefaultChannelNumber(kind_, count, systemType_);
    SelectNumber(numero_, n > 0 ? IntToStr(n) : "");
}

void TSanDLGForm::FillExisting(int feg, const TChannelFields& stored) {
    SelectFrequency(fe_, feg, stored.Fe);
    SelectNumber(numero_, stored.Numero);
}

TChannelFields TSanDLGForm::Fields() const {
    TChannelFields f = TChannelDialog::Fields();
    f.Fe = S(fe_->currentText());
    f.Numero = S(numero_->currentText());
    return f;
}

// --- digital input and output ---------------------------------------------

TDigitalDialog::TDigitalDialog(TChannelKind kind, const QString& caption, QWidget* parent)
    : TChannelDialog(kind, caption, parent) {
    numero_ = NumberCombo(this, "NumeroComboBox", 1, 32);
    Form()->addRow(QStringLiteral("Numéro :"), numero_);
    // activated fires only on a choice made by the user, so SelectNumber never triggers this
    // check.
    connect(numero_, &QComboBox::activated, this, &TDigitalDialog::NumberChosen);
}

// index+1 is the number shown, because the list starts at 1. When CheckDigitalNumber returns a
// message, the user is told and the combo goes back to ResetTo, so ResetTo 3 selects index 2.
void TDigitalDialog::NumberChosen(int index) {
    const TNumberCheck check = CheckDigitalNumber(systemType_, kind_ == TChannelKind::SNUM, index + 1);
    if (check.Message.empty()) return;
    Dialogs().Inform(this, Q(check.Message));
    numero_->setCurrentIndex(check.ResetTo - 1);
}

// Digital channels have no frequency, so feg is not used.
void TDigitalDialog::FillNew(int, int count) {
    const int n = DefaultChannelNumber(kind_, count, systemType_);
    SelectNumber(numero_, n > 0 ? IntToStr(n) : "");
}

void TDigitalDialog::FillExisting(int, const TChannelFields& stored) { SelectNumber(numero_, stored.Numero); }

TChannelFields TDigitalDialog::Fields() const {
    TChannelFields f = TChannelDialog::Fields();
    f.Numero = S(numero_->currentText());
    return f;
}

TEnumDLGForm::TEnumDLGForm(QWidget* parent)
    : TDigitalDialog(TChannelKind::ENUM, QStringLiteral(" Entrée numérique"), parent) {
    setObjectName(QStringLiteral("EnumDLGForm"));
}

TSnumDLGForm::TSnumDLGForm(QWidget* parent)
    : TDigitalDialog(TChannelKind::SNUM, QStringLiteral(" Sortie numérique"), parent) {
    setObjectName(QStringLiteral("SnumDLGForm"));
}

// --- internal channel -------------------------------------------------------

TCanIntDLGForm::TCanIntDLGForm(QWidget* parent)
    : TChannelDialog(TChannelKind::CANINT, QStringLiteral("Canal interne"), parent) {
    setObjectName(QStringLiteral("CanIntDLGForm"));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("TypeComboBox"));
    // Index 0 is PUR and index 1 is PARAMETRE; ShowType receives index == 1.
    type_->addItems({QStringLiteral("PUR"), QStringLiteral("PARAMETRE")});
    fe_ = new QComboBox(this);
    fe_->setObjectName(QStringLiteral("FeComboBox"));
    fe_->setEditable(true);
    feLabel_ = new QLabel(QStringLiteral("Fe :"), this);
    taille_ = NumberCombo(this, "TailleComboBox", 1, 5);
    // Only digits are accepted when a size is typed.
    taille_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), taille_));
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("FormatComboBox"));
    format_->addItems({QStringLiteral("Flottant"), QStringLiteral("Entier")});
    propager_ = new QCheckBox(QStringLiteral("Propager"), this);
    propager_->setObjectName(QStringLiteral("PropagerCheckBox"));
    propager_->setToolTip(QStringLiteral("La valeur du paramètre en fin d'essai devient sa valeur au début de "
                                         "l'essai suivant"));
    Form()->addRow(QStringLiteral("Type :"), type_);
    Form()->addRow(feLabel_, fe_);
    Form()->addRow(QStringLiteral("Taille :"), taille_);
    Form()->addRow(QStringLiteral("Format :"), format_);
    Form()->addRow(QString(), propager_);
    connect(type_, &QComboBox::activated, this, [this](int index) { ShowType(index == 1); });
}

// In parameter mode, fe_ holds parameter numbers 1 to 64 instead of frequencies, the size goes
// back to its first entry and is locked, and Propager is shown. In pure mode, fe_ gets the
// frequencies of feg_, so feg_ must be set before this call, and Propager is cleared and hidden.
void TCanIntDLGForm::ShowType(bool parameter) {
    feLabel_->setText(parameter ? QStringLiteral("Num. param. :") : QStringLiteral("Fe :"));
    fe_->clear();
    if (parameter) {
        for (int i = 1; i <= 64; ++i) fe_->addItem(QString::number(i));
        fe_->setCurrentIndex(0);
        taille_->setCurrentIndex(0);
    } else {
        FillFrequencies(fe_, feg_);
        propager_->setChecked(false);
    }
    taille_->setEnabled(!parameter);
    propager_->setVisible(parameter);
}

void TCanIntDLGForm::FillNew(int feg, int) {
    feg_ = feg;
    type_->setCurrentIndex(0);
    ShowType(false);
    taille_->setCurrentIndex(0);
    format_->setCurrentIndex(0);
    propager_->setChecked(false);
}

void TCanIntDLGForm::FillExisting(int feg, const TChannelFields& stored) {
    feg_ = feg;
    // Any Genre other than "PUR" is shown as a parameter.
    const bool parameter = stored.Genre != "PUR";
    type_->setCurrentIndex(parameter ? 1 : 0);
    ShowType(parameter);
    if (parameter) {
        double number = 0;
        TryStrToFloat(stored.Fe, number);
        // Parameter number n selects index n-1, so "5" selects index 4. Text that does not parse
        // leaves 0, which gives index -1 and nothing selected.
        fe_->setCurrentIndex(static_cast<int>(RoundHalfEven(number - 1)));
        propager_->setChecked(stored.Propager);
    } else {
        SelectFrequency(fe_, feg, stored.Fe);
        SelectNumber(taille_, stored.Taille);
    }
    // Any Format other than "Flottant" is shown as "Entier".
    format_->setCurrentIndex(stored.Format == "Flottant" ? 0 : 1);
}

// Fe holds a frequency or a parameter number depending on Genre. Taille is read even while it is
// locked, and Propager stays unchecked in pure mode.
TChannelFields TCanIntDLGForm::Fields() const {
    TChannelFields f = TChannelDialog::Fields();
    f.Genre = S(type_->currentText());
    f.Fe = S(fe_->currentText());
    f.Taille = S(taille_->currentText());
    f.Format = S(format_->currentText());
    f.Propager = propager_->isChecked();
    return f;
}

}  // namespace pexaro::gui
