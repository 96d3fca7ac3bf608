#pragma once

#include <QWidget>

#include "core/analysis/spectrum.h"

class QLabel;
class QPushButton;

namespace pexaro::gui {

class TSpectrumChart;

// The spectrum of a curve in a window of its own: the amplitude ("module") over
// the phase, both against frequency from the most negative to the most positive;
// the window's title is the caption "TFD de ...". The phase chart can be hidden
// ("Cacher") and shown again ("Montrer").
class TSpectrumForm : public QWidget {
    Q_OBJECT
public:
    TSpectrumForm(const QString& title, const TSpectrum& spectrum, const QString& threshold,
                  QWidget* parent = nullptr);

    TSpectrumChart* ModuleChart() const { return module_; }
    TSpectrumChart* PhaseChart() const { return phase_; }
    QPushButton* HidePhaseButton() const { return hidePhase_; }
    void SetPhaseShown(bool shown);

private:
    TSpectrumChart* module_;
    TSpectrumChart* phase_;
    QPushButton* hidePhase_;
};

}  // namespace pexaro::gui
