#pragma once

#include <QDialog>

#include "core/execution/run_sessions.h"

class QButtonGroup;
class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pexaro {
class TRandom;
class TWorkspace;
}  // namespace pexaro

namespace pexaro::gui {

// "Exécution": which subject and which of its sessions go to the executor, one
// session or several in a chosen order. Refilled from the document each time it
// is shown; the document is read, never changed.
class TRunSujetForm : public QDialog {
    Q_OBJECT
public:
    explicit TRunSujetForm(TWorkspace& workspace, QWidget* parent = nullptr);

    // Empties everything and lists the document's subjects, none chosen.
    void FormShow();
    void SujetsCBChange();
    void SessionsCBChange();
    void runSessionRGClick();
    void addSPClick();
    void addAllSPClick();
    void supSPClick();
    void supAllSPClick();
    void randomSPClick();

    // What the dialog holds now, for the run it makes.
    TRunChoice Choice() const;
    // Tests draw from their own generator; the program's is seeded once.
    void SetRandom(TRandom* random) { random_ = random; }

    QComboBox* SujetsCB() const { return sujets_; }
    QComboBox* SessionsCB() const { return sessions_; }
    QProgressBar* SessDoneGauge() const { return sessDone_; }
    QProgressBar* EssaiDoneGauge() const { return essaiDone_; }
    QWidget* RunSessionRG() const { return modeBox_; }
    QButtonGroup* RunSessionMode() const { return mode_; }
    QTabWidget* SessionPC() const { return pages_; }
    QListWidget* SessionsLB() const { return available_; }
    QListWidget* UsedSessionsLB() const { return chosen_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSessionLists Lists() const;
    void ShowLists(const TSessionLists& lists);
    void ShowPage(int page);

    TWorkspace& workspace_;
    TRandom* random_ = nullptr;
    QComboBox* sujets_;
    QProgressBar* sessDone_;
    QWidget* modeBox_;
    QButtonGroup* mode_;
    QTabWidget* pages_;
    QComboBox* sessions_;
    QProgressBar* essaiDone_;
    QListWidget* available_;
    QListWidget* chosen_;
};

}  // namespace pexaro::gui
