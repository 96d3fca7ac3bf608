/*
 * Lists the document's trial types with check marks, runs ADbasic generation or compilation of the
 * marked ones as a job through TJobRunner, and shows the job's styled messages and the source and
 * binary files found afterwards. Messages arrive in batches on the runner's Messages signal, are
 * queued in pending_ and written at the end of the text by Flush. Test and Execution first get a
 * run decision from the core, then HandOver saves the document when needed, checks the executor,
 * writes a run script and asks the host to close the workstation and start the run. While a job
 * runs, every button and both lists on the page are disabled.
 */
#include "gui/execution/exec_frame.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <unistd.h>

#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/codegen/compilation.h"
#include "core/execution/run_sessions.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"
#include "gui/execution/run_host.h"
#include "gui/execution/run_sujet_form.h"
#include "gui/monitor/calib_monitor_form.h"

namespace pexaro::gui {

TExecFrame::TExecFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Génération, Compilation, Tests & Exécution"), 8, parent) {
    setObjectName(QStringLiteral("ExecFrame"));
    auto* row = new QHBoxLayout();

    // The left column holds the trial type list, its action buttons, the run buttons and the file
    // list; the row gives it one share of the width against three for the messages.
    auto* left = new QGroupBox(QStringLiteral(" Séquences types "), this);
    auto* leftLayout = new QVBoxLayout(left);
    list_ = new QListWidget(left);
    list_->setObjectName(QStringLiteral("ListeSTCB"));
    leftLayout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout();
    auto* invert = new QToolButton(left);
    invert->setObjectName(QStringLiteral("SpeedButton1"));
    invert->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-invert"), style()->standardIcon(QStyle::SP_BrowserReload)));
    invert->setToolTip(QStringLiteral("Inverser la sélection"));
    auto* generate = new QPushButton(QIcon::fromTheme(QStringLiteral("run-build")), QStringLiteral("Génération"), left);
    generate->setObjectName(QStringLiteral("GeneSpeedButton"));
    auto* compile = new QPushButton(QIcon::fromTheme(QStringLiteral("run-build-install")), QStringLiteral("Compilation"), left);
    compile->setObjectName(QStringLiteral("CompSpeedButton"));
    buttons->addWidget(invert);
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(compile);
    leftLayout->addLayout(buttons);

    // The runs leave the workstation for the executor.
    auto* runs = new QHBoxLayout();
    auto* test = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-start")), QStringLiteral("Test"), left);
    test->setObjectName(QStringLiteral("TestSpeedButton"));
    test->setToolTip(QStringLiteral("Tester la première séquence type cochée"));
    auto* exec = new QPushButton(QIcon::fromTheme(QStringLiteral("system-run")), QStringLiteral("Execution"), left);
    exec->setObjectName(QStringLiteral("ExecSpeedButton"));
    exec->setToolTip(QStringLiteral("Exécuter les sessions d'un sujet"));
    auto* calib = new QPushButton(QIcon::fromTheme(QStringLiteral("preferences-system")),
                                  QStringLiteral("Calib. && Monitor."), left);
    calib->setObjectName(QStringLiteral("CalibMonSpeedButton"));
    runs->addStretch();
    runs->addWidget(test);
    runs->addWidget(exec);
    runs->addWidget(calib);
    leftLayout->addLayout(runs);
    connect(test, &QPushButton::clicked, this, &TExecFrame::TestSpeedButtonClick);
    connect(exec, &QPushButton::clicked, this, &TExecFrame::ExecSpeedButtonClick);
    connect(calib, &QPushButton::clicked, this, &TExecFrame::CalibMonSpeedButtonClick);

    auto* filesBox = new QGroupBox(QStringLiteral(" Fichiers sources et binaires "), left);
    auto* filesLayout = new QVBoxLayout(filesBox);
    files_ = new QListWidget(filesBox);
    files_->setObjectName(QStringLiteral("BinsSourcesLV"));
    // Each file shows as a 32 px icon with its wrapped name in a fixed 110 by 64 cell; Static
    // movement keeps the user from dragging items around.
    files_->setViewMode(QListView::IconMode);
    files_->setIconSize(QSize(32, 32));
    files_->setGridSize(QSize(110, 64));
    files_->setResizeMode(QListView::Adjust);
    files_->setMovement(QListView::Static);
    files_->setWordWrap(true);
    // The filter lets eventFilter turn the Delete key on this list into DeleteFile.
    files_->installEventFilter(this);
    filesLayout->addWidget(files_);
    leftLayout->addWidget(filesBox, 1);
    row->addWidget(left, 1);
    connect(compile, &QPushButton::clicked, this, &TExecFrame::Compile);
    connect(files_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenSource(item->text()); });

    auto* right = new QGroupBox(QStringLiteral(" Messages de génération et compilations "), this);
    auto* rightLayout = new QVBoxLayout(right);
    messages_ = new QTextEdit(right);
    messages_->setObjectName(QStringLiteral("InfosRE"));
    messages_->setReadOnly(true);
    rightLayout->addWidget(messages_);
    row->addWidget(right, 3);
    Body()->addLayout(row, 1);

    connect(invert, &QToolButton::clicked, this, &TExecFrame::InvertMarks);
    connect(generate, &QPushButton::clicked, this, &TExecFrame::Generate);

    runner_ = new TJobRunner(this);
    // Each batch is written as soon as it arrives, so the text grows while the job runs; RunJob
    // flushes again for anything queued after the last batch.
    connect(runner_, &TJobRunner::Messages, this, [this](const std::vector<TMessage>& messages) {
        pending_.insert(pending_.end(), messages.begin(), messages.end());
        Flush();
    });
    // One job at a time, and the list it works on stays as it was chosen.
    connect(runner_, &TJobRunner::RunningChanged, this, [=](bool running) {
        // The pointers are captured by value because the locals they live in are gone once the
        // constructor returns.
        for (QWidget* w : std::initializer_list<QWidget*>{invert, generate, compile, test, exec, calib, list_, files_})
            w->setEnabled(!running);
    });
}

// The list is rebuilt from the document on each activation, so every mark is cleared; the file
// list is refreshed before the open check so that it is also emptied when no document is open.
void TExecFrame::ActivatePage() {
    list_->clear();
    RefreshBinSources();
    if (!Workspace().IsOpen()) return;
    for (TXMLSTType st : Workspace().Root().ST()) {
        auto* item = new QListWidgetItem(Q(st.NOM()), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TExecFrame::ClearPage() {
    list_->clear();
    files_->clear();
    messages_->clear();
}

void TExecFrame::CheckTrialType(int index) {
    // An index outside the list gives a null item and nothing is checked.
    if (QListWidgetItem* item = list_->item(index)) item->setCheckState(Qt::Checked);
}

void TExecFrame::InvertMarks() {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TExecFrame::Flush() {
    if (pending_.empty()) return;
    QTextCursor cursor(messages_->document());
    cursor.movePosition(QTextCursor::End);
    // One edit block covers the whole batch, so the document is laid out once rather than once per
    // message; the view then scrolls to the last line.
    cursor.beginEditBlock();
    for (const TMessage& m : pending_) WriteAt(cursor, m);
    cursor.endEditBlock();
    pending_.clear();
    messages_->verticalScrollBar()->setValue(messages_->verticalScrollBar()->maximum());
}

void TExecFrame::WriteAt(QTextCursor& cursor, const TMessage& m) {
    // A new block only when text exists keeps the first message from being preceded by an empty
    // line.
    if (!messages_->document()->isEmpty()) cursor.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(m.Style == TMessageStyle::Title ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.setBlockFormat(block);
    QTextCharFormat chars;
    switch (m.Style) {
        case TMessageStyle::Title:
            chars.setFontPointSize(12);
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        case TMessageStyle::TrialType:
            chars.setFontPointSize(10);
            chars.setFontWeight(QFont::Bold);
            chars.setFontUnderline(true);
            break;
        case TMessageStyle::Detail: chars.setFontPointSize(8); break;
        case TMessageStyle::Error:
            chars.setFontPointSize(10);
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        case TMessageStyle::Failure:
            chars.setFontPointSize(8);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        case TMessageStyle::FailureLine:
            chars.setFontPointSize(8);
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        case TMessageStyle::Success:
            chars.setFontPointSize(8);
            chars.setForeground(QColor(0, 0x80, 0));
            break;
        default: break;
    }
    cursor.insertText(Q(m.Text), chars);
}

// Positions in list order; they match positions in Root().ST() because ActivatePage filled the
// list in that order.
std::vector<int> TExecFrame::Marked() const {
    std::vector<int> marked;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) marked.push_back(i);
    return marked;
}

void TExecFrame::Generate() {
    // A second click while a job runs does nothing, in addition to the buttons being disabled.
    if (!Workspace().IsOpen() || runner_->Running()) return;
    const std::vector<int> marked = Marked();
    if (marked.empty()) {
        Dialogs().Inform(this, QStringLiteral("Aucune séquence type de sélectionné !"));
        return;
    }
    // Only generation clears the messages; compilation appends to them.
    messages_->clear();
    const TGenerationSettings settings = TGenerationSettings::From(Workspace().Settings());
    TXMLROOTType root = Workspace().Root();
    // Root, marks and settings are captured in the lambda at click time, so the job works on them
    // as they were chosen.
    RunJob(QStringLiteral("Génération du code ADbasic"), [root, marked, settings](const TJobContext& job) {
        GenerateTrialTypes(root, marked, settings, job.Messages, job.Control);
    });
}

void TExecFrame::Compile() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    const std::vector<int> marked = Marked();
    if (marked.empty()) {
        Dialogs().Inform(this, QStringLiteral("Aucune séquence type de sélectionnée !"));
        return;
    }
    // Compilation messages follow those of the generation.
    const TGenerationSettings settings = TGenerationSettings::From(Workspace().Settings());
    TXMLROOTType root = Workspace().Root();
    RunJob(QStringLiteral("Compilation du code ADbasic"), [root, marked, settings](const TJobContext& job) {
        CompileTrialTypes(root, marked, settings, job.Messages, job.Control);
    });
}

void TExecFrame::RunJob(const QString& title, TJobFunction job) {
    // Run hands back the job's result, so the cancel note, the flush, the error dialog and the
    // file refresh all come after the job has ended.
    const TJobResult result = runner_->Run(title, std::move(job));
    if (result.Outcome == TJobOutcome::Cancelled) {
        Write(TMessage{"Opération annulée : les séquences types déjà traitées le restent, les suivantes ne sont "
                       "pas traitées.",
                       TMessageStyle::Error});
    }
    Flush();
    // Messages are flushed before the error dialog, so they are already on screen while it is
    // open.
    if (result.Outcome == TJobOutcome::Failed) Dialogs().Error(this, Q(result.Error));
    RefreshBinSources();
}

void TExecFrame::RefreshBinSources() {
    files_->clear();
    if (!Workspace().IsOpen()) return;
    const QIcon source = QIcon::fromTheme(QStringLiteral("text-x-script"), style()->standardIcon(QStyle::SP_FileIcon));
    const QIcon process =
        QIcon::fromTheme(QStringLiteral("application-x-executable"), style()->standardIcon(QStyle::SP_ComputerIcon));
    // Each pair yields two items, the source then its compiled file, so the list alternates
    // between them.
    for (const auto& [bas, compiled] : BinSourcesFiles(TGenerationSettings::From(Workspace().Settings()))) {
        new QListWidgetItem(source, Q(bas), files_);
        new QListWidgetItem(process, Q(compiled), files_);
    }
}

void TExecFrame::OpenSource(const QString& fileName) {
    // Only names ending in upper-case ".BAS" are opened; a double click on a compiled file does
    // nothing.
    if (!fileName.endsWith(QLatin1String(".BAS"))) return;
    const TGenerationSettings g = TGenerationSettings::From(Workspace().Settings());
    // The name is appended to BinSources() with no separator added.
    const QString path = Q(g.BinSources()) + fileName;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Dialogs().Error(this, QStringLiteral("le fichier à exécuter n existe pas"));
}

void TExecFrame::DeleteFile(const QString& fileName) {
    // Empty names and "?" are ignored before the user is asked.
    if (fileName.isEmpty() || fileName == QLatin1String("?")) return;
    if (Dialogs().Ask(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce fichier ?"),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Guarded reports a failed deletion; the list is refreshed whether or not it succeeded.
    Guarded(this, [&] {
        DeleteBinSourcesFile(TGenerationSettings::From(Workspace().Settings()), S(fileName));
    });
    RefreshBinSources();
}

TRunSujetForm* TExecFrame::RunSujetForm() {
    // Created on first use and parented to the page, then reused, so the same dialog object serves
    // every Execution click.
    if (!runForm_) runForm_ = new TRunSujetForm(Workspace(), this);
    return runForm_;
}

void TExecFrame::TestSpeedButtonClick() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    std::vector<bool> marks;
    // One mark per list position, checked or not, so DecideTestRun can pick the first checked
    // trial type.
    for (int i = 0; i < list_->count(); ++i) marks.push_back(list_->item(i)->checkState() == Qt::Checked);
    const TRunDecision decision = DecideTestRun(marks);
    if (!decision.Valid) {
        Dialogs().Inform(this, Q(decision.Message));
        return;
    }
    HandOver(decision.Request);
}

void TExecFrame::ExecSpeedButtonClick() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    if (RunSujetForm()->exec() != QDialog::Accepted) return;
    TRunDecision decision;
    // A decision that throws is reported by Guarded and ends the click; an invalid decision with
    // an empty message ends it silently.
    if (!Guarded(this, [&] { decision = DecideSubjectRun(runForm_->Choice()); })) return;
    if (!decision.Valid) {
        if (!decision.Message.empty()) Dialogs().Inform(this, Q(decision.Message));
        return;
    }
    HandOver(decision.Request);
}

void TExecFrame::CalibMonSpeedButtonClick() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    // The host's refresh is paused for as long as the modal monitor is open.
    if (host_) host_->PauseRefresh(true);
    {
        // The inner scope destroys the monitor before refresh resumes.
        TCalibMonitorForm monitor(Workspace(), this);
        monitor.exec();
    }
    if (host_) host_->PauseRefresh(false);
}

void TExecFrame::HandOver(TRunRequest request) {
    // Without a host there is no one to start the run, so nothing happens.
    if (!host_) return;
    // The executor reads the document from its file: a new document must get a
    // name and a modified one its changes, or the run would work on something else.
    if (Workspace().Modified() || Workspace().IsTemplateDocument()) {
        if (!host_->SaveForRun()) return;
        // Still modified or still a template after SaveForRun means the save did not go through,
        // and the run is dropped without a further message.
        if (Workspace().Modified() || Workspace().IsTemplateDocument()) return;
    }
    const std::string document = AbsolutePath(Workspace().Document().FileName());
    const std::string experimentDir = ExtractFileDir(document);
    const std::string appDir = IncludeTrailingSlash(Workspace().Settings().RepRacine);
    // Found missing only once the workstation had ended, the executor would leave
    // the user with nothing at all on the screen.
    const std::string executor = appDir + kExecutorName;
    // X_OK checks that the file exists and may be executed.
    if (::access(executor.c_str(), X_OK) != 0) {
        Dialogs().Error(this, QStringLiteral("Le programme d'exécution \"%1\" est introuvable : vérifiez le répertoire "
                                             "de l'application dans Options > Configuration.")
                                  .arg(QPath(executor)));
        return;
    }
    request.DocumentPath = document;
    std::string script;
    // A failure to write the script is reported by Guarded and nothing is closed or started.
    if (!Guarded(this, [&] { script = WriteRunScript(experimentDir, appDir, request); })) return;
    // The host may refuse to close; the script has already been written by then but no run is
    // started.
    if (!host_->CloseForRun()) return;
    host_->StartRun(QPath(script), QPath(experimentDir), QPath(document));
}

bool TExecFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == files_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (QListWidgetItem* item = files_->currentItem()) DeleteFile(item->text());
        // The Delete key is consumed even when no item is current, so it never reaches the list.
        return true;
    }
    // Every other event follows the normal path through TPage.
    return TPage::eventFilter(watched, event);
}

}  // namespace pexaro::gui
