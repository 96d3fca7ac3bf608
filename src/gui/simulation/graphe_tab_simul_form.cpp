/*
 * Shows the current values of one array as a chart of circles joined by steps, with element i at x
 * = i. SetElement only writes into the vector, and the chart changes only when Redraw rebuilds its
 * points and both axes, so a caller writes a batch of elements and then redraws once.
 */
#include "gui/simulation/graphe_tab_simul_form.h"

#include <QVBoxLayout>

#include <algorithm>

#include <qcustomplot.h>

namespace pexaro::gui {

TGrapheTabSimulForm::TGrapheTabSimulForm(const QString& channel, int size, QWidget* parent)
    : QWidget(parent, Qt::Tool), channel_(channel), elements_(static_cast<size_t>(std::max(size, 0)), 0.0) {
    setObjectName(QStringLiteral("GrapheTab_") + channel);
    setWindowTitle(channel);
    resize(420, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    chart_ = new QCustomPlot(this);
    chart_->addGraph();
    chart_->graph(0)->setName(QStringLiteral("Courbe"));
    chart_->graph(0)->setLineStyle(QCPGraph::lsStepLeft);
    chart_->graph(0)->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 6));
    chart_->xAxis->setLabel(QStringLiteral("élément"));
    layout->addWidget(chart_);
    Redraw();
}

void TGrapheTabSimulForm::SetElement(int i, double value) {
    // An index outside 0..size-1 is ignored, so the array never grows after construction.
    if (i >= 0 && static_cast<size_t>(i) < elements_.size()) elements_[static_cast<size_t>(i)] = value;
}

void TGrapheTabSimulForm::Redraw() {
    QVector<double> x, y;
    for (size_t i = 0; i < elements_.size(); ++i) {
        x.push_back(static_cast<double>(i));
        y.push_back(elements_[i]);
    }
    chart_->graph(0)->setData(x, y, true);
    // Each element gets half a unit on either side, e.g. 4 elements span -0.5 to 3.5; with none
    // the range is still -0.5 to 0.5.
    chart_->xAxis->setRange(-0.5, std::max<double>(static_cast<double>(elements_.size()) - 0.5, 0.5));
    const auto [low, high] = std::minmax_element(elements_.begin(), elements_.end());
    // An empty or flat array would give a zero-height range, so the axis spans ±1 around the value
    // (or 0). Otherwise 5% is added on each side: 2..12 gives 1.5..12.5.
    if (low == elements_.end() || *low == *high) {
        const double centre = low == elements_.end() ? 0 : *low;
        chart_->yAxis->setRange(centre - 1, centre + 1);
    } else {
        const double margin = (*high - *low) * 0.05;
        chart_->yAxis->setRange(*low - margin, *high + margin);
    }
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace pexaro::gui
