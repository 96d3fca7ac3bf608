#include "gui/analysis/spectrum_chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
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
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    chart_->setLocale(locale);
    chart_->setPlottingHint(QCP::phFastPolylines, true);
    chart_->setNoAntialiasingOnDrag(true);
    chart_->xAxis->setLabel(QStringLiteral("Fréquence (Hz)"));
    chart_->yAxis->setLabel(valueLabel);
    chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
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
    connect(chart_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* e) {
        chart_->axisRect()->setRangeZoom(e->modifiers() & Qt::ControlModifier ? Qt::Vertical : Qt::Horizontal);
    });
}

void TSpectrumChart::AddToBar(QWidget* widget) { bar_->addWidget(widget); }

void TSpectrumChart::SetData(const QVector<double>& frequencies, const QVector<double>& values) {
    graph_->setData(frequencies, values, true);
    ShowAll();
}

void TSpectrumChart::ShowAll() {
    bool found = false;
    const QCPRange keys = graph_->getKeyRange(found);
    if (found) chart_->xAxis->setRange(keys.size() > 0 ? keys : QCPRange(keys.lower - 0.5, keys.upper + 0.5));
    const QCPRange values = graph_->getValueRange(found);
    if (found) {
        // A flat curve (a constant's zero phase) gets some room around it.
        const double margin = values.size() > 0 ? values.size() * 0.05 : 1.0;
        chart_->yAxis->setRange(values.lower - margin, values.upper + margin);
    }
    chart_->replot();
}

void TSpectrumChart::OpenOptions() {
    TSpectrumOptionsForm form(this, this);
    form.exec();
}

TSpectrumOptionsForm::TSpectrumOptionsForm(TSpectrumChart* chart, QWidget* parent)
    : QDialog(parent), chart_(chart) {
    setObjectName(QStringLiteral("SpectrumOptionsForm"));
    setWindowTitle(QStringLiteral("Options du graphe"));
    QCustomPlot* plot = chart->Chart();
    QCPGraph* graph = chart->Graph();
    axisX_ = new QCheckBox(QStringLiteral("Afficher les axes des Abscisses"), this);
    axisX_->setChecked(plot->xAxis->visible());
    axisY_ = new QCheckBox(QStringLiteral("Afficher les axes des Ordonnées"), this);
    axisY_->setChecked(plot->yAxis->visible());
    grids_ = new QCheckBox(QStringLiteral("Afficher les Grilles"), this);
    grids_->setChecked(plot->xAxis->grid()->visible());
    stairs_ = new QCheckBox(QStringLiteral("Courbes en escalier"), this);
    stairs_->setChecked(graph->lineStyle() == QCPGraph::lsStepLeft);
    width_ = new QSpinBox(this);
    width_->setRange(1, 10);
    width_->setValue(static_cast<int>(graph->pen().widthF()));
    points_ = new QCheckBox(QStringLiteral("Afficher les points "), this);
    points_->setChecked(graph->scatterStyle().shape() != QCPScatterStyle::ssNone);
    pointType_ = new QComboBox(this);
    pointType_->addItems(PointTypeNames());
    for (int i = 0; i < pointType_->count(); ++i)
        if (PointShape(i) == graph->scatterStyle().shape()) pointType_->setCurrentIndex(i);
    pointSize_ = new QSpinBox(this);
    pointSize_->setRange(1, 30);
    pointSize_->setValue(points_->isChecked() ? static_cast<int>(graph->scatterStyle().size()) : 6);

    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Epaisseur du tracé :"), width_);
    auto* pointsForm = new QFormLayout();
    pointsForm->addRow(QStringLiteral("Type :"), pointType_);
    pointsForm->addRow(QStringLiteral("Taille :"), pointSize_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{axisX_, axisY_, grids_, stairs_}) layout->addWidget(w);
    layout->addLayout(form);
    layout->addWidget(points_);
    layout->addLayout(pointsForm);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QCheckBox* c : {axisX_, axisY_, grids_, stairs_, points_}) connect(c, &QCheckBox::toggled, this, &TSpectrumOptionsForm::Apply);
    for (QSpinBox* s : {width_, pointSize_}) connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &TSpectrumOptionsForm::Apply);
    connect(pointType_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TSpectrumOptionsForm::Apply);
}

void TSpectrumOptionsForm::Apply() {
    QCustomPlot* plot = chart_->Chart();
    QCPGraph* graph = chart_->Graph();
    plot->xAxis->setVisible(axisX_->isChecked());
    plot->yAxis->setVisible(axisY_->isChecked());
    plot->xAxis->grid()->setVisible(grids_->isChecked());
    plot->yAxis->grid()->setVisible(grids_->isChecked());
    graph->setLineStyle(stairs_->isChecked() ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    QPen pen = graph->pen();
    pen.setWidth(width_->value());
    graph->setPen(pen);
    pointType_->setEnabled(points_->isChecked());
    pointSize_->setEnabled(points_->isChecked());
    graph->setScatterStyle(points_->isChecked() ? QCPScatterStyle(PointShape(pointType_->currentIndex()), pen.color(),
                                                                  pen.color(), pointSize_->value())
                                                : QCPScatterStyle(QCPScatterStyle::ssNone));
    plot->replot();
}

}  // namespace pexaro::gui
