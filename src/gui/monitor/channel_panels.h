#pragma once

#include <deque>
#include <utility>

#include <QFrame>

#include "core/monitor/calibration.h"
#include "core/monitor/converter.h"
#include "core/monitor/monitor_channels.h"

class QCheckBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace pexaro::gui {

// What every panel has: its label, its value and a chart of the last 10 seconds
// that two small buttons show and hide.
class TChannelPanel : public QFrame {
    Q_OBJECT
public:
    TChannelPanel(const monitor::TMonitorChannel& channel, QWidget* parent);

    const monitor::TMonitorChannel& Channel() const { return channel_; }
    QLabel* Label() const { return label_; }
    QLabel* ValueLabel() const { return value_; }
    QCustomPlot* Chart() const { return chart_; }
    // The text shown as the value ("#0.0000" analog, "0" digital).
    QString ValueText() const;
    // Draws what was added since the last time; the monitor calls it a few times a
    // second rather than at every step.
    void Refresh();

protected:
    // Adds the point (seconds, value) and forgets what is older than 10 seconds.
    void AddPoint(double seconds, double value);
    void ShowValue(double value);
    void SetAxis(const monitor::TAxisRange& range);
    // The ordinate follows the points at every refresh.
    void SetAutomaticAxis();
    // Draws `points` again (after a change of units).
    void Redraw(const std::deque<std::pair<double, double>>& points);
    // The row under the label for the panel's own controls.
    QWidget* Controls() const { return controls_; }

private:
    monitor::TMonitorChannel channel_;
    QLabel* label_;
    QLabel* value_;
    QToolButton* show_;
    QToolButton* hide_;
    QWidget* controls_;
    QCustomPlot* chart_;
    bool dirty_ = false;
    bool automaticAxis_ = false;
};

// An analog or digital input.
class TInputPanel : public TChannelPanel {
    Q_OBJECT
public:
    TInputPanel(const monitor::TMonitorChannel& channel, const monitor::TConverterRange& range,
                const monitor::TCalibration& calibration, QWidget* parent);

    // A reading of the exchange step (16-bit raw value, or 0/1).
    void Read(double seconds, int32_t reading);
    bool CalibratedShown() const;
    void SetCalibration(const monitor::TCalibration& calibration);
    // The ordinate for raw or calibrated values, or automatic.
    void Rescale();

    QRadioButton* RawButton() const { return raw_; }
    QRadioButton* CalibratedButton() const { return calibrated_; }
    QCheckBox* AutoScale() const { return autoScale_; }
    QPushButton* CalibrateButton() const { return calibrate_; }

signals:
    // "Calibrer ...".
    void CalibrateRequested(TInputPanel* panel);

private:
    double Shown(double volts) const;

    monitor::TConverterRange range_;
    monitor::TCalibration calibration_;
    QRadioButton* raw_ = nullptr;
    QRadioButton* calibrated_ = nullptr;
    QCheckBox* autoScale_ = nullptr;
    QPushButton* calibrate_ = nullptr;
    // Volts as read, so that a change of units redraws the last 10 seconds in the new one.
    std::deque<std::pair<double, double>> readings_;
};

// An analog output (track bar) or a digital output ("ON", "OFF").
class TOutputPanel : public TChannelPanel {
    Q_OBJECT
public:
    static constexpr int kTrackMaximum = 1000;

    TOutputPanel(const monitor::TMonitorChannel& channel, const monitor::TConverterRange& range, QWidget* parent);

    // The state the process holds at its start (digital outputs).
    void SetInitial(int value);
    // Each exchange step shows the output's value.
    void Step(double seconds);
    QSlider* TrackBar() const { return track_; }
    QPushButton* OnButton() const { return on_; }
    QPushButton* OffButton() const { return off_; }

signals:
    // A new value for the process, written at the next step: the 16-bit raw value of
    // an analog output, 0 or 1 for a digital one.
    void ValueChosen(int32_t value);

private:
    void Choose(double value);

    monitor::TConverterRange range_;
    double output_ = 0;  // volts of an analog output, 0 or 1
    QSlider* track_ = nullptr;
    QPushButton* on_ = nullptr;
    QPushButton* off_ = nullptr;
};

}  // namespace pexaro::gui
