#pragma once

#include <QColor>
#include <QGroupBox>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLineEdit;
class QSpinBox;

namespace pexaro::gui {

// What the stimuli editor and the simulation's signal generator share: a black
// chart of sampled signals, its " Options des graphes " box, its background colour,
// its printing, and their duration box.

// " Options des graphes ": axes, grid, stairs, points (type, size, values) and the
// line width. Changed() follows every change.
class TSignalOptionsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TSignalOptionsBox(QWidget* parent = nullptr);

    QCheckBox* AxisX() const { return xAxis_; }
    QCheckBox* AxisY() const { return yAxis_; }
    QCheckBox* Grid() const { return grid_; }
    QCheckBox* Stairs() const { return stairs_; }
    QCheckBox* Points() const { return points_; }
    QComboBox* PointType() const { return pointType_; }
    QSpinBox* PointSize() const { return pointSize_; }
    QCheckBox* Values() const { return values_; }
    QSpinBox* LineWidth() const { return lineWidth_; }

signals:
    void Changed();

private:
    QCheckBox *xAxis_, *yAxis_, *grid_, *stairs_, *points_, *values_;
    QComboBox* pointType_;
    QSpinBox* pointSize_;
    QSpinBox* lineWidth_;
};

// One signal to draw: sample k at k × XStep on the abscissa.
struct TSignalCurve {
    QString Name;
    const std::vector<double>* Values = nullptr;
    double XStep = 1;
    QColor Color;
};

// The n-th of eight distinct colours that read on black.
QColor SignalColor(int n);
// White axes and dotted grids on black, drag and zoom, a legend in the top right.
void PrepareSignalChart(QCustomPlot* chart);
// Replaces the chart's curves (and its value labels) by these, drawn with the
// options; at most 400 value labels in all. Returns how many curves it drew.
int DrawSignals(QCustomPlot* chart, const std::vector<TSignalCurve>& curves, const TSignalOptionsBox& options);
// "Couleur de fond ...": the chart's background, from the colour dialog.
void ChooseSignalBackground(QWidget* parent, QCustomPlot* chart);
// "Imprimer ...": a landscape print preview of the chart.
void PrintSignalChart(QWidget* parent, QCustomPlot* chart);
// A duration box takes the digits, the decimal separators, Backspace and Enter.
void FilterDurationKeys(QLineEdit* box);

}  // namespace pexaro::gui
