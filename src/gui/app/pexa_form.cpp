/*
 * Implements the main window: it builds the actions, the pages and the menus, and it carries one
 * document at a time through the workspace from open to close. New, Open, Save, SaveAs and Close
 * run the workspace call inside Guarded, then load, clear or activate the pages to match. The
 * centre switches between a welcome panel when no document is open and the page tabs when one is.
 * A timer refreshes some pages and the save action. Help is shown either in a docked panel or in a
 * separate window. Runs are started through the TRunHost overrides.
 */
#include "gui/app/pexa_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QSignalBlocker>
#include <QDragMoveEvent>
#include <QTabBar>
#include <QWheelEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "gui/app/help_frame.h"
#include "gui/common/function_menus.h"
#include "gui/common/icons.h"
#include "gui/app/infos_page.h"
#include "gui/app/options_conf_form.h"
#include "gui/common/page.h"
#include "gui/common/user_dialogs.h"
#include "gui/description/descript_frame.h"
#include "gui/description/function_area.h"
#include "gui/execoptions/options_exec_frame.h"
#include "gui/execution/exec_frame.h"
#include "gui/simulation/simul_frame.h"
#include "gui/inspection/inspect_frame.h"
#include "gui/hardware/config_hard_frame.h"
#include "gui/hardware/param_gene_frame.h"
#include "gui/organisation/orga_frame.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Width the help panel gets when it appears; the centre keeps at least 200 pixels, so a 1000-pixel
// splitter splits 600/400 and a 500-pixel one splits 200/400.
const int kHelpPanelWidth = 400;
// The refresh timer fires four times a second; Refresh returns at once while no document is open.
const int kRefreshMs = 250;
// How long toolbar tooltips stay up; the status message listing a document's defaulted values uses
// three times this, 30000 ms.
const int kHintMs = 10000;

// Restores the normal cursor however the work under the hourglass ends.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// One row of the "Aller à" menu: the page it shows, the object name that Action() can find it by,
// its caption, and its function key.
struct TGoTo {
    TPageId page;
    const char* name;
    const char* caption;
    Qt::Key key;
};

// The order of the rows is the order of the menu, and it matches F1 to F8. The captions are UTF-8
// and are converted with fromUtf8 in CreateActions.
const TGoTo kGoTo[] = {
    {TPageId::Infos, "AllerAInfoAction", "Résumé", Qt::Key_F1},
    {TPageId::ParamGene, "AllerAParamGeneAction", "Paramètres généraux", Qt::Key_F2},
    {TPageId::Description, "AllerADescriptionAction", "Description", Qt::Key_F3},
    {TPageId::Organisation, "AllerAOrganisationAction", "Organisation", Qt::Key_F4},
    {TPageId::Simulation, "AllerASimulationAction", "Simulation", Qt::Key_F5},
    {TPageId::OptionsExec, "AllerAOptionsExecAction", "Options d'éxecution", Qt::Key_F6},
    {TPageId::Execution, "AllerAExecutionAction", "Exécution", Qt::Key_F7},
    {TPageId::Inspection, "AllerAInspecAction", "Inspection", Qt::Key_F8},
};

}  // namespace

// The order of these calls matters: CreatePages uses the Nouveau and Ouvrir actions for the
// welcome buttons, CreateMenus uses the go-to actions, and EnterClosedState needs both center_ and
// goToMenu_.
TPexaForm::TPexaForm(TSettings settings, QWidget* parent) : QMainWindow(parent), workspace_(std::move(settings)) {
    setObjectName(QStringLiteral("PexaForm"));
    setWindowTitle(QStringLiteral("Pexaro"));
    CreateActions();
    CreatePages();
    CreateMenus();
    UpdateRecentActions();

    // The dialogs and tool windows, in the order the program has always created them;
    // later pages add theirs at their place in this list.
    optionsForm_ = new TOptionsConfForm(workspace_.Settings(), this);
    // The floating help window opens on the root directory setting; its toggle sends the URL back
    // to the docked panel.
    helpForm_ = new THelpForm(Q(workspace_.Settings().RepRacine), this);
    connect(helpForm_->View(), &THelpView::ToggleRequested, this, [this](const QUrl& url) { ToggleHelp(url, false); });

    // The timer starts at once and runs for the window's whole life; only PauseRefresh stops it.
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &TPexaForm::Refresh);
    refreshTimer_->start();

    statusBar()->showMessage(QStringLiteral("Prêt"));
    EnterClosedState();
}

TPexaForm::~TPexaForm() = default;

// The make helper gives an action its icon, object name, caption and shortcut. An empty hint sets
// no status tip or tooltip (the print actions), and an empty shortcut sets none.
void TPexaForm::CreateActions() {
    auto make = [this](const char* name, const QString& caption, const QString& hint, TIcon icon,
                       const QKeySequence& shortcut = QKeySequence()) {
        auto* a = new QAction(PexaroIcon(icon, style()), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) {
            a->setStatusTip(hint);
            a->setToolTip(hint);
        }
        if (!shortcut.isEmpty()) a->setShortcut(shortcut);
        return a;
    };
    nouveau_ = make("NouveauAction", QStringLiteral("Nouveau"), QStringLiteral("Nouveau protocole"), TIcon::New,
                    QKeySequence(Qt::CTRL | Qt::Key_N));
    ouvrir_ = make("OuvrirAction", QStringLiteral("Ouvrir ..."), QStringLiteral("Ouvrir protocole ..."), TIcon::Open,
                   QKeySequence(Qt::CTRL | Qt::Key_O));
    enregistrer_ = make("EnregistrerAction", QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer"),
                        TIcon::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    enregistrerSous_ = make("EnregistrerSousAction", QStringLiteral("Enregistrer sous ..."),
                            QStringLiteral("Enregistrer sous ..."), TIcon::SaveAs);
    apercu_ = make("ViewBeforePrintAction", QStringLiteral("Apperçu avant impression ..."), QString(),
                   TIcon::PrintPreview);
    imprimer_ = make("PrintAction", QStringLiteral("Imprimer ..."), QString(), TIcon::Print);
    fermer_ = make("FermerAction", QStringLiteral("Fermer"), QStringLiteral("Fermer"), TIcon::Close,
                   QKeySequence(Qt::CTRL | Qt::Key_F));
    quitter_ = make("QuitterAction", QStringLiteral("Quitter"), QStringLiteral("Quitter"), TIcon::Quit,
                    QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Each recent-file action stays hidden until UpdateRecentActions gives it a path; its lambda
    // keeps its own index, so RecentFileAction1 opens entry 0.
    for (size_t i = 0; i < recent_.size(); ++i) {
        recent_[i] = new QAction(this);
        recent_[i]->setObjectName(QStringLiteral("RecentFileAction%1").arg(i + 1));
        recent_[i]->setVisible(false);
        connect(recent_[i], &QAction::triggered, this, [this, i] { OpenRecent(static_cast<int>(i)); });
    }

    connect(nouveau_, &QAction::triggered, this, [this] { New(); });
    connect(ouvrir_, &QAction::triggered, this, [this] { OpenWithDialog(); });
    connect(enregistrer_, &QAction::triggered, this, [this] { Save(); });
    connect(enregistrerSous_, &QAction::triggered, this, [this] { SaveAs(); });
    // The print actions go through Guarded and ignore its result; a failure leaves the document as
    // it was.
    connect(apercu_, &QAction::triggered, this, [this] { Guarded(this, [this] { infos_->PrintPreview(); }); });
    connect(imprimer_, &QAction::triggered, this, [this] { Guarded(this, [this] { infos_->Print(); }); });
    connect(fermer_, &QAction::triggered, this, [this] { CloseDocument(); });
    // Quitter goes through close(), so closeEvent still asks about unsaved changes.
    connect(quitter_, &QAction::triggered, this, &QWidget::close);

    // The go-to actions have no icon: make sets one, which is then cleared. Their status tip is
    // "Aller à " followed by the caption, and the page is copied into the lambda.
    for (const TGoTo& g : kGoTo) {
        const QString caption = QString::fromUtf8(g.caption);
        QAction* a = make(g.name, caption, QStringLiteral("Aller à ") + caption, TIcon::Forward, QKeySequence(g.key));
        a->setIcon(QIcon());
        const TPageId page = g.page;
        connect(a, &QAction::triggered, this, [this, page] { GoToPage(page); });
        goTo_.push_back(a);
    }
}

// Builds the menu bar and the file toolbar from the actions made by CreateActions. The "Aller à"
// menu is added here, but it is visible only while a document is loaded.
void TPexaForm::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&Fichier"));
    fileMenu_->addAction(nouveau_);
    fileMenu_->addAction(ouvrir_);
    recentMenu_ = fileMenu_->addMenu(QStringLiteral("Fi&chiers récents"));
    for (QAction* a : recent_) recentMenu_->addAction(a);
    fileMenu_->addSeparator();
    fileMenu_->addAction(enregistrer_);
    fileMenu_->addAction(enregistrerSous_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(apercu_);
    fileMenu_->addAction(imprimer_);
    fileMenu_->addSeparator();
    fileMenu_->addAction(fermer_);
    fileMenu_->addAction(quitter_);

    goToMenu_ = menuBar()->addMenu(QStringLiteral("&Aller à"));
    for (QAction* a : goTo_) goToMenu_->addAction(a);

    optionsMenu_ = menuBar()->addMenu(QStringLiteral("&Options"));
    QAction* conf = optionsMenu_->addAction(PexaroIcon(TIcon::Options, style()), QStringLiteral("Configuration"));
    conf->setObjectName(QStringLiteral("OptConfAction"));
    conf->setStatusTip(QStringLiteral("Options de configuration"));
    connect(conf, &QAction::triggered, this, &TPexaForm::ShowOptions);

    helpMenu_ = menuBar()->addMenu(QStringLiteral("?"));
    QAction* aide = helpMenu_->addAction(PexaroIcon(TIcon::Help, style()), QStringLiteral("Aide"));
    aide->setObjectName(QStringLiteral("AideAction"));
    // Context 0 is the help's general entry point; pages ask for their own contexts through
    // HelpRequested.
    connect(aide, &QAction::triggered, this, [this] { ShowHelp(0); });

    QToolBar* bar = addToolBar(QStringLiteral("Fichier"));
    bar->setObjectName(QStringLiteral("FileToolBar"));
    bar->setMovable(false);
    for (QAction* a : {nouveau_, ouvrir_, enregistrer_, enregistrerSous_}) bar->addAction(a);
    bar->addSeparator();
    bar->addAction(apercu_);
    bar->addAction(imprimer_);
    bar->addSeparator();
    bar->addAction(fermer_);
    // This runs after the actions have been added, so their tool buttons already exist and each
    // one gets the 10-second tooltip duration.
    for (QWidget* w : bar->findChildren<QWidget*>()) w->setToolTipDuration(kHintMs);
}

// Every page shares the one workspace and the one events object, through which the pages follow
// each other's changes.
void TPexaForm::CreatePages() {
    TWorkspace& ws = workspace_;
    events_ = new TDocumentEvents(this);
    TDocumentEvents& ev = *events_;
    infos_ = new TInfosPage(ws, ev);
    // The function menus belong to the window; the description page uses them, and ActivatePage
    // rebuilds them each time that page is shown.
    menus_ = new TFunctionMenus(this);
    paramGene_ = new TParamGeneFrame(ws, ev);
    configHard_ = new TConfigHardFrame(ws, ev);
    auto* descript = new TDescriptFrame(ws, ev);
    descript->SetFunctionMenus(menus_);
    descript_ = descript;
    orga_ = new TOrgaFrame(ws, ev);
    simul_ = new TSimulFrame(ws, ev);
    optionsExec_ = new TOptionsExecFrame(ws, ev);
    auto* exec = new TExecFrame(ws, ev);
    // The execution page reaches the window only through TRunHost: SaveForRun, CloseForRun,
    // StartRun and PauseRefresh.
    exec->SetRunHost(this);
    exec_ = exec;
    auto* inspect = new TInspectFrame(ws, ev);
    // An empty message from the inspection page clears the status bar instead of showing a blank
    // text.
    connect(inspect, &TInspectFrame::StatusMessage, this, [this](const QString& text) {
        if (text.isEmpty()) statusBar()->clearMessage();
        else statusBar()->showMessage(text);
    });
    inspect_ = inspect;

    // Stretch factor 1 on index 1 gives the extra height to the hardware configuration, below the
    // general parameters.
    auto* hardware = new QSplitter(Qt::Vertical);
    hardware->setObjectName(QStringLiteral("ParamGeneSplitter"));
    hardware->addWidget(paramGene_);
    hardware->addWidget(configHard_);
    hardware->setStretchFactor(1, 1);

    // The inner tab indices are 0 for hardware, 1 for description and 2 for organisation.
    // ActivatePage, GoToPage and CurrentPage all rely on them, so reordering the tabs means
    // changing all three.
    tabStrip_ = new QTabWidget();
    tabStrip_->setObjectName(QStringLiteral("TabStrip"));
    // "&&" shows one ampersand instead of making a mnemonic.
    tabStrip_->addTab(hardware, QStringLiteral("Paramètres généraux && Configuration hardware (F2)"));
    tabStrip_->addTab(descript_, QStringLiteral("Description (F3)"));
    tabStrip_->addTab(orga_, QStringLiteral("Organisation (F4)"));

    // The outer tab indices 0 to 5 are mapped by hand in ActivatePage, GoToPage and CurrentPage.
    pageControl_ = new QTabWidget();
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->addTab(infos_, QStringLiteral("Informations (F1)"));
    pageControl_->addTab(tabStrip_, QStringLiteral("Protocole"));
    pageControl_->addTab(simul_, QStringLiteral("Simulation (F5)"));
    pageControl_->addTab(optionsExec_, QStringLiteral("Options d'execution (F6)"));
    pageControl_->addTab(exec_, QStringLiteral("Exécution (F7)"));
    pageControl_->addTab(inspect_, QStringLiteral("Inspection des données (F8)"));

    // infos_ is a TInfosPage*, so it is cast to TPage* to give the initializer list a single
    // element type.
    for (TPage* p : {static_cast<TPage*>(infos_), paramGene_, configHard_, descript_, orga_, simul_, optionsExec_,
                     exec_, inspect_})
        connect(p, &TPage::HelpRequested, this, &TPexaForm::ShowHelp);
    // The pages follow each other's changes through the events; the window only
    // says in its status bar what a new FEG did.
    connect(events_, &TDocumentEvents::FegChanged, this,
            [this](const QString& summary) { statusBar()->showMessage(summary, 10000); });
    // A change on either tab widget re-activates the page; ActivatePage works out the page from
    // both indices.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] { ActivatePage(); });
    connect(tabStrip_, &QTabWidget::currentChanged, this, [this] { ActivatePage(); });
    // A function panel dragged over the tab strip scrolls the function area down.
    tabStrip_->tabBar()->setAcceptDrops(true);
    // The filter is handled in eventFilter; drops must be accepted on the tab bar for its drag
    // events to arrive there.
    tabStrip_->tabBar()->installEventFilter(this);

    // Without a document the window offers what can be done: a new or an existing protocol.
    welcome_ = new QWidget();
    welcome_->setObjectName(QStringLiteral("Accueil"));
    auto* wl = new QVBoxLayout(welcome_);
    wl->addStretch();
    auto* text = new QLabel(QStringLiteral("<h2>Pexaro</h2><p>Aucun protocole n'est ouvert.</p>"
                                           "<p>Créez un nouveau protocole ou ouvrez un protocole existant "
                                           "(menu <b>Fichier</b>).</p>"),
                            welcome_);
    text->setAlignment(Qt::AlignCenter);
    wl->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    // Each welcome button copies its action's icon and status tip and triggers that action, so it
    // behaves like the menu entry.
    for (QAction* a : {nouveau_, ouvrir_}) {
        auto* b = new QPushButton(a->icon(), a->statusTip(), welcome_);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    wl->addLayout(buttons);
    wl->addStretch();

    // The stack holds only the welcome panel and the page tabs; EnterOpenState and
    // EnterClosedState switch between them.
    center_ = new QStackedWidget();
    center_->addWidget(welcome_);
    center_->addWidget(pageControl_);

    // The docked panel's toggle moves the page to the floating window, and its close button hides
    // it.
    helpPanel_ = new THelpView(Q(ws.Settings().RepRacine), true);
    helpPanel_->setObjectName(QStringLiteral("HelpFrame"));
    connect(helpPanel_, &THelpView::ToggleRequested, this, [this](const QUrl& url) { ToggleHelp(url, true); });
    connect(helpPanel_, &THelpView::CloseRequested, this, [this] { ShowHelpPanel(false); });

    helpSplitter_ = new QSplitter(Qt::Horizontal);
    helpSplitter_->addWidget(center_);
    helpSplitter_->addWidget(helpPanel_);
    // The centre takes the extra width and can't be collapsed; the panel stays hidden until
    // ShowHelpPanel shows it.
    helpSplitter_->setStretchFactor(0, 1);
    helpSplitter_->setCollapsible(0, false);
    helpPanel_->hide();
    setCentralWidget(helpSplitter_);
}

// Returns the first child action with that object name, or nullptr if there is none.
QAction* TPexaForm::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// ParamGene maps to paramGene_ here, while ActivatePage treats inner tab 0 as configHard_. A value
// outside the enum gives nullptr.
TPage* TPexaForm::Page(TPageId page) const {
    switch (page) {
        case TPageId::Infos: return infos_;
        case TPageId::ParamGene: return paramGene_;
        case TPageId::Description: return descript_;
        case TPageId::Organisation: return orga_;
        case TPageId::Simulation: return simul_;
        case TPageId::OptionsExec: return optionsExec_;
        case TPageId::Execution: return exec_;
        case TPageId::Inspection: return inspect_;
    }
    return nullptr;
}

// New and Open are disabled while a document is open, since the window holds one document at a
// time. The go-to menu is shown later, by LoadPages.
void TPexaForm::EnterOpenState() {
    for (QAction* a : {nouveau_, ouvrir_}) a->setEnabled(false);
    for (QAction* a : {enregistrer_, enregistrerSous_, imprimer_, apercu_, fermer_}) a->setEnabled(true);
    center_->setCurrentWidget(pageControl_);
}

// Leaves Enregistrer disabled; Refresh ignores it until a document is open again.
void TPexaForm::EnterClosedState() {
    for (QAction* a : {nouveau_, ouvrir_}) a->setEnabled(true);
    for (QAction* a : {enregistrer_, enregistrerSous_, imprimer_, apercu_, fermer_}) a->setEnabled(false);
    center_->setCurrentWidget(welcome_);
    goToMenu_->menuAction()->setVisible(false);
}

// infos_ and exec_ are not loaded here. DocumentReplaced is emitted after the loads, and then only
// the page on screen is activated.
void TPexaForm::LoadPages() {
    for (TPage* p : {paramGene_, configHard_, descript_, simul_, orga_, optionsExec_, inspect_}) p->LoadPage();
    emit events_->DocumentReplaced();
    ActivatePage();
    goToMenu_->menuAction()->setVisible(true);
}

// Neither inspect_ nor exec_ is cleared here. The tools menu is taken off the bar so that no stale
// page menu remains.
void TPexaForm::ClearPages() {
    for (TPage* p : {paramGene_, configHard_, descript_, simul_, orga_, optionsExec_}) p->ClearPage();
    infos_->ClearPage();
    emit events_->DocumentReplaced();
    goToMenu_->menuAction()->setVisible(false);
    if (activeToolsMenu_) menuBar()->removeAction(activeToolsMenu_->menuAction());
    activeToolsMenu_ = nullptr;
}

// The previous tools menu is always removed first, so at most one page's menu is on the bar.
// Example: outer tab 1 with inner tab 2 activates orga_.
void TPexaForm::ActivatePage() {
    if (activeToolsMenu_) menuBar()->removeAction(activeToolsMenu_->menuAction());
    activeToolsMenu_ = nullptr;
    if (!workspace_.IsOpen()) return;
    TPage* page = nullptr;
    switch (pageControl_->currentIndex()) {
        case 0: page = infos_; break;
        // Inner tab 0 holds the general parameters and the hardware configuration; configHard_ is
        // the page activated for it.
        case 1: page = tabStrip_->currentIndex() == 0 ? configHard_ : tabStrip_->currentIndex() == 1 ? descript_ : orga_; break;
        case 2: page = simul_; break;
        case 3: page = optionsExec_; break;
        case 4: page = exec_; break;
        case 5: page = inspect_; break;
        default: return;
    }
    // The description page's menus follow the channels and the library as they are now.
    if (page == descript_) Guarded(this, [this] { menus_->Rebuild(workspace_); });
    Guarded(this, [page] { page->ActivatePage(); });
    // The page's own menu is inserted just before "Aller à".
    if (QMenu* tools = page->ToolsMenu()) {
        menuBar()->insertMenu(goToMenu_->menuAction(), tools);
        activeToolsMenu_ = tools;
    }
}

// The blockers stop currentChanged, so ActivatePage doesn't run; they release when the function
// returns. GoToPage does nothing without an open document, so this must come after the workspace
// is open.
void TPexaForm::ShowPageQuietly(TPageId page) {
    const QSignalBlocker pages(pageControl_);
    const QSignalBlocker strip(tabStrip_);
    GoToPage(page);
}

// For the protocol pages the inner tab is set before the outer one, so when the outer change
// triggers ActivatePage it already sees the wanted inner page.
void TPexaForm::GoToPage(TPageId page) {
    if (!workspace_.IsOpen()) return;
    switch (page) {
        case TPageId::Infos: pageControl_->setCurrentIndex(0); break;
        case TPageId::ParamGene: tabStrip_->setCurrentIndex(0); pageControl_->setCurrentIndex(1); break;
        case TPageId::Description: tabStrip_->setCurrentIndex(1); pageControl_->setCurrentIndex(1); break;
        case TPageId::Organisation: tabStrip_->setCurrentIndex(2); pageControl_->setCurrentIndex(1); break;
        case TPageId::Simulation: pageControl_->setCurrentIndex(2); break;
        case TPageId::OptionsExec: pageControl_->setCurrentIndex(3); break;
        case TPageId::Execution: pageControl_->setCurrentIndex(4); break;
        case TPageId::Inspection: pageControl_->setCurrentIndex(5); break;
    }
}

// Inner tab 0 is reported as ParamGene. Outer index 0, or -1 when there are no tabs, gives Infos.
TPageId TPexaForm::CurrentPage() const {
    switch (pageControl_->currentIndex()) {
        case 1:
            return tabStrip_->currentIndex() == 0 ? TPageId::ParamGene
                   : tabStrip_->currentIndex() == 1 ? TPageId::Description
                                                    : TPageId::Organisation;
        case 2: return TPageId::Simulation;
        case 3: return TPageId::OptionsExec;
        case 4: return TPageId::Execution;
        case 5: return TPageId::Inspection;
        default: return TPageId::Infos;
    }
}

// Only these three pages are polled. Enregistrer follows Modified, so it is disabled again within
// 250 ms of EnterOpenState if there is nothing to save.
void TPexaForm::Refresh() {
    if (!workspace_.IsOpen()) return;
    for (TPage* p : {configHard_, orga_, optionsExec_}) p->RefreshPage();
    enregistrer_->setEnabled(workspace_.Modified());
}

// Starting the timer again restarts the 250 ms interval from zero.
void TPexaForm::PauseRefresh(bool paused) {
    if (paused)
        refreshTimer_->stop();
    else
        refreshTimer_->start();
}

void TPexaForm::SetTitleFromDocument() { setWindowTitle(Q(workspace_.Title())); }

// Refuses while a document is open. If workspace_.New fails, nothing else changes. The page is
// shown quietly before LoadPages, so that LoadPages activates only the protocol's hardware tab.
bool TPexaForm::New() {
    if (workspace_.IsOpen()) return false;
    if (!Guarded(this, [this] { workspace_.New(); })) return false;
    EnterOpenState();
    ShowPageQuietly(TPageId::ParamGene);
    Guarded(this, [this] { LoadPages(); });
    return true;
}

bool TPexaForm::OpenWithDialog() {
    if (workspace_.IsOpen()) return false;
    // The dialog starts in the RepManips directory; an empty path means the user cancelled.
    const QString path = Dialogs().OpenFileName(this, Q(workspace_.Settings().RepManips),
                                                QStringLiteral("Fichier Pexaro (*.dcm)"));
    return !path.isEmpty() && OpenPath(path);
}

// Can be called with a document already open (recent files, command line, failed run start), so
// the pages are cleared first.
bool TPexaForm::OpenPath(const QString& path, TPageId page) {
    const bool wasOpen = workspace_.IsOpen();
    if (wasOpen) ClearPages();
    if (!Guarded(this, [this, &path] { workspace_.Open(SPath(path)); })) {
        // The previous document, if any, is still the open one.
        if (wasOpen) Guarded(this, [this] { LoadPages(); });
        return false;
    }
    UpdateRecentActions();
    EnterOpenState();
    // Only the requested page is shown before the load, so LoadPages activates just that one page.
    ShowPageQuietly(page);
    Guarded(this, [this] { LoadPages(); });
    SetTitleFromDocument();
    // A document of another version: what it lacked and was given its default.
    const auto& notes = workspace_.OpenNotes();
    if (!notes.empty())
        statusBar()->showMessage(QStringLiteral("Document d'une autre version, valeurs par défaut utilisées : ") +
                                     Q(Join(notes, " ")),
                                 kHintMs * 3);
    return true;
}

void TPexaForm::OpenRecent(int index) {
    // Index 0 to 4. An action that UpdateRecentActions never filled has no path and does nothing.
    const QString path = recent_[static_cast<size_t>(index)]->data().toString();
    if (path.isEmpty()) return;
    if (!QFileInfo::exists(path)) {
        Dialogs().Inform(this, QStringLiteral("Le fichier \"") + path + QStringLiteral("\" n'existe pas !"));
        return;
    }
    // Replacing the open document must not lose its changes.
    const QString current = workspace_.IsOpen() && !workspace_.IsTemplateDocument()
                                ? QStringLiteral("\"%1\"").arg(QFileInfo(Q(workspace_.Document().FileName())).fileName())
                                : QStringLiteral("le nouveau document");
    if (!SavedOrDiscarded(QStringLiteral("Souhaitez-vous enregistrer les modifications de %1 avant d'ouvrir \"%2\" ?")
                              .arg(current, QFileInfo(path).fileName())))
        return;
    OpenPath(path);
}

// A template document has no file of its own, so Save goes to SaveAs. The wait cursor goes away
// when the inner block ends, before the page is activated again.
bool TPexaForm::Save() {
    if (!workspace_.IsOpen()) return false;
    if (workspace_.IsTemplateDocument()) return SaveAs();
    bool saved = false;
    {
        TWaitCursor wait;
        saved = Guarded(this, [this] { workspace_.Save(); });
    }
    if (!saved) return false;
    SetTitleFromDocument();
    ActivatePage();
    return true;
}

bool TPexaForm::SaveAs() {
    if (!workspace_.IsOpen()) return false;
    const QString path = Dialogs().SaveFileName(this, Q(workspace_.Settings().RepManips),
                                                QStringLiteral("Fichiers Pexaro (*.dcm)"), QStringLiteral("dcm"));
    if (path.isEmpty()) return false;
    // The document is read again from its new file: the description page shows
    // the same trial type and block afterwards, found by their places.
    auto* descript = static_cast<TDescriptFrame*>(descript_);
    const TDescriptFrame::TViewState view = descript->ViewState();
    bool saved = false;
    {
        TWaitCursor wait;
        saved = Guarded(this, [this, &path] { workspace_.SaveAs(SPath(path)); });
    }
    if (!saved) return false;
    SetTitleFromDocument();
    // Each reload is guarded on its own, so one failing page does not stop the others.
    for (TPage* p : {descript_, simul_, optionsExec_}) Guarded(this, [p] { p->LoadPage(); });
    descript->RestoreView(view);
    UpdateRecentActions();
    ActivatePage();
    return true;
}

// A failed or cancelled Save returns false and the document stays open. Otherwise the actions and
// centre switch first, then the workspace closes and the pages are cleared.
bool TPexaForm::CloseDocument() {
    if (!workspace_.IsOpen()) return false;
    // A modified document is saved without a question; if the user then cancels the
    // name it needs, the document stays open rather than its changes being lost.
    if (workspace_.Modified() && !Save()) return false;
    EnterClosedState();
    workspace_.Close();
    ClearPages();
    setWindowTitle(QStringLiteral("Pexaro"));
    return true;
}

// Drags that carry a function panel are accepted on the tab bar, and each DragMove scrolls down
// one unit. Other drags go to the base class.
bool TPexaForm::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == tabStrip_->tabBar() && (type == QEvent::DragEnter || type == QEvent::DragMove)) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (TFunctionArea::CarriesPanel(drag->mimeData())) {
            drag->acceptProposedAction();
            if (type == QEvent::DragMove) static_cast<TDescriptFrame*>(descript_)->ScrollFunctions(1);
            return true;
        }
    }
    // On the description tab the wheel scrolls the function area, ten units a notch.
    if (type == QEvent::Wheel && CurrentPage() == TPageId::Description && watched == tabStrip_->tabBar()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // One notch away from the user gives an angle delta of 120, so it scrolls -10; a notch
        // toward the user gives -120, so it scrolls +10.
        static_cast<TDescriptFrame*>(descript_)->ScrollFunctions(-10 * wheel->angleDelta().y() / 120);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when nothing is open or nothing changed. Yes returns Save's result, which can go to
// SaveAs and be cancelled. No returns true; Cancel, or closing the box, returns false.
bool TPexaForm::SavedOrDiscarded(const QString& question) {
    if (!workspace_.IsOpen() || !workspace_.Modified()) return true;
    const auto answer = Dialogs().Ask(this, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::No || (answer == QMessageBox::Yes && Save());
}

// Ignoring the event keeps the window open with its document. Otherwise the pages are cleared, the
// placement is stored and the help window is closed with it.
void TPexaForm::closeEvent(QCloseEvent* event) {
    if (!SavedOrDiscarded(QStringLiteral("Souhaitez-vous enregistrer avant de quitter ?"))) {
        event->ignore();
        return;
    }
    ClearPages();
    WritePlacement();
    helpForm_->close();
    event->accept();
}

// When maximised, only the flag is written and the stored size stays the last normal one.
// normalGeometry is used when valid, so a window that is maximised but not flagged still stores
// its restore size.
void TPexaForm::WritePlacement() {
    TSettings& s = workspace_.Settings();
    s.Maximized = isMaximized();
    if (!s.Maximized) {
        const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
        s.Top_Position = g.top();
        s.Left_Position = g.left();
        s.width = g.width();
        s.height = g.height();
    }
    Guarded(this, [&s] { WriteWindowPlacement(s); });
}

namespace {

// The script goes on alone once the workstation has ended: no terminal, and its
// output tied to nothing of ours.
bool StartDetached(const QString& script, const QString& directory) {
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({script});
    process.setWorkingDirectory(directory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

}  // namespace

// The TRunLaunch hooks replace the real start and quit when they are set. If the start fails, the
// document is reopened on the execution page so the user can retry.
void TPexaForm::StartRun(const QString& script, const QString& directory, const QString& document) {
    const bool started = launch_.Start ? launch_.Start(script, directory) : StartDetached(script, directory);
    if (!started) {
        Dialogs().Error(this, QStringLiteral("Le script d'exécution \"%1\" n'a pas pu être lancé.").arg(script));
        OpenPath(document, TPageId::Execution);
        return;
    }
    WritePlacement();
    if (launch_.Quit) {
        launch_.Quit();
        return;
    }
    // With no document open, closeEvent's question returns true and the window closes without
    // asking.
    close();
    QCoreApplication::quit();
}

void TPexaForm::ShowWithPlacement() {
    const TSettings& s = workspace_.Settings();
    // The normal size and position are set first, so leaving the maximised state restores them.
    resize(s.width, s.height);
    move(s.Left_Position, s.Top_Position);
    if (s.Maximized) {
        // Where no window manager honours "maximised", the window still fills the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        showMaximized();
    }
    else
        show();
}

// Fills the five recent-file actions from the settings entry by entry. Each '&' is doubled so it
// is not read as a mnemonic: "a&b.dcm" shows as "a&b.dcm".
void TPexaForm::UpdateRecentActions() {
    const auto& files = workspace_.Settings().RecentFiles;
    for (size_t i = 0; i < recent_.size(); ++i) {
        const QString path = Q(files[i]);
        if (path.isEmpty()) continue;  // an absent entry leaves its action as it was
        recent_[i]->setData(path);
        QString caption = path;
        recent_[i]->setText(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        recent_[i]->setVisible(true);
    }
}

// Example: "proto.dcm TEST 3" opens proto.dcm on the execution page and checks trial type 3. A
// third argument that is not an integer only opens the file. A mode other than TEST or EXEC does
// nothing, and a path alone is opened on the summary only if the file exists.
void TPexaForm::ApplyCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty()) return;
    const QString path = arguments.at(0);
    const QString mode = arguments.size() > 1 ? arguments.at(1) : QString();
    if (mode == QLatin1String("TEST")) {
        if (!OpenPath(path, TPageId::Execution)) return;
        int k = -1;
        if (arguments.size() > 2 && TryStrToInt(S(arguments.at(2)), k)) {
            commandLineTestIndex_ = k;
            static_cast<TExecFrame*>(exec_)->CheckTrialType(k);
        }
    } else if (mode == QLatin1String("EXEC")) {
        OpenPath(path, TPageId::Execution);
    } else if (mode.isEmpty() && QFileInfo::exists(path)) {
        OpenPath(path, TPageId::Infos);
    }
}

// The sizes are set only when the panel newly appears, so a width the user drags stays while it is
// visible.
void TPexaForm::ShowHelpPanel(bool visible) {
    const bool wasVisible = helpPanel_->isVisible();
    helpPanel_->setVisible(visible);
    if (visible && !wasVisible) {
        const int total = helpSplitter_->width();
        helpSplitter_->setSizes({std::max(total - kHelpPanelWidth, 200), kHelpPanelWidth});
    }
}

// If the floating window is visible it shows the page and is brought to the front; otherwise the
// docked panel is used.
void TPexaForm::ShowHelp(int context) {
    const QUrl url = HelpUrl(Q(workspace_.Settings().RepRacine), context);
    if (helpForm_->isVisible()) {
        helpForm_->View()->ShowUrl(url);
        helpForm_->raise();
        return;
    }
    helpPanel_->ShowUrl(url);
    ShowHelpPanel(true);
}

// The same URL moves between the two views, and only one of them is visible afterwards.
void TPexaForm::ToggleHelp(const QUrl& url, bool toWindow) {
    if (toWindow) {
        ShowHelpPanel(false);
        helpForm_->View()->ShowUrl(url);
        helpForm_->show();
        helpForm_->raise();
    } else {
        helpForm_->hide();
        helpPanel_->ShowUrl(url);
        ShowHelpPanel(true);
    }
}

// exec() is modal and returns only when the dialog is closed.
void TPexaForm::ShowOptions() {
    optionsForm_->exec();
}

}  // namespace pexaro::gui
