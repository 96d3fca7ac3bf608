#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "core/organisation/distribution.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QTabWidget;

namespace pexaro {
class TWorkspace;
}

namespace pexaro::gui {

class TTextTableModel;

// "Répartition des Séquences type": which trial types go to which trials of a
// session. Modeless, above the main window; "Terminer" hides it.
class TDistributionDialog : public QDialog {
    Q_OBJECT
public:
    // selectedSession: the session selected on the page at this moment (-1: none).
    TDistributionDialog(TWorkspace& workspace, std::function<int()> selectedSession, QWidget* parent = nullptr);

    // Every trial type available, none selected; the packet tab works on the
    // session selected now.
    void Open();
    // "Appliquer"; false when refused or when there was nothing to do.
    bool Apply();

    // The names highlighted in either list move to the end of the other.
    void AddHighlighted();
    void RemoveHighlighted();
    void AddAll();
    void RemoveAll();

    QListWidget* Available() const { return available_; }
    QListWidget* Selected() const { return selected_; }
    QTabWidget* Tabs() const { return tabs_; }
    QLineEdit* TrialList() const { return trialList_; }
    QLineEdit* PacketSize() const { return packetSize_; }
    void SetMode(TDistributionMode mode);
    TDistributionMode Mode() const;
    // Tests give their own generator.
    void SetRandom(TRandom* random) { random_ = random; }

signals:
    void Applied();

private:
    TWorkspace& workspace_;
    std::function<int()> selectedSession_;
    int packetSession_ = -1;
    QListWidget* available_;
    QListWidget* selected_;
    QTabWidget* tabs_;
    QLineEdit* trialList_;
    QLineEdit* packetSize_;
    QButtonGroup* listModes_;
    QButtonGroup* packetModes_;
    TRandom* random_ = nullptr;
};

// "Stats Répartition Séquences type": how many trials of the session run each
// trial type.
class TStatisticsDialog : public QDialog {
    Q_OBJECT
public:
    TStatisticsDialog(TWorkspace& workspace, QWidget* parent = nullptr);

    void Open(int session);
    void Rebuild();
    const TTextTableModel* Counts() const { return counts_; }

private:
    TWorkspace& workspace_;
    int session_ = -1;
    TTextTableModel* counts_;
};

}  // namespace pexaro::gui
