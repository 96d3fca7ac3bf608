/*
 * Builds one panel per serial port, side by side, each with a use box, a name and one combo per
 * row of kRows. A panel converts between its widgets and a TSerialPortForm: Show writes a form
 * into the widgets under loading_, and Read builds one back from the text, enabled state and
 * editability of each combo. A user change is handled by Read, then a core function that adjusts
 * the form (switching on, device preset, mode), then Show, and finally by enabling Apply. Only
 * Apply, and unchecking the use box, write to the document, through the host callbacks.
 */
#include "gui/hardware/serial_ports_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

namespace {

// Control is a pointer to the TPortControl member of the form, so Show and Read handle every combo
// in one loop.
struct TRow {
    const char* Label;
    const char* Name;  // of the combo box, followed by the port's name "PS1"
    const std::vector<std::string>* Items;
    TPortControl TSerialPortForm::*Control;
};

// combos_[i] is built from kRows[i], so kMode, kFrequency and kSensors must follow any reordering
// here.
const TRow kRows[] = {
    {"Type :", "Type", &kSerialDevices, &TSerialPortForm::Type},
    {"Vitesse de transfert  :", "Vitesse", &kSerialRates, &TSerialPortForm::Rate},
    {"Nombre de bits de données :", "BitsDonnees", &kSerialDataBits, &TSerialPortForm::DataBits},
    {"Nombre de bits de stop :", "BitsStop", &kSerialStopBits, &TSerialPortForm::StopBits},
    {"Parité :", "Parite", &kSerialParities, &TSerialPortForm::Parity},
    {"Flux :", "Flux", &kSerialFlows, &TSerialPortForm::Flow},
    {"Mode :", "Mode", &kSerialModes, &TSerialPortForm::Mode},
    {"Fréq :", "Freq", &kSerialFrequencies, &TSerialPortForm::Frequency},
    {"Nb capteurs :", "NbCapteurs", &kSerialSensorCounts, &TSerialPortForm::Sensors},
};
// Positions in kRows: "Mode" is at 6, "Freq" at 7 and "NbCapteurs" at 8.
constexpr size_t kMode = 6, kFrequency = 7, kSensors = 8;

}  // namespace

TSerialPortPanel::TSerialPortPanel(int port, const TSerialPortsHost& host, QWidget* parent)
    : QGroupBox(QStringLiteral(" Port série %1 ").arg(port), parent), port_(port), host_(host) {
    const QString suffix = QStringLiteral("PS%1").arg(port);
    setObjectName(QStringLiteral("GroupBox") + suffix);
    auto* layout = new QVBoxLayout(this);
    use_ = new QCheckBox(QStringLiteral("Utiliser le port série %1").arg(port), this);
    use_->setObjectName(QStringLiteral("Utiliser") + suffix);
    layout->addWidget(use_);

    controls_ = new QWidget(this);
    auto* form = new QFormLayout(controls_);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    name_ = new QLineEdit(controls_);
    name_->setObjectName(QStringLiteral("Nom") + suffix);
    name_->setMaxLength(kMaxChannelNameLength);
    form->addRow(QStringLiteral("Nom :"), name_);
    for (size_t i = 0; i < combos_.size(); ++i) {
        auto* box = new QComboBox(controls_);
        box->setObjectName(QString::fromLatin1(kRows[i].Name) + suffix);
        box->addItems(QStrings(*kRows[i].Items));
        // No selection at first, so an unused port shows blank fields.
        box->setCurrentIndex(-1);
        // A typed entry keeps the text typed: the lists do not take it in.
        box->setInsertPolicy(QComboBox::NoInsert);
        form->addRow(QString::fromUtf8(kRows[i].Label), box);
        combos_[i] = box;
    }
    layout->addWidget(controls_);
    apply_ = new QPushButton(QStringLiteral("Appliquer"), this);
    apply_->setObjectName(QStringLiteral("Appliquer") + suffix);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Stays disabled until the use box is checked or Load finds the port in use.
    controls_->setEnabled(false);
    apply_->setEnabled(false);

    connect(use_, &QCheckBox::clicked, this, &TSerialPortPanel::UseToggled);
    connect(name_, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(TypeBox(), &QComboBox::activated, this, [this] { TypeChosen(); });
    connect(combos_[kMode], &QComboBox::activated, this, [this] { ModeOrSensorsChanged(); });
    // Sensors and frequency listen to currentTextChanged because they can be editable, where typed
    // text emits no activated. That signal also fires during Show, hence the loading_ checks.
    connect(combos_[kSensors], &QComboBox::currentTextChanged, this, [this] { ModeOrSensorsChanged(); });
    // Rate, data bits, stop bits, parity and flow only mark the panel as edited.
    for (size_t i : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(5)})
        connect(combos_[i], &QComboBox::activated, this, [this] { Edited(); });
    connect(combos_[kFrequency], &QComboBox::currentTextChanged, this, [this] { Edited(); });
    connect(apply_, &QPushButton::clicked, this, &TSerialPortPanel::Apply);
}

// Linear search on the Name column, e.g. Box("Freq") returns combos_[7]; an unknown name gives
// null.
QComboBox* TSerialPortPanel::Box(const char* label) const {
    for (size_t i = 0; i < combos_.size(); ++i)
        if (std::string(kRows[i].Name) == label) return combos_[i];
    return nullptr;
}

// A free control becomes editable and takes any text. Otherwise findText selects the matching
// item, and text missing from the list gives index -1, which means no selection.
void TSerialPortPanel::Show(const TSerialPortForm& f) {
    loading_ = true;
    name_->setText(Q(f.Nom));
    for (size_t i = 0; i < combos_.size(); ++i) {
        QComboBox* box = combos_[i];
        const TPortControl& c = f.*kRows[i].Control;
        box->setEditable(c.Free);
        if (c.Free) {
            box->setCurrentText(Q(c.Text));
        } else {
            box->setCurrentIndex(box->findText(Q(c.Text)));
        }
        box->setEnabled(c.Enabled);
    }
    loading_ = false;
}

TSerialPortForm TSerialPortPanel::Read() const {
    TSerialPortForm f;
    f.Used = use_->isChecked();
    f.Nom = S(name_->text());
    for (size_t i = 0; i < combos_.size(); ++i) {
        const QComboBox* box = combos_[i];
        // isEnabledTo(controls_) reads each combo's own enabled flag, ignoring whether the whole
        // panel is disabled.
        f.*kRows[i].Control = TPortControl{S(box->currentText().trimmed()), box->isEnabledTo(controls_), box->isEditable()};
    }
    return f;
}

void TSerialPortPanel::Edited() {
    if (!loading_) apply_->setEnabled(true);
}

// Shows the stored form, so Apply starts disabled.
void TSerialPortPanel::Load() {
    const TSerialPortForm f = LoadSerialPortForm(host_.Root(), port_);
    use_->setChecked(f.Used);
    controls_->setEnabled(f.Used);
    Show(f);
    apply_->setEnabled(false);
}

void TSerialPortPanel::Clear() {
    use_->setChecked(false);
    controls_->setEnabled(false);
    Show(TSerialPortForm());
    apply_->setEnabled(false);
}

// If no document is open, the click is undone. Checking the box only prepares a default form for
// this port, and nothing is written until Apply. Unchecking writes at once, and ChannelsChanged is
// emitted only if that write succeeds.
void TSerialPortPanel::UseToggled(bool checked) {
    if (!host_.IsOpen()) {
        use_->setChecked(false);
        return;
    }
    if (checked) {
        TSerialPortForm f = Read();
        SwitchOnForm(f, port_);
        Show(f);
        controls_->setEnabled(true);
        name_->setFocus();
        name_->selectAll();
        apply_->setEnabled(true);
        return;
    }
    Show(TSerialPortForm());
    controls_->setEnabled(false);
    apply_->setEnabled(false);
    if (Guarded(this, [&] { SwitchSerialPortOff(host_.Root(), port_, host_.Context()); })) host_.ChannelsChanged();
}

// The preset uses the current FEG; any warning for this device on this port is shown after the
// form is updated.
void TSerialPortPanel::TypeChosen() {
    if (loading_) return;
    TSerialPortForm f = Read();
    ApplyDevicePreset(f, S(TypeBox()->currentText()), host_.Root().EXPERIENCE().FEG());
    Show(f);
    apply_->setEnabled(true);
    const std::string warning = DeviceWarning(f.Type.Text, port_);
    if (!warning.empty()) Dialogs().Inform(this, Q(warning));
}

void TSerialPortPanel::ModeOrSensorsChanged() {
    if (loading_) return;
    TSerialPortForm f = Read();
    FollowMode(f);
    Show(f);
    apply_->setEnabled(true);
}

// If ApplySerialPort fails, the panel keeps the user's values and Apply stays enabled.
void TSerialPortPanel::Apply() {
    if (!host_.IsOpen()) return;
    const TSerialPortForm f = Read();
    if (!Guarded(this, [&] { ApplySerialPort(host_.Root(), port_, f, host_.Context()); })) return;
    // The panel shows what was stored.
    Load();
    host_.ChannelsChanged();
}

TSerialPortsTab::TSerialPortsTab(const TSerialPortsHost& host, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PortsSeriesTab"));
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    // Ports are numbered from 1 and stored at port - 1; the stretches on both sides center the
    // panels.
    for (int port = 1; port <= kSerialPortCount; ++port) {
        auto* panel = new TSerialPortPanel(port, host, this);
        panel->setMinimumWidth(380);
        panels_[static_cast<size_t>(port - 1)] = panel;
        layout->addWidget(panel);
    }
    layout->addStretch(1);
}

void TSerialPortsTab::Load() {
    for (TSerialPortPanel* p : panels_) p->Load();
}

void TSerialPortsTab::Clear() {
    for (TSerialPortPanel* p : panels_) p->Clear();
}

}  // namespace pexaro::gui
