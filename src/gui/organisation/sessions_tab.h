#pragma once

#include <QWidget>

#include <vector>

#include "core/organisation/plan.h"

class QMenu;
class QPushButton;
class QTableView;

namespace pexaro {
class TWorkspace;
}

namespace pexaro::gui {

class TDistributionDialog;
class TSessionDialog;
class TStatisticsDialog;
class TTextTableModel;

// "Sessions - Essais": the experiment's session plan. The grids show copies of the
// document's rows, refreshed in place; sessions and trials are referred to by
// their row, read again at each action, so nothing is held across user actions.
class TSessionsTab : public QWidget {
    Q_OBJECT
public:
    explicit TSessionsTab(TWorkspace& workspace, QWidget* parent = nullptr);

    // Reads the plan again; the selected session and the trials' selection stay.
    void Reload();
    // No document: empty grids, nothing selected, nothing copied.
    void Clear();

    // -1: none.
    int SelectedSession() const { return session_; }
    void SelectSession(int index);
    int CurrentTrial() const;
    // The trials grid's selected rows, in order.
    std::vector<int> SelectedTrials() const;
    void SelectTrials(int first, int last);

    // "Ajouter ...", the double click and "Supprimer", after their dialog.
    void AddSession();
    void ModifySession();
    bool CreateSession(const QString& name, const QString& trials);
    bool ChangeSession(const QString& name, const QString& trials);
    void DeleteSession();
    void MoveSession(int delta);

    // The session menu.
    void CopySession();
    void PasteSession();
    void MarkSession(bool done);

    // The trial menu; values are the menu captions.
    void ApplyTrialType(const QString& caption);
    void ApplyStartMode(const QString& caption);
    void CopyTrials();
    void PasteTrials();
    void MarkTrials(bool done);
    void InsertTrial();
    void DeleteTrials();
    void MoveTrial(int delta);

    // The menus as they open at this moment.
    QMenu* SessionMenu();
    QMenu* TrialMenu();

    QTableView* SessionsView() const { return sessionsView_; }
    QTableView* TrialsView() const { return trialsView_; }
    TDistributionDialog* Distribution() const { return distribution_; }
    TStatisticsDialog* Statistics() const { return statistics_; }
    TSessionDialog* Dialog() const { return dialog_; }

signals:
    // The plan was changed here.
    void PlanChanged();
    // The organisation file and subject buttons, which the page handles.
    void ImportRequested();
    void ExportRequested();
    void ApplyToSubjectsRequested();
    void ImportFromSubjectRequested();

private:
    void ShowSessionMenu(const QPoint& at);
    void ShowTrialMenu(const QPoint& at);
    void OpenDistribution();
    void OpenStatistics();
    void SessionChanged(int row);
    // Runs a change of the plan: a refusal shows its message; the grids follow.
    template <class F>
    void Change(F&& change);
    // The trials' selection and scroll position survive the change.
    template <class F>
    void ChangeTrials(F&& change);

    TWorkspace& workspace_;
    TTextTableModel* sessions_;
    TTextTableModel* trials_;
    QTableView* sessionsView_;
    QTableView* trialsView_;
    QMenu* sessionMenu_;
    QMenu* trialMenu_;
    TSessionDialog* dialog_;
    TDistributionDialog* distribution_;
    TStatisticsDialog* statistics_;
    int session_ = -1;
    TPlanClipboard clipboard_;
};

}  // namespace pexaro::gui
