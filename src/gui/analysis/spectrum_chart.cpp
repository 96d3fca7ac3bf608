/*
 * Provides a framed spectrum chart: a title bar with show-all and options buttons above a
 * QCustomPlot holding one graph, plus a dialog that edits that graph's look. SetData replaces the
 * points and refits both axes through ShowAll. The options dialog reads the live axes, grids, line
 * style and scatter style into a TGraphOptions and hands it to the shared options panel. Each
 * change is then written straight back to the chart by Apply, so closing the dialog keeps whatever
 * was set.
 */
#include "gui/analysis/spectrum_chart.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/analysis/point_styles.h"

namespace pexaro::gui {

TSpectrumChart::TSpectrumChart(const QString& name, const QString& title, const QString& valueLabel,
                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("ChartTitle"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    options_ = new QToolButton(this);
    options_->setObjectName(QStringLiteral("OptionsButton"));
    options_->setText(QStringLiteral("Options du graphe"));
    options_->setToolTip(QStringLiteral("Axes, grilles, tracé et points"));
    options_->setAutoRaise(true);
    auto* all = new QToolButton(this);
    all->setObjectName(QStringLiteral("ShowAllButton"));
    all->setText(QStringLiteral("Tout afficher"));
    all->setToolTip(QStringLiteral("Toutes les fréquences et toutes les valeurs"));
    all->setAutoRaise(true);
    bar_ = new QHBoxLayout();
    bar_->setContentsMargins(4, 2, 2, 0);
    bar_->addWidget(title_);
    bar_->addStretch(1);
    bar_->addWidget(all);
    bar_->addWidget(options_);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart"));
    // Dropping the group separator makes tick labels read 12000 rather than a grouped 12 000.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart_->setLocale(locale);
    chart_->setPlottingHint(QCP::phFastPolylines, true);
    chart_->setNoAntialiasingOnDrag(true);
    chart_->xAxis->setLabel(QStringLiteral("Fréquence (Hz)"));
    chart_->yAxis->setLabel(valueLabel);
    chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Wheel zoom starts on frequencies only; the mouseWheel handler below chooses the orientation
    // for each turn.
    chart_->axisRect()->setRangeZoom(Qt::Horizontal);
    chart_->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    chart_->setToolTip(QStringLiteral("Molette : zoom des fréquences (Ctrl : des valeurs) ; glisser : déplacer ; "
                                      "double clic : tout afficher"));
    graph_ = chart_->addGraph();
    graph_->setPen(QPen(QColor(20, 90, 200), 1));
    graph_->setLineStyle(QCPGraph::lsLine);
    graph_->setAdaptiveSampling(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(bar_);
    layout->addWidget(chart_, 1);

    connect(options_, &QToolButton::clicked, this, &TSpectrumChart::OpenOptions);
    connect(all, &QToolButton::clicked, this, &TSpectrumChart::ShowAll);
    connect(chart_, &QCustomPlot::mouseDoubleClick, this, [this] { ShowAll(); });
    // QCustomPlot emits mouseWheel before applying its own zoom, so the orientation chosen here
    // steers this same turn: with Ctrl the values zoom, otherwise the frequencies.
    connect(chart_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* e) {
        chart_->axisRect()->setRangeZoom(e->modifiers() & Qt::ControlModifier ? Qt::Vertical : Qt::Horizontal);
    });
}

void TSpectrumChart::AddToBar(QWidget* widget) { bar_->addWidget(widget); }

void TSpectrumChart::SetData(const QVector<double>& frequencies, const QVector<double>& values) {
    // The third argument tells the graph the frequencies are already sorted, so it does not sort
    // them again.
    graph_->setData(frequencies, values, true);
    ShowAll();
}

void TSpectrumChart::ShowAll() {
    bool found = false;
    const QCPRange keys = graph_->getKeyRange(found);
    // A single frequency gives a zero-width key range, which is widened by half a unit on each
    // side: one point at 50 Hz shows from 49.5 to 50.5. With no data at all, the axes keep their
    // ranges.
    if (found) chart_->xAxis->setRange(keys.size() > 0 ? keys : QCPRange(keys.lower - 0.5, keys.upper + 0.5));
    const QCPRange values = graph_->getValueRange(found);
    if (found) {
        // A flat curve (a constant's zero phase) gets some room around it.
        const double margin = values.size() > 0 ? values.size() * 0.05 : 1.0;
        // Values from -2 to 8 span 10, so the margin is 0.5 and the axis shows -2.5 to 8.5.
        chart_->yAxis->setRange(values.lower - margin, values.upper + margin);
    }
    chart_->replot();
}

void TSpectrumChart::OpenOptions() {
    // The dialog is modal and lives on the stack; its changes are already on the chart when exec
    // returns, so nothing is read back afterwards.
    TSpectrumOptionsForm form(this, this);
    form.exec();
}

TSpectrumOptionsForm::TSpectrumOptionsForm(TSpectrumChart* chart, QWidget* parent)
    : QDialog(parent), chart_(chart) {
    setObjectName(QStringLiteral("SpectrumOptionsForm"));
    setWindowTitle(QStringLiteral("Options du graphe"));
    QCustomPlot* plot = chart->Chart();
    QCPGraph* graph = chart->Graph();
    // Each default is overwritten from the live chart, so reopening the dialog shows what Apply
    // last set.
    TGraphOptions initial;
    initial.AxisX = plot->xAxis->visible();
    initial.AxisY = plot->yAxis->visible();
    initial.Grids = plot->xAxis->grid()->visible();
    // Only the left-step style counts as stairs; the constructor's plain line reads as off.
    initial.Curve.Stairs = graph->lineStyle() == QCPGraph::lsStepLeft;
    initial.Curve.LineWidth = static_cast<int>(graph->pen().widthF());
    initial.Curve.Points = graph->scatterStyle().shape() != QCPScatterStyle::ssNone;
    // Scans every name and keeps the matching index; with no points the shape ssNone matches none,
    // and index 0 stays.
    for (int i = 0; i < PointTypeNames().size(); ++i)
        if (PointShape(i) == graph->scatterStyle().shape()) initial.Curve.PointType = i;
    // Without points the panel's default size of 6 is offered, ready for the first time points are
    // switched on.
    if (initial.Curve.Points) initial.Curve.PointSize = static_cast<int>(graph->scatterStyle().size());
    // Apply never uses Values, so the panel is built without that box.
    panel_ = new TGraphOptionsPanel(initial, false, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(buttons);
    // Only the close button is wired, to reject, because every change has already been applied.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(panel_, &TGraphOptionsPanel::Changed, this, &TSpectrumOptionsForm::Apply);
}

void TSpectrumOptionsForm::Apply() {
    const TGraphOptions o = panel_->Options();
    QCustomPlot* plot = chart_->Chart();
    QCPGraph* graph = chart_->Graph();
    plot->xAxis->setVisible(o.AxisX);
    plot->yAxis->setVisible(o.AxisY);
    // Both axes' grids follow the single flag, which the form reads back from the x axis grid
    // alone.
    plot->xAxis->grid()->setVisible(o.Grids);
    plot->yAxis->grid()->setVisible(o.Grids);
    graph->setLineStyle(o.Curve.Stairs ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    QPen pen = graph->pen();
    // Only the width changes, so the pen keeps its colour, and the points reuse that colour for
    // their outline and fill.
    pen.setWidth(o.Curve.LineWidth);
    graph->setPen(pen);
    graph->setScatterStyle(o.Curve.Points ? QCPScatterStyle(PointShape(o.Curve.PointType), pen.color(), pen.color(),
                                                            o.Curve.PointSize)
                                          : QCPScatterStyle(QCPScatterStyle::ssNone));
    plot->replot();
}

}  // namespace pexaro::gui
