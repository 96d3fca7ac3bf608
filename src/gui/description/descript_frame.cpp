/*
 * Lets the user edit the trial types of the open document: a box picks a trial type, a tree shows
 * its nested blocks, and a scroll area holds one panel for each function instance of the chosen
 * block. The page keeps places, not objects: a trial-type index and a block path. These are found
 * again in the workspace root at each use, either through the Live helpers, which report a
 * vanished place and reload the view later, or through the Find-based helpers, which fall back to
 * empty objects. Each edit goes to core at once, and most then regenerate code and rebuild the
 * tree or the area.
 */
#include "gui/description/descript_frame.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDropEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/description/actions.h"
#include "core/description/blocks.h"
#include "core/description/instances.h"
#include "core/description/overview.h"
#include "core/codegen/adbasic_generator.h"
#include "core/functions/exchange.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/function_menus.h"
#include "gui/description/definir_bloc_form.h"
#include "gui/description/function_area.h"
#include "gui/stimuli/stimuli_form.h"
#include "gui/description/function_panel.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

TDescriptFrame::TDescriptFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Description des Séquences types"), 3, parent) {
    setObjectName(QStringLiteral("DescriptFrame"));
    // Channels are named in the functions' bindings and the channel menus; the user
    // finds the trial type and block they left.
    connect(&events, &TDocumentEvents::ChannelsChanged, this, [this] { Guarded(this, [this] { ReloadView(); }); });

    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Séquence type :"), this));
    stCombo_ = new QComboBox(this);
    stCombo_->setObjectName(QStringLiteral("STComboBox"));
    stCombo_->setMinimumWidth(240);
    // Nothing is chosen when the page opens: say what to do rather than show an empty box.
    stCombo_->setPlaceholderText(QStringLiteral("Choisissez une séquence type"));
    // In naming mode Enter commits the name; the box must not add it as an item itself.
    stCombo_->setInsertPolicy(QComboBox::NoInsert);
    stCombo_->setContextMenuPolicy(Qt::CustomContextMenu);
    top->addWidget(stCombo_);
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("STNameLabel"));
    QFont bold = nameLabel_->font();
    bold.setBold(true);
    nameLabel_->setFont(bold);
    top->addWidget(nameLabel_, 1);
    Body()->addLayout(top);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    tree_ = new QTreeWidget(splitter);
    tree_->setObjectName(QStringLiteral("BlocsTreeView"));
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    functionArea_ = new QScrollArea(splitter);
    functionArea_->setObjectName(QStringLiteral("FunctionScrollBox"));
    functionArea_->setWidgetResizable(true);
    functionArea_->verticalScrollBar()->setSingleStep(10);
    // The area is made without a parent; setWidget gives it to the scroll area, and
    // widgetResizable lets it follow the viewport's width.
    area_ = new TFunctionArea();
    functionArea_->setWidget(area_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // The starting widths are one to two, matching the stretch factors that share out any later
    // growth.
    splitter->setSizes({300, 600});
    functionArea_->setMinimumWidth(320);
    Body()->addWidget(splitter, 1);

    // A single definition dialog is built here and reused; DefineBlock refills it through Prepare
    // before each showing.
    definitionForm_ = new TDefinirBlocForm(this);

    QAction* newST = MakeAction("NewSTAction", QStringLiteral("Nouvelle Séquence Type"));
    QAction* renST = MakeAction("RenSTAction", QStringLiteral("Renommer cette Séquence Type"));
    QAction* copyST = MakeAction("CopySTAction", QStringLiteral("Copier cette Séquence Type"));
    QAction* pasteST =
        MakeAction("PasteSTAction", QStringLiteral("Remplacer cette Séquence Type par la Séquence Type copiée"));
    QAction* suppST = MakeAction("SuppSTAction", QStringLiteral("Supprimer cette Séquence Type"));
    QAction* vueST = MakeAction("GlobalVueSTAction", QStringLiteral("Vue globale de cette Séquence Type..."));
    QAction* defBloc = MakeAction("DefBlocAction", QStringLiteral("Définir ce Bloc"));
    QAction* before = MakeAction("InsertBlocBeforeAction", QStringLiteral("Inserer un Bloc avant"));
    QAction* after = MakeAction("InsertBlocAfterAction", QStringLiteral("Insérer un Bloc après"));
    QAction* addBloc = MakeAction("AddBlocAction", QStringLiteral("Inclure un Bloc"));
    QAction* copyBloc = MakeAction("CopyBlocAction", QStringLiteral("Copier ce Bloc"));
    QAction* pasteBloc = MakeAction("PasteBlocAction", QStringLiteral("Coller le Bloc"));
    QAction* suppBloc = MakeAction("SuppBlocAction", QStringLiteral("Supprimer ce Bloc"));
    QAction* addAction = MakeAction("AddActionAction", QStringLiteral("Ajouter une Action"));
    QAction* addTraitement = MakeAction("AddTraitementAction", QStringLiteral("Ajouter un Traitement"));
    QAction* addStimulus = MakeAction("AddStimulusAction", QStringLiteral("Ajouter un Stimulus"));
    QAction* edit = MakeAction("EditerFoncionAction", QStringLiteral("Editer ..."));
    QAction* suppFunction = MakeAction("SupprimerFonctionAction", QStringLiteral("Supprimer"));
    // Both read currentPanel_ when triggered, so they act on the panel last hovered, and with none
    // they return at once.
    connect(edit, &QAction::triggered, this, [this] { EditFunction(currentPanel_); });
    connect(suppFunction, &QAction::triggered, this, [this] { DeleteFunction(currentPanel_); });

    connect(newST, &QAction::triggered, this, &TDescriptFrame::NewTrialType);
    connect(renST, &QAction::triggered, this, &TDescriptFrame::RenameTrialType);
    connect(copyST, &QAction::triggered, this, &TDescriptFrame::CopyTrialType);
    connect(pasteST, &QAction::triggered, this, &TDescriptFrame::PasteTrialType);
    connect(suppST, &QAction::triggered, this, &TDescriptFrame::DeleteTrialType);
    connect(vueST, &QAction::triggered, this, &TDescriptFrame::ShowOverview);
    connect(defBloc, &QAction::triggered, this, &TDescriptFrame::DefineBlock);
    connect(before, &QAction::triggered, this, &TDescriptFrame::InsertBlockBefore);
    connect(after, &QAction::triggered, this, &TDescriptFrame::InsertBlockAfter);
    connect(addBloc, &QAction::triggered, this, &TDescriptFrame::IncludeBlock);
    connect(copyBloc, &QAction::triggered, this, &TDescriptFrame::CopyBlock);
    connect(pasteBloc, &QAction::triggered, this, &TDescriptFrame::PasteBlock);
    connect(suppBloc, &QAction::triggered, this, &TDescriptFrame::DeleteBlock);
    connect(addAction, &QAction::triggered, this, [this] { AddFunction("A"); });
    connect(addTraitement, &QAction::triggered, this, [this] { AddFunction("T"); });
    connect(addStimulus, &QAction::triggered, this, [this] { AddFunction("S"); });

    stMenu_ = new QMenu(this);
    // The same QAction objects go into the context menus and the tools menu, so a single
    // setEnabled in UpdateMainMenuAction updates every menu that shows them.
    for (QAction* a : {newST, renST, suppST, copyST, pasteST, vueST}) stMenu_->addAction(a);
    blockMenu_ = new QMenu(this);
    for (QAction* a : {defBloc, suppBloc, before, after, addBloc, copyBloc, pasteBloc}) blockMenu_->addAction(a);
    blockMenu_->addSeparator();
    for (QAction* a : {addAction, addTraitement, addStimulus}) blockMenu_->addAction(a);
    toolsMenu_ = new QMenu(QStringLiteral("O&utils"), this);
    toolsMenu_->setObjectName(QStringLiteral("OutilsMenu"));
    for (QAction* a : {newST, renST, suppST, copyST, pasteST, vueST}) toolsMenu_->addAction(a);
    toolsMenu_->addSeparator();
    for (QAction* a : {defBloc, suppBloc, before, after, addBloc, copyBloc, pasteBloc}) toolsMenu_->addAction(a);
    toolsMenu_->addSeparator();
    for (QAction* a : {addAction, addTraitement, addStimulus, edit}) toolsMenu_->addAction(a);
    // Each of these menus recomputes the enabled states just before it opens, since the selection,
    // the clipboards and the document may have changed since it last opened.
    for (QMenu* m : {stMenu_, blockMenu_, toolsMenu_})
        connect(m, &QMenu::aboutToShow, this, &TDescriptFrame::UpdateMainMenuAction);

    connect(stCombo_, &QComboBox::activated, this, [this](int index) {
        // activated fires only for a choice made by the user; in naming mode it is ignored, so
        // only CommitName or CancelNaming end the name being typed.
        if (!naming_) SelectTrialType(index);
    });
    connect(stCombo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { stMenu_->popup(stCombo_->mapToGlobal(pos)); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // loading_ is set while code rebuilds the tree or sets its current item, so those changes
        // do not run SelectBlock on their own.
        if (!loading_) SelectBlock(item);
    });
    // A double click on a block defines it, as "Définir ce Bloc" does.
    tree_->setExpandsOnDoubleClick(false);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item == tree_->currentItem()) DefineBlock();  // not for the bound blocks
    });
    // A right click first selects the node under the cursor, then opens the menu.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = tree_->itemAt(pos)) tree_->setCurrentItem(item);
        blockMenu_->popup(tree_->viewport()->mapToGlobal(pos));
    });
    // Panels dropped in the function area, onto the tree, or dragged over the title band.
    connect(area_, &TFunctionArea::Dropped, this, &TDescriptFrame::Reorder);
    // Hovering the empty part of the area drops the current panel, so Edit and Delete then apply
    // to nothing.
    connect(area_, &TFunctionArea::EmptyAreaHovered, this, [this] { SetCurrentFunction(nullptr); });
    connect(area_, &TFunctionArea::MenuRequested, this, &TDescriptFrame::ShowFunctionMenu);
    // Drag events reach the viewport, not the tree itself, so the filter watches the viewport and
    // hands them to TreeDrop.
    tree_->viewport()->setAcceptDrops(true);
    tree_->viewport()->installEventFilter(this);
    // The band is TPage's child, found by the object name TPage gives it; if none is found,
    // dragging over the band does nothing special.
    if (QWidget* band = findChild<QWidget*>(QStringLiteral("TitleBand"))) {
        band->setAcceptDrops(true);
        band->installEventFilter(this);
    }
    // Sets the first enabled states, before any menu has opened.
    UpdateMainMenuAction();
}

// Each action gets an object name because Action() and UpdateMainMenuAction find actions by that
// name rather than keep pointers to them.
QAction* TDescriptFrame::MakeAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction* TDescriptFrame::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// The manip directory with its trailing slash, the processor character and the process number,
// passed to core when a trial type is renamed, deleted or replaced by a paste.
TTrialTypeFiles TDescriptFrame::Files() {
    const TSettings& s = Workspace().Settings();
    return TTrialTypeFiles{IncludeTrailingSlash(s.RepManips), s.ProcessorChar, s.NumProcess};
}

// One error box per message, in order; an empty list shows nothing.
void TDescriptFrame::ShowMessages(const std::vector<std::string>& messages) {
    for (const auto& m : messages) Dialogs().Error(this, Q(m));
}

// Nothing shown: no trial type, no block, an empty tree and function area.
void TDescriptFrame::ShowNoTrialType() {
    LeaveNamingMode();
    trialType_ = -1;
    block_ = TBlockPath();
    // loading_ around the clear keeps the change of current item from calling SelectBlock while
    // the tree empties.
    loading_ = true;
    tree_->clear();
    loading_ = false;
    ClearFunctionArea();
    nameLabel_->clear();
}

void TDescriptFrame::ClearFunctionArea() {
    area_->Clear();
    currentPanel_ = nullptr;
    ShowAreaHint();
}

// Index -1 leaves no trial type chosen, so the box shows its placeholder until the user picks one.
void TDescriptFrame::LoadPage() {
    ShowNoTrialType();
    ReloadBox();
    stCombo_->setCurrentIndex(-1);
    UpdateMainMenuAction();
}

void TDescriptFrame::ClearPage() {
    ShowNoTrialType();
    stCombo_->clear();
}

// Items follow the document's order, so an index of the box is the trial-type index that
// ResolveTrialType and FindTrialType take.
void TDescriptFrame::ReloadBox() {
    stCombo_->clear();
    if (!Workspace().IsOpen()) return;
    for (TXMLSTType st : Workspace().Root().ST()) stCombo_->addItem(Q(st.NOM()));
}

// Resolving the page's places.

template <class F>
auto TDescriptFrame::Live(F&& resolve) -> std::optional<decltype(resolve())> {
    // Only EPexaro is caught here: the place is reported stale and an empty optional is returned,
    // while any other exception passes on to the caller.
    try {
        return resolve();
    } catch (const EPexaro& e) {
        ReportStale(e);
        return std::nullopt;
    }
}

std::optional<TXMLSTType> TDescriptFrame::LiveTrialType() {
    // No chosen trial type, or no open document, gives an empty result without any report.
    if (trialType_ < 0 || !Workspace().IsOpen()) return std::nullopt;
    return Live([this] { return ResolveTrialType(Workspace().Root(), trialType_); });
}

std::optional<TXMLBLOCType> TDescriptFrame::LiveBlock() {
    if (block_.IsNull() || !Workspace().IsOpen()) return std::nullopt;
    return Live([this] { return ResolveBlock(Workspace().Root(), block_); });
}

std::optional<TXMLFONCTIONType> TDescriptFrame::LiveInstance(const TActStimTrait* panel) {
    // A panel on its way out (its instance deleted) stands for nothing.
    if (panel == nullptr || panel->Path().IsNull() || !Workspace().IsOpen()) return std::nullopt;
    // The path is copied out of the panel first; the lambda takes it by reference, and it lives
    // until Live returns.
    const TInstancePath path = panel->Path();
    return Live([this, &path] { return ResolveInstance(Workspace().Root(), path); });
}

void TDescriptFrame::ReportStale(const std::exception& error) {
    // The page is shown again, then the message, once the event that met the stale
    // place is over: the node that was clicked or dropped on, the panel whose tool
    // was pressed and the box being edited must outlive their own signals, and a
    // message box would run the event loop inside them. The first message says it.
    if (reloadPending_) return;
    // The flag stays set until the deferred reload runs, so several stale places met in one event
    // give one reload and one message.
    reloadPending_ = true;
    const QString message = QString::fromUtf8(error.what());
    // A zero-delay timer runs once control is back in the event loop; it is tied to this page, so
    // it does not run if the page is gone.
    QTimer::singleShot(0, this, [this, message] {
        reloadPending_ = false;
        ReloadView();
        Dialogs().Error(this, message);
    });
}

void TDescriptFrame::ReloadView() {
    // The view is taken before LoadPage resets trialType_ and block_, then put back if its trial
    // type still exists.
    const TViewState view = ViewState();
    LoadPage();
    RestoreView(view);
}

TXMLSTType TDescriptFrame::CurrentTrialType() {
    // Unlike LiveTrialType, a place that no longer resolves is not reported: the caller gets a
    // default-constructed object.
    if (trialType_ < 0 || !Workspace().IsOpen()) return TXMLSTType();
    return FindTrialType(Workspace().Root(), trialType_).value_or(TXMLSTType());
}

TXMLBLOCType TDescriptFrame::CurrentBlock() {
    if (block_.IsNull() || !Workspace().IsOpen()) return TXMLBLOCType();
    return FindBlock(Workspace().Root(), block_).value_or(TXMLBLOCType());
}

TXMLFONCTIONType TDescriptFrame::InstanceOf(const TActStimTrait* panel) {
    if (panel == nullptr || panel->Path().IsNull() || !Workspace().IsOpen()) return TXMLFONCTIONType();
    return FindInstance(Workspace().Root(), panel->Path()).value_or(TXMLFONCTIONType());
}

void TDescriptFrame::CommitPendingTitle() {
    // Titles being typed in panels are written to the document before an action that may rebuild
    // or remove the panels; null entries are skipped.
    for (const auto& panel : area_->Panels())
        if (panel) panel->CommitTitle();
}

void TDescriptFrame::RefreshPanel(TActStimTrait* panel) {
    // Refreshes only while the panel's instance still resolves; a failure while refreshing is
    // shown as an error.
    if (const std::optional<TXMLFONCTIONType> f = LiveInstance(panel)) Guarded(this, [&] { panel->Refresh(*f); });
}

// The trial-type box.

void TDescriptFrame::EnterNamingMode(const QString& text) {
    naming_ = true;
    // The index is read before the switch to editable and set again after it, so the box stays on
    // the same trial type; the whole name is then selected so typing replaces it.
    const int index = stCombo_->currentIndex();
    stCombo_->setEditable(true);
    stCombo_->setCurrentIndex(index);
    stCombo_->setEditText(text);
    stCombo_->lineEdit()->selectAll();
    // The filter hands Escape and focus loss to eventFilter; UniqueConnection keeps repeated
    // renames from connecting CommitName twice to the same line edit.
    stCombo_->lineEdit()->installEventFilter(this);
    connect(stCombo_->lineEdit(), &QLineEdit::returnPressed, this, &TDescriptFrame::CommitName,
            Qt::UniqueConnection);
    stCombo_->setFocus();
}

void TDescriptFrame::LeaveNamingMode() {
    // Returns at once outside naming mode, so callers may call it whatever the mode.
    if (!naming_) return;
    naming_ = false;
    const int index = stCombo_->currentIndex();
    stCombo_->setEditable(false);
    stCombo_->setCurrentIndex(index);
}

bool TDescriptFrame::eventFilter(QObject* watched, QEvent* event) {
    // Escape is consumed, so the box does not also react to it, and CancelNaming restores the
    // stored name.
    if (naming_ && stCombo_->lineEdit() == watched && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelNaming();
        return true;
    }
    // Losing focus commits the name as typed; the event is not consumed, so the line edit still
    // handles it.
    if (naming_ && event->type() == QEvent::FocusOut && stCombo_->lineEdit() == watched) CommitName();
    if (watched == tree_->viewport() && TreeDrop(event)) return true;
    // A panel dragged over the title band scrolls the function area up, so that
    // panels above the visible part can be reached.
    const auto type = event->type();
    // Drags of anything but a panel fall through to TPage's filter.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove) && watched->objectName() == QLatin1String("TitleBand")) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (TFunctionArea::CarriesPanel(drag->mimeData())) {
            drag->acceptProposedAction();
            // Each move event over the band lowers the scroll bar's value by one, so holding the
            // drag there keeps scrolling up; entering only accepts.
            if (type == QEvent::DragMove) ScrollFunctions(-1);
            return true;
        }
    }
    return TPage::eventFilter(watched, event);
}

// Returns true when it took the event. Only drags that carry one of the area's panels are taken;
// all other events go on to the usual handling.
bool TDescriptFrame::TreeDrop(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    TActStimTrait* panel = area_->DraggedPanel(drop->mimeData());
    if (!panel) return false;
    QTreeWidgetItem* item = tree_->itemAt(drop->position().toPoint());
    // The drag is taken as soon as it enters, wherever that is (a refused entry
    // gets no move event at all, so a drag coming in through the empty part of the
    // tree could never reach a node); each position then says whether it may drop.
    if (type == QEvent::DragEnter) {
        drop->acceptProposedAction();
        return true;
    }
    if (type == QEvent::DragMove) {
        // Over a node the drop is allowed; elsewhere the move is ignored, so the cursor shows that
        // a drop there would do nothing.
        if (item)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    if (!item) return true;  // outside any node: nothing happens
    drop->acceptProposedAction();
    // Both the target block and the instance are looked up again; if either is missing, the drop
    // ends without a menu.
    const std::optional<TBlockPath> target = PathOf(item);
    const std::optional<TXMLFONCTIONType> instance = LiveInstance(panel);
    if (!target || !instance) return true;
    // A stimulus is never moved or copied to another block; the user is told so instead.
    if (instance->GENRE() == "S") {
        Dialogs().Inform(this, QStringLiteral("Un Stimulus ne peut être ni déplacé ni copié dans un autre bloc."));
        return true;
    }
    // The menu runs an event loop during which the panel may be deleted; the QPointer is then null
    // and nothing is done.
    QPointer<TActStimTrait> guarded(panel);
    QMenu menu(this);
    QAction* move = menu.addAction(QStringLiteral("Déplacer la fonction dans ce Bloc"));
    move->setObjectName(QStringLiteral("DragDropDeplacerFonctionAction"));
    QAction* copy = menu.addAction(QStringLiteral("Copier la fonction dans ce Bloc"));
    copy->setObjectName(QStringLiteral("DragDropCopierFonctionAction"));
    QAction* chosen = menu.exec(tree_->viewport()->mapToGlobal(drop->position().toPoint()));
    // Any chosen entry other than move copies; closing the menu without a choice does nothing.
    if (chosen && guarded) CopyFunctionToBlock(guarded, *target, chosen == move);
    return true;
}

TDescriptFrame::TViewState TDescriptFrame::ViewState() {
    TViewState state;
    if (trialType_ < 0 || !Workspace().IsOpen()) return state;
    state.TrialType = trialType_;
    // Only the block positions are kept; the trial type they belong to is stored once in
    // TrialType.
    if (!block_.IsNull()) state.Block = block_.Blocks;
    return state;
}

void TDescriptFrame::RestoreView(const TViewState& state) {
    // Nothing is restored when the trial type has vanished, for example when a deletion shortened
    // the list below the saved index.
    if (!Workspace().IsOpen() || state.TrialType < 0 || !FindTrialType(Workspace().Root(), state.TrialType)) return;
    stCombo_->setCurrentIndex(state.TrialType);
    SelectTrialType(state.TrialType);
    // A block path that no longer fits the rebuilt tree gives no item and leaves no block chosen;
    // otherwise setting the current item selects the block through currentItemChanged.
    if (QTreeWidgetItem* item = ItemAt(TBlockPath{state.TrialType, state.Block})) tree_->setCurrentItem(item);
}

void TDescriptFrame::NewTrialType() {
    if (!Workspace().IsOpen()) return;
    CommitPendingTitle();
    Guarded(this, [this] {
        // Core gives the new trial type and its index; it becomes the chosen one, with no block
        // and an empty function area.
        const TXMLSTType created = CreateTrialType(Workspace().Root());
        trialType_ = TrialTypeIndex(created);
        block_ = TBlockPath();
        BuildTree();
        ClearFunctionArea();
        stCombo_->addItem(Q(created.NOM()));
        // The default name is added as the last item and chosen, and EnterNamingMode then lets the
        // user type the real name at once.
        stCombo_->setCurrentIndex(stCombo_->count() - 1);
        EnterNamingMode(Q(created.NOM()));
        // The label shows a placeholder title until CommitName sets the chosen name.
        nameLabel_->setText(QStringLiteral("[ Nouvelle Séquence Type ]"));
    });
    emit Events().TrialTypesChanged();
}

// Escape gives the trial type back its name: after a refused name the box must
// not keep showing what was refused.
void TDescriptFrame::CancelNaming() {
    // Outside naming mode there is nothing to cancel; if the trial type has vanished, the stale
    // report reloads the view instead.
    if (!naming_ || trialType_ < 0) return;
    const std::optional<TXMLSTType> st = LiveTrialType();
    if (!st) return;
    const int index = trialType_;
    const QString name = Q(st->NOM());
    LeaveNamingMode();
    // The item text is set back as well, since typing in the editable box may have changed it.
    stCombo_->setItemText(index, name);
    stCombo_->setCurrentIndex(index);
    nameLabel_->setText(QStringLiteral("[ ") + name + QStringLiteral(" ]"));
}

void TDescriptFrame::RenameTrialType() {
    // Naming mode starts from the current name, selected so that typing replaces it.
    if (const std::optional<TXMLSTType> st = LiveTrialType()) EnterNamingMode(Q(st->NOM()));
}

bool TDescriptFrame::CommitName() {
    if (!naming_ || trialType_ < 0) return false;
    const QString name = stCombo_->currentText();
    // An empty name is ignored and naming mode stays on.
    if (name.isEmpty()) return false;
    const std::optional<TXMLSTType> st = LiveTrialType();
    if (!st) return false;
    std::vector<std::string> messages;
    // A name that core refuses throws: Guarded shows the reason, and the box stays in naming mode
    // with the refused text for the user to correct or cancel.
    const bool done = Guarded(this, [&] {
        messages = CommitTrialTypeName(Workspace().Root(), *st, S(name), Files());
    });
    if (!done) return false;
    // The index is kept before LeaveNamingMode changes the box.
    const int index = trialType_;
    LeaveNamingMode();
    stCombo_->setItemText(index, name);
    // The tree and the function area show the renamed trial type and its block.
    RestoreView(ViewState());
    ShowMessages(messages);
    emit Events().TrialTypesChanged();
    return true;
}

void TDescriptFrame::SelectTrialType(int index) {
    // A negative index is what the box reports when no item is current.
    if (!Workspace().IsOpen() || index < 0) return;
    Guarded(this, [this, index] {
        // Resolved before any state changes, so an index that core rejects leaves the page as it
        // was, apart from the error message.
        const TXMLSTType st = ResolveTrialType(Workspace().Root(), index);
        trialType_ = index;
        block_ = TBlockPath();
        BuildTree();
        ClearFunctionArea();
        nameLabel_->setText(QStringLiteral("[ ") + Q(st.NOM()) + QStringLiteral(" ]"));
    });
}

void TDescriptFrame::DeleteTrialType() {
    CommitPendingTitle();
    const std::optional<TXMLSTType> st = LiveTrialType();
    if (!st) return;
    // trialType_ is copied first, because ShowNoTrialType below sets it to -1.
    const int index = trialType_;
    std::vector<std::string> messages;
    if (!Guarded(this, [&] { messages = pexaro::DeleteTrialType(Workspace().Root(), *st, Files()); })) return;
    LeaveNamingMode();
    // Removing the item shifts the later items down by one, as deleting the trial type shifts the
    // later indices in the document.
    stCombo_->removeItem(index);
    stCombo_->setCurrentIndex(-1);
    ShowNoTrialType();
    ShowMessages(messages);
    emit Events().TrialTypesChanged();
}

void TDescriptFrame::ShowOverview() {
    CommitPendingTitle();
    const std::optional<TXMLSTType> st = LiveTrialType();
    if (!st) return;
    std::string path;
    if (!Guarded(this, [&] {
            const TSettings& s = Workspace().Settings();
            // Core writes the overview to a file and returns its path; on failure the error is
            // shown and nothing opens.
            path = WriteOverview(Workspace().Root(), trialType_, TGenerationSettings::From(s).ExperimentDir, s.RepRacine);
        }))
        return;
    // Without a viewer for web pages the user would see nothing happen: the page
    // is there all the same, and they are told where.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QPath(path))))
        Dialogs().Inform(this, QStringLiteral("Aucun programme n'a pu afficher la vue globale ; elle est enregistrée "
                                              "dans le fichier \"%1\".")
                                   .arg(QPath(path)));
}

void TDescriptFrame::CopyTrialType() {
    // The copy goes into the page's own trial-type clipboard, not the system one.
    if (const std::optional<TXMLSTType> st = LiveTrialType()) stClipboard_.Copy(*st);
}

void TDescriptFrame::PasteTrialType() {
    // A paste needs both a chosen trial type to replace and something copied.
    if (trialType_ < 0 || !stClipboard_.HasCopy()) return;
    CommitPendingTitle();
    const std::optional<TXMLSTType> st = LiveTrialType();
    if (!st) return;
    std::vector<std::string> messages;
    int index = -1;
    if (!Guarded(this, [&] {
            index = TrialTypeIndex(stClipboard_.ReplaceWithCopy(Workspace().Root(), *st, Files(), messages));
        }))
        return;
    LeaveNamingMode();
    // The box is reloaded in full, then the replacement is chosen by the index that core returned
    // and its code regenerated.
    ReloadBox();
    stCombo_->setCurrentIndex(index);
    SelectTrialType(index);
    RegenerateCode();
    ShowMessages(messages);
    emit Events().TrialTypesChanged();
}

// The block tree.

void TDescriptFrame::BuildTree() {
    // loading_ stays set for the whole rebuild, so clearing and adding items never calls
    // SelectBlock.
    loading_ = true;
    tree_->clear();
    const std::optional<TXMLSTType> st =
        trialType_ >= 0 && Workspace().IsOpen() ? FindTrialType(Workspace().Root(), trialType_) : std::nullopt;
    if (st) {
        int position = 0;
        // Top-level blocks get one-position paths, and AddNode adds a position for each level of
        // nesting.
        for (TXMLBLOCType block : st->BLOC()) AddNode(nullptr, block, TBlockPath{trialType_, {position++}});
    }
    tree_->expandAll();
    loading_ = false;
}

void TDescriptFrame::AddNode(QTreeWidgetItem* parent, TXMLBLOCType block, const TBlockPath& path) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, Q(block.NOM()));
    // Each node stores its path as text under Qt::UserRole, and PathOf parses it back, so a node
    // carries its own place in the document.
    item->setData(0, Qt::UserRole, Q(PathText(path)));
    const std::string genre = block.GENRE();
    // DEBUT and FIN blocks get play and stop icons and all other blocks a generic one; a theme
    // icon is used when present, else the style's.
    if (genre == "DEBUT")
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("media-playback-start"), style()->standardIcon(QStyle::SP_MediaPlay)));
    else if (genre == "FIN")
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("media-playback-stop"), style()->standardIcon(QStyle::SP_MediaStop)));
    else
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("code-block"), style()->standardIcon(QStyle::SP_FileIcon)));
    int position = 0;
    // Nested blocks become child nodes in their order within the parent; the second child of
    // top-level block 0, for example, gets positions 0 then 1.
    for (TXMLBLOCType nested : block.BLOC()) AddNode(item, nested, path.Child(position++));
}

std::optional<TBlockPath> TDescriptFrame::PathOf(const QTreeWidgetItem* item) {
    if (item == nullptr) return std::nullopt;
    return ParseBlockPath(S(item->data(0, Qt::UserRole).toString()));
}

// The tree mirrors the trial type: the path's positions are the nodes' rows.
QTreeWidgetItem* TDescriptFrame::ItemAt(const TBlockPath& path) const {
    // A path into a trial type other than the one shown never matches.
    if (path.IsNull() || path.TrialType != trialType_) return nullptr;
    QTreeWidgetItem* item = nullptr;
    // For positions 1 then 0, the walk takes top-level node 1 and then its first child; a position
    // out of range gives null.
    for (int position : path.Blocks) {
        const int count = item ? item->childCount() : tree_->topLevelItemCount();
        if (position < 0 || position >= count) return nullptr;
        item = item ? item->child(position) : tree_->topLevelItem(position);
    }
    // The stored path is compared with the one asked for, so a node at the right rows of a tree
    // that is out of step with the document is not returned.
    return PathOf(item) == path ? item : nullptr;
}

void TDescriptFrame::ShowTree(const TBlockPath& select) {
    BuildTree();
    QTreeWidgetItem* item = ItemAt(select);
    // The current item is set under loading_, then SelectBlock is called once directly; it runs
    // even when no node matches, and then empties the area.
    loading_ = true;
    tree_->setCurrentItem(item);
    loading_ = false;
    SelectBlock(item);
}

void TDescriptFrame::SelectBlock(QTreeWidgetItem* item) {
    block_ = TBlockPath();
    // No node, or a node of another trial type, leaves no block chosen.
    if (const std::optional<TBlockPath> path = PathOf(item); path && trialType_ >= 0 && path->TrialType == trialType_)
        block_ = *path;
    FillFunctionArea();
}

// The function area.

void TDescriptFrame::FillFunctionArea() {
    // The current panel's title is written before ClearFunctionArea drops the panels.
    if (currentPanel_) currentPanel_->CommitTitle();
    ClearFunctionArea();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    if (!block) return;
    Guarded(this, [&] {
        int position = 0;
        // Each panel gets its instance's path: the block path and the instance's position in it,
        // counted in document order.
        for (TXMLFONCTIONType f : block->FONCTION())
            ConnectPanel(area_->AddPanel(TInstancePath{block_, position++}, f));
    });
    // The hint is set again now that the panels exist, so an empty block shows the hint for adding
    // a function.
    ShowAreaHint();
}

void TDescriptFrame::ConnectPanel(TActStimTrait* panel) {
    connect(panel, &TActStimTrait::Hovered, this, &TDescriptFrame::SetCurrentFunction);
    connect(panel, &TActStimTrait::SelectorClicked, this, &TDescriptFrame::ShowChannelMenu);
    connect(panel, &TActStimTrait::DeleteRequested, this, &TDescriptFrame::DeleteFunction);
    connect(panel, &TActStimTrait::EditRequested, this, &TDescriptFrame::EditFunction);
    connect(panel, &TActStimTrait::AssignRequested, this, [this](TActStimTrait* p, const QPoint& pos) {
        QMenu menu(this);
        FillAssignMenu(&menu, p);
        menu.exec(pos);
    });
    // A title finished in a panel is written straight into its instance if the instance still
    // resolves; no code is regenerated for it.
    connect(panel, &TActStimTrait::TitleCommitted, this, [this](TActStimTrait* p, const QString& title) {
        if (std::optional<TXMLFONCTIONType> f = LiveInstance(p)) Guarded(this, [&] { f->SetTITRE(S(title)); });
    });
}

void TDescriptFrame::SetCurrentFunction(TActStimTrait* panel) {
    // Hovering the same panel again does nothing; moving to another one first writes the title
    // being typed in the one left behind.
    if (currentPanel_ == panel) return;
    if (currentPanel_) currentPanel_->CommitTitle();
    currentPanel_ = panel;
}

TInfoCanaux TDescriptFrame::ChannelInfo() {
    const TSettings& s = Workspace().Settings();
    // Built from the current settings at each call, so changes to the channels made elsewhere are
    // seen.
    return Workspace().Root().BuildChannelInfo(s.NbProcess, s.NumProcess);
}

void TDescriptFrame::RegenerateCode() {
    // Finds the trial type without reporting: a vanished one regenerates nothing and shows no
    // message.
    if (trialType_ < 0 || !Workspace().IsOpen()) return;
    const std::optional<TXMLSTType> st = FindTrialType(Workspace().Root(), trialType_);
    if (!st) return;
    Guarded(this, [&] { RegenerateTrialTypeCode(*st, ChannelInfo(), Workspace().Expander()); });
}

// The menu lists the library of the kind the panel shows; the assignment finds
// the instance again when chosen.
void TDescriptFrame::FillAssignMenu(QMenu* menu, TActStimTrait* panel) {
    menu->clear();
    // No panel, no function menus, or a stimulus panel gives an empty, disabled menu, since only
    // actions and traitements are assigned from a library.
    if (!panel || !menus_ || panel->IsStimulus()) {
        menu->setEnabled(false);
        return;
    }
    menu->setEnabled(true);
    // Action panels list the action library, and all other panels the traitement library.
    const bool action = panel->Genre() == "A";
    for (const QString& name : action ? menus_->Actions() : menus_->Traitements()) {
        QAction* a = menu->addAction(QStringLiteral("Affecter \"") + name + QStringLiteral("\""));
        a->setObjectName(QStringLiteral("AffecterGeneriqueAction"));
        // Each entry holds its own guarded pointer, since the panel may be gone before the entry
        // is triggered.
        QPointer<TActStimTrait> guarded(panel);
        connect(a, &QAction::triggered, this, [this, guarded, name] {
            if (guarded) AssignFunction(guarded, name);
        });
    }
}

void TDescriptFrame::ShowFunctionMenu(const QPoint& globalPos) {
    QMenu menu(this);
    QAction* edit = menu.addAction(QStringLiteral("Editer ..."));
    QMenu* assign = menu.addMenu(QStringLiteral("Affecter"));
    FillAssignMenu(assign, currentPanel_);
    // The add entries are the shared actions, found by name; this menu has no aboutToShow link, so
    // UpdateMainMenuAction is called below to set their states.
    for (const char* name : {"AddActionAction", "AddTraitementAction", "AddStimulusAction"})
        menu.addAction(Action(QString::fromLatin1(name)));
    QAction* remove = menu.addAction(QStringLiteral("Supprimer"));
    const bool hasFunction = currentPanel_ != nullptr;
    edit->setEnabled(hasFunction);
    remove->setEnabled(hasFunction);
    if (!hasFunction) assign->setEnabled(false);
    UpdateMainMenuAction();
    // Guarded across exec, whose event loop may delete the panel.
    QPointer<TActStimTrait> panel(currentPanel_);
    QAction* chosen = menu.exec(globalPos);
    if (chosen == edit && panel) EditFunction(panel);
    if (chosen == remove && panel) DeleteFunction(panel);
}

void TDescriptFrame::ShowChannelMenu(TActStimTrait* panel, bool input, int index, const QPoint& globalPos) {
    if (!panel) return;
    const std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    // A stimulus's channels are not bound from this menu.
    if (!f || f->GENRE() == "S") return;
    QMenu menu(this);
    int i = 0;
    Guarded(this, [&] {
        // Disabled choices are still listed, greyed out; every entry other than "temps" is named
        // by its rank among the other entries, as in ESMenuItem0, ESMenuItem1.
        for (const TChannelChoice& choice : ChannelChoices(*f, ChannelInfo())) {
            QAction* a = menu.addAction(Q(choice.Name));
            a->setObjectName(choice.Name == "temps" ? QStringLiteral("ESMenuItemTime")
                                                     : QStringLiteral("ESMenuItem%1").arg(i++));
            a->setEnabled(choice.Enabled);
        }
    });
    QPointer<TActStimTrait> guarded(panel);
    QAction* chosen = menu.exec(globalPos);
    // The chosen entry's text is the channel name passed on to the binding.
    if (chosen && guarded) BindChannel(guarded, input, index, chosen->text());
}

void TDescriptFrame::BindChannel(TActStimTrait* panel, bool input, int index, const QString& channel) {
    const std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f) return;
    Guarded(this, [&] {
        const TInfoCanaux info = ChannelInfo();
        if (input)
            BindInput(*f, index, S(channel), info, Workspace().Expander());
        else
            BindOutput(*f, index, S(channel), info, Workspace().Expander());
    });
    // The panel is refreshed even when the binding failed, so it shows what the instance now
    // holds.
    RefreshPanel(panel);
}

void TDescriptFrame::AssignFunction(TActStimTrait* panel, const QString& name) {
    std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f || f->GENRE() == "S") return;
    // The chosen library name becomes the instance's file; the panel is then refreshed and the
    // editor opened, so the function can be set up at once.
    Guarded(this, [&] { f->SetFICHIER(S(name)); });
    RefreshPanel(panel);
    EditFunction(panel);
}

void TDescriptFrame::EditFunction(TActStimTrait* panel) {
    const std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f) return;
    if (f->GENRE() == "S") {
        EditStimulus(panel);
        return;
    }
    const TSettings& s = Workspace().Settings();
    TExchangeContext context;
    // The exchange directory is derived from the settings file's directory; ConfigureFunction also
    // gets the library directories, the process numbers and the top-level window as parent.
    context.ExchangeDir = ExchangeDirectory(ExtractFileDir(s.FileName));
    context.RepActions = s.RepActions;
    context.RepTraitements = s.RepTraitements;
    context.NbProcess = s.NbProcess;
    context.NumProcess = s.NumProcess;
    context.ParentWindow = window();
    context.Expander = Workspace().Expander();
    // ConfigureFunction may run dialogs, so the panel is refreshed afterwards only if it still
    // exists.
    QPointer<TActStimTrait> guarded(panel);
    Guarded(this, [&] { ConfigureFunction(*f, context); });
    if (guarded) RefreshPanel(guarded);
}

void TDescriptFrame::EditStimulus(TActStimTrait* panel) {
    std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f) return;
    TStimuliContext context;
    TStimulusInstanceCopy copy;
    // The editor works on copies of the root, the channel table and the instance's file, duration
    // and outputs; if any of these throws, the editor does not open.
    const bool ready = Guarded(this, [&] {
        context.Root = Workspace().Root();
        context.Info = ChannelInfo();
        context.Feg = context.Root.EXPERIENCE().FEG();
        context.TrialType = CurrentTrialTypeIndex();
        context.ExperimentDir = ExtractFileDir(Workspace().Document().FileName());
        copy.File = f->FICHIER();
        copy.Duration = f->DUREE();
        for (TXMLBindingType o : f->SORTIE()) copy.Outputs.push_back(o.NOM());
    });
    if (!ready) return;
    // The main window is hidden while the editor is open.
    QWidget* main = window();
    QPointer<TActStimTrait> guarded(panel);
    TStimuliForm editor(std::move(context), std::move(copy), main);
    // The main window is hidden while exec runs and shown again whatever the editor's result.
    main->hide();
    editor.exec();
    main->show();
    // The instance is found again at its place: the editor ran an event loop.
    if (!guarded || !(f = LiveInstance(guarded))) return;
    const TStimulusInstanceCopy& result = editor.Copy();
    // The file and outputs from Copy() are applied to the instance found again, using a fresh
    // channel table.
    Guarded(this, [&] { ApplyStimulusEdit(*f, result.File, result.Outputs, ChannelInfo(), Workspace().Expander()); });
    RefreshPanel(guarded);
}

void TDescriptFrame::DeleteFunction(TActStimTrait* panel) {
    if (!panel) return;
    CommitPendingTitle();
    std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f) return;
    bool deleteFile = false;
    // Only a stimulus with a file brings up the question; any other instance is deleted with
    // deleteFile false.
    if (f->GENRE() == "S" && !f->FICHIER().empty()) {
        QPointer<TActStimTrait> guarded(panel);
        deleteFile = Dialogs().Ask(this,
                                   QStringLiteral("Souhaitez-vous également supprimer le fichier stimulus ") +
                                       Q(f->FICHIER()) + QStringLiteral("  ?"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        // The question ran an event loop: the instance is found again at its place.
        if (!guarded || !(f = LiveInstance(guarded))) return;
    }
    // currentPanel_ lets go of the panel before its instance is deleted, so Edit and Delete no
    // longer point at it.
    if (currentPanel_ == panel) currentPanel_ = nullptr;
    std::string kept;
    const bool removed = Guarded(this, [&] { kept = DeleteFunctionInstance(*f, deleteFile); });
    // A non-empty text from core tells what was kept and is shown for information.
    if (!kept.empty()) Dialogs().Inform(this, Q(kept));
    RegenerateCode();
    // On success only this panel leaves, through RemovePanelLater, since the call may come from
    // the panel's own signal; on failure the whole area is rebuilt from the document.
    if (removed) {
        area_->RemovePanelLater(panel);
        ShowAreaHint();
    } else {
        FillFunctionArea();  // whatever happened, the panels show the block as it stands
    }
}

void TDescriptFrame::Reorder(TActStimTrait* dragged, TActStimTrait* target) {
    if (!dragged) return;
    CommitPendingTitle();
    const std::optional<TXMLFONCTIONType> f = LiveInstance(dragged);
    if (!f) return;
    std::optional<TXMLFONCTIONType> before;
    // A target that no longer resolves stops the move. No target means the drop was past the last
    // panel, and the instance goes to the end.
    if (target && !(before = LiveInstance(target))) return;
    Guarded(this, [&] {
        if (before)
            MoveInstanceBefore(*f, *before);
        else
            MoveInstanceToEnd(*f);
    });
    RegenerateCode();
    FillFunctionArea();
}

void TDescriptFrame::CopyFunctionToBlock(TActStimTrait* panel, const TBlockPath& target, bool move) {
    if (!panel) return;
    CommitPendingTitle();
    const std::optional<TXMLFONCTIONType> f = LiveInstance(panel);
    if (!f) return;
    // The target block is resolved with the same stale-place handling as the page's own places.
    const std::optional<TXMLBLOCType> block = Live([&] { return ResolveBlock(Workspace().Root(), target); });
    if (!block) return;
    Guarded(this, [&] {
        if (move)
            MoveInstanceToBlock(*f, *block);
        else
            CopyInstanceToBlock(*f, *block);
    });
    RegenerateCode();
    FillFunctionArea();
}

void TDescriptFrame::ScrollFunctions(int units) {
    QScrollBar* bar = functionArea_->verticalScrollBar();
    // Adds units straight to the value, not in single steps; a negative count scrolls up.
    bar->setValue(bar->value() + units);
}

// Block actions.

void TDescriptFrame::DefineBlock() {
    const std::optional<TXMLBLOCType> block = LiveBlock();
    // Bound blocks are not defined here, as in the menu rule and the double-click guard.
    if (!block || IsBoundBlock(*block)) return;
    TInfoCanaux info;
    // If building the channel table fails, the error is shown and the dialog opens with a
    // default-constructed table.
    Guarded(this, [&] {
        const TSettings& s = Workspace().Settings();
        info = Workspace().Root().BuildChannelInfo(s.NbProcess, s.NumProcess);
    });
    definitionForm_->Prepare(*block, info);
    const bool accepted = definitionForm_->exec() == QDialog::Accepted;
    // The dialog ran an event loop: the block is found again at its place.
    const std::optional<TXMLBLOCType> defined = LiveBlock();
    if (!defined) return;
    // A cancelled dialog changes nothing in the document, but the node is still renamed from the
    // document below.
    if (accepted)
        Guarded(this, [&] {
            pexaro::DefineBlock(*defined, S(definitionForm_->Genre()), S(definitionForm_->Param1()),
                                S(definitionForm_->Param2()), S(definitionForm_->Param3()));
        });
    // Defining may change the block's name, so the node's text is read back from the document.
    if (QTreeWidgetItem* item = ItemAt(block_)) item->setText(0, Q(defined->NOM()));
}

void TDescriptFrame::InsertBlockBefore() {
    CommitPendingTitle();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    // Nothing may go before the DEBUT block.
    if (!block || block->GENRE() == "DEBUT") return;
    TBlockPath inserted;
    // Core returns the new block, and its path is selected in the rebuilt tree.
    if (!Guarded(this, [&] { inserted = MakeBlockPath(pexaro::InsertBlockBefore(*block)); })) return;
    RegenerateCode();
    ShowTree(inserted);
}

void TDescriptFrame::InsertBlockAfter() {
    CommitPendingTitle();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    // The menu's own rule is checked again, with a trial type chosen, the live block and both
    // clipboards empty.
    if (!block || !DescriptionActionStates({true, *block, false, false}).InsertBlocAfter) return;
    TBlockPath inserted;
    if (!Guarded(this, [&] { inserted = MakeBlockPath(pexaro::InsertBlockAfter(*block)); })) return;
    RegenerateCode();
    ShowTree(inserted);
}

void TDescriptFrame::IncludeBlock() {
    CommitPendingTitle();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    // Including adds a block inside this one; bound blocks take none.
    if (!block || IsBoundBlock(*block)) return;
    TBlockPath included;
    if (!Guarded(this, [&] { included = MakeBlockPath(pexaro::IncludeBlock(*block)); })) return;
    RegenerateCode();
    ShowTree(included);
}

void TDescriptFrame::DeleteBlock() {
    CommitPendingTitle();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    if (!block || !DescriptionActionStates({true, *block, false, false}).SuppBloc) return;
    if (Dialogs().Ask(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce bloc ?"),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The question ran an event loop: the block is found again at its place.
    const std::optional<TXMLBLOCType> confirmed = LiveBlock();
    if (!confirmed) return;
    TFileDeletions files;
    // Files that core kept are listed in files.Kept and shown one error box each.
    Guarded(this, [&] { files = pexaro::DeleteBlock(*confirmed); });
    ShowMessages(files.Kept);
    RegenerateCode();
    // The deleted block's path no longer holds, so the tree is rebuilt with no block chosen.
    ShowTree(TBlockPath());
}

void TDescriptFrame::CopyBlock() {
    if (const std::optional<TXMLBLOCType> block = LiveBlock()) blockClipboard_.Copy(*block);
}

void TDescriptFrame::PasteBlock() {
    // A paste needs a chosen block and a copied block.
    if (block_.IsNull() || !blockClipboard_.HasCopy()) return;
    CommitPendingTitle();
    const std::optional<TXMLBLOCType> block = LiveBlock();
    if (!block) return;
    Guarded(this, [&] { blockClipboard_.Paste(*block); });
    RegenerateCode();
    // The block keeps its place; what it received shows below it.
    ShowTree(block_);
}

void TDescriptFrame::AddFunction(const char* genre) {
    const std::optional<TXMLBLOCType> block = LiveBlock();
    if (!block) return;
    Guarded(this, [&] {
        // genre is "A", "T" or "S", from the three add actions; the new panel is appended without
        // rebuilding the area.
        const TXMLFONCTIONType added = AddFunctionInstance(*block, genre);
        ConnectPanel(area_->AddPanel(MakeInstancePath(added), added));
    });
    ShowAreaHint();
}

// An empty area says what to do in it rather than look broken.
void TDescriptFrame::ShowAreaHint() {
    QString hint;
    const bool open = Workspace().IsOpen();
    const std::optional<TXMLBLOCType> block =
        open && !block_.IsNull() ? FindBlock(Workspace().Root(), block_) : std::nullopt;
    // A trial type with no block chosen, or a chosen block with no function, each get their hint;
    // in every other case the hint is empty.
    if (trialType_ >= 0 && block_.IsNull())
        hint = QStringLiteral("Choisissez un bloc dans l'arbre pour voir ses fonctions.");
    else if (block && block->FONCTION().Empty())
        hint = QStringLiteral("Ce bloc ne contient aucune fonction : un clic droit ici en ajoute une (Action, "
                              "Traitement ou Stimulus).");
    area_->ShowHint(hint);
}

void TDescriptFrame::UpdateMainMenuAction() {
    const bool open = Workspace().IsOpen();
    TDescriptionState state;
    // A trial type counts only if it still resolves, and a vanished block leaves a
    // default-constructed block in the state.
    state.HasTrialType = open && trialType_ >= 0 && FindTrialType(Workspace().Root(), trialType_).has_value();
    if (open && !block_.IsNull()) state.Block = FindBlock(Workspace().Root(), block_).value_or(TXMLBLOCType());
    state.TrialTypeClipboard = stClipboard_.HasCopy();
    state.BlockClipboard = blockClipboard_.HasCopy();
    const TActionStates a = DescriptionActionStates(state);
    const std::pair<const char*, bool> rules[] = {
        {"NewSTAction", a.NewST},           {"RenSTAction", a.RenST},
        {"CopySTAction", a.CopyST},         {"PasteSTAction", a.PasteST},
        {"SuppSTAction", a.SuppST},         {"GlobalVueSTAction", a.GlobalVueST},
        {"DefBlocAction", a.DefBloc},       {"InsertBlocBeforeAction", a.InsertBlocBefore},
        {"InsertBlocAfterAction", a.InsertBlocAfter}, {"AddBlocAction", a.AddBloc},
        {"CopyBlocAction", a.CopyBloc},     {"PasteBlocAction", a.PasteBloc},
        {"SuppBlocAction", a.SuppBloc},     {"AddActionAction", a.AddFunction},
        {"AddTraitementAction", a.AddFunction}, {"AddStimulusAction", a.AddFunction},
        {"EditerFoncionAction", currentPanel_ != nullptr}, {"SupprimerFonctionAction", currentPanel_ != nullptr},
    };
    // Every action is also disabled when no document is open, whatever its rule says; a name with
    // no matching action is skipped.
    for (const auto& [name, enabled] : rules)
        if (QAction* action = Action(QString::fromLatin1(name))) action->setEnabled(enabled && Workspace().IsOpen());
}

// Null when no panel is current or the current panel has been deleted.
TActStimTrait* TDescriptFrame::CurrentFunction() const { return currentPanel_.data(); }

}  // namespace pexaro::gui
