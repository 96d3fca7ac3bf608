/*
 * Builds the calibration dialog for one analog input and writes what it holds back into the
 * channel. The constructor makes a max group above a min group, each with a volts field, a units
 * field and a "Capturer" button, and fills the four fields from the channel's AMAX, UMAX, AMIN and
 * UMIN using the user's decimal separator. "Capturer" copies the panel's current value text into
 * the matching volts field. accept passes the four texts to WriteCalibration and closes the dialog
 * only if that call succeeds.
 */
#include "gui/monitor/calib_form.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/monitor/calibration.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/monitor/channel_panels.h"

namespace pexaro::gui {

namespace {

// One point: its "Volts :" and "Unités :" fields, the unit, and "Capturer".
QGroupBox* PointGroup(const QString& title, const QString& unit, QLineEdit*& volts, QLineEdit*& units,
                      QPushButton*& capture, QWidget* parent) {
    // Every widget is parented to the box, so the caller places and owns only the box; the three
    // out-parameters let the constructor name the fields and wire the button.
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    volts = new QLineEdit(box);
    units = new QLineEdit(box);
    capture = new QPushButton(QStringLiteral("Capturer"), box);
    capture->setToolTip(QStringLiteral("Prendre la valeur affichée par la voie"));
    grid->addWidget(new QLabel(QStringLiteral("Volts :"), box), 0, 0);
    grid->addWidget(volts, 0, 1);
    grid->addWidget(capture, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Unités :"), box), 1, 0);
    grid->addWidget(units, 1, 1);
    auto* unitLabel = new QLabel(unit, box);
    // Both point groups have a label with this name, so a search by name has to start from the
    // group and not from the dialog.
    unitLabel->setObjectName(QStringLiteral("Unite"));
    grid->addWidget(unitLabel, 1, 2);
    return box;
}

}  // namespace

TCalibForm::TCalibForm(TXMLEANType channel, TInputPanel* panel, QWidget* parent)
    : QDialog(parent), channel_(channel), panel_(panel) {
    setObjectName(QStringLiteral("CalibForm"));
    setWindowTitle(QStringLiteral("Calibration de : ") + panel->Label()->text());
    const QString unit = Q(channel.UNITE());
    auto* column = new QVBoxLayout(this);
    QGroupBox* max = PointGroup(QStringLiteral(" Valeur max "), unit, maxVolt_, maxUnit_, captureMax_, this);
    QGroupBox* min = PointGroup(QStringLiteral("Valeur min "), unit, minVolt_, minUnit_, captureMin_, this);
    // PointGroup leaves the widgets unnamed; these names match the accessors declared for the
    // dialog.
    maxVolt_->setObjectName(QStringLiteral("valMaxVoltLE"));
    maxUnit_->setObjectName(QStringLiteral("valMaxUnitLE"));
    minVolt_->setObjectName(QStringLiteral("valMinVoltLE"));
    minUnit_->setObjectName(QStringLiteral("valMinUnitLE"));
    captureMax_->setObjectName(QStringLiteral("CapturerMax"));
    captureMin_->setObjectName(QStringLiteral("CapturerMin"));
    column->addWidget(max);
    column->addWidget(min);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCalibForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TCalibForm::reject);

    // The separator is read once, so all four fields use the same decimal format as the rest of
    // the interface.
    const char separator = UserNumberFormat().DecimalSeparator;
    maxVolt_->setText(Q(FloatToStr(channel.AMAX(), separator)));
    maxUnit_->setText(Q(FloatToStr(channel.UMAX(), separator)));
    minVolt_->setText(Q(FloatToStr(channel.AMIN(), separator)));
    minUnit_->setText(Q(FloatToStr(channel.UMIN(), separator)));
    // The panel goes on updating while the dialog is open: what is captured is the
    // value it shows at that moment, in the units it shows.
    connect(captureMax_, &QPushButton::clicked, this, [this] { maxVolt_->setText(panel_->ValueText()); });
    connect(captureMin_, &QPushButton::clicked, this, [this] { minVolt_->setText(panel_->ValueText()); });
}

void TCalibForm::accept() {
    // Aggregate order: min volts, max volts, min units, max units, which is not the order of the
    // fields on screen.
    const monitor::TCalibrationTexts texts{S(minVolt_->text()), S(maxVolt_->text()), S(minUnit_->text()),
                                           S(maxUnit_->text())};
    // When Guarded returns false the method returns without QDialog::accept, so the user can
    // correct the field and press OK again.
    if (!Guarded(this, [&] { monitor::WriteCalibration(channel_, texts); })) return;
    QDialog::accept();
}

}  // namespace pexaro::gui
