#include "gui/inspection/inspect_plot.h"

#include <cmath>

#include "core/inspection/markers.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Past this many samples on screen, values written beside each would only make a
// smudge.
constexpr int kMostValuesShown = 200;

}  // namespace

void PrepareChart(QCustomPlot* chart) {
    // The user's decimal separator, without thousands groups: "4,475" read as a
    // time in English groups would be 4.475 s to a French reader.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(locale);
    // A line of width 2 drawn as one polyline is stroked as a whole path, joins and
    // overlaps included: on an envelope's zigzag that took most of a second. Drawn
    // segment by segment it takes milliseconds, and looks the same.
    chart->setPlottingHint(QCP::phFastPolylines, true);
    chart->setNoAntialiasingOnDrag(true);
    chart->xAxis->setLabel(QStringLiteral("Temps (s)"));
    chart->legend->setVisible(true);
    chart->legend->setFont(QFont(chart->font().family(), 8));
    chart->legend->setBrush(QColor(255, 255, 255, 200));
    chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

TInspectPlot::TInspectPlot(QCPAxis* keyAxis, QCPAxis* valueAxis, std::unique_ptr<TInspectCurve> curve)
    : QCPGraph(keyAxis, valueAxis), curve_(std::move(curve)) {
    setName(Q(curve_->Title()));
    // The points given are already reduced to the chart's width.
    setAdaptiveSampling(false);
    SetStyle(style_);
}

void TInspectPlot::SetStyle(const TCurveStyle& style) {
    style_ = style;
    QPen p = pen();
    p.setWidth(style.LineWidth);
    setPen(p);
}

void TInspectPlot::SetColor(const QColor& color) {
    QPen p = pen();
    p.setColor(color);
    setPen(p);
}

void TInspectPlot::Refresh() {
    std::vector<double> x, y;
    const QCPRange range = keyAxis()->range();
    const auto columns = static_cast<size_t>(std::max(1, keyAxis()->axisRect()->width()));
    drewSamples_ = curve_->PointsToDraw(range.lower, range.upper, columns, x, y);
    QVector<double> keys(x.begin(), x.end());
    QVector<double> values(y.begin(), y.end());
    setData(keys, values, true);
}

void TInspectPlot::draw(QCPPainter* painter) {
    Refresh();
    // Stairs and point symbols mean something only where each sample is drawn.
    setLineStyle(drewSamples_ && style_.Stairs ? lsStepLeft : lsLine);
    QCPScatterStyle points;
    if (drewSamples_ && style_.Points)
        points = QCPScatterStyle(PointShape(style_.PointType), pen().color(), pen().color(),
                                 style_.PointSize);
    setScatterStyle(points);
    QCPGraph::draw(painter);
    if (drewSamples_ && style_.Values) DrawValues(painter);
}

void TInspectPlot::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    // Segment by segment, whatever the painter: a thick polyline is stroked as one
    // path, which on an envelope's zigzag costs seconds on an image, a printer or a
    // PDF (the chart's own fast-polyline hint only serves its screen buffer).
    if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    QVector<QLineF> segments;
    segments.reserve(lines.size());
    for (int i = 1; i < lines.size(); ++i) {
        const QPointF& a = lines[i - 1];
        const QPointF& b = lines[i];
        // NaN marks a gap (a value that is not a number).
        if (std::isnan(a.x()) || std::isnan(a.y()) || std::isnan(b.x()) || std::isnan(b.y())) continue;
        segments.append(QLineF(a, b));
    }
    painter->drawLines(segments);
}

void TInspectPlot::DrawValues(QCPPainter* painter) {
    if (dataCount() > kMostValuesShown) return;
    painter->setPen(pen().color());
    const QFontMetrics metrics(painter->font());
    const TNumberFormat& format = UserNumberFormat();
    for (auto it = data()->constBegin(); it != data()->constEnd(); ++it) {
        if (std::isnan(it->value)) continue;
        const QPointF at = coordsToPixels(it->key, it->value);
        const QString text = Q(MarkerNumber(it->value, format));
        painter->drawText(QPointF(at.x() - metrics.horizontalAdvance(text) / 2.0, at.y() - 4), text);
    }
}

}  // namespace pexaro::gui
