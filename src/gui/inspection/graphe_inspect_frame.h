#pragma once

#include <QFrame>
#include <memory>
#include <vector>

#include "core/inspection/markers.h"
#include "gui/inspection/inspect_plot.h"

class QComboBox;
class QLabel;
class QToolButton;
class QCustomPlot;

namespace pexaro::gui {

class TSpectrumForm;

// The MIME type of a data file dragged from the inspection's file list: its name.
extern const char* const kDataFileMime;

// One inspection graph: a chart of one or more recorded files on a common time
// axis, with its tool bar, the two markers and the mode (zoom or cursor).
class TGrapheInspectFrame : public QFrame {
    Q_OBJECT
public:
    explicit TGrapheInspectFrame(const QString& name, QWidget* parent = nullptr);

    // Adds a curve drawn in the graph's style; the graph owns it.
    TInspectPlot* AddCurve(std::unique_ptr<TInspectCurve> curve);
    // Removes the curve of that file; false when the graph has none.
    bool RemoveCurve(const QString& fileName);
    int CurveCount() const { return static_cast<int>(plots_.size()); }
    TInspectPlot* Plot(int index) const { return plots_[static_cast<size_t>(index)]; }
    TInspectPlot* FindPlot(const QString& fileName) const;
    // The curve the markers and the spectrum work on: the one chosen beside
    // "Calcul spectre de :".
    TInspectPlot* CurrentPlot() const;

    // Both axes to every finite value and every time of the curves.
    void ShowAll();
    // Only the values axis, after a gain or offset changed.
    void FitValues();
    // Redraws after a change of a curve (gain, offset, colour).
    void CurveChanged();

    bool CursorMode() const { return cursorMode_; }
    void SetCursorMode(bool cursor);
    // Places M1 (which = 0) or M2 (which = 1) at a time of the current curve.
    void PlaceMarker(int which, double time);
    void ClearMarkers();
    const TMarker& Marker(int which) const { return markers_[which]; }
    QString PanelText() const;

    const TCurveStyle& Style() const { return style_; }
    void SetStyle(const TCurveStyle& style);
    bool AxisVisible(Qt::Orientation axis) const;
    void SetAxisVisible(Qt::Orientation axis, bool visible);
    bool GridsVisible() const;
    void SetGridsVisible(bool visible);

    void OpenOptions();
    // "Calcul spectre de :": the spectrum of the chosen curve with the chosen
    // threshold, in a window of its own (returned); null when no curve is chosen or
    // the spectrum cannot be made (the reason then shown).
    TSpectrumForm* OpenSpectrum();
    void Print();
    void ExportPdf();

    QCustomPlot* Chart() const { return chart_; }
    QLabel* Panel() const { return panel_; }
    QComboBox* CurveChoice() const { return curveChoice_; }
    QComboBox* ThresholdChoice() const { return thresholdChoice_; }
    QToolButton* SpectrumButton() const { return spectrumButton_; }
    QToolButton* ZoomButton() const { return zoomButton_; }
    QToolButton* CursorButton() const { return cursorButton_; }

signals:
    // A data file dropped on this graph.
    void FileDropped(const QString& fileName, TGrapheInspectFrame* graph);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChartMouse(QMouseEvent* event);
    void UpdateMarkerItems(int which);
    void UpdatePanel();
    void RefillCurveChoice();

    QCustomPlot* chart_;
    QLabel* panel_;
    QComboBox* curveChoice_;
    QComboBox* thresholdChoice_;
    QToolButton* spectrumButton_;
    QToolButton* zoomButton_;
    QToolButton* cursorButton_;
    std::vector<TInspectPlot*> plots_;
    TCurveStyle style_;
    bool cursorMode_ = false;
    TMarker markers_[2];
    QCPItemStraightLine* lines_[2];
    QCPItemTracer* squares_[2];
    QCPItemText* labels_[2];
    // A pan with the right or middle button: where it started.
    bool panning_ = false;
    QPoint panStart_;
};

}  // namespace pexaro::gui
