#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/model/channel_info.h"
#include "core/simulation/generator.h"
#include "core/simulation/simulation_run.h"
#include "gui/analysis/graph_options.h"
#include "gui/common/page.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace pexaro::gui {

class TGeneratorForm;
class TGrapheSimulFrame;
class TGrapheTabSimulForm;
class TJobRunner;

// "Simulation": a trial type's simulation library built, loaded and stepped beside
// the interface, with the values of its inputs and parameters set (by hand or by
// a signal generator) while it runs, and its chosen channels plotted live.
//
// The run steps in a process of its own as fast as it can; what it publishes comes
// back on the run's reader thread, which only appends it to a list and asks the
// interface thread, once per drain, to take it. The charts are redrawn by a timer,
// about thirty times a second, whatever the rate of the run.
class TSimulFrame : public TPage {
    Q_OBJECT
public:
    TSimulFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);
    ~TSimulFrame() override;

    void LoadPage() override;
    void ClearPage() override;
    void ActivatePage() override;

    // The document changed: the run stops, the lists follow the channel table.
    void RefreshView();
    // "Reinitialiser": generate, build (beside the interface) and load.
    void Reinitialise();
    // "Lancer la Simulation": start, resume or pause.
    void RunOrPause();
    // "Arreter la Simulation".
    void StopRun();
    // "Generateur ...": the selected input's generator window.
    void OpenGenerator();
    // "Utiliser le générateur".
    void UseGenerator(bool use);
    // "Montrer code source Séquence type".
    void ToggleSource();
    // A channel of the list ticked or unticked (as a click on its box).
    void SetTicked(const QString& channel, bool ticked);
    // A value typed in the editor's row of that channel, then Enter.
    void EnterValue(const QString& channel, const QString& text);

    // Ends a run at this step, as if the library had asked for it (0: never); tests
    // and the benchmark use it.
    void SetStepLimit(long long steps) { stepLimit_ = steps; }
    // Waits, turning the event loop, for the run to end; false after `ms`.
    bool WaitForEnd(int ms);
    bool Running() const;

    QComboBox* TrialTypes() const { return trialTypes_; }
    QListWidget* Channels() const { return channels_; }
    QTableWidget* Values() const { return values_; }
    QTextEdit* Messages() const { return messages_; }
    QLabel* StateText() const { return state_; }
    QLabel* TimeText() const { return time_; }
    QAction* Action(const QString& objectName) const;
    QLineEdit* WindowBox() const { return window_; }
    QLineEdit* UpdateBox() const { return update_; }
    QCheckBox* RealTimeBox() const { return realTime_; }
    TGraphOptionsPanel* GraphOptions() const { return options_; }
    QPlainTextEdit* Source() const { return source_; }
    QLabel* SourceLine() const { return sourceLine_; }
    TGrapheSimulFrame* Graph(const QString& channel) const;
    TGrapheTabSimulForm* TableGraph(const QString& channel) const;
    TGenerator* Generator(const QString& channel) const;
    TGeneratorForm* GeneratorForm() const { return generatorForm_; }
    TJobRunner* Runner() const { return runner_; }
    // The run's own state and time, as the status bar shows them.
    long long RunIndex() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row of the channel table, as the page keeps it across refreshes.
    struct TEntry {
        QString Name;
        int Row = -1;      // in the channel table
        int Channel = -1;  // in the run's list; -1 for a whole array
        std::unique_ptr<TGenerator> Generator;
        TGrapheSimulFrame* Graph = nullptr;
        TGrapheTabSimulForm* Table = nullptr;  // a whole internal array
    };

    void BuildActions();
    QWidget* BuildChannelPage();
    QWidget* BuildOptionsPage();
    TEntry* Entry(const QString& channel);
    const TEntry* Entry(const QString& channel) const;
    TEntry* SelectedEntry();
    bool IsInput(const TEntry& e) const;
    bool IsReal(const TEntry& e) const;
    void FollowSelection();
    void AddGraph(TEntry& e);
    void RemoveGraph(TEntry& e);
    void LayoutGraphs();
    void UpdateWanted();
    void ApplyGraphOptions();
    // A new run of the library with the page's values and generators; true when loaded.
    bool LoadRun();
    std::vector<TSimulationChannel> RunChannels() const;
    void FreeRun();
    // Interface thread: takes what the reader left.
    void TakeSamples();
    // All of them at once: before the curves are completed at a pause or the end.
    void TakeAllSamples();
    void Tick();
    void ShowState();
    void RunEnded(const TSimulationEnd& end);
    bool AskError(const std::string& message);
    void WriteOutputsBack();
    void SetSizes();
    void SetInputOfRun(const TEntry& e);
    double EnteredValue(const TEntry& e) const;
    QString ExperimentDir() const;
    QString CurveDirectory() const;
    void FillValues();
    void Message(const QString& text, bool error);

    QComboBox* trialTypes_;
    QListWidget* channels_;
    QTableWidget* values_;
    QTextEdit* messages_;
    QTabWidget* leftTabs_;
    QWidget* leftPane_;
    QScrollArea* scroll_;
    QWidget* graphArea_;
    QVBoxLayout* graphLayout_;
    QWidget* sourcePane_;
    QPlainTextEdit* source_;
    QLabel* sourceLine_;
    QLabel* state_;
    QLabel* time_;
    QLineEdit* window_;
    QLineEdit* update_;
    QCheckBox* realTime_;
    TGraphOptionsPanel* options_;
    QAction *reinit_, *run_, *stop_, *generator_, *useGenerator_, *showSource_, *showOptions_;
    TJobRunner* runner_;
    TGeneratorForm* generatorForm_ = nullptr;
    QTimer* ticker_;

    std::vector<std::unique_ptr<TEntry>> entries_;
    TInfoCanaux info_;
    double feg_ = 1000;
    int loadedTrialType_ = -1;
    int colours_ = 0;
    long long stepLimit_ = 0;

    std::unique_ptr<TSimulationRun> simulation_;
    bool started_ = false;     // Start was called on this run
    bool paused_ = false;
    bool dirty_ = false;  // an array window changed since the last redraw
    bool drainAll_ = false;

    // Filled by the reader thread, emptied by TakeSamples.
    std::mutex samplesLock_;
    std::vector<TSimulationBlock> samples_;
    bool takePosted_ = false;
    // Per channel of the run, whether a graph shows it: the others' samples are
    // left on the reader's side.
    std::vector<char> wanted_;
    // The reader thread waiting for the answer to a library's error.
    std::mutex answerLock_;
    std::condition_variable answerCv_;
    int answer_ = 0;  // 0 none yet, 1 abort, 2 retry
    std::atomic<bool> stopping_{false};
};

}  // namespace pexaro::gui
