#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QDialog>

#include "core/base/job.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;

namespace pexaro {
class TWorkspace;
namespace adwin {
class TVirtualAdwin;
}
namespace monitor {
class TMonitorSession;
class TVirtualMonitorClock;
}  // namespace monitor
}  // namespace pexaro

namespace pexaro::gui {

class TInputPanel;
class TOutputPanel;

// "Calibration et Monitoring": every input of the document live and every output
// driven by hand, through the calibration process on the ADwin (here the virtual
// one, on the rig beside the document). The exchanges run in a worker thread;
// the panels hear of them through the window's event loop, so a slow or silent
// device or server never freezes the window.
class TCalibMonitorForm : public QDialog {
    Q_OBJECT
public:
    TCalibMonitorForm(TWorkspace& workspace, QWidget* parent = nullptr);
    ~TCalibMonitorForm() override;

    // Boots the device, builds the panels and starts the exchanges; done once, when
    // the window is first shown.
    void Start();
    // An error of the device or the server has been reported.
    bool Failed() const { return failed_; }
    // The worker is exchanging (it ends on a failure, a stopped process or Close).
    bool Exchanging() const;

    QMdiArea* Area() const { return area_; }
    QMdiSubWindow* InputsWindow() const { return inputsWindow_; }
    QMdiSubWindow* OutputsWindow() const { return outputsWindow_; }
    QStatusBar* StatusBar() const { return status_; }
    const std::vector<TInputPanel*>& Inputs() const { return inputs_; }
    const std::vector<TOutputPanel*>& Outputs() const { return outputs_; }

    // "Calibrer ..." of an analog input panel: the calibration dialog, then the
    // panel rescaled with what the channel holds.
    void Calibrate(TInputPanel* panel);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TBridge;

    void Fail(const QString& message);
    void BuildPanels();
    // Side by side, each the area's width divided by their number, the full height.
    void Tile();
    void StopWorker();

    TWorkspace& workspace_;
    QMdiArea* area_;
    QMdiSubWindow* inputsWindow_;
    QMdiSubWindow* outputsWindow_;
    QStatusBar* status_;
    QLabel* where_;
    QTimer* refresh_;
    std::vector<TInputPanel*> inputs_;
    std::vector<TOutputPanel*> outputs_;
    bool started_ = false;
    bool failed_ = false;

    std::unique_ptr<adwin::TVirtualAdwin> device_;
    std::unique_ptr<monitor::TVirtualMonitorClock> clock_;
    std::unique_ptr<TBridge> bridge_;
    std::unique_ptr<monitor::TMonitorSession> session_;
    TCancelToken stop_;
    std::atomic<bool> workerDone_{true};
    std::thread worker_;
};

}  // namespace pexaro::gui
