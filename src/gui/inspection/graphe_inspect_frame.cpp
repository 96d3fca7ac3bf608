/*
 * Shows one or more recorded curves on a shared time axis in a chart, with a tool bar that
 * switches between a zoom mode and a cursor mode. Each added curve becomes a TInspectPlot on the
 * chart, listed in the curve choice, and the chosen one is what the two markers and the spectrum
 * read. Mouse events on the chart pass through eventFilter first. In cursor mode they place M1 or
 * M2; in zoom mode a left double click shows everything, a right or middle drag pans, and anything
 * else goes on to the chart's own rectangle and wheel zoom. Marker state lives in markers_ and
 * drives the line, square and label items and the panel text; the markers are cleared whenever the
 * curve list, the chosen curve or the mode changes, or the options dialog opens. Dropping a data
 * file's name on the frame emits FileDropped.
 */
#include "gui/inspection/graphe_inspect_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/analysis/spectrum.h"
#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "gui/analysis/spectrum_form.h"
#include "gui/common/job_runner.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/inspection/inspect_dialogs.h"

namespace pexaro::gui {

// The drag payload is the file name as UTF-8 bytes; dropEvent reads it back with fromUtf8.
const char* const kDataFileMime = "application/x-pexaro-sau";

namespace {

// Curves of one graph are told apart by colour, in this order.
const QColor kCurveColors[] = {QColor(200, 30, 30), QColor(20, 90, 200), QColor(20, 140, 40),
                               QColor(200, 120, 0), QColor(130, 40, 160), QColor(0, 140, 150),
                               QColor(90, 90, 90)};
// Index 0 colours M1 and index 1 colours M2, as in lines_, squares_ and labels_.
const QColor kMarkerColors[] = {Qt::red, Qt::blue};
// From this many points the spectrum is computed beside the interface, with
// progress and "Annuler" (about a quarter of a second).
constexpr size_t kBackgroundSpectrum = size_t{1} << 22;

// An auto-raised tool button with an object name so it can be found by name. Callers make it
// checkable or turn auto-raise off where needed.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The chart, the panel and both mode buttons must exist before SetCursorMode at the end, because
// that call touches all of them.
TGrapheInspectFrame::TGrapheInspectFrame(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    // The chart itself refuses drops (setAcceptDrops(false) below), so a drag over the chart
    // reaches this frame's dragEnterEvent and dropEvent.
    setAcceptDrops(true);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(2, 2, 2, 0);
    zoomButton_ = ToolButton(this, "ZoomButton", QStringLiteral("Mode Zoom"),
                             QStringLiteral("Glisser : zoom sur un rectangle ; molette : zoom du temps "
                                            "(Ctrl : des valeurs) ; bouton droit : déplacer ; double clic : tout afficher"));
    cursorButton_ = ToolButton(this, "CursorButton", QStringLiteral("Mode curseur"),
                               QStringLiteral("Clic gauche : marqueur M1 ; clic droit : marqueur M2"));
    // SetCursorMode keeps exactly one of the two checked, so they act as a pair.
    for (QToolButton* b : {zoomButton_, cursorButton_}) b->setCheckable(true);
    zoomButton_->setChecked(true);
    auto* all = ToolButton(this, "ShowAllButton", QStringLiteral("Tout afficher"),
                           QStringLiteral("Toutes les valeurs et toute la durée"));
    auto* options = ToolButton(this, "OptionsButton", QStringLiteral("Options du graphe"),
                               QStringLiteral("Axes, grilles, tracé et points"));
    auto* print = ToolButton(this, "PrintButton", QStringLiteral("Imprimer ..."),
                             QStringLiteral("Aperçu avant impression et impression du graphe"));
    auto* pdf = ToolButton(this, "PdfButton", QStringLiteral("PDF ..."), QStringLiteral("Enregistrer le graphe en PDF"));
    curveChoice_ = new QComboBox(this);
    curveChoice_->setObjectName(QStringLiteral("CurveChoice"));
    curveChoice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    spectrumButton_ = ToolButton(this, "SpectrumButton", QStringLiteral("Spectre"),
                                 QStringLiteral("Spectre (TFD) de la courbe choisie, dans une fenêtre"));
    // Framed: flat among the combo boxes it read as a label.
    spectrumButton_->setAutoRaise(false);
    thresholdChoice_ = new QComboBox(this);
    thresholdChoice_->setObjectName(QStringLiteral("ThresholdChoice"));
    thresholdChoice_->setToolTip(QStringLiteral("La phase n'est tracée que pour les composantes de module au moins égal "
                                                "à ce seuil"));
    for (const std::string& t : SpectrumThresholds()) thresholdChoice_->addItem(Q(t));
    thresholdChoice_->setCurrentText(QString::fromLatin1(kDefaultThreshold));
    for (QWidget* w : std::initializer_list<QWidget*>{zoomButton_, cursorButton_, all, options, print, pdf})
        bar->addWidget(w);
    bar->addStretch(1);
    // The curve choice and the spectrum on a row of their own: on one row with the
    // tools they ran off the right edge of a graph of ordinary width.
    auto* spectrumBar = new QHBoxLayout();
    spectrumBar->setContentsMargins(2, 0, 2, 0);
    spectrumBar->addWidget(new QLabel(QStringLiteral("Calcul spectre de :"), this));
    spectrumBar->addWidget(curveChoice_);
    spectrumBar->addSpacing(12);
    spectrumBar->addWidget(new QLabel(QStringLiteral("Seuil de module : "), this));
    spectrumBar->addWidget(thresholdChoice_);
    spectrumBar->addWidget(spectrumButton_);
    spectrumBar->addStretch(1);

    panel_ = new QLabel(this);
    panel_->setObjectName(QStringLiteral("MarkerPanel"));
    panel_->setStyleSheet(QStringLiteral("QLabel { background: #fffbe6; padding: 2px 6px; }"));
    panel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel_->hide();

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart"));
    PrepareChart(chart_);
    // The wheel zooms time by default; the mouseWheel handler at the end of the constructor
    // switches the axis for each turn.
    chart_->axisRect()->setRangeZoom(Qt::Horizontal);
    chart_->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DashLine));
    chart_->selectionRect()->setBrush(QColor(80, 120, 200, 40));
    // Mouse events on the chart go through eventFilter, which decides between markers, panning and
    // QCustomPlot's own handling.
    chart_->installEventFilter(this);
    chart_->setAcceptDrops(false);

    // Each marker is a vertical line at its time, a square on the sample it reads and a text
    // label. All are hidden until the marker is placed.
    for (int m = 0; m < 2; ++m) {
        lines_[m] = new QCPItemStraightLine(chart_);
        lines_[m]->setPen(QPen(kMarkerColors[m], 3));
        squares_[m] = new QCPItemTracer(chart_);
        squares_[m]->setStyle(QCPItemTracer::tsSquare);
        squares_[m]->setSize(10);
        squares_[m]->setPen(QPen(kMarkerColors[m], 1.5));
        labels_[m] = new QCPItemText(chart_);
        // The label's x is a time and its y a fraction of the axis rect's height, so it stays near
        // the top whatever the values zoom is.
        labels_[m]->position->setTypeX(QCPItemPosition::ptPlotCoords);
        labels_[m]->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        labels_[m]->position->setAxisRect(chart_->axisRect());
        labels_[m]->setColor(kMarkerColors[m]);
        labels_[m]->setBrush(QColor(255, 255, 255, 220));
        labels_[m]->setPadding(QMargins(3, 1, 3, 1));
        for (QCPAbstractItem* item : std::initializer_list<QCPAbstractItem*>{lines_[m], squares_[m], labels_[m]})
            item->setVisible(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(bar);
    layout->addLayout(spectrumBar);
    layout->addWidget(panel_);
    layout->addWidget(chart_, 1);

    // Starts in zoom mode, which sets the interactions, the selection rectangle and hides the
    // marker panel.
    SetCursorMode(false);
    connect(zoomButton_, &QToolButton::clicked, this, [this] { SetCursorMode(false); });
    connect(cursorButton_, &QToolButton::clicked, this, [this] { SetCursorMode(true); });
    connect(all, &QToolButton::clicked, this, &TGrapheInspectFrame::ShowAll);
    connect(options, &QToolButton::clicked, this, &TGrapheInspectFrame::OpenOptions);
    connect(print, &QToolButton::clicked, this, &TGrapheInspectFrame::Print);
    connect(pdf, &QToolButton::clicked, this, &TGrapheInspectFrame::ExportPdf);
    connect(spectrumButton_, &QToolButton::clicked, this, [this] {
        if (TSpectrumForm* form = OpenSpectrum()) form->show();
    });
    // The markers held values of the previously chosen curve, so they are dropped.
    connect(curveChoice_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        ClearMarkers();
        UpdatePanel();
    });
    // With Ctrl held the wheel zooms the values axis; otherwise it zooms time.
    connect(chart_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* e) {
        chart_->axisRect()->setRangeZoom(e->modifiers() & Qt::ControlModifier ? Qt::Vertical : Qt::Horizontal);
    });
}

// Colours cycle through the seven entries by position: the eighth curve (index 7) gets the first
// colour again. plots_ holds raw pointers to graphs the chart holds; RemoveCurve hands each one
// back through removeGraph. Both axes are refitted after each addition.
TInspectPlot* TGrapheInspectFrame::AddCurve(std::unique_ptr<TInspectCurve> curve) {
    auto* plot = new TInspectPlot(chart_->xAxis, chart_->yAxis, std::move(curve));
    plot->SetColor(kCurveColors[plots_.size() % std::size(kCurveColors)]);
    plot->SetStyle(style_);
    plots_.push_back(plot);
    RefillCurveChoice();
    ShowAll();
    return plot;
}

bool TGrapheInspectFrame::RemoveCurve(const QString& fileName) {
    TInspectPlot* plot = FindPlot(fileName);
    if (plot == nullptr) return false;
    // The erase comes before removeGraph, which deletes the plot. The find cannot miss, since
    // FindPlot took the pointer from plots_.
    plots_.erase(std::find(plots_.begin(), plots_.end(), plot));
    chart_->removeGraph(plot);
    // The removed curve may have been the one the markers were on.
    ClearMarkers();
    RefillCurveChoice();
    chart_->replot();
    return true;
}

// Matches on the curve's file name; with two curves of the same file, the first one wins.
TInspectPlot* TGrapheInspectFrame::FindPlot(const QString& fileName) const {
    for (TInspectPlot* p : plots_)
        if (Q(p->Curve().FileName()) == fileName) return p;
    return nullptr;
}

TInspectPlot* TGrapheInspectFrame::CurrentPlot() const {
    const int index = curveChoice_->currentIndex();
    // An index outside the list, such as -1 while the combo box is empty, falls back to the first
    // curve, or null when there is none.
    if (index < 0 || index >= CurveCount()) return plots_.empty() ? nullptr : plots_.front();
    return plots_[static_cast<size_t>(index)];
}

void TGrapheInspectFrame::RefillCurveChoice() {
    // Blocked so that rebuilding the list does not fire currentIndexChanged, which would clear the
    // markers. That is also why UpdatePanel is called by hand at the end.
    const QSignalBlocker block(curveChoice_);
    const QString current = curveChoice_->currentText();
    curveChoice_->clear();
    for (TInspectPlot* p : plots_) curveChoice_->addItem(Q(p->Curve().Title()));
    // Keeps the same curve chosen by its title. If that title is gone, the first curve is chosen;
    // with duplicate titles, findText returns the first.
    const int again = curveChoice_->findText(current);
    curveChoice_->setCurrentIndex(again >= 0 ? again : 0);
    UpdatePanel();
}

// Time runs from 0 to the latest last-sample time among the curves. When every curve is empty, or
// that time is 0, the range is 0 to 1.
void TGrapheInspectFrame::ShowAll() {
    double last = 0;
    for (TInspectPlot* p : plots_)
        if (p->Curve().Count() > 0) last = std::max(last, p->Curve().Time(p->Curve().Count() - 1));
    chart_->xAxis->setRange(0, last > 0 ? last : 1);
    FitValues();
}

// Takes the union of the ranges of the curves that report one and falls back to -1..1. The margin
// is 5% of the span; for a flat range it is the larger of 10% of |value| and 1. For example,
// values all equal to 3 give 2..4, and all equal to 20 give 18..22.
void TGrapheInspectFrame::FitValues() {
    bool found = false;
    double lower = 0, upper = 0;
    for (TInspectPlot* p : plots_) {
        const auto range = p->Curve().ValueRange();
        if (!range) continue;
        lower = found ? std::min(lower, range->Lower) : range->Lower;
        upper = found ? std::max(upper, range->Upper) : range->Upper;
        found = true;
    }
    if (!found) {
        lower = -1;
        upper = 1;
    }
    const double margin = upper > lower ? (upper - lower) * 0.05 : std::max(std::abs(upper) * 0.1, 1.0);
    chart_->yAxis->setRange(lower - margin, upper + margin);
    chart_->replot();
}

void TGrapheInspectFrame::CurveChanged() {
    // A changed gain moves the markers' values: they are read again at their times.
    for (int m = 0; m < 2; ++m)
        if (markers_[m].Placed) PlaceMarker(m, markers_[m].Time);
    FitValues();
}

// In cursor mode QCustomPlot's interactions and rectangle zoom are off, so clicks only place
// markers. Going back to zoom mode clears the markers, because they are only shown with the panel.
void TGrapheInspectFrame::SetCursorMode(bool cursor) {
    cursorMode_ = cursor;
    zoomButton_->setChecked(!cursor);
    cursorButton_->setChecked(cursor);
    if (cursor) {
        chart_->setInteractions(QCP::Interactions());
        chart_->setSelectionRectMode(QCP::srmNone);
        chart_->setCursor(Qt::CrossCursor);
    } else {
        ClearMarkers();
        chart_->setInteractions(QCP::iRangeZoom);
        chart_->setSelectionRectMode(QCP::srmZoom);
        chart_->unsetCursor();
    }
    panel_->setVisible(cursor);
    UpdatePanel();
}

void TGrapheInspectFrame::PlaceMarker(int which, double time) {
    TInspectPlot* plot = CurrentPlot();
    if (plot == nullptr) return;
    const TInspectCurve& curve = plot->Curve();
    TMarker& marker = markers_[which];
    // The requested time is snapped by MarkerTime using the curve's frequency and count, then read
    // at the nearest sample.
    marker.Time = MarkerTime(time, curve.Frequency(), curve.Count());
    const auto sample = SampleNearTime(marker.Time, curve.Frequency(), curve.Count());
    if (!sample) return;  // an empty curve has nothing to mark
    marker.Placed = true;
    marker.Value = curve.Value(*sample);
    // The square stands at the sample's own time and value, while the line stands at marker.Time.
    squares_[which]->position->setCoords(curve.Time(*sample), marker.Value);
    UpdateMarkerItems(which);
    UpdatePanel();
    chart_->replot();
}

// Resets both markers to a default TMarker and refreshes their items, the panel and the chart.
void TGrapheInspectFrame::ClearMarkers() {
    for (int m = 0; m < 2; ++m) {
        markers_[m] = TMarker();
        UpdateMarkerItems(m);
    }
    UpdatePanel();
    chart_->replot();
}

void TGrapheInspectFrame::UpdateMarkerItems(int which) {
    const TMarker& marker = markers_[which];
    lines_[which]->setVisible(marker.Placed);
    // A non-finite value, such as a missing sample, hides only the square; the line and label
    // still show.
    squares_[which]->setVisible(marker.Placed && std::isfinite(marker.Value));
    labels_[which]->setVisible(marker.Placed);
    if (!marker.Placed) return;
    // A straight-line item runs endlessly through both points, so any two points with the same x
    // give the vertical line.
    lines_[which]->point1->setCoords(marker.Time, 0);
    lines_[which]->point2->setCoords(marker.Time, 1);
    labels_[which]->setText(Q(MarkerLabel(marker, UserNumberFormat())));
    // The label keeps inside the chart: on the right of its line in the left half,
    // on the left in the right half, a few pixels off the line.
    const double x = chart_->xAxis->coordToPixel(marker.Time);
    const QRect area = chart_->axisRect()->rect();
    const bool leftHalf = x < area.center().x();
    // The gap is 5 pixels in time units. For example, a 10 s range over a 500 px wide rect gives
    // 0.1 s. max(1, width) avoids a division by zero before layout.
    const double gap = chart_->xAxis->range().size() * 5.0 / std::max(1, area.width());
    // M1's label sits at 2% of the height and M2's at 12%, so two labels at close times do not
    // cover each other.
    labels_[which]->position->setCoords(marker.Time + (leftHalf ? gap : -gap), which == 0 ? 0.02 : 0.12);
    labels_[which]->setPositionAlignment(Qt::AlignTop | (leftHalf ? Qt::AlignLeft : Qt::AlignRight));
}

QString TGrapheInspectFrame::PanelText() const {
    TInspectPlot* plot = CurrentPlot();
    // Empty with no curve. With a curve but no marker, the title plus a hint on how to place
    // markers.
    if (plot == nullptr) return QString();
    const std::string title = plot->Curve().Title();
    if (!markers_[0].Placed && !markers_[1].Placed)
        return Q(title) + QStringLiteral("   (clic gauche : M1, clic droit : M2)");
    return Q(MarkerPanelText(title, markers_[0], markers_[1], UserNumberFormat()));
}

void TGrapheInspectFrame::UpdatePanel() { panel_->setText(PanelText()); }

void TGrapheInspectFrame::SetStyle(const TCurveStyle& style) {
    // Kept in style_ so that curves added later get the same style in AddCurve.
    style_ = style;
    for (TInspectPlot* p : plots_) p->SetStyle(style);
    chart_->replot();
}

bool TGrapheInspectFrame::AxisVisible(Qt::Orientation axis) const {
    return (axis == Qt::Horizontal ? chart_->xAxis : chart_->yAxis)->visible();
}

void TGrapheInspectFrame::SetAxisVisible(Qt::Orientation axis, bool visible) {
    (axis == Qt::Horizontal ? chart_->xAxis : chart_->yAxis)->setVisible(visible);
    chart_->replot();
}

// Reported from the x grid alone; SetGridsVisible always sets both grids together.
bool TGrapheInspectFrame::GridsVisible() const { return chart_->xAxis->grid()->visible(); }

void TGrapheInspectFrame::SetGridsVisible(bool visible) {
    chart_->xAxis->grid()->setVisible(visible);
    chart_->yAxis->grid()->setVisible(visible);
    chart_->replot();
}

void TGrapheInspectFrame::OpenOptions() {
    // The dialog is modal and applies each change live through TOptionsGrapheInspectForm::Apply.
    ClearMarkers();
    TOptionsGrapheInspectForm form(this, this);
    form.exec();
}

TSpectrumForm* TGrapheInspectFrame::OpenSpectrum() {
    TInspectPlot* plot = CurrentPlot();
    if (plot == nullptr) return nullptr;
    const TInspectCurve& curve = plot->Curve();
    if (curve.Count() == 0) {
        Dialogs().Inform(this, QStringLiteral("La courbe \"%1\" n'a aucun point : pas de spectre.").arg(Q(curve.Title())));
        return nullptr;
    }
    const QString threshold = thresholdChoice_->currentText();
    TSpectrum spectrum;
    // Captures curve and spectrum by reference; both outlive the job, because each branch below
    // runs it to completion before returning.
    auto compute = [&](const TJobContext&) {
        // The curve as shown, gain and offset applied.
        spectrum = ComputeSpectrum([&curve](size_t j) { return static_cast<float>(curve.Value(j)); }, curve.Count(),
                                   curve.Frequency(), StrToFloat(S(threshold)));
    };
    TJobResult result;
    // At 2^22 = 4,194,304 points or more, the job runs under TJobRunner with progress and cancel.
    // Smaller curves are computed in place under a wait cursor.
    if (curve.Count() >= kBackgroundSpectrum) {
        TJobRunner runner(window());
        result = runner.Run(QStringLiteral("Spectre de %1").arg(Q(curve.Title())), compute);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = RunJob(compute, TJobContext());
        QApplication::restoreOverrideCursor();
    }
    // Only a failure is reported. Any other outcome that is not a success, such as a cancel,
    // returns null silently.
    if (result.Outcome != TJobOutcome::Succeeded) {
        if (result.Outcome == TJobOutcome::Failed) Dialogs().Error(this, Q(result.Error));
        return nullptr;
    }
    // Parented to the top-level window; the caller decides when to show it.
    return new TSpectrumForm(Q(curve.Title()), spectrum, threshold, window());
}

void TGrapheInspectFrame::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // Scales the chart's on-screen size to fit the page while keeping its proportions. For
    // example, an 800×400 chart on a 9000×6000 page gives min(11.25, 15) = 11.25.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        QCPPainter painter(target);
        const QRectF page = target->pageRect(QPrinter::DevicePixel);
        const int width = chart_->width();
        const int height = chart_->height();
        const double scale = std::min(page.width() / width, page.height() / height);
        // setMode adds each flag, so the painter draws vectorised and without caching.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.scale(scale, scale);
        chart_->toPainter(&painter, width, height);
    });
    preview.exec();
}

void TGrapheInspectFrame::ExportPdf() {
    TInspectPlot* plot = CurrentPlot();
    // The save dialog opens in the current curve's folder, or with no start when there is no
    // curve.
    const QString start = plot ? QPath(ExtractFileDir(plot->Curve().Path())) : QString();
    const QString path =
        Dialogs().SaveFileName(this, start, QStringLiteral("Document PDF (*.pdf)"), QStringLiteral("pdf"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    if (!chart_->savePdf(path))
        Dialogs().Error(this, QStringLiteral("Impossible d'écrire le fichier \"%1\".").arg(path));
}

void TGrapheInspectFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry the data-file format are accepted, so other drops are refused at
    // entry.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kDataFileMime))) event->acceptProposedAction();
}

void TGrapheInspectFrame::dropEvent(QDropEvent* event) {
    const QString name = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kDataFileMime)));
    if (name.isEmpty()) return;
    event->acceptProposedAction();
    // Passes this frame so the receiver knows which graph got the file.
    emit FileDropped(name, this);
}

bool TGrapheInspectFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the chart's events are handled here.
    if (watched != chart_) return QFrame::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // In cursor mode every mouse event is consumed so QCustomPlot never zooms. Presses,
            // moves and double clicks place markers; releases do nothing.
            if (cursorMode_) {
                if (event->type() != QEvent::MouseButtonRelease) ChartMouse(mouse);
                return true;
            }
            if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
                ShowAll();
                return true;
            }
            // Panning with the right or the middle button; the left one draws the
            // zoom rectangle.
            const bool panButton = mouse->buttons() & (Qt::RightButton | Qt::MiddleButton);
            // At a press, buttons() already includes the pressed button.
            if (event->type() == QEvent::MouseButtonPress && panButton) {
                panning_ = true;
                panStart_ = mouse->pos();
                chart_->setCursor(Qt::ClosedHandCursor);
                return true;
            }
            if (event->type() == QEvent::MouseMove && panning_) {
                // Shifts each axis by the coordinate difference between the last and the current
                // position, so the data follows the hand. panStart_ then moves on, so each step is
                // incremental.
                chart_->xAxis->moveRange(chart_->xAxis->pixelToCoord(panStart_.x()) -
                                         chart_->xAxis->pixelToCoord(mouse->pos().x()));
                chart_->yAxis->moveRange(chart_->yAxis->pixelToCoord(panStart_.y()) -
                                         chart_->yAxis->pixelToCoord(mouse->pos().y()));
                panStart_ = mouse->pos();
                // A queued replot merges the many moves of a drag into fewer redraws.
                chart_->replot(QCustomPlot::rpQueuedReplot);
                return true;
            }
            // After a release, buttons() no longer holds the released button, so panning ends only
            // when neither right nor middle is still held.
            if (event->type() == QEvent::MouseButtonRelease && panning_ && !panButton) {
                panning_ = false;
                chart_->unsetCursor();
                return true;
            }
            // Left presses and drags fall through to QCustomPlot's zoom rectangle.
            break;
        }
        default: break;
    }
    return QFrame::eventFilter(watched, event);
}

void TGrapheInspectFrame::ChartMouse(QMouseEvent* event) {
    // On a press, button() is the pressed button; on a move it is NoButton and buttons() holds the
    // held ones. Dragging with the left button therefore keeps moving M1.
    const Qt::MouseButtons buttons = event->buttons() | event->button();
    // The left button wins when both are held.
    const int which = buttons & Qt::LeftButton ? 0 : buttons & Qt::RightButton ? 1 : -1;
    // Clicks outside the plotting area, for example on the axis labels, place nothing.
    if (which < 0 || !chart_->axisRect()->rect().contains(event->pos())) return;
    PlaceMarker(which, chart_->xAxis->pixelToCoord(event->pos().x()));
}

}  // namespace pexaro::gui
