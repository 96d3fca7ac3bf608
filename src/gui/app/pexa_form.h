#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/workspace/workspace.h"
#include "gui/execution/run_host.h"

class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace pexaro::gui {

class TPage;
class TDocumentEvents;
class TInfosPage;
class THelpView;
class THelpForm;
class TOptionsConfForm;
class TFunctionMenus;

// The pages of the window, in the order of the "Aller à" menu.
enum class TPageId { Infos, ParamGene, Description, Organisation, Simulation, OptionsExec, Execution, Inspection };

// How a run leaves the workstation: the script started on its own, then the
// program ended. Tests put their own in place of both.
struct TRunLaunch {
    std::function<bool(const QString& script, const QString& directory)> Start;
    std::function<void()> Quit;
};

// The main window: owns the workspace (the one document and the settings), hosts
// the pages, and carries the document lifecycle, the recent files and the help.
class TPexaForm : public QMainWindow, private TRunHost {
    Q_OBJECT
public:
    explicit TPexaForm(TSettings settings, QWidget* parent = nullptr);
    ~TPexaForm() override;

    TWorkspace& Workspace() { return workspace_; }

    // Document lifecycle. Each returns false when it did not happen (cancelled or failed).
    bool New();
    bool OpenWithDialog();
    // Opens a document on the given page; only that page is activated, so that a
    // page the user does not see does no work (the summary of a large document
    // costs as much as reading it).
    bool OpenPath(const QString& path, TPageId page = TPageId::ParamGene);
    bool Save();
    bool SaveAs();
    bool CloseDocument();
    void OpenRecent(int index);

    // path; path "TEST" k; path "EXEC".
    void ApplyCommandLine(const QStringList& arguments);
    // The trial type that "TEST" k asked the execution page to check, or -1.
    int CommandLineTestIndex() const { return commandLineTestIndex_; }

    void GoToPage(TPageId page);
    // The page shown, without activating it: the caller loads or activates after.
    void ShowPageQuietly(TPageId page);
    TPageId CurrentPage() const;
    TPage* Page(TPageId page) const;
    void ShowHelp(int context);
    void ShowOptions();

    // Shows the window where the settings placed it.
    void ShowWithPlacement();
    // The refresh timer is paused while the channel monitor talks to the hardware.
    void PauseRefresh(bool paused) override;
    // Where the settings keep the window: whether maximised, else its geometry.
    void WritePlacement();
    // Replaces how a run is started and how the program then ends.
    void SetRunLaunch(TRunLaunch launch) { launch_ = std::move(launch); }

    QAction* Action(const QString& objectName) const;
    QMenu* GoToMenu() const { return goToMenu_; }
    THelpView* HelpPanel() const { return helpPanel_; }
    THelpForm* HelpWindow() const { return helpForm_; }
    TOptionsConfForm* OptionsForm() const { return optionsForm_; }
    TFunctionMenus* FunctionMenus() const { return menus_; }
    TDocumentEvents* Events() const { return events_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks whether to save a modified document: true once saved or when the user
    // chose not to, false when cancelled or when the save failed.
    bool SavedOrDiscarded(const QString& question);
    void CreateActions();
    void CreateMenus();
    void CreatePages();
    void EnterOpenState();
    void EnterClosedState();
    void LoadPages();
    void ClearPages();
    void ActivatePage();
    void Refresh();
    void UpdateRecentActions();
    void ToggleHelp(const QUrl& url, bool toWindow);
    void ShowHelpPanel(bool visible);
    void SetTitleFromDocument();
    bool SaveForRun() override { return Save(); }
    bool CloseForRun() override { return CloseDocument(); }
    void StartRun(const QString& script, const QString& directory, const QString& document) override;

    TWorkspace workspace_;
    int commandLineTestIndex_ = -1;
    TRunLaunch launch_;

    QStackedWidget* center_ = nullptr;
    QSplitter* helpSplitter_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QTabWidget* tabStrip_ = nullptr;
    QWidget* welcome_ = nullptr;

    TInfosPage* infos_ = nullptr;
    TPage* paramGene_ = nullptr;
    TPage* configHard_ = nullptr;
    TPage* descript_ = nullptr;
    TPage* orga_ = nullptr;
    TPage* simul_ = nullptr;
    TPage* optionsExec_ = nullptr;
    TPage* exec_ = nullptr;
    TPage* inspect_ = nullptr;
    QMenu* activeToolsMenu_ = nullptr;
    TFunctionMenus* menus_ = nullptr;
    TDocumentEvents* events_ = nullptr;

    THelpView* helpPanel_ = nullptr;
    THelpForm* helpForm_ = nullptr;
    TOptionsConfForm* optionsForm_ = nullptr;

    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* goToMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* nouveau_ = nullptr;
    QAction* ouvrir_ = nullptr;
    QAction* enregistrer_ = nullptr;
    QAction* enregistrerSous_ = nullptr;
    QAction* apercu_ = nullptr;
    QAction* imprimer_ = nullptr;
    QAction* fermer_ = nullptr;
    QAction* quitter_ = nullptr;
    std::array<QAction*, 5> recent_{};
    std::vector<QAction*> goTo_;
    QTimer* refreshTimer_ = nullptr;
};

}  // namespace pexaro::gui
