/*
 * Displays one monitored channel as a panel with its label, a large value text, show and hide
 * buttons for a chart of the last ten seconds, and a row of controls. TChannelPanel owns the
 * label, value text and chart; TInputPanel and TOutputPanel fill the controls row. Input panels
 * receive readings through Read, and output panels plot their held value on each Step. Both only
 * add data and mark the chart dirty, and an outside caller of Refresh does the redrawing. An
 * analog input keeps its last ten seconds in volts so the chart can be rebuilt when the display
 * mode or the calibration changes. Output panels turn user choices into ValueChosen raw values.
 */
#include "gui/monitor/channel_panels.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Sets the width of the chart's time window; the analog input history is trimmed to the same span.
constexpr double kWindowSeconds = 10;

// For example, 1.23456 becomes "1.2346", and then "1,2346" when the user's separator is a comma.
QString Fixed4(double value) {
    QString text = QString::number(value, 'f', 4);
    return text.replace(QLatin1Char('.'), QLatin1Char(UserNumberFormat().DecimalSeparator));
}

}  // namespace

TChannelPanel::TChannelPanel(const monitor::TMonitorChannel& channel, QWidget* parent)
    : QFrame(parent), channel_(channel) {
    setFrameShape(QFrame::StyledPanel);
    setObjectName(Q(monitor::PanelLabel(channel)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    auto* head = new QHBoxLayout();
    label_ = new QLabel(Q(monitor::PanelLabel(channel)), this);
    label_->setObjectName(QStringLiteral("Label"));
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("Valeur"));
    QFont big = value_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    value_->setFont(big);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The sample text fixes a minimum width, so the layout does not shift as values change length.
    value_->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-00,00000")));
    show_ = new QToolButton(this);
    show_->setObjectName(QStringLiteral("AfficherGraphe"));
    show_->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    show_->setToolTip(QStringLiteral("Afficher le graphe"));
    show_->setAutoRaise(true);
    hide_ = new QToolButton(this);
    hide_->setObjectName(QStringLiteral("MasquerGraphe"));
    hide_->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    hide_->setToolTip(QStringLiteral("Masquer le graphe"));
    hide_->setAutoRaise(true);
    head->addWidget(label_);
    head->addWidget(value_, 1);
    head->addWidget(show_);
    head->addWidget(hide_);
    column->addLayout(head);
    controls_ = new QWidget(this);
    auto* controlsRow = new QHBoxLayout(controls_);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(controls_);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Graphe"));
    chart_->setMinimumHeight(110);
    // Every method below works on this single graph, at index 0.
    chart_->addGraph();
    chart_->xAxis->setLabel(QStringLiteral("(secondes)"));
    chart_->xAxis->setRange(0, kWindowSeconds);
    chart_->graph(0)->setPen(QPen(QColor(0, 90, 170), 1.5));
    // Digital values are drawn as steps that hold until the next sample.
    if (!monitor::IsAnalog(channel.Kind)) chart_->graph(0)->setLineStyle(QCPGraph::lsStepLeft);
    column->addWidget(chart_, 1);
    // The chart starts visible, so only the hide button is enabled at first.
    show_->setEnabled(false);
    connect(show_, &QToolButton::clicked, this, [this] {
        chart_->show();
        show_->setEnabled(false);
        hide_->setEnabled(true);
    });
    connect(hide_, &QToolButton::clicked, this, [this] {
        chart_->hide();
        show_->setEnabled(true);
        hide_->setEnabled(false);
    });
    // Digital channels get a fixed axis here; analog axes are set by the subclasses.
    if (!monitor::IsAnalog(channel.Kind)) SetAxis(monitor::DigitalAxis());
}

QString TChannelPanel::ValueText() const { return value_->text(); }

void TChannelPanel::ShowValue(double value) {
    // Digital values are rounded to an integer, so 0.9999 shows as "1".
    value_->setText(monitor::IsAnalog(channel_.Kind) ? Fixed4(value) : QString::number(std::lround(value)));
}

void TChannelPanel::AddPoint(double seconds, double value) {
    QCPGraph* g = chart_->graph(0);
    g->addData(seconds, value);
    // For example, at 12.5 s data before 2.5 s is dropped and the axis spans 2.5 to 12.5; at 4 s
    // the axis stays at 0 to 10.
    if (seconds >= kWindowSeconds) g->data()->removeBefore(seconds - kWindowSeconds);
    chart_->xAxis->setRange(std::max(0.0, seconds - kWindowSeconds), std::max(kWindowSeconds, seconds));
    dirty_ = true;
}

// Replaces every point, for when the whole history has to be shown in other units.
void TChannelPanel::Redraw(const std::deque<std::pair<double, double>>& points) {
    QCPGraph* g = chart_->graph(0);
    g->data()->clear();
    for (const auto& p : points) g->addData(p.first, p.second);
    dirty_ = true;
}

void TChannelPanel::SetAxis(const monitor::TAxisRange& range) {
    automaticAxis_ = false;
    chart_->yAxis->setRange(range.Min, range.Max);
    dirty_ = true;
}

void TChannelPanel::SetAutomaticAxis() {
    automaticAxis_ = true;
    dirty_ = true;
}

void TChannelPanel::Refresh() {
    // dirty_ is cleared only when a redraw happens, so a hidden chart keeps its changes and draws
    // them on the first refresh after it is shown.
    if (!dirty_ || !chart_->isVisible()) return;
    dirty_ = false;
    if (automaticAxis_) {
        bool found = false;
        const QCPRange range = chart_->graph(0)->getValueRange(found);
        // A flat signal still gets an ordinate a person can read.
        if (found) chart_->yAxis->setRange(range.size() > 1e-6 ? range : QCPRange(range.lower - 1, range.upper + 1));
    }
    // A queued replot merges with other replots in the same event-loop pass.
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

TInputPanel::TInputPanel(const monitor::TMonitorChannel& channel, const monitor::TConverterRange& range,
                         const monitor::TCalibration& calibration, QWidget* parent)
    : TChannelPanel(channel, parent), range_(range), calibration_(calibration) {
    auto* row = static_cast<QHBoxLayout*>(Controls()->layout());
    // Only analog inputs get controls; they start on raw values with a fixed axis.
    if (channel.Kind == monitor::TChannelKind::AnalogIn) {
        raw_ = new QRadioButton(QStringLiteral("val. brutes"), Controls());
        raw_->setObjectName(QStringLiteral("ValBrutes"));
        raw_->setChecked(true);
        calibrated_ = new QRadioButton(QStringLiteral("val. calibrées"), Controls());
        calibrated_->setObjectName(QStringLiteral("ValCalibrees"));
        auto* group = new QButtonGroup(this);
        group->addButton(raw_);
        group->addButton(calibrated_);
        autoScale_ = new QCheckBox(QStringLiteral("Echelle automatique"), Controls());
        autoScale_->setObjectName(QStringLiteral("EchelleAuto"));
        calibrate_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                     QStringLiteral("Calibrer ..."), Controls());
        calibrate_->setObjectName(QStringLiteral("Calibrer"));
        calibrate_->setFlat(true);
        row->addWidget(raw_);
        row->addWidget(calibrated_);
        row->addWidget(autoScale_);
        row->addStretch();
        row->addWidget(calibrate_);
        // The two radio buttons are exclusive in one group, so a change to either toggles
        // calibrated_, and this single connection covers both.
        connect(calibrated_, &QRadioButton::toggled, this, [this] { Rescale(); });
        connect(autoScale_, &QCheckBox::toggled, this, [this] { Rescale(); });
        connect(calibrate_, &QPushButton::clicked, this, [this] { emit CalibrateRequested(this); });
        Rescale();
    } else {
        Controls()->hide();
    }
}

// calibrated_ is null for non-analog inputs, so they always show their reading as it is.
bool TInputPanel::CalibratedShown() const { return calibrated_ && calibrated_->isChecked(); }

double TInputPanel::Shown(double volts) const {
    return CalibratedShown() ? monitor::Calibrated(calibration_, volts) : volts;
}

void TInputPanel::Read(double seconds, int32_t reading) {
    if (Channel().Kind != monitor::TChannelKind::AnalogIn) {
        ShowValue(reading);
        AddPoint(seconds, reading);
        return;
    }
    // History is stored in volts and not in shown values, so that switching modes or calibrations
    // can recompute every point.
    const double volts = monitor::RawToVolts(reading, range_);
    readings_.emplace_back(seconds, volts);
    while (!readings_.empty() && readings_.front().first < seconds - kWindowSeconds) readings_.pop_front();
    ShowValue(Shown(volts));
    AddPoint(seconds, Shown(volts));
}

void TInputPanel::SetCalibration(const monitor::TCalibration& calibration) {
    calibration_ = calibration;
    Rescale();
}

// The chart is rebuilt from the volts history in the current mode. With automatic scale the axis
// follows the data; otherwise it is fixed around the two calibration points, in units or in volts.
// Refresh is called directly so the change appears without waiting for the timer.
void TInputPanel::Rescale() {
    if (Channel().Kind != monitor::TChannelKind::AnalogIn) return;
    std::deque<std::pair<double, double>> shown;
    for (const auto& r : readings_) shown.emplace_back(r.first, Shown(r.second));
    Redraw(shown);
    if (!readings_.empty()) ShowValue(shown.back().second);
    if (autoScale_->isChecked()) {
        SetAutomaticAxis();
        Refresh();
        return;
    }
    SetAxis(CalibratedShown() ? monitor::AxisAround(calibration_.UMin, calibration_.UMax)
                              : monitor::AxisAround(calibration_.AMin, calibration_.AMax));
    Refresh();
}

TOutputPanel::TOutputPanel(const monitor::TMonitorChannel& channel, const monitor::TConverterRange& range,
                           QWidget* parent)
    : TChannelPanel(channel, parent), range_(range) {
    auto* row = static_cast<QHBoxLayout*>(Controls()->layout());
    if (channel.Kind == monitor::TChannelKind::AnalogOut) {
        track_ = new QSlider(Qt::Horizontal, Controls());
        track_->setObjectName(QStringLiteral("TrackBar"));
        track_->setRange(0, kTrackMaximum);
        // The converter holds 0 V until the monitor writes to it.
        const double zero = std::clamp((0 - range.Low) / (range.High - range.Low), 0.0, 1.0);
        // The position is set before valueChanged is connected, so no ValueChosen is sent during
        // construction. output_ is taken from the rounded position so the shown value matches what
        // the slider gives.
        track_->setValue(static_cast<int>(std::lround(zero * kTrackMaximum)));
        output_ = monitor::TrackBarVolts(track_->value(), 0, kTrackMaximum, range);
        track_->setTickPosition(QSlider::TicksBelow);
        // The ticks mark tenths of the range.
        track_->setTickInterval(kTrackMaximum / 10);
        row->addWidget(new QLabel(Q(FloatToStr(range.Low, UserNumberFormat().DecimalSeparator)) + " V", Controls()));
        row->addWidget(track_, 1);
        row->addWidget(new QLabel(Q(FloatToStr(range.High, UserNumberFormat().DecimalSeparator)) + " V", Controls()));
        connect(track_, &QSlider::valueChanged, this, [this](int position) {
            Choose(monitor::TrackBarVolts(position, track_->minimum(), track_->maximum(), range_));
        });
        SetAxis(monitor::AxisAround(range.Low, range.High));
    } else {
        on_ = new QPushButton(QStringLiteral("ON"), Controls());
        on_->setObjectName(QStringLiteral("ON"));
        off_ = new QPushButton(QStringLiteral("OFF"), Controls());
        off_->setObjectName(QStringLiteral("OFF"));
        // The buttons are checkable and exclusive within the group, and OFF starts checked.
        for (QPushButton* b : {on_, off_}) b->setCheckable(true);
        auto* group = new QButtonGroup(this);
        group->addButton(on_);
        group->addButton(off_);
        off_->setChecked(true);
        row->addWidget(on_);
        row->addWidget(off_);
        row->addStretch();
        connect(on_, &QPushButton::clicked, this, [this] { Choose(1); });
        connect(off_, &QPushButton::clicked, this, [this] { Choose(0); });
    }
    ShowValue(output_);
}

void TOutputPanel::SetInitial(int value) {
    // Only digital outputs take the device's initial state; analog outputs keep their 0 V
    // position.
    if (Channel().Kind != monitor::TChannelKind::DigitalOut) return;
    output_ = value;
    (value != 0 ? on_ : off_)->setChecked(true);
    ShowValue(output_);
}

void TOutputPanel::Choose(double value) {
    output_ = value;
    ShowValue(output_);
    // Analog values go out as raw converter values; digital values go out as 0 or 1.
    emit ValueChosen(Channel().Kind == monitor::TChannelKind::AnalogOut ? monitor::VoltsToRaw(value, range_)
                                                                       : static_cast<int32_t>(value));
}

// Called on each worker step, so an output that never changes still draws a flat line that moves
// with time.
void TOutputPanel::Step(double seconds) {
    ShowValue(output_);
    AddPoint(seconds, output_);
}

}  // namespace pexaro::gui
