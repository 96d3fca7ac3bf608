#pragma once

#include <QDialog>
#include <QFrame>

#include "gui/analysis/graph_options.h"

class QHBoxLayout;
class QCustomPlot;
class QCPGraph;
class QLabel;
class QToolButton;

namespace pexaro::gui {

// One chart of the spectrum window: a title bar with its own "Options du graphe",
// and a frequency axis that zooms (wheel, rectangle) and pans (right button).
class TSpectrumChart : public QFrame {
    Q_OBJECT
public:
    TSpectrumChart(const QString& name, const QString& title, const QString& valueLabel, QWidget* parent = nullptr);

    void SetData(const QVector<double>& frequencies, const QVector<double>& values);
    // Both axes to every point.
    void ShowAll();
    void OpenOptions();

    QCustomPlot* Chart() const { return chart_; }
    QCPGraph* Graph() const { return graph_; }
    QLabel* Title() const { return title_; }
    // The bar above the chart, where the window adds its own buttons.
    QToolButton* OptionsButton() const { return options_; }
    void AddToBar(QWidget* widget);

private:
    QLabel* title_;
    QToolButton* options_;
    QHBoxLayout* bar_;
    QCustomPlot* chart_;
    QCPGraph* graph_;
};

// "Options du graphe" of a spectrum chart: every change applies at once.
class TSpectrumOptionsForm : public QDialog {
    Q_OBJECT
public:
    TSpectrumOptionsForm(TSpectrumChart* chart, QWidget* parent = nullptr);
    TGraphOptionsPanel* Panel() const { return panel_; }

private:
    void Apply();
    TSpectrumChart* chart_;
    TGraphOptionsPanel* panel_;
};

}  // namespace pexaro::gui
