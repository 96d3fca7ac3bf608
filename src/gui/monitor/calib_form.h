#pragma once

#include <QDialog>

#include "core/model/channels.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pexaro::gui {

class TInputPanel;

// "Calibration de : ": the two points of an analog input's calibration, each
// "Capturer"d from the value its panel shows. OK writes the four values into the
// channel; a field that is not a number is said and the dialog stays open with
// nothing written.
class TCalibForm : public QDialog {
    Q_OBJECT
public:
    TCalibForm(TXMLEANType channel, TInputPanel* panel, QWidget* parent);

    QLineEdit* valMaxVoltLE() const { return maxVolt_; }
    QLineEdit* valMaxUnitLE() const { return maxUnit_; }
    QLineEdit* valMinVoltLE() const { return minVolt_; }
    QLineEdit* valMinUnitLE() const { return minUnit_; }
    QPushButton* CaptureMax() const { return captureMax_; }
    QPushButton* CaptureMin() const { return captureMin_; }

    void accept() override;

private:
    TXMLEANType channel_;
    TInputPanel* panel_;
    QLineEdit* maxVolt_;
    QLineEdit* maxUnit_;
    QLineEdit* minVolt_;
    QLineEdit* minUnit_;
    QPushButton* captureMax_;
    QPushButton* captureMin_;
};

}  // namespace pexaro::gui
