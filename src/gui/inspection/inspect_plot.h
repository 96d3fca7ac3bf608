#pragma once

#include <memory>

#include <qcustomplot.h>

#include "core/inspection/inspect_curve.h"
#include "gui/analysis/graph_options.h"
#include "gui/analysis/point_styles.h"

namespace pexaro::gui {

// The chart settings every inspection chart shares: time axis, legend, and the
// drawing hints that keep a redraw of thick lines fast.
void PrepareChart(QCustomPlot* chart);

// A recorded file drawn on a chart. At each drawing it asks the curve for the
// points of the visible times at the chart's width (the samples when zoomed in, an
// envelope when not): a file of ten million samples costs a few thousand points
// per drawing, and the chart never holds a copy of the file.
class TInspectPlot : public QCPGraph {
    Q_OBJECT
public:
    TInspectPlot(QCPAxis* keyAxis, QCPAxis* valueAxis, std::unique_ptr<TInspectCurve> curve);

    TInspectCurve& Curve() { return *curve_; }
    const TInspectCurve& Curve() const { return *curve_; }
    void SetStyle(const TCurveStyle& style);
    const TCurveStyle& Style() const { return style_; }
    void SetColor(const QColor& color);
    QColor Color() const { return pen().color(); }
    // Whether the last drawing showed the samples themselves.
    bool DrewSamples() const { return drewSamples_; }

protected:
    void draw(QCPPainter* painter) override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    void Refresh();
    void DrawValues(QCPPainter* painter);

    std::unique_ptr<TInspectCurve> curve_;
    TCurveStyle style_;
    bool drewSamples_ = true;
};

}  // namespace pexaro::gui
