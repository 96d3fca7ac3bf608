/*
 * Implements three modal option dialogs on a shared template frame that runs the dialog, adds the
 * OK and cancel buttons, and passes the fields to a function the caller supplies. Each dialog
 * fills its widgets in Prepare and reads them back into a field struct in Fields. OkClicked hands
 * that struct to the function set by Run and closes the dialog only when the call goes through.
 * Free helpers convert between an integer colour value and QColor and draw the disc icon the curve
 * dialog shows. The graph dialog keeps an unlisted kind as an extra combo item, and swaps its time
 * field for a point count under the frequency kind.
 */
#include "gui/execoptions/options_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

// The common frame.

template <class TFields>
bool TOptionsDialog<TFields>::Run(const TApply& apply) {
    // apply_ is set only while exec() runs; outside Run, OK simply accepts.
    apply_ = apply;
    const bool accepted = this->exec() == QDialog::Accepted;
    apply_ = nullptr;
    return accepted;
}

template <class TFields>
void TOptionsDialog<TFields>::AddButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("OkButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("AnnulerButton"));
    this->layout()->addWidget(buttons);
    // OK goes through OkClicked rather than the box's accepted signal, so the dialog can stay open
    // when applying fails.
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

template <class TFields>
void TOptionsDialog<TFields>::OkClicked() {
    // The dialog closes when there is no apply function or when Guarded returns true for the call;
    // otherwise it stays open with the user's input.
    if (!apply_ || Guarded(this, [this] { apply_(Fields()); })) this->accept();
}

// The template's members are defined only in this file, so each fields type a dialog uses needs
// its explicit instantiation here.
template class TOptionsDialog<TChannelOptionFields>;
template class TOptionsDialog<TGraphFields>;
template class TOptionsDialog<TCurveFields>;

namespace {

// Numbers typed in the dialogs: digits, the sign and either decimal separator.
QValidator* NumberValidator(QObject* parent, bool sign) {
    // Only the set of characters is checked, not the form of the number: with sign, digits, '-',
    // '.' and ',' in any order; without it, only digits and '.'.
    return new QRegularExpressionValidator(
        QRegularExpression(sign ? QStringLiteral("[-0-9.,]*") : QStringLiteral("[0-9.]*")), parent);
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, bool sign) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The validator is parented to the edit, so it is destroyed along with it.
    edit->setValidator(NumberValidator(edit, sign));
    edit->setMaximumWidth(120);
    return edit;
}

}  // namespace

// Colours.

QColor ToQColor(int colorValue) {
    int r = 0, g = 0, b = 0;
    // ColorComponents splits the stored value into its three channels; FromQColor goes the other
    // way through ColorValue.
    ColorComponents(colorValue, r, g, b);
    return QColor(r, g, b);
}

int FromQColor(const QColor& color) { return ColorValue(color.red(), color.green(), color.blue()); }

QIcon ColorDisc(int colorValue, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(ToQColor(colorValue));
    // The disc is inset by one pixel so that its grey 1-pixel outline is not clipped at the edge
    // of the pixmap.
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return QIcon(pixmap);
}

// "Options pour ..."

TTailleTampRecVisuDLGForm::TTailleTampRecVisuDLGForm(QWidget* parent) : TOptionsDialog(parent) {
    setObjectName(QStringLiteral("TailleTampRecVisuDLGForm"));
    setWindowTitle(QStringLiteral("Options pour ..."));
    auto* layout = new QVBoxLayout(this);
    names_ = new QLabel(this);
    names_->setObjectName(QStringLiteral("NomsLabel"));
    QFont bold = names_->font();
    bold.setBold(true);
    names_->setFont(bold);
    layout->addWidget(names_);
    auto* form = new QFormLayout();
    size_ = NumberEdit(this, "TailleTamponEdit", false);
    // This default is kept when Prepare receives an empty size.
    size_->setText(QStringLiteral("1000"));
    form->addRow(QStringLiteral("Taille du tampon de transfert :"), size_);
    layout->addLayout(form);
    record_ = new QCheckBox(QStringLiteral("Enregistrer"), this);
    record_->setObjectName(QStringLiteral("EnregistrerCheckBox"));
    visualise_ = new QCheckBox(QStringLiteral("Visualiser"), this);
    visualise_->setObjectName(QStringLiteral("VisualiserCheckBox"));
    layout->addWidget(record_);
    layout->addWidget(visualise_);
    AddButtons();
    setMinimumWidth(340);
}

void TTailleTampRecVisuDLGForm::Prepare(const QStringList& names, const QString& size, bool record, bool visualise) {
    QString text;
    // At most the first three names are shown, each followed by a space, then " ..." whatever the
    // count. Example: A and B give "A B  ...".
    for (int i = 0; i < names.size() && i < 3; ++i) text += names[i] + QLatin1Char(' ');
    names_->setText(text + QStringLiteral(" ..."));
    if (!size.isEmpty()) size_->setText(size);
    record_->setChecked(record);
    visualise_->setChecked(visualise);
    // Focus and selection let the user type a new size straight over the old one.
    size_->setFocus();
    size_->selectAll();
}

TChannelOptionFields TTailleTampRecVisuDLGForm::Fields() const {
    return TChannelOptionFields{S(size_->text()), record_->isChecked(), visualise_->isChecked()};
}

// " Graphe"

TGrapheDLGForm::TGrapheDLGForm(QWidget* parent) : TOptionsDialog(parent) {
    setObjectName(QStringLiteral("GrapheDLGForm"));
    setWindowTitle(QStringLiteral(" Graphe"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("TypeComboBox"));
    // The combo lists the kinds in the order kGraphKinds gives them.
    for (const char* k : kGraphKinds) kind_->addItem(QString::fromUtf8(k));
    form->addRow(QStringLiteral("Type : "), kind_);
    timeLabel_ = new QLabel(QStringLiteral("Temps de visualisation : "), this);
    time_ = NumberEdit(this, "TempsVisuEdit", true);
    form->addRow(timeLabel_, time_);
    layout->addLayout(form);
    auto* scales = new QHBoxLayout();
    scales->addWidget(ScaleGroup(QStringLiteral(" Echelle des Ordonnées "), QStringLiteral("Y"), autoY_, yMin_, yMax_));
    scales->addWidget(ScaleGroup(QStringLiteral(" Echelle des Abscisses "), QStringLiteral("X"), autoX_, xMin_, xMax_));
    layout->addLayout(scales);
    AddButtons();
    // activated fires only on a user's choice, not on setCurrentIndex in Prepare, which is why
    // Prepare sets the label and the mode itself.
    connect(kind_, &QComboBox::activated, this, &TGrapheDLGForm::KindChosen);
}

QGroupBox* TGrapheDLGForm::ScaleGroup(const QString& title, const QString& axis, QCheckBox*& automatic,
                                      QLineEdit*& low, QLineEdit*& high) {
    auto* group = new QGroupBox(title, this);
    auto* form = new QFormLayout(group);
    automatic = new QCheckBox(QStringLiteral("Echelle Automatique"), group);
    automatic->setObjectName(QStringLiteral("EchelleAuto") + axis + QStringLiteral("CheckBox"));
    // Any axis other than "Y" gets the X object names.
    low = NumberEdit(group, axis == QLatin1String("Y") ? "YminEdit" : "XminEdit", true);
    high = NumberEdit(group, axis == QLatin1String("Y") ? "YmaxEdit" : "XmaxEdit", true);
    form->addRow(automatic);
    form->addRow(axis + QStringLiteral("min : "), low);
    form->addRow(axis + QStringLiteral("max : "), high);
    // Toggling either check box runs ShowAutomatic, which refreshes both axes.
    connect(automatic, &QCheckBox::toggled, this, [this] { ShowAutomatic(); });
    return group;
}

void TGrapheDLGForm::Prepare(const TGraphFields& f) {
    // A kind this version does not offer (from another version) is shown as it is,
    // and kept unless the user chooses another.
    if (!legacyKind_.isEmpty()) {
        // The extra item added by the previous Prepare is removed first, so only the current
        // document's unknown kind is listed.
        kind_->removeItem(kind_->findText(legacyKind_));
        legacyKind_.clear();
    }
    int index = kind_->findText(Q(f.Genre));
    // A kind absent from kGraphKinds is appended to the list and selected.
    if (index < 0) {
        legacyKind_ = Q(f.Genre);
        kind_->addItem(legacyKind_);
        index = kind_->count() - 1;
    }
    kind_->setCurrentIndex(index);
    frequencyShown_ = f.Genre == "Fréquence";
    timeLabel_->setText(frequencyShown_ ? QStringLiteral("Nombre de points : ") : QStringLiteral("Temps de visualisation : "));
    // When the dialog opens in frequency mode, "1" is the time that comes back if the user
    // switches to another kind.
    timeBeforeFrequency_ = frequencyShown_ ? QStringLiteral("1") : Q(f.TempsVisu);
    time_->setText(Q(f.TempsVisu));
    autoY_->setChecked(f.AutoY);
    yMin_->setText(Q(f.YMin));
    yMax_->setText(Q(f.YMax));
    autoX_->setChecked(f.AutoX);
    xMin_->setText(Q(f.XMin));
    xMax_->setText(Q(f.XMax));
    ShowAutomatic();
}

void TGrapheDLGForm::KindChosen(int) {
    const bool frequency = kind_->currentText() == QStringLiteral("Fréquence");
    // Only a switch into or out of frequency changes the field; moving between two other kinds
    // keeps the text as it is.
    if (frequency == frequencyShown_) return;
    if (frequency) {
        // A number of points, not a time: 100 is proposed, the time is remembered.
        timeBeforeFrequency_ = time_->text();
        time_->setText(QString::number(kDefaultFrequencyPoints));
        timeLabel_->setText(QStringLiteral("Nombre de points : "));
    } else {
        time_->setText(timeBeforeFrequency_);
        timeLabel_->setText(QStringLiteral("Temps de visualisation : "));
    }
    frequencyShown_ = frequency;
}

void TGrapheDLGForm::ShowAutomatic() {
    // A checked automatic scale disables that axis's bounds; their text is kept and Fields still
    // returns it.
    yMin_->setEnabled(!autoY_->isChecked());
    yMax_->setEnabled(!autoY_->isChecked());
    xMin_->setEnabled(!autoX_->isChecked());
    xMax_->setEnabled(!autoX_->isChecked());
}

TGraphFields TGrapheDLGForm::Fields() const {
    TGraphFields f;
    // Every value comes back as the text typed; the apply function interprets it.
    f.Genre = S(kind_->currentText());
    f.TempsVisu = S(time_->text());
    f.AutoY = autoY_->isChecked();
    f.YMin = S(yMin_->text());
    f.YMax = S(yMax_->text());
    f.AutoX = autoX_->isChecked();
    f.XMin = S(xMin_->text());
    f.XMax = S(xMax_->text());
    return f;
}

// " Courbe"

TCourbeDLGForm::TCourbeDLGForm(QWidget* parent) : TOptionsDialog(parent) {
    setObjectName(QStringLiteral("CourbeDLGForm"));
    setWindowTitle(QStringLiteral(" Courbe"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    ordinate_ = new QComboBox(this);
    ordinate_->setObjectName(QStringLiteral("OrdonneeComboBox"));
    ordinate_->setMinimumWidth(180);
    abscissa_ = new QComboBox(this);
    abscissa_->setObjectName(QStringLiteral("AbscisseComboBox"));
    form->addRow(QStringLiteral("Nom canal ordonnée : "), ordinate_);
    form->addRow(QStringLiteral("Nom canal abscisse : "), abscissa_);
    auto* colorRow = new QHBoxLayout();
    colorButton_ = new QToolButton(this);
    colorButton_->setObjectName(QStringLiteral("CouleurButton"));
    colorButton_->setIconSize(QSize(20, 20));
    colorButton_->setAutoRaise(true);
    colorButton_->setToolTip(QStringLiteral("Choisir la couleur de la courbe"));
    otherColor_ = new QPushButton(QStringLiteral("Autre ..."), this);
    otherColor_->setObjectName(QStringLiteral("AutreCouleurButton"));
    colorRow->addWidget(colorButton_);
    colorRow->addWidget(otherColor_);
    colorRow->addStretch();
    form->addRow(QStringLiteral("Couleur : "), colorRow);
    layout->addLayout(form);
    AddButtons();
    connect(colorButton_, &QToolButton::clicked, this, &TCourbeDLGForm::ChooseColor);
    // The disc button and "Autre ..." both open the same colour chooser.
    connect(otherColor_, &QPushButton::clicked, this, &TCourbeDLGForm::ChooseColor);
    setMinimumWidth(340);
}

void TCourbeDLGForm::Prepare(const TCurveChoices& choices, const TCurveFields& current, bool existing) {
    ordinate_->clear();
    ordinate_->addItems(QStrings(choices.Ordinates));
    abscissa_->clear();
    abscissa_->addItems(QStrings(choices.Abscissas));
    abscissa_->setEnabled(!choices.FixedAbscissa);
    // A new curve starts with no selection (-1), so currentText() is empty until the user chooses;
    // for an existing curve, a channel that is not in the list also gives -1.
    ordinate_->setCurrentIndex(existing ? ordinate_->findText(Q(current.Ordinate)) : -1);
    if (choices.FixedAbscissa)
        abscissa_->setCurrentIndex(0);
    else
        abscissa_->setCurrentIndex(existing ? abscissa_->findText(Q(current.Abscissa)) : -1);
    color_ = existing ? current.Color : 0xFFFFFF;
    ShowColor();
}

void TCourbeDLGForm::ChooseColor() {
    const QColor chosen = Dialogs().Color(this, ToQColor(color_));
    // An invalid colour from Dialogs().Color leaves the current colour unchanged.
    if (!chosen.isValid()) return;
    color_ = FromQColor(chosen);
    ShowColor();
}

void TCourbeDLGForm::ShowColor() { colorButton_->setIcon(ColorDisc(color_, 20)); }

TCurveFields TCourbeDLGForm::Fields() const {
    // A combo with no selection returns empty text.
    return TCurveFields{S(ordinate_->currentText()), S(abscissa_->currentText()), color_};
}

}  // namespace pexaro::gui
