/*
 * Runs the calibration and monitoring window, with inputs and outputs in two MDI sub-windows tiled
 * side by side over a status bar. The first show queues Start, which prepares the virtual device,
 * boots it if needed, builds one panel per channel, and runs the session on a worker thread. The
 * worker reports through TBridge, which posts each report as a queued call to the window's thread;
 * there the panels are updated and a 100 ms timer redraws them. Output panels send the values the
 * user picks to session_->SetOutput. done and the destructor both call StopWorker, which cancels
 * the token, keeps events flowing until the worker finishes, and then joins it.
 */
#include "gui/monitor/calib_monitor_form.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/monitor/calibration.h"
#include "core/monitor/monitor_session.h"
#include "core/monitor/virtual_monitor.h"
#include "core/system/system_traits.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/monitor/calib_form.h"
#include "gui/monitor/channel_panels.h"

namespace pexaro::gui {

// Hands what the worker says over to the window's thread.
class TCalibMonitorForm::TBridge : public monitor::TMonitorObserver {
public:
    // Holds only the form pointer; each post captures that pointer and copies of its arguments.
    explicit TBridge(TCalibMonitorForm* form) : form_(form) {}

    // The loop stops at the shorter of the two lists, so a device reporting more or fewer outputs
    // than there are panels never indexes out of range.
    void Started(const std::vector<int>& outputs) override {
        // The vector is copied into the lambda because the call runs later on another thread,
        // after the caller's reference may be gone.
        Post([f = form_, outputs] {
            for (size_t i = 0; i < outputs.size() && i < f->outputs_.size(); ++i) f->outputs_[i]->SetInitial(outputs[i]);
            f->status_->showMessage(QStringLiteral("Processus de calibration démarré : échanges toutes les 10 ms."));
        });
    }
    // Inputs are matched to panels by position, and every output panel plots its held value at the
    // same time, so both sub-windows move together.
    void Step(double seconds, const std::vector<int32_t>& inputs) override {
        Post([f = form_, seconds, inputs] {
            for (size_t i = 0; i < inputs.size() && i < f->inputs_.size(); ++i) f->inputs_[i]->Read(seconds, inputs[i]);
            for (TOutputPanel* p : f->outputs_) p->Step(seconds);
        });
    }
    void Status(const std::string& text) override {
        // The text is converted to a QString on the worker thread, before posting.
        Post([f = form_, text = Q(text)] { f->status_->showMessage(text); });
    }
    void Failed(const std::string& message) override {
        Post([f = form_, message = Q(message)] { f->Fail(message); });
    }

private:
    template <typename F>
    void Post(F&& call) {
        // With a queued connection and form_ as context, the functor runs later, from the event
        // loop of the thread that owns the form.
        QMetaObject::invokeMethod(form_, std::forward<F>(call), Qt::QueuedConnection);
    }
    TCalibMonitorForm* form_;
};

namespace {

// The content column ends with a stretch, and BuildPanels inserts each panel before it, so panels
// stack at the top. Because CustomizeWindowHint is given with only the title hint, the sub-window
// has a title bar and no close or minimise buttons. The title also serves as the object name.
QMdiSubWindow* AddSubWindow(QMdiArea* area, const QString& title, QWidget*& content) {
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->addStretch();
    scroll->setWidget(content);
    QMdiSubWindow* w = area->addSubWindow(scroll, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    w->setWindowTitle(title);
    w->setObjectName(title);
    return w;
}

}  // namespace

TCalibMonitorForm::TCalibMonitorForm(TWorkspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("CalibMonitorForm"));
    setWindowTitle(QStringLiteral("Calibration et Monitoring"));
    resize(1100, 720);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("MDI"));
    column->addWidget(area_, 1);
    // The content widgets are not needed here; BuildPanels reaches each column through its
    // sub-window.
    QWidget* unused = nullptr;
    inputsWindow_ = AddSubWindow(area_, QStringLiteral("Entrées"), unused);
    outputsWindow_ = AddSubWindow(area_, QStringLiteral("Sorties"), unused);
    // Catches resizes of the area's viewport so that Tile reruns.
    area_->viewport()->installEventFilter(this);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    where_ = new QLabel(status_);
    status_->addPermanentWidget(where_);
    column->addWidget(status_);
    // The timer is started only in Start, after the worker is launched, and stopped at the end of
    // StopWorker.
    refresh_ = new QTimer(this);
    refresh_->setInterval(100);
    connect(refresh_, &QTimer::timeout, this, [this] {
        for (TInputPanel* p : inputs_) p->Refresh();
        for (TOutputPanel* p : outputs_) p->Refresh();
    });
    bridge_ = std::make_unique<TBridge>(this);
}

// StopWorker joins the thread before any member is destroyed; destroying a joinable std::thread
// would call std::terminate. Members are destroyed in reverse order, so session_ goes before the
// bridge, clock and device it refers to.
TCalibMonitorForm::~TCalibMonitorForm() { StopWorker(); }

// workerDone_ starts true, so this is false before Start, after a failed start and after
// StopWorker.
bool TCalibMonitorForm::Exchanging() const { return !workerDone_.load(); }

void TCalibMonitorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Tile();
    if (!started_) {
        started_ = true;
        // A zero-delay shot lets the window appear before the blocking boot, and started_ makes
        // sure the start happens only on the first show.
        QTimer::singleShot(0, this, &TCalibMonitorForm::Start);
    }
}

bool TCalibMonitorForm::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on after tiling.
    if (watched == area_->viewport() && event->type() == QEvent::Resize) Tile();
    return QDialog::eventFilter(watched, event);
}

void TCalibMonitorForm::Tile() {
    const QList<QMdiSubWindow*> windows{inputsWindow_, outputsWindow_};
    const QSize size = area_->viewport()->size();
    // For example, a 1100-pixel viewport gives two 550-pixel windows; a width of 1101 leaves the
    // last pixel uncovered.
    const int width = size.width() / static_cast<int>(windows.size());
    for (int i = 0; i < windows.size(); ++i) windows[i]->setGeometry(i * width, 0, width, size.height());
}

// Always runs on the window's thread, either from Start or from a queued Failed call.
void TCalibMonitorForm::Fail(const QString& message) {
    failed_ = true;
    status_->showMessage(message);
    Dialogs().Error(this, message);
}

void TCalibMonitorForm::Start() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TSettings& settings = workspace_.Settings();
    QString problem;
    try {
        const TSystemTraits& system = SystemTraits(settings.SystemType);
        const std::string experimentDir = IncludeTrailingSlash(settings.RepManips);
        device_ = monitor::MakeVirtualDevice(system, experimentDir);
        // The location label shows the rig file's name if it exists beside the protocol, and "par
        // défaut" otherwise; its tooltip shows the full path.
        const std::string rig = experimentDir + "BancVirtuel.ini";
        QString where = QStringLiteral("%1 virtuel, banc %2")
                            .arg(Q(system.Name), FileExists(rig) ? QStringLiteral("BancVirtuel.ini") : QStringLiteral("par défaut"));
        if (settings.EnReseau) where += QStringLiteral(", serveur %1:%2").arg(Q(settings.IPServeur), Q(settings.Port));
        where_->setText(where);
        where_->setToolTip(FileExists(rig) ? QPath(rig) : QStringLiteral("Aucun fichier BancVirtuel.ini à côté du protocole"));
        // "Test_Version" answers non-zero on a system not booted yet: that is no error.
        device_->SetLinkAddress(settings.LinkAddress);
        status_->showMessage(QStringLiteral("L'ADWinPro est prêt"));
        // The status first says the device is ready; a boot failure turns the device's last error
        // into problem, and Fail then replaces that status.
        if (device_->TestVersion() != 0 && !device_->Boot(system.BootFile))
            problem = Q(monitor::AdwinErrorMessage(*device_, device_->LastError()));

        if (problem.isEmpty()) {
            const monitor::TMonitorLayout layout = monitor::ReadMonitorLayout(workspace_.Root());
            monitor::TMonitorRequest request;
            request.Layout = layout;
            request.DigitalSetup = system.DigitalSetup;
            request.ProcessFile = CalibrationProcessPath(system, IncludeTrailingSlash(settings.RepRacine),
                                                         settings.NumProcess);
            request.Process = settings.NumProcess;
            request.Network = settings.EnReseau;
            request.Server = settings.IPServeur;
            request.Port = settings.Port;
            // The panels must exist before the loop below connects their ValueChosen signals.
            BuildPanels();
            clock_ = std::make_unique<monitor::TVirtualMonitorClock>(*device_, true);
            session_ = std::make_unique<monitor::TMonitorSession>(*device_, *clock_, request, *bridge_);
            // Each lambda captures its own index, so output panel i drives output i of the
            // session.
            for (size_t i = 0; i < outputs_.size(); ++i)
                connect(outputs_[i], &TOutputPanel::ValueChosen, this,
                        [this, i](int32_t value) { session_->SetOutput(i, value); });
            // The flag is cleared before the thread exists, so Exchanging is true at once and
            // StopWorker will wait for it.
            workerDone_ = false;
            // Run returns when stop_ is cancelled or the session ends on its own; the flag then
            // lets StopWorker and Exchanging see that it is over.
            worker_ = std::thread([this] {
                session_->Run(stop_);
                workerDone_ = true;
            });
            refresh_->start();
        }
    } catch (const EPexaro& e) {
        problem = Q(e.what());
    }
    QApplication::restoreOverrideCursor();
    // Fail comes after the cursor is restored, so the error box does not show under a wait cursor.
    if (!problem.isEmpty()) Fail(problem);
}

void TCalibMonitorForm::BuildPanels() {
    const monitor::TMonitorLayout layout = monitor::ReadMonitorLayout(workspace_.Root());
    TXMLROOTType root = workspace_.Root();
    auto column = [](QMdiSubWindow* w) {
        // Follows the scroll area, content widget and layout built by AddSubWindow, so it only
        // works on sub-windows made there.
        return static_cast<QVBoxLayout*>(static_cast<QScrollArea*>(w->widget())->widget()->layout());
    };
    QVBoxLayout* in = column(inputsWindow_);
    for (const monitor::TMonitorChannel& c : layout.Inputs) {
        // Only analog inputs have a calibration in the document, read from the EAN item at the
        // channel's position; other kinds get a default one.
        const monitor::TCalibration calibration = c.Kind == monitor::TChannelKind::AnalogIn
                                                      ? monitor::ReadCalibration(root.EAN().Items(c.Position))
                                                      : monitor::TCalibration();
        auto* panel = new TInputPanel(c, layout.InputRange, calibration, inputsWindow_->widget());
        connect(panel, &TInputPanel::CalibrateRequested, this, &TCalibMonitorForm::Calibrate);
        // count() - 1 keeps the trailing stretch last.
        in->insertWidget(in->count() - 1, panel);
        inputs_.push_back(panel);
    }
    QVBoxLayout* out = column(outputsWindow_);
    for (const monitor::TMonitorChannel& c : layout.Outputs) {
        auto* panel = new TOutputPanel(c, layout.OutputRange, outputsWindow_->widget());
        out->insertWidget(out->count() - 1, panel);
        outputs_.push_back(panel);
    }
    // The labels of one sub-window share the width of the widest.
    const auto alignLabels = [](const auto& panels) {
        // For example, label widths of 60, 85 and 72 pixels all become 85.
        int widest = 0;
        for (TChannelPanel* p : panels) widest = std::max(widest, p->Label()->sizeHint().width());
        for (TChannelPanel* p : panels) p->Label()->setFixedWidth(widest);
    };
    alignLabels(inputs_);
    alignLabels(outputs_);
}

// exec is modal, but its nested event loop still runs the bridge's queued posts, so the panels
// keep moving while the dialog is open. The calibration is read back after OK or Cancel alike;
// after Cancel nothing was written, so the panel gets back the calibration it already had.
void TCalibMonitorForm::Calibrate(TInputPanel* panel) {
    TXMLEANType channel = workspace_.Root().EAN().Items(panel->Channel().Position);
    TCalibForm form(channel, panel, this);
    form.exec();
    panel->SetCalibration(monitor::ReadCalibration(channel));
}

void TCalibMonitorForm::StopWorker() {
    // No thread means it was never started or was already joined, so calling this from both done
    // and the destructor is harmless.
    if (!worker_.joinable()) return;
    stop_.Cancel();
    // The worker stops the process and lets the server go; its last messages are
    // still shown meanwhile. A silent server holds it at most for its timeouts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Events other than user input are processed so the worker's last queued reports are still
    // shown; the short sleep keeps the loop from spinning.
    while (!workerDone_.load()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(5);
    }
    // The worker has already set the flag, so the join only waits for the thread to exit.
    worker_.join();
    QApplication::restoreOverrideCursor();
    refresh_->stop();
}

// Stops the exchanges for every way of closing the dialog before it is hidden.
void TCalibMonitorForm::done(int result) {
    StopWorker();
    QDialog::done(result);
}

}  // namespace pexaro::gui
