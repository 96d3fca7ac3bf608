#pragma once

#include <vector>

#include "core/base/job.h"
#include "core/base/messages.h"
#include "core/execution/run_command.h"
#include "gui/common/page.h"

class QListWidget;
class QTextCursor;
class QTextEdit;
class QToolButton;

namespace pexaro::gui {

class TJobRunner;
class TRunHost;
class TRunSujetForm;

// "Génération, Compilation, Tests & Exécution": the trial types to work on, the
// message area of generation and compilation, which run beside the interface, and
// the hand-over of a test or a subject's sessions to the executor.
class TExecFrame : public TPage {
    Q_OBJECT
public:
    TExecFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);

    // Each time the page is shown: every trial type, none marked.
    void ActivatePage() override;
    void ClearPage() override;

    // Marks the trial type at this index (the command line's "TEST k").
    void CheckTrialType(int index);
    // The small button beside the list: inverts every mark.
    void InvertMarks();
    // "Génération": generates the programs of the marked trial types.
    void Generate();
    // "Compilation": compiles them.
    void Compile();
    // The sources of BinSources and their process files.
    void RefreshBinSources();
    void OpenSource(const QString& fileName);
    void DeleteFile(const QString& fileName);

    // "Test": the first marked trial type goes to the executor.
    void TestSpeedButtonClick();
    // "Execution": the sessions chosen in the run dialog go to the executor.
    void ExecSpeedButtonClick();
    // "Calib. && Monitor.".
    void CalibMonSpeedButtonClick();
    // The window that saves, closes and ends for a run; without one, runs do nothing.
    void SetRunHost(TRunHost* host) { host_ = host; }
    TRunSujetForm* RunSujetForm();

    QListWidget* TrialTypeList() const { return list_; }
    QListWidget* BinSources() const { return files_; }
    QTextEdit* Messages() const { return messages_; }
    TJobRunner* Runner() const { return runner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Messages are kept, then written together: inserted one by one, each made the
    // message area lay itself out again, which on two hundred trial types took
    // longer than the generation.
    void Write(const TMessage& message) { pending_.push_back(message); }
    void Flush();
    void WriteAt(QTextCursor& cursor, const TMessage& message);
    std::vector<int> Marked() const;
    // Runs generation or compilation beside the interface, then shows how it ended.
    void RunJob(const QString& title, TJobFunction job);
    // Saves, writes "Run.sh", closes the document and hands the script to the host;
    // stops, with the document as it was, at the first step that fails.
    void HandOver(TRunRequest request);

    QListWidget* list_;
    QListWidget* files_;
    QTextEdit* messages_;
    std::vector<TMessage> pending_;
    TJobRunner* runner_;
    TRunHost* host_ = nullptr;
    TRunSujetForm* runForm_ = nullptr;
};

}  // namespace pexaro::gui
