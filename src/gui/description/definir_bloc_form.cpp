/*
 * Edits the kind of a block and up to three parameters in one dialog: a kind box whose index 0 to
 * 3 stands for NORMAL, FOR, DO and IF, and one group of fields for each kind but NORMAL, with only
 * the group of the chosen kind visible. Prepare fills the operand lists from the channel table and
 * shows the block's values, and Genre and Param1 to Param3 read back from the group that the kind
 * selects. OK closes the dialog only once CheckBlockDefinition has passed on those values.
 */
#include "gui/description/definir_bloc_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/description/blocks.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Indexed like the kind box: the kind's index picks the genre string, so both lists must keep the
// same order.
const char* const kGenres[] = {"NORMAL", "FOR", "DO", "IF"};

// Editable, so that a parameter which is not a channel can still be typed in.
QComboBox* Operand(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setMinimumWidth(180);
    return c;
}

// The comparison operators; only the IF group passes different=true and so also offers "<>".
QComboBox* Operators(QWidget* parent, const char* name, bool different) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems({">", "<", "=", ">=", "<="});
    if (different) c->addItem(QStringLiteral("<>"));
    return c;
}

QLineEdit* Field(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The parameter is chosen in the list when it is there, else typed as free text.
void SetOperand(QComboBox* combo, const QString& value) {
    const int index = combo->findText(value);
    // A value that is not in the list gives index -1, which leaves no item selected before the
    // text is written into the edit field.
    combo->setCurrentIndex(index);
    if (index < 0) combo->setEditText(value);
}

}  // namespace

TDefinirBlocForm::TDefinirBlocForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DefinirBlocForm"));
    setWindowTitle(QStringLiteral("Definition du type de bloc"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout();
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("TypeBlocComboBox"));
    kind_->addItems({QStringLiteral("NORMAL"), QStringLiteral("Boucle \"FOR ... TO ... DO ... \""),
                     QStringLiteral("Boucle \"DO ... UNTIL ...\""), QStringLiteral("Condition \"IF ... THEN ...")});
    top->addRow(QStringLiteral("Type de bloc :"), kind_);
    layout->addLayout(top);

    forGroup_ = new QGroupBox(QStringLiteral(" Boucle FOR "), this);
    auto* forForm = new QFormLayout(forGroup_);
    forOperand_ = Operand(forGroup_, "PourComboBox");
    forFrom_ = Field(forGroup_, "AllantDeEdit");
    forTo_ = Field(forGroup_, "ForAEdit");
    forForm->addRow(QStringLiteral("pour"), forOperand_);
    forForm->addRow(QStringLiteral("allant de : "), forFrom_);
    forForm->addRow(QStringLiteral("à :"), forTo_);

    doGroup_ = new QGroupBox(QStringLiteral(" Boucle DO "), this);
    auto* doForm = new QFormLayout(doGroup_);
    doOperand_ = Operand(doGroup_, "FaireComboBox");
    doOperator_ = Operators(doGroup_, "DoOperateurComboBox", false);
    doValue_ = Field(doGroup_, "DoAEdit");
    doForm->addRow(QStringLiteral("faire ... tant que :"), doOperand_);
    doForm->addRow(QStringLiteral("est :"), doOperator_);
    doForm->addRow(QStringLiteral("à :"), doValue_);

    ifGroup_ = new QGroupBox(QStringLiteral(" Condition IF "), this);
    auto* ifForm = new QFormLayout(ifGroup_);
    ifOperand_ = Operand(ifGroup_, "SiComboBox");
    ifOperator_ = Operators(ifGroup_, "IfOperateurComboBox", true);
    ifValue_ = Field(ifGroup_, "IfAEdit");
    ifForm->addRow(QStringLiteral("si :"), ifOperand_);
    ifForm->addRow(QStringLiteral("est :"), ifOperator_);
    ifForm->addRow(QStringLiteral("à :"), ifValue_);

    for (QGroupBox* g : {forGroup_, doGroup_, ifGroup_}) layout->addWidget(g);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The kind already sits at index 0 before this connection, so all three groups stay visible
    // until Prepare calls ShowKind.
    connect(kind_, &QComboBox::currentIndexChanged, this, &TDefinirBlocForm::ShowKind);
    setMinimumWidth(380);
}

void TDefinirBlocForm::ShowKind(int index) {
    // Index 0 (NORMAL) hides all three groups; adjustSize then fits the dialog to what is left
    // visible.
    forGroup_->setVisible(index == 1);
    doGroup_->setVisible(index == 2);
    ifGroup_->setVisible(index == 3);
    adjustSize();
}

// Every way of closing passes through here, but only an accept is checked. A refusal shown by
// Guarded returns without closing, so the user can correct the fields.
void TDefinirBlocForm::done(int result) {
    if (result == QDialog::Accepted) {
        const bool valid = Guarded(this, [this] {
            // Checked against the channel table kept by Prepare, with the values exactly as the
            // getters return them for the chosen kind.
            CheckBlockDefinition(info_, S(Genre()), S(Param1()), S(Param2()),
                                 S(Param3()));
        });
        if (!valid) return;
    }
    QDialog::done(result);
}

void TDefinirBlocForm::Prepare(const TXMLBLOCType& block, const TInfoCanaux& info) {
    info_ = info;
    QStringList channels;
    for (const std::string& name : info.Name) channels << Q(name);
    // The three lists are refilled on each Prepare, so they follow the channel table passed in.
    for (QComboBox* c : {forOperand_, doOperand_, ifOperand_}) {
        c->clear();
        c->addItems(channels);
    }
    // Only the IF operand may name the time, and it comes after the channels.
    ifOperand_->addItem(QStringLiteral("temps"));
    const QString genre = Q(block.GENRE());
    // An unknown genre leaves index 0, so the block shows as NORMAL; "DO", for example, matches
    // kGenres[2] and opens the DO group.
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (genre == QLatin1String(kGenres[i])) index = i;
    kind_->setCurrentIndex(index);
    ShowKind(index);
    const QString p1 = Q(block.PARAM1());
    const QString p2 = Q(block.PARAM2());
    const QString p3 = Q(block.PARAM3());
    // The text fields are emptied first, so no value of a block prepared earlier is left in a
    // group that is not filled below.
    for (QLineEdit* e : {forFrom_, forTo_, doValue_, ifValue_}) e->clear();
    switch (index) {
        case 1:
            SetOperand(forOperand_, p1);
            forFrom_->setText(p2);
            forTo_->setText(p3);
            break;
        case 2:
            SetOperand(doOperand_, p1);
            // An operator that is not offered gives -1, which is clamped to 0 and shows ">"; "<>"
            // is only in the IF list, so a DO block holding "<>" shows ">".
            doOperator_->setCurrentIndex(std::max(0, static_cast<int>(doOperator_->findText(p2))));
            doValue_->setText(p3);
            break;
        case 3:
            SetOperand(ifOperand_, p1);
            ifOperator_->setCurrentIndex(std::max(0, static_cast<int>(ifOperator_->findText(p2))));
            ifValue_->setText(p3);
            break;
        default: break;
    }
}

// A kind index of -1 (no current item) is clamped to 0 and reads as NORMAL.
QString TDefinirBlocForm::Genre() const { return QLatin1String(kGenres[std::max(0, kind_->currentIndex())]); }

QString TDefinirBlocForm::Param1() const {
    switch (kind_->currentIndex()) {
        case 1: return forOperand_->currentText();
        case 2: return doOperand_->currentText();
        case 3: return ifOperand_->currentText();
        // NORMAL has no parameters, so all three getters return an empty string for it.
        default: return QString();
    }
}

QString TDefinirBlocForm::Param2() const {
    switch (kind_->currentIndex()) {
        case 1: return forFrom_->text();
        case 2: return doOperator_->currentText();
        case 3: return ifOperator_->currentText();
        default: return QString();
    }
}

QString TDefinirBlocForm::Param3() const {
    switch (kind_->currentIndex()) {
        case 1: return forTo_->text();
        case 2: return doValue_->text();
        case 3: return ifValue_->text();
        default: return QString();
    }
}

}  // namespace pexaro::gui
