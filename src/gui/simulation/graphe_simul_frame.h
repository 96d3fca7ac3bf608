#pragma once

#include <QColor>
#include <QFrame>
#include <QVector>

#include <vector>

#include "core/simulation/graph_sampler.h"
#include "gui/analysis/graph_options.h"

class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QCPRange;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QPushButton;

namespace pexaro::gui {

// The graph of one plotted channel of the simulation: its curve "Courbe" as the
// run feeds it, the channel's name, "Couleur ..." and "Enregistrer sous...". The
// sampler decides which steps it keeps; the chart is redrawn only when asked, so
// that a fast run costs a few redraws a second whatever its rate.
class TGrapheSimulFrame : public QFrame {
    Q_OBJECT
public:
    // step: the channel's divisor; frequency: FEG / step.
    TGrapheSimulFrame(const QString& channel, long long step, double frequency, const QColor& color,
                      QWidget* parent = nullptr);

    const QString& Channel() const { return channel_; }
    double Frequency() const { return frequency_; }
    long long Step() const { return step_; }
    TGraphSampler& Sampler() { return sampler_; }
    const TGraphSampler& Sampler() const { return sampler_; }
    // The value labels drawn ("Afficher les valeurs", with the points).
    int ValueLabels() const { return static_cast<int>(labels_.size()); }
    QCustomPlot* Chart() const { return chart_; }
    QColor Color() const { return color_; }

    // The channel's step or frequency changed (a refresh): sampling starts over.
    void Retime(long long step, double frequency);
    void SetOptions(const TGraphOptions& options);
    void SetColor(const QColor& color);
    // The chart follows the curve.
    void Redraw();
    // The curve changed since the last redraw.
    void MarkStale() { stale_ = true; }
    bool Stale() const { return stale_; }

    // "Couleur ...".
    void ChooseColor();
    // "Enregistrer sous...": the curve's values as a recorded file, in `directory`
    // first; "Aucun point dans le canal..." for an empty curve.
    void SaveAs(const QString& directory);

    // The vertical cursor at that time: the first point within one sample period
    // is marked with its value "A = …", the time shown as "t = …".
    void ShowCursor(double time);
    // The horizontal range another graph was zoomed or scrolled to (empty: fit).
    void ShowRange(double lower, double upper);

signals:
    // The mouse moved over the chart, or the user zoomed, scrolled or undid the
    // zoom: the page passes it on to the other graphs.
    void CursorMoved(double time);
    void RangeChosen(double lower, double upper);

private:
    void MouseMoved(QMouseEvent* event);
    // Each shown point of the visible range gets its value written above it, up
    // to a few hundred: beyond, they would cover each other and the curve.
    void PlaceValueLabels(const QVector<double>& times, const QVector<double>& values);

    QString channel_;
    long long step_;
    double frequency_;
    QColor color_;
    TGraphSampler sampler_;
    QCustomPlot* chart_;
    QLabel* name_;
    QCPItemStraightLine* cursor_;
    QCPItemTracer* marker_;
    QCPItemText* reading_;
    std::vector<QCPItemText*> labels_;
    bool showValues_ = false;
    // A range chosen by the user holds until a double click undoes it.
    bool zoomed_ = false;
    bool stale_ = false;
};

// The n-th of sixteen distinct colours a new graph is drawn from.
QColor SimulationGraphColor(int n);

}  // namespace pexaro::gui
