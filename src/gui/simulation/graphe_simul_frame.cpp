/*
 * Draws one simulated channel's curve in a chart with a dashed cursor line, a square marker, a
 * reading text and optional value labels, beside the channel's name and its colour and save
 * buttons. The sampler owns the curve; Redraw thins it to a few points per pixel column, fits the
 * axes unless the user has chosen a range, and places the value labels. Mouse moves, wheel,
 * release and double click are turned into CursorMoved and RangeChosen, and the other graphs
 * answer through ShowCursor and ShowRange.
 */
#include "gui/simulation/graphe_simul_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "gui/analysis/point_styles.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

QColor SimulationGraphColor(int n) {
    static const QColor kColors[16] = {
        QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),  QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127),
        QColor(188, 189, 34), QColor(23, 190, 207), QColor(0, 0, 128),    QColor(128, 0, 0),
        QColor(0, 128, 128),  QColor(128, 128, 0), QColor(255, 0, 255),   QColor(0, 0, 0)};
    // The double modulo also wraps negative indices: n = 17 gives colour 1 and n = -1 gives colour
    // 15.
    return kColors[((n % 16) + 16) % 16];
}

TGrapheSimulFrame::TGrapheSimulFrame(const QString& channel, long long step, double frequency, const QColor& color,
                                     QWidget* parent)
    : QFrame(parent), channel_(channel), step_(step), frequency_(frequency), color_(color), sampler_(step) {
    setObjectName(QStringLiteral("Graphe_") + channel);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(120);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart"));
    chart_->addGraph();
    chart_->graph(0)->setName(QStringLiteral("Courbe"));
    chart_->xAxis->setLabel(QStringLiteral("t (s)"));
    // Drag and zoom act on the time axis only, so the value axis keeps the range Redraw fitted.
    chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    chart_->axisRect()->setRangeZoom(Qt::Horizontal);
    chart_->axisRect()->setRangeDrag(Qt::Horizontal);
    layout->addWidget(chart_, 1);
    cursor_ = new QCPItemStraightLine(chart_);
    cursor_->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    cursor_->setVisible(false);
    marker_ = new QCPItemTracer(chart_);
    marker_->setStyle(QCPItemTracer::tsSquare);
    marker_->setSize(10);  // half-size 5 pixels
    marker_->setVisible(false);
    reading_ = new QCPItemText(chart_);
    reading_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Placed by axis-rect ratio, the reading stays in the top-left corner whatever the zoom.
    reading_->position->setType(QCPItemPosition::ptAxisRectRatio);
    reading_->position->setCoords(0.01, 0.02);
    reading_->setVisible(false);
    connect(chart_, &QCustomPlot::mouseMove, this, &TGrapheSimulFrame::MouseMoved);
    // Any wheel turn or mouse release, even a click without a drag, counts as a chosen range:
    // Redraw stops fitting the time axis and the current range is sent to the other graphs.
    const auto chosen = [this] {
        zoomed_ = true;
        emit RangeChosen(chart_->xAxis->range().lower, chart_->xAxis->range().upper);
    };
    connect(chart_, &QCustomPlot::mouseWheel, this, chosen);
    connect(chart_, &QCustomPlot::mouseRelease, this, chosen);
    connect(chart_, &QCustomPlot::mouseDoubleClick, this, [this] {
        zoomed_ = false;
        Redraw();
        // An empty range (0, 0) tells the other graphs to fit their curves again, as ShowRange
        // reads it.
        emit RangeChosen(0, 0);
    });

    auto* side = new QVBoxLayout();
    name_ = new QLabel(channel, this);
    name_->setObjectName(QStringLiteral("ChannelName"));
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    side->addWidget(name_);
    auto* colour = new QPushButton(QStringLiteral("Couleur ..."), this);
    colour->setObjectName(QStringLiteral("ColorButton"));
    auto* save = new QPushButton(QStringLiteral("Enregistrer sous..."), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    side->addWidget(colour);
    side->addWidget(save);
    side->addStretch(1);
    layout->addLayout(side);
    connect(colour, &QPushButton::clicked, this, &TGrapheSimulFrame::ChooseColor);
    SetColor(color);
}

void TGrapheSimulFrame::Retime(long long step, double frequency) {
    step_ = step;
    frequency_ = frequency;
    // The batch and window sizes are read before the sampler is replaced, so the new one keeps
    // them while its kept points start over.
    const size_t batch = sampler_.Batch(), window = sampler_.Window();
    sampler_ = TGraphSampler(step);
    sampler_.SetSizes(batch, window);
    Redraw();
}

void TGrapheSimulFrame::SetOptions(const TGraphOptions& options) {
    QCPGraph* g = chart_->graph(0);
    const TCurveStyle& c = options.Curve;
    g->setLineStyle(c.Stairs ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    QPen pen(color_);
    pen.setWidth(c.LineWidth);
    g->setPen(pen);
    g->setScatterStyle(c.Points ? QCPScatterStyle(PointShape(c.PointType), color_, c.PointSize)
                                : QCPScatterStyle(QCPScatterStyle::ssNone));
    chart_->xAxis->setVisible(options.AxisX);
    chart_->yAxis->setVisible(options.AxisY);
    chart_->xAxis->grid()->setVisible(options.Grids);
    chart_->yAxis->grid()->setVisible(options.Grids);
    showValues_ = c.Points && c.Values;
    Redraw();
}

void TGrapheSimulFrame::SetColor(const QColor& color) {
    color_ = color;
    QCPGraph* g = chart_->graph(0);
    QPen pen = g->pen();
    pen.setColor(color);
    g->setPen(pen);
    QCPScatterStyle points = g->scatterStyle();
    points.setPen(QPen(color));
    g->setScatterStyle(points);
    name_->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TGrapheSimulFrame::Redraw() {
    stale_ = false;
    const auto& curve = sampler_.Curve();
    // A window can hold far more points than the chart has pixels: beyond a few
    // per pixel column, each run of points is drawn as its lowest and highest, in
    // their order, which looks the same and keeps a redraw short.
    const size_t columns = static_cast<size_t>(std::max(chart_->axisRect()->width(), 200));
    // With 300 columns, 5000 points exceed 2400, so runs of 8 give 625 runs and at most 1250
    // points; 2000 points stay under 2400 and are drawn one by one.
    const size_t run = curve.size() > 8 * columns ? curve.size() / (2 * columns) : 1;
    QVector<double> times, values;
    times.reserve(static_cast<int>(std::min(curve.size(), 4 * columns + 2)));
    values.reserve(times.capacity());
    const auto add = [&](const TCurvePoint& p) {
        times.push_back(p.Time);
        values.push_back(p.Value);
    };
    for (auto it = curve.begin(); it != curve.end();) {
        auto low = it, high = it;
        size_t k = 0;
        for (; it != curve.end() && k < run; ++it, ++k) {
            if (it->Value < low->Value) low = it;
            if (it->Value > high->Value) high = it;
        }
        // With run 1, low and high are the same point, so it is added only once; on equal times
        // the lowest comes first.
        const bool lowFirst = low->Time <= high->Time;
        add(lowFirst ? *low : *high);
        if (low != high) add(lowFirst ? *high : *low);
    }
    chart_->graph(0)->setData(times, values, true);
    if (!curve.empty() && !zoomed_) {
        // The visible span is Window samples at the channel frequency, at least one period, with
        // the frequency floored at 1e-9 against division by zero; a window of 1000 at 500 Hz gives
        // 2 s.
        const double width = std::max(static_cast<double>(sampler_.Window()) / std::max(frequency_, 1e-9), 1 / std::max(frequency_, 1e-9));
        // The span ends at the last point, or covers 0 to the span width while the curve is
        // shorter: a last point at 0.5 s gives 0 to 2 s, one at 5 s gives 3 to 5 s.
        chart_->xAxis->setRange(std::max(0.0, curve.back().Time - width), std::max(curve.back().Time, width));
        bool found = false;
        const QCPRange y = chart_->graph(0)->getValueRange(found);
        if (found) {
            // Margins are 5% of the span; a flat curve gets 10% of its value, at least 1, so a
            // constant 20 shows 18 to 22 and a constant 0 shows -1 to 1.
            const double margin = y.size() > 0 ? y.size() * 0.05 : std::max(std::abs(y.lower) * 0.1, 1.0);
            chart_->yAxis->setRange(y.lower - margin, y.upper + margin);
        }
    }
    PlaceValueLabels(times, values);
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TGrapheSimulFrame::PlaceValueLabels(const QVector<double>& times, const QVector<double>& values) {
    // Labels are rebuilt on every redraw, so none survive a change of range or data.
    for (QCPItemText* label : labels_) chart_->removeItem(label);
    labels_.clear();
    if (!showValues_) return;
    const size_t kMaxLabels = 400;
    const QCPRange range = chart_->xAxis->range();
    for (int i = 0; i < times.size() && labels_.size() < kMaxLabels; ++i) {
        // Only points in the visible time range are labelled, and counting stops at the 400th.
        if (!range.contains(times[i])) continue;
        auto* label = new QCPItemText(chart_);
        label->position->setCoords(times[i], values[i]);
        label->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        label->setText(Q(UserNumberFormat().Float(values[i])));
        label->setColor(color_);
        labels_.push_back(label);
    }
}

void TGrapheSimulFrame::MouseMoved(QMouseEvent* event) {
    const double time = chart_->xAxis->pixelToCoord(event->position().x());
    ShowCursor(time);
    emit CursorMoved(time);
}

void TGrapheSimulFrame::ShowCursor(double time) {
    cursor_->point1->setCoords(time, 0);
    cursor_->point2->setCoords(time, 1);
    cursor_->setVisible(true);
    QString text = QStringLiteral("t = ") + Q(FloatToStr(time));
    marker_->setVisible(false);
    // When the frequency is not positive the period is zero, so only a point at exactly that time
    // is marked.
    const double period = frequency_ > 0 ? 1 / frequency_ : 0;
    for (const TCurvePoint& p : sampler_.Curve()) {
        // The curve is scanned from its start and the first point within one period wins, not the
        // nearest one.
        if (std::abs(p.Time - time) > period) continue;
        marker_->position->setCoords(p.Time, p.Value);
        marker_->setPen(QPen(color_));
        marker_->setVisible(true);
        // The value line is put before the time line, so the reading shows "A = …" above "t = …".
        text = QStringLiteral("A = ") + Q(FloatToStr(p.Value)) + QStringLiteral("\n") + text;
        break;
    }
    reading_->setText(text);
    reading_->setVisible(true);
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

void TGrapheSimulFrame::ShowRange(double lower, double upper) {
    // A range with upper not above lower clears the zoom; Redraw then fits the axes again, or
    // keeps the chosen range and only relabels it.
    zoomed_ = upper > lower;
    if (zoomed_) chart_->xAxis->setRange(lower, upper);
    Redraw();  // the fitted range, or the value labels of the chosen one
}

void TGrapheSimulFrame::ChooseColor() {
    const QColor chosen = Dialogs().Color(this, color_);
    // An invalid colour from the dialog leaves the colour as it was.
    if (chosen.isValid()) SetColor(chosen);
}

void TGrapheSimulFrame::SaveAs(const QString& directory) {
    if (sampler_.Curve().empty()) {
        Dialogs().Inform(this, QStringLiteral("Aucun point dans le canal..."));
        return;
    }
    // The suggested file name is the channel's name with ".sau", appended to the directory exactly
    // as passed.
    const QString path = Dialogs().SaveFileName(this, directory + channel_ + QStringLiteral(".sau"),
                                                QStringLiteral("Fichier binaire (*.sau)"), QStringLiteral("sau"));
    if (path.isEmpty()) return;
    // Only the curve's values are written, not their times.
    Guarded(this, [&] { WriteSauFile(SPath(path), sampler_.CurveValues()); });
}

}  // namespace pexaro::gui
