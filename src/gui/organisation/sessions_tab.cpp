/*
 * Builds the tab for editing sessions and trials: a session grid on the left, the trials of the
 * selected session on the right, context menus rebuilt at each right-click, and buttons that open
 * the distribution and statistics dialogs or raise signals for the page. session_ holds the
 * selected session row, or -1 for none. SessionChanged sets it from the grid's current row, and
 * every session and trial action indexes the document with it. Every edit goes through Change: the
 * core operation runs on the root inside Guarded, both models are reloaded from the document, and
 * PlanChanged is emitted on success. The clipboard member keeps copied sessions or trials between
 * actions until Clear empties it.
 */
#include "gui/organisation/sessions_tab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/base/convert.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/organisation/distribution_dialog.h"
#include "gui/organisation/grid_view.h"
#include "gui/organisation/name_dialogs.h"
#include "gui/organisation/text_table_model.h"

namespace pexaro::gui {

namespace {

// The session and trial grids take several rows at once and have their menus.
QTableView* NewMultiGrid(QWidget* parent, QAbstractItemModel* model, const char* name) {
    QTableView* view = NewGrid(parent, model, name);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With a custom context menu policy the view emits customContextMenuRequested, which the
    // constructor connects to ShowSessionMenu or ShowTrialMenu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

QPushButton* NewButton(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

std::vector<QStringList> SessionTexts(TXMLSESSIONSTypeList sessions) {
    std::vector<QStringList> rows;
    // Each session gives one row: its name, and its trial count as decimal text.
    for (const TSessionRow& s : SessionRows(sessions)) rows.push_back({Q(s.Name), QString::number(s.Trials)});
    return rows;
}

std::vector<QStringList> TrialTexts(TXMLSESSIONType session) {
    std::vector<QStringList> rows;
    // The three texts follow the column order of the trials_ headers: trial type, start mode and
    // state.
    for (const TTrialRow& t : TrialRows(session)) rows.push_back({Q(t.TrialType), Q(t.StartMode), Q(t.State)});
    return rows;
}

}  // namespace

TSessionsTab::TSessionsTab(TWorkspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("SessionsTab"));
    sessions_ = new TTextTableModel({QStringLiteral("Nom"), QStringLiteral("Nombre d'essais")}, this);
    trials_ = new TTextTableModel(
        {QStringLiteral("Nom de la séquence type"), QStringLiteral("Mode de démarrage"), QStringLiteral("Etat")}, this);
    dialog_ = new TSessionDialog(this);
    // The lambda reads session_ each time the dialog calls it, so the dialog always sees the
    // session selected at that moment.
    distribution_ = new TDistributionDialog(workspace, [this] { return session_; }, this);
    statistics_ = new TStatisticsDialog(workspace, this);
    sessionMenu_ = new QMenu(this);
    trialMenu_ = new QMenu(this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    sessionsView_ = NewMultiGrid(left, sessions_, "SessionsGrid");
    leftLayout->addWidget(sessionsView_, 1);
    auto* sessionButtons = new QHBoxLayout();
    QPushButton* add = NewButton(left, QStringLiteral("Ajouter ..."), "AjouterSessionButton");
    QPushButton* remove = NewButton(left, QStringLiteral("Supprimer"), "SupprimerSessionButton");
    sessionButtons->addWidget(add);
    sessionButtons->addWidget(remove);
    sessionButtons->addStretch(1);
    leftLayout->addLayout(sessionButtons);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    trialsView_ = NewMultiGrid(right, trials_, "EssaisGrid");
    // Only the first two trial columns get widths, because NewGrid stretches the last one.
    trialsView_->setColumnWidth(0, 260);
    trialsView_->setColumnWidth(1, 160);
    rightLayout->addWidget(trialsView_, 1);
    auto* trialButtons = new QHBoxLayout();
    QPushButton* distribute = NewButton(right, QStringLiteral("Répartir Séquences type ..."), "RepartirButton");
    QPushButton* stats = NewButton(right, QStringLiteral("Stats ..."), "StatsButton");
    trialButtons->addWidget(distribute);
    trialButtons->addWidget(stats);
    trialButtons->addStretch(1);
    rightLayout->addLayout(trialButtons);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    // Spare width goes twice as much to the trials as to the sessions.
    splitter->setStretchFactor(1, 2);

    auto* planButtons = new QHBoxLayout();
    QPushButton* import = NewButton(this, QStringLiteral("Importer ..."), "ImporterButton");
    QPushButton* exportButton = NewButton(this, QStringLiteral("Exporter ..."), "ExporterButton");
    QPushButton* apply = NewButton(this, QStringLiteral("Appliquer aux Sujets..."), "AppliquerSujetsButton");
    QPushButton* fromSubject = NewButton(this, QStringLiteral("Importer du Sujet..."), "ImporterSujetButton");
    for (QPushButton* b : {import, exportButton, apply, fromSubject}) planButtons->addWidget(b);
    planButtons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(planButtons);

    connect(add, &QPushButton::clicked, this, &TSessionsTab::AddSession);
    connect(remove, &QPushButton::clicked, this, &TSessionsTab::DeleteSession);
    connect(distribute, &QPushButton::clicked, this, &TSessionsTab::OpenDistribution);
    connect(stats, &QPushButton::clicked, this, &TSessionsTab::OpenStatistics);
    // The four plan buttons only forward their clicks as signals; TOrgaFrame connects them to its
    // file and subject actions.
    connect(import, &QPushButton::clicked, this, &TSessionsTab::ImportRequested);
    connect(exportButton, &QPushButton::clicked, this, &TSessionsTab::ExportRequested);
    connect(apply, &QPushButton::clicked, this, &TSessionsTab::ApplyToSubjectsRequested);
    connect(fromSubject, &QPushButton::clicked, this, &TSessionsTab::ImportFromSubjectRequested);
    // Ctrl+A selects every trial and makes the first one current, so that the
    // trial menu acts on all of them.
    auto* selectAll = new QShortcut(QKeySequence::SelectAll, trialsView_, nullptr, nullptr, Qt::WidgetShortcut);
    // The shortcut is a widget shortcut on the trial grid, so it acts only while that grid has
    // focus. It does nothing when there are no trials.
    connect(selectAll, &QShortcut::activated, this, [this] {
        if (trials_->rowCount() > 0) SelectTrials(0, trials_->rowCount() - 1);
    });
    // A double-click first makes the row current, so currentRowChanged has already set session_
    // when ModifySession reads it.
    connect(sessionsView_, &QTableView::doubleClicked, this, [this] { ModifySession(); });
    connect(sessionsView_, &QWidget::customContextMenuRequested, this, &TSessionsTab::ShowSessionMenu);
    connect(trialsView_, &QWidget::customContextMenuRequested, this, &TSessionsTab::ShowTrialMenu);
    connect(sessionsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { SessionChanged(current.isValid() ? current.row() : -1); });
    // After a distribution write, the grids and the statistics table are rebuilt, and the page is
    // told the plan changed.
    connect(distribution_, &TDistributionDialog::Applied, this, [this] {
        Reload();
        statistics_->Rebuild();
        emit PlanChanged();
    });
}

void TSessionsTab::Reload() {
    if (!workspace_.IsOpen()) {
        Clear();
        return;
    }
    TXMLSESSIONSTypeList plan = workspace_.Root().SESSION();
    // A selected session that is gone is no longer selected; the grid would
    // otherwise move the selection to its neighbour.
    if (session_ >= plan.Count()) {
        session_ = -1;
        sessionsView_->selectionModel()->clear();
    }
    sessions_->SetRows(SessionTexts(plan));
    // With no session selected, the trial grid is empty.
    trials_->SetRows(session_ >= 0 ? TrialTexts(plan[session_]) : std::vector<QStringList>());
}

void TSessionsTab::Clear() {
    session_ = -1;
    // The clipboard is emptied and both dialogs hidden, so none of them keeps working on a
    // document that is gone.
    clipboard_.Clear();
    trials_->SetRows({});
    sessions_->SetRows({});
    distribution_->hide();
    statistics_->hide();
}

void TSessionsTab::SessionChanged(int row) {
    // Selecting the same row again returns early, which keeps the trial selection as it was.
    if (row == session_) return;
    session_ = row;
    // The trial selection and rows are emptied before Reload, so rows selected in the old session
    // are not carried over to the new one.
    trialsView_->selectionModel()->clear();
    trials_->SetRows({});
    Reload();
}

void TSessionsTab::SelectSession(int index) {
    // Any index outside the grid, including -1, clears the session selection.
    if (index < 0 || index >= sessions_->rowCount()) {
        sessionsView_->selectionModel()->clear();
        SessionChanged(-1);
        return;
    }
    sessionsView_->selectionModel()->setCurrentIndex(sessions_->index(index, 0), QItemSelectionModel::ClearAndSelect |
                                                                                      QItemSelectionModel::Rows);
    // setCurrentIndex may already have set session_ through currentRowChanged, and then this call
    // returns at once. It still sets session_ when the row was already current and no signal
    // fired.
    SessionChanged(index);
}

int TSessionsTab::CurrentTrial() const {
    const QModelIndex current = trialsView_->currentIndex();
    // The result is -1 when there is no current trial or no session is selected.
    return current.isValid() && session_ >= 0 ? current.row() : -1;
}

std::vector<int> TSessionsTab::SelectedTrials() const {
    std::vector<int> rows;
    for (const QModelIndex& i : trialsView_->selectionModel()->selectedRows()) rows.push_back(i.row());
    // selectedRows lists rows in the order they were selected; sorting lets callers take front()
    // and back() as the first and last rows. For example, a selection made as 5, 2, 3 becomes [2,
    // 3, 5], and CopyTrials passes 2 and 5 as bounds.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TSessionsTab::SelectTrials(int first, int last) {
    QItemSelectionModel* selection = trialsView_->selectionModel();
    // An empty or out-of-range span clears the trial selection instead.
    if (first < 0 || last < first || last >= trials_->rowCount()) {
        selection->clear();
        return;
    }
    // Setting the current index with NoUpdate leaves the selection untouched. The select call then
    // selects whole rows, every column from first to last, and drops any earlier selection.
    selection->setCurrentIndex(trials_->index(first, 0), QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(trials_->index(first, 0), trials_->index(last, trials_->columnCount() - 1)),
                      QItemSelectionModel::ClearAndSelect);
}

template <class F>
void TSessionsTab::Change(F&& change) {
    // With no document open, nothing runs, nothing is reloaded and nothing is emitted.
    if (!workspace_.IsOpen()) return;
    const bool done = Guarded(this, [&] { change(workspace_.Root()); });
    // Reload runs whatever Guarded returns, so the grids show the document as it is after the
    // attempt.
    Reload();
    if (done) emit PlanChanged();
}

template <class F>
void TSessionsTab::ChangeTrials(F&& change) {
    // Every trial change indexes root.SESSION()[session_], so it needs a selected session.
    if (session_ < 0) return;
    // The rows stay where they were: the models update in place, so the selection
    // and the scroll position are kept as they are.
    Change(std::forward<F>(change));
}

void TSessionsTab::AddSession() {
    if (!workspace_.IsOpen()) return;
    // The dialog proposes a name from ProposedSessionName and a count of 1 trial.
    dialog_->Prepare(Q(ProposedSessionName(workspace_.Root().SESSION())), QStringLiteral("1"));
    if (dialog_->exec() == QDialog::Accepted) CreateSession(dialog_->Name(), dialog_->Trials());
}

void TSessionsTab::ModifySession() {
    if (!workspace_.IsOpen() || session_ < 0) return;
    const TXMLSESSIONType session = workspace_.Root().SESSION()[session_];
    // The dialog is filled with the session's current name and its actual number of trials.
    dialog_->Prepare(Q(session.NOM()), QString::number(session.ESSAI().Count()));
    if (dialog_->exec() == QDialog::Accepted) ChangeSession(dialog_->Name(), dialog_->Trials());
}

bool TSessionsTab::CreateSession(const QString& name, const QString& trials) {
    bool created = false;
    // The count is checked before the session exists: a typing slip adds nothing.
    Change([&](TXMLROOTType root) {
        pexaro::AddSession(root.SESSION(), S(name), ParseTrialCount(S(trials)));
        created = true;
    });
    // After the Reload inside Change, the new session is selected by taking the last row of the
    // grid.
    if (created) SelectSession(sessions_->rowCount() - 1);
    return created;
}

bool TSessionsTab::ChangeSession(const QString& name, const QString& trials) {
    // With no session selected, it returns false and the document is left as it is.
    if (session_ < 0) return false;
    bool changed = false;
    Change([&](TXMLROOTType root) {
        pexaro::ModifySession(root.SESSION()[session_], S(name), ParseTrialCount(S(trials)));
        changed = true;
    });
    return changed;
}

void TSessionsTab::DeleteSession() {
    if (session_ < 0) return;
    // The index is copied so that the lambda does not depend on session_. The selection is cleared
    // afterwards whether or not the deletion succeeded.
    const int index = session_;
    Change([index](TXMLROOTType root) { pexaro::DeleteSession(root.SESSION(), index); });
    SelectSession(-1);
}

void TSessionsTab::MoveSession(int delta) {
    if (session_ < 0) return;
    const int from = session_;
    const int to = from + delta;
    // The target must lie inside the grid: moving session 0 by -1 gives -1 and does nothing. On
    // success, the selection follows the session to its new row.
    if (to < 0 || to >= sessions_->rowCount()) return;
    Change([from, to](TXMLROOTType root) { pexaro::MoveSession(root.SESSION(), from, to); });
    SelectSession(to);
}

void TSessionsTab::CopySession() {
    if (session_ >= 0) clipboard_.CopySession(session_);
}

void TSessionsTab::PasteSession() {
    if (session_ < 0 || !clipboard_.HasSession()) return;
    std::vector<int> targets;
    for (const QModelIndex& i : sessionsView_->selectionModel()->selectedRows()) targets.push_back(i.row());
    std::sort(targets.begin(), targets.end());
    // The targets are every selected session row, in ascending order; with none selected, the
    // current session is the only target.
    if (targets.empty()) targets.push_back(session_);
    Change([&](TXMLROOTType root) { clipboard_.PasteSession(root.SESSION(), targets); });
}

void TSessionsTab::MarkSession(bool done) {
    if (session_ < 0) return;
    Change([&](TXMLROOTType root) { pexaro::MarkSession(root.SESSION()[session_], done); });
}

void TSessionsTab::ApplyTrialType(const QString& caption) {
    // The selection is read before the change, since the change reloads the models.
    const std::vector<int> rows = SelectedTrials();
    ChangeTrials([&](TXMLROOTType root) {
        pexaro::ApplyTrialType(root, root.SESSION()[session_], rows, WithoutAccelerator(S(caption)));
    });
}

void TSessionsTab::ApplyStartMode(const QString& caption) {
    const std::vector<int> rows = SelectedTrials();
    ChangeTrials([&](TXMLROOTType root) {
        pexaro::ApplyStartMode(root.SESSION()[session_], rows, WithoutAccelerator(S(caption)));
    });
}

void TSessionsTab::CopyTrials() {
    const std::vector<int> rows = SelectedTrials();
    // The first and last rows of the sorted selection are passed as the bounds of the copy.
    if (session_ < 0 || rows.empty()) return;
    clipboard_.CopyTrials(session_, rows.front(), rows.back());
}

void TSessionsTab::PasteTrials() {
    const int current = CurrentTrial();
    // Trials are pasted at the current trial, so a current trial is required.
    if (current < 0 || !clipboard_.HasTrials()) return;
    ChangeTrials([&](TXMLROOTType root) { clipboard_.PasteTrials(root.SESSION(), session_, current); });
}

void TSessionsTab::MarkTrials(bool done) {
    const std::vector<int> rows = SelectedTrials();
    ChangeTrials([&](TXMLROOTType root) { pexaro::MarkTrials(root.SESSION()[session_], rows, done); });
}

void TSessionsTab::InsertTrial() {
    if (session_ < 0) return;
    const int current = CurrentTrial();
    // Without a current trial, the new trial goes at the end. With 5 trials and none current, the
    // position is 5, and that new row is then selected.
    const int position = current < 0 ? trials_->rowCount() : current;
    ChangeTrials([&](TXMLROOTType root) { pexaro::InsertTrials(root.SESSION()[session_], position, 1); });
    SelectTrials(position, position);
}

void TSessionsTab::DeleteTrials() {
    const std::vector<int> rows = SelectedTrials();
    if (rows.empty()) return;
    ChangeTrials([&](TXMLROOTType root) { pexaro::DeleteTrials(root.SESSION()[session_], rows); });
    // The selection is cleared, because the rows that were selected no longer hold the same
    // trials.
    trialsView_->selectionModel()->clear();
}

void TSessionsTab::MoveTrial(int delta) {
    const int from = CurrentTrial();
    const int to = from + delta;
    // The move starts from the current trial and must stay inside the grid. The selection then
    // follows the trial to its new row.
    if (from < 0 || to < 0 || to >= trials_->rowCount()) return;
    ChangeTrials([&](TXMLROOTType root) { pexaro::MoveTrial(root.SESSION()[session_], from, to); });
    SelectTrials(to, to);
}

QMenu* TSessionsTab::SessionMenu() {
    // The menu is rebuilt at each call, so the enabled states match the selection at the moment of
    // the right-click.
    sessionMenu_->clear();
    const bool selected = session_ >= 0;
    // Copying a session needs exactly one selected row, while pasting accepts several target rows.
    const bool oneRow = sessionsView_->selectionModel()->selectedRows().size() == 1;
    auto add = [&](const QString& text, const char* name, bool enabled, auto slot) {
        QAction* a = sessionMenu_->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
    };
    add(QStringLiteral("Copier la Session"), "CopySessionAction", selected && oneRow, [this] { CopySession(); });
    add(QStringLiteral("Coller la Session"), "CollerSessionAction", selected, [this] { PasteSession(); });
    sessionMenu_->addSeparator();
    add(QStringLiteral("Marquer la Session comme \"NON EFFECTUE\""), "ReinitSessionsAction", selected,
        [this] { MarkSession(false); });
    add(QStringLiteral("Marquer la Session comme \"EFFECTUE\""), "ValiderSessionsAction", selected,
        [this] { MarkSession(true); });
    sessionMenu_->addSeparator();
    // "Monter" is disabled on the first row and "Descendre" on the last.
    add(QStringLiteral("Monter la Session"), "MonterSessionAction", selected && session_ > 0,
        [this] { MoveSession(-1); });
    add(QStringLiteral("Descendre la Session"), "DescendreSessionAction",
        selected && session_ + 1 < sessions_->rowCount(), [this] { MoveSession(1); });
    return sessionMenu_;
}

QMenu* TSessionsTab::TrialMenu() {
    trialMenu_->clear();
    // A selection without a current trial gives its first row as the current one.
    if (trialsView_->selectionModel()->hasSelection() && !trialsView_->currentIndex().isValid()) {
        const std::vector<int> rows = SelectedTrials();
        trialsView_->selectionModel()->setCurrentIndex(trials_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
    }
    const bool current = CurrentTrial() >= 0;
    QMenu* types = trialMenu_->addMenu(QStringLiteral("Appliquer la Séquence Type ..."));
    types->setEnabled(current);
    // There is one action per trial type, in document order; with no document open, the submenu is
    // empty.
    if (workspace_.IsOpen())
        for (TXMLSTType st : workspace_.Root().ST()) {
            const QString name = Q(st.NOM());
            // The caption is the value: an "&" in a name must show as itself.
            QAction* a = types->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            connect(a, &QAction::triggered, this, [this, name] { ApplyTrialType(name); });
        }
    QMenu* modes = trialMenu_->addMenu(QStringLiteral("Appliquer le Mode de Démarrage ..."));
    modes->setEnabled(current);
    // Each start mode's text is both the caption and the value passed to ApplyStartMode.
    for (const char* mode : {kStartManual, kStartAutomatic}) {
        const QString caption = Q(mode);
        modes->addAction(caption, this, [this, caption] { ApplyStartMode(caption); });
    }
    auto add = [&](const QString& text, const char* name, bool enabled, auto slot) {
        QAction* a = trialMenu_->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
    };
    trialMenu_->addSeparator();
    add(QStringLiteral("Copier les Essais sélectionnées"), "CopySelectionEssaisAction", current,
        [this] { CopyTrials(); });
    // Pasting is enabled only when the clipboard holds trials.
    add(QStringLiteral("Coller les Essais copiés"), "CollerSelectionEssaisAction", current && clipboard_.HasTrials(),
        [this] { PasteTrials(); });
    trialMenu_->addSeparator();
    add(QStringLiteral("Marquer la sélection comme \"NON EFFECTUE\""), "ReinitSelectionEssaisAction", current,
        [this] { MarkTrials(false); });
    add(QStringLiteral("Marquer la sélection comme \"EFFECTUE\""), "ValiderSelectionEssaisAction", current,
        [this] { MarkTrials(true); });
    trialMenu_->addSeparator();
    // Inserting needs only a selected session, so a trial can be added to a session that has none.
    add(QStringLiteral("Insérer un Essai"), "InsererEssaiAction", session_ >= 0, [this] { InsertTrial(); });
    add(QStringLiteral("Supprimer les Essais sélectionnés"), "SupprimerEssaisAction", current,
        [this] { DeleteTrials(); });
    add(QStringLiteral("Monter l'Essai"), "MonterEssaiAction", current && CurrentTrial() > 0,
        [this] { MoveTrial(-1); });
    add(QStringLiteral("Descendre l'Essai"), "DescendreEssaiAction",
        current && CurrentTrial() + 1 < trials_->rowCount(), [this] { MoveTrial(1); });
    return trialMenu_;
}

void TSessionsTab::ShowSessionMenu(const QPoint& at) {
    // The position arrives in viewport coordinates and is mapped to the screen for popup.
    SessionMenu()->popup(sessionsView_->viewport()->mapToGlobal(at));
}

void TSessionsTab::ShowTrialMenu(const QPoint& at) { TrialMenu()->popup(trialsView_->viewport()->mapToGlobal(at)); }

void TSessionsTab::OpenDistribution() {
    // Both dialogs open only while a session is selected; the statistics dialog keeps the index it
    // receives here.
    if (session_ < 0) return;
    distribution_->Open();
}

void TSessionsTab::OpenStatistics() {
    if (session_ < 0) return;
    statistics_->Open(session_);
}

}  // namespace pexaro::gui
