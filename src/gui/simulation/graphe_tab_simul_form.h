#pragma once

#include <QWidget>

#include <vector>

class QCustomPlot;

namespace pexaro::gui {

// The floating window of a plotted internal array: its elements as they stand,
// element i (from 0) at x = i, redrawn as the run goes on.
class TGrapheTabSimulForm : public QWidget {
    Q_OBJECT
public:
    TGrapheTabSimulForm(const QString& channel, int size, QWidget* parent = nullptr);

    const QString& Channel() const { return channel_; }
    // Element i (from 0) took this value at the last step it was sampled.
    void SetElement(int i, double value);
    const std::vector<double>& Elements() const { return elements_; }
    // The chart follows the elements (they changed since the last call).
    void Redraw();
    QCustomPlot* Chart() const { return chart_; }

private:
    QString channel_;
    std::vector<double> elements_;
    QCustomPlot* chart_;
};

}  // namespace pexaro::gui
