/*
 * Styles and fills QCustomPlot charts of sampled signals: a group of chart options, a dark chart
 * setup, the drawing of curves from value vectors, a background choice, a print preview and a key
 * filter for duration boxes. TSignalOptionsBox only holds the widgets and emits Changed on their
 * edits. DrawSignals reads those widgets afresh on each call, so a caller redraws on Changed.
 * PrepareSignalChart sets colours, legend and interactions once, and DrawSignals keeps them
 * because it clears only graphs and items.
 */
#include "gui/stimuli/signal_chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

namespace {

// Indexed by the point type combo box's current index, so these seven shapes must stay in the
// order of that box's seven captions.
const QCPScatterStyle::ScatterShape kPointShapes[] = {
    QCPScatterStyle::ssSquare,   QCPScatterStyle::ssCircle, QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssTriangleInverted, QCPScatterStyle::ssPlus, QCPScatterStyle::ssCross,
    QCPScatterStyle::ssStar};

// Swallows typed keys that are neither a single digit, '.' or ',' nor an editing key, so a
// duration box takes only decimal-looking input; any key with Control held passes, so a paste is
// not checked here.
class TDurationFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                                 key->key() == Qt::Key_Enter || key->key() == Qt::Key_Delete ||
                                 key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                 key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                 key->key() == Qt::Key_Tab || (key->modifiers() & Qt::ControlModifier);
            // A key whose text is empty or longer than one character is refused unless it is an
            // editing key; both ',' and '.' pass, for either decimal separator.
            const bool accepted = text.size() == 1 && (text[0].isDigit() || text[0] == '.' || text[0] == ',');
            // Returning true consumes the event, so the line edit never receives the key.
            if (!editing && !accepted) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TSignalOptionsBox::TSignalOptionsBox(QWidget* parent) : QGroupBox(QStringLiteral(" Options des graphes "), parent) {
    setObjectName(QStringLiteral("OptionsGroupBox"));
    auto* o = new QVBoxLayout(this);
    // Each box starts in the given state and emits Changed when toggled, which is how the points
    // box also reports its changes.
    auto check = [&](const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        o->addWidget(c);
        connect(c, &QCheckBox::toggled, this, &TSignalOptionsBox::Changed);
        return c;
    };
    xAxis_ = check("AxeXCheckBox", QStringLiteral("Afficher axe abscisse"), true);
    yAxis_ = check("AxeYCheckBox", QStringLiteral("Afficher axe ordonnée"), true);
    grid_ = check("GrilleCheckBox", QStringLiteral("Afficher la Grille"), true);
    stairs_ = check("EscalierCheckBox", QStringLiteral("Courbes en escalier"), true);
    points_ = check("PointsCheckBox", QStringLiteral("Afficher les points"), false);
    auto* pointGroup = new QGroupBox(this);
    pointGroup->setObjectName(QStringLiteral("PointsGroupBox"));
    auto* pg = new QGridLayout(pointGroup);
    pg->addWidget(new QLabel(QStringLiteral("Type :"), pointGroup), 0, 0);
    pointType_ = new QComboBox(pointGroup);
    pointType_->setObjectName(QStringLiteral("TypePointComboBox"));
    pointType_->addItems({QStringLiteral("Rectangle"), QStringLiteral("Cercle"), QStringLiteral("Triangle"),
                          QStringLiteral("Triangle bas"), QStringLiteral("Croix"), QStringLiteral("Croix diagonale"),
                          QStringLiteral("Etoile")});
    pg->addWidget(pointType_, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Taille :"), pointGroup), 1, 0);
    pointSize_ = new QSpinBox(pointGroup);
    pointSize_->setObjectName(QStringLiteral("TaillePointSpinEdit"));
    pointSize_->setRange(2, 20);
    pointSize_->setValue(2);
    pg->addWidget(pointSize_, 1, 1);
    values_ = new QCheckBox(QStringLiteral("Afficher les valeurs"), pointGroup);
    values_->setObjectName(QStringLiteral("ValeursCheckBox"));
    pg->addWidget(values_, 2, 0, 1, 2);
    o->addWidget(pointGroup);
    // The point type, size and values controls stay greyed while 'Afficher les points' is off,
    // matching its default; the connection below keeps them in step with that box.
    pointGroup->setEnabled(false);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(QStringLiteral("Epaisseur du tracé :"), this));
    lineWidth_ = new QSpinBox(this);
    lineWidth_->setObjectName(QStringLiteral("EpaisseurSpinEdit"));
    lineWidth_->setRange(1, 20);
    lineWidth_->setValue(1);
    widthRow->addWidget(lineWidth_);
    o->addLayout(widthRow);

    connect(points_, &QCheckBox::toggled, pointGroup, &QWidget::setEnabled);
    connect(values_, &QCheckBox::toggled, this, &TSignalOptionsBox::Changed);
    connect(pointType_, &QComboBox::currentIndexChanged, this, &TSignalOptionsBox::Changed);
    connect(pointSize_, &QSpinBox::valueChanged, this, &TSignalOptionsBox::Changed);
    connect(lineWidth_, &QSpinBox::valueChanged, this, &TSignalOptionsBox::Changed);
}

// Cycles eight colours by remainder: n = 9 gives 9 % 8 = 1, the cyan entry.
QColor SignalColor(int n) {
    static const QColor colors[] = {QColor(255, 220, 0),   QColor(0, 220, 255),  QColor(90, 255, 90),
                                    QColor(255, 90, 255),  QColor(255, 150, 40), QColor(255, 90, 90),
                                    QColor(160, 160, 255), QColor(230, 230, 230)};
    return colors[n % 8];
}

void PrepareSignalChart(QCustomPlot* chart) {
    chart->setBackground(Qt::black);
    chart->axisRect()->setBackground(Qt::black);
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
        axis->setBasePen(QPen(Qt::white));
        axis->setTickPen(QPen(Qt::white));
        axis->setSubTickPen(QPen(Qt::white));
        axis->setTickLabelColor(Qt::white);
        axis->setLabelColor(Qt::white);
        axis->grid()->setPen(QPen(QColor(90, 90, 90), 0, Qt::DotLine));
        // The zero line is a grid line: white, it would pass for a curve.
        axis->grid()->setZeroLinePen(QPen(QColor(140, 140, 140), 0, Qt::DashLine));
    }
    // Drag and wheel zoom change the axis ranges, and DrawSignals never resets them.
    chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // The legend in the top right corner of the graph, the series side by side. (In a row of
    // the outer layout, an empty legend would squeeze the graph to its width.)
    chart->legend->setVisible(true);
    chart->legend->setBrush(QColor(0, 0, 0, 200));
    chart->legend->setBorderPen(QPen(QColor(90, 90, 90)));
    chart->legend->setTextColor(Qt::white);
    chart->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

int DrawSignals(QCustomPlot* chart, const std::vector<TSignalCurve>& curves, const TSignalOptionsBox& options) {
    // Every call rebuilds all curves and value labels from the vectors; the styling from
    // PrepareSignalChart is kept.
    chart->clearGraphs();
    chart->clearItems();
    // The cap counts labels over all curves together: with three curves of 300 points, the first
    // gets 300 labels, the second 100 and the third none.
    const int kMaxLabels = 400;
    int labels = 0;
    // The index is -1 when the combo box has no current item; the shape lookup below then falls
    // back to the first shape.
    const int type = options.PointType()->currentIndex();
    for (const TSignalCurve& c : curves) {
        const std::vector<double>& values = *c.Values;
        QCPGraph* g = chart->addGraph();
        g->setName(c.Name);
        // Each x is the sample index times XStep: with XStep 0.5, sample 4 sits at x = 2.
        QVector<double> x(static_cast<int>(values.size())), y(static_cast<int>(values.size()));
        for (size_t k = 0; k < values.size(); ++k) {
            x[static_cast<int>(k)] = static_cast<double>(k) * c.XStep;
            y[static_cast<int>(k)] = values[k];
        }
        // The keys are already ascending, so the true flag lets QCustomPlot skip sorting them.
        g->setData(x, y, true);
        g->setPen(QPen(c.Color, options.LineWidth()->value()));
        // lsStepLeft holds each value until the next sample, drawing the curve as stairs.
        g->setLineStyle(options.Stairs()->isChecked() ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
        // Without points there is no scatter style and no labels; labels need both the points and
        // the values boxes ticked.
        if (!options.Points()->isChecked()) continue;
        g->setScatterStyle(QCPScatterStyle(kPointShapes[type < 0 ? 0 : type], c.Color, c.Color,
                                           options.PointSize()->value()));
        if (options.Values()->isChecked())
            for (size_t k = 0; k < values.size() && labels < kMaxLabels; ++k, ++labels) {
                auto* label = new QCPItemText(chart);
                label->position->setCoords(x[static_cast<int>(k)], values[k]);
                label->setPositionAlignment(Qt::AlignBottom | Qt::AlignHCenter);
                label->setText(Q(UserNumberFormat().Float(values[k])));
                label->setColor(c.Color);
            }
    }
    chart->xAxis->setVisible(options.AxisX()->isChecked());
    chart->yAxis->setVisible(options.AxisY()->isChecked());
    chart->xAxis->grid()->setVisible(options.Grid()->isChecked());
    chart->yAxis->grid()->setVisible(options.Grid()->isChecked());
    // One graph is added per curve, even for an empty vector, so this is also the graph count.
    return static_cast<int>(curves.size());
}

void ChooseSignalBackground(QWidget* parent, QCustomPlot* chart) {
    // Starts from the plot area's current colour; an invalid colour leaves the chart unchanged.
    const QColor color = Dialogs().Color(parent, chart->axisRect()->backgroundBrush().color());
    if (!color.isValid()) return;
    chart->setBackground(color);
    chart->axisRect()->setBackground(color);
    // The legend becomes opaque in the new colour, replacing the translucent black set by
    // PrepareSignalChart.
    chart->legend->setBrush(color);
    chart->replot();
}

void PrintSignalChart(QWidget* parent, QCustomPlot* chart) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The parent is the connection's context, so the slot is dropped if the parent is destroyed;
    // the chart pointer is captured as is and must stay valid while the preview is open.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent, [chart](QPrinter* target) {
        QCPPainter painter(target);
        const QRectF page = target->pageRect(QPrinter::DevicePixel);
        const int width = chart->width(), height = chart->height();
        // The smaller ratio keeps the aspect: an 800x400 chart on an 8000x5000 page scales by
        // min(10, 12.5) = 10, filling the width.
        const double scale = std::min(page.width() / width, page.height() / height);
        // Vector mode without caching draws the printout as paths instead of a pixel copy of the
        // screen.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.scale(scale, scale);
        // The chart is drawn at its on-screen size, then enlarged by the painter's scale.
        chart->toPainter(&painter, width, height);
    });
    // exec blocks until the preview closes, so the printer and dialog living in this function
    // outlive every paint request.
    preview.exec();
}

// The filter is parented to the box, so it is deleted along with it.
void FilterDurationKeys(QLineEdit* box) { box->installEventFilter(new TDurationFilter(box)); }

}  // namespace pexaro::gui
