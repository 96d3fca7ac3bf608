/*
 * Shows a spectrum in a window of its own, with the module plotted above the phase against
 * frequency, in two TSpectrumChart panels inside a vertical splitter. The constructor copies the
 * TSpectrum's three parallel arrays into QVectors and hands them to the charts. It then links the
 * two frequency axes both ways, so that a zoom or pan in either chart moves the other. A button on
 * the phase chart's bar calls SetPhaseShown, which hides the plot but keeps the phase chart's
 * title bar.
 */
#include "gui/analysis/spectrum_form.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/analysis/spectrum_chart.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

TSpectrumForm::TSpectrumForm(const QString& title, const TSpectrum& spectrum, const QString& threshold,
                             QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("SpectrumForm"));
    // The window deletes itself when closed, so no pointer to it should be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Q(SpectrumCaption(S(title), spectrum.Points, spectrum.Df, UserNumberFormat())));
    resize(900, 640);

    module_ = new TSpectrumChart(QStringLiteral("ModuleChart"), QStringLiteral("Module"),
                                 QStringLiteral("Module |X(f)| / n"), this);
    phase_ = new TSpectrumChart(QStringLiteral("PhaseChart"),
                                QStringLiteral("Phase (composantes de module ≥ %1 ; 0 ailleurs)").arg(threshold),
                                QStringLiteral("Phase (rad)"), this);
    phase_->Graph()->setPen(QPen(QColor(200, 30, 30), 1));
    hidePhase_ = new QPushButton(QStringLiteral("Cacher"), this);
    hidePhase_->setObjectName(QStringLiteral("HidePhaseButton"));
    hidePhase_->setToolTip(QStringLiteral("Cacher ou montrer le graphe des phases"));
    // Beside the phase's own title, which stays when its chart is hidden: it says
    // what the button hides.
    phase_->AddToBar(hidePhase_);

    // Module and Phase are read at the same indices as Frequency, so they must be at least as
    // long; an empty spectrum gives charts with no points.
    const int n = static_cast<int>(spectrum.Frequency.size());
    QVector<double> f(n), module(n), phase(n);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        f[i] = spectrum.Frequency[k];
        module[i] = spectrum.Module[k];
        phase[i] = spectrum.Phase[k];
    }
    module_->SetData(f, module);
    phase_->SetData(f, phase);
    // The phase chart follows the frequencies the module chart shows, so that a
    // peak and its phase stay one above the other.
    connect(module_->Chart()->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) {
                // Each connection sets the other axis, which emits rangeChanged back to this one;
                // this equality test ends that echo after one round instead of looping.
                if (phase_->Chart()->xAxis->range() == range) return;
                phase_->Chart()->xAxis->setRange(range);
                // A queued replot lets several range changes in one event cycle be drawn once.
                phase_->Chart()->replot(QCustomPlot::rpQueuedReplot);
            });
    connect(phase_->Chart()->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& range) {
                if (module_->Chart()->xAxis->range() == range) return;
                module_->Chart()->xAxis->setRange(range);
                module_->Chart()->replot(QCustomPlot::rpQueuedReplot);
            });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(module_);
    splitter->addWidget(phase_);
    // Starting heights in pixels, 380 for the module and 260 for the phase; the splitter scales
    // them to its real height.
    splitter->setSizes({380, 260});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter, 1);
    // The chart's hidden state is read as the current state, so a click on a hidden phase shows it
    // and a click on a shown phase hides it.
    connect(hidePhase_, &QPushButton::clicked, this, [this] { SetPhaseShown(phase_->Chart()->isHidden()); });
}

void TSpectrumForm::SetPhaseShown(bool shown) {
    // The chart is hidden first so that the layout leaves it out of the size hint read below,
    // which then covers only the title bar.
    phase_->Chart()->setVisible(shown);
    // Hidden, the phase keeps its title bar only and the module takes the room.
    phase_->setMaximumHeight(shown ? QWIDGETSIZE_MAX : phase_->sizeHint().height());
    hidePhase_->setText(shown ? QStringLiteral("Cacher") : QStringLiteral("Montrer"));
}

}  // namespace pexaro::gui
