#include "gui/description/descript_frame.h"

#include <QAction>
#include <QComboBox>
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/base/files.h"
#include "core/description/actions.h"
#include "core/description/blocks.h"
#include "core/description/instances.h"
#include "core/functions/exchange.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/function_menus.h"
#include "gui/description/definir_bloc_form.h"
#include "gui/description/function_area.h"
#include "gui/description/function_panel.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Tree nodes keep the element of their block.
quintptr NodeKey(const pugi::xml_node& node) { return reinterpret_cast<quintptr>(node.internal_object()); }

}  // namespace

TDescriptFrame::TDescriptFrame(TWorkspace& workspace, QWidget* parent)
    : TPage(workspace, QStringLiteral("Description des Séquences types"), 3, parent) {
    setObjectName(QStringLiteral("DescriptFrame"));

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
    area_ = new TFunctionArea();
    functionArea_->setWidget(area_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({300, 600});
    functionArea_->setMinimumWidth(320);
    Body()->addWidget(splitter, 1);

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
    connect(edit, &QAction::triggered, this, [this] { EditFunction(currentPanel_); });
    connect(suppFunction, &QAction::triggered, this, [this] { DeleteFunction(currentPanel_); });

    connect(newST, &QAction::triggered, this, &TDescriptFrame::NewTrialType);
    connect(renST, &QAction::triggered, this, &TDescriptFrame::RenameTrialType);
    connect(copyST, &QAction::triggered, this, &TDescriptFrame::CopyTrialType);
    connect(pasteST, &QAction::triggered, this, &TDescriptFrame::PasteTrialType);
    connect(suppST, &QAction::triggered, this, &TDescriptFrame::DeleteTrialType);
    connect(vueST, &QAction::triggered, this, [this] {
        Dialogs().Inform(this, QStringLiteral("La vue globale des séquences types n'est pas encore disponible."));
    });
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
    for (QMenu* m : {stMenu_, blockMenu_, toolsMenu_})
        connect(m, &QMenu::aboutToShow, this, &TDescriptFrame::UpdateMainMenuAction);

    connect(stCombo_, &QComboBox::activated, this, [this](int index) {
        if (!naming_) SelectTrialType(index);
    });
    connect(stCombo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { stMenu_->popup(stCombo_->mapToGlobal(pos)); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!loading_) SelectBlock(item);
    });
    // A double click on a block defines it, as "Définir ce Bloc" does.
    tree_->setExpandsOnDoubleClick(false);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item == tree_->currentItem() && !block_.IsNull() && !IsBoundBlock(block_)) DefineBlock();
    });
    // A right click first selects the node under the cursor, then opens the menu.
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = tree_->itemAt(pos)) tree_->setCurrentItem(item);
        blockMenu_->popup(tree_->viewport()->mapToGlobal(pos));
    });
    // Panels dropped in the function area, onto the tree, or dragged over the title band.
    connect(area_, &TFunctionArea::Dropped, this, &TDescriptFrame::Reorder);
    connect(area_, &TFunctionArea::EmptyAreaHovered, this, [this] { SetCurrentFunction(nullptr); });
    connect(area_, &TFunctionArea::MenuRequested, this, &TDescriptFrame::ShowFunctionMenu);
    tree_->viewport()->setAcceptDrops(true);
    tree_->viewport()->installEventFilter(this);
    if (QWidget* band = findChild<QWidget*>(QStringLiteral("TitleBand"))) {
        band->setAcceptDrops(true);
        band->installEventFilter(this);
    }
    UpdateMainMenuAction();
}

QAction* TDescriptFrame::MakeAction(const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction* TDescriptFrame::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

TTrialTypeFiles TDescriptFrame::Files() {
    const TSettings& s = Workspace().Settings();
    return TTrialTypeFiles{IncludeTrailingSlash(s.RepManips), s.ProcessorChar, s.NumProcess};
}

void TDescriptFrame::ShowMessages(const std::vector<std::string>& messages) {
    for (const auto& m : messages) Dialogs().Error(this, Q(m));
}

// Nothing shown: no trial type, no block, an empty tree and function area.
void TDescriptFrame::ShowNoTrialType() {
    LeaveNamingMode();
    current_ = TXMLSTType();
    block_ = TXMLBLOCType();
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

void TDescriptFrame::ReloadBox() {
    stCombo_->clear();
    if (!Workspace().IsOpen()) return;
    for (TXMLSTType st : Workspace().Root().ST()) stCombo_->addItem(Q(st.NOM()));
}

void TDescriptFrame::EnterNamingMode(const QString& text) {
    naming_ = true;
    const int index = stCombo_->currentIndex();
    stCombo_->setEditable(true);
    stCombo_->setCurrentIndex(index);
    stCombo_->setEditText(text);
    stCombo_->lineEdit()->selectAll();
    stCombo_->lineEdit()->installEventFilter(this);
    connect(stCombo_->lineEdit(), &QLineEdit::returnPressed, this, &TDescriptFrame::CommitName,
            Qt::UniqueConnection);
    stCombo_->setFocus();
}

void TDescriptFrame::LeaveNamingMode() {
    if (!naming_) return;
    naming_ = false;
    const int index = stCombo_->currentIndex();
    stCombo_->setEditable(false);
    stCombo_->setCurrentIndex(index);
}

bool TDescriptFrame::eventFilter(QObject* watched, QEvent* event) {
    if (naming_ && stCombo_->lineEdit() == watched && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CancelNaming();
        return true;
    }
    if (naming_ && event->type() == QEvent::FocusOut && stCombo_->lineEdit() == watched) CommitName();
    if (watched == tree_->viewport() && TreeDrop(event)) return true;
    // A panel dragged over the title band scrolls the function area up, so that
    // panels above the visible part can be reached.
    const auto type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove) && watched->objectName() == QLatin1String("TitleBand")) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (TFunctionArea::CarriesPanel(drag->mimeData())) {
            drag->acceptProposedAction();
            if (type == QEvent::DragMove) ScrollFunctions(-1);
            return true;
        }
    }
    return TPage::eventFilter(watched, event);
}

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
        if (item)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    if (!item) return true;  // outside any node: nothing happens
    drop->acceptProposedAction();
    if (panel->Instance().GENRE() == "S") {
        Dialogs().Inform(this, QStringLiteral("Un Stimulus ne peut être ni déplacé ni copié dans un autre bloc."));
        return true;
    }
    const quintptr key = item->data(0, Qt::UserRole).value<quintptr>();
    TXMLBLOCType target(pugi::xml_node(reinterpret_cast<pugi::xml_node_struct*>(key)), &Workspace().Document());
    QMenu menu(this);
    QAction* move = menu.addAction(QStringLiteral("Déplacer la fonction dans ce Bloc"));
    move->setObjectName(QStringLiteral("DragDropDeplacerFonctionAction"));
    QAction* copy = menu.addAction(QStringLiteral("Copier la fonction dans ce Bloc"));
    copy->setObjectName(QStringLiteral("DragDropCopierFonctionAction"));
    QAction* chosen = menu.exec(tree_->viewport()->mapToGlobal(drop->position().toPoint()));
    if (chosen) CopyFunctionToBlock(panel, target, chosen == move);
    return true;
}

TDescriptFrame::TViewState TDescriptFrame::ViewState() {
    TViewState state;
    if (current_.IsNull() || !Workspace().IsOpen()) return state;
    state.TrialType = Workspace().Root().ST().IndexOf(current_);
    if (!block_.IsNull()) state.Block = BlockPath(block_);
    return state;
}

void TDescriptFrame::RestoreView(const TViewState& state) {
    if (!Workspace().IsOpen() || state.TrialType < 0 || state.TrialType >= Workspace().Root().ST().Count()) return;
    stCombo_->setCurrentIndex(state.TrialType);
    SelectTrialType(state.TrialType);
    const TXMLBLOCType block = BlockAtPath(current_, state.Block);
    if (QTreeWidgetItem* item = block.IsNull() ? nullptr : ItemOf(block)) tree_->setCurrentItem(item);
}

void TDescriptFrame::NewTrialType() {
    if (!Workspace().IsOpen()) return;
    Guarded(this, [this] {
        current_ = CreateTrialType(Workspace().Root());
        block_ = TXMLBLOCType();
        BuildTree();
        ClearFunctionArea();
        stCombo_->addItem(Q(current_.NOM()));
        stCombo_->setCurrentIndex(stCombo_->count() - 1);
        EnterNamingMode(Q(current_.NOM()));
        nameLabel_->setText(QStringLiteral("[ Nouvelle Séquence Type ]"));
    });
    emit TrialTypesChanged();
}

// Escape gives the trial type back its name: after a refused name the box must
// not keep showing what was refused.
void TDescriptFrame::CancelNaming() {
    if (!naming_ || current_.IsNull()) return;
    const int index = Workspace().Root().ST().IndexOf(current_);
    const QString name = Q(current_.NOM());
    LeaveNamingMode();
    stCombo_->setItemText(index, name);
    stCombo_->setCurrentIndex(index);
    nameLabel_->setText(QStringLiteral("[ ") + name + QStringLiteral(" ]"));
}

void TDescriptFrame::RenameTrialType() {
    if (!current_.IsNull()) EnterNamingMode(Q(current_.NOM()));
}

bool TDescriptFrame::CommitName() {
    if (!naming_ || current_.IsNull()) return false;
    const QString name = stCombo_->currentText();
    if (name.isEmpty()) return false;
    std::vector<std::string> messages;
    const bool done = Guarded(this, [&] {
        messages = CommitTrialTypeName(Workspace().Root(), current_, S(name), Files());
    });
    if (!done) return false;
    const int index = Workspace().Root().ST().IndexOf(current_);
    LeaveNamingMode();
    stCombo_->setItemText(index, name);
    // The tree and the function area show the renamed trial type and its block.
    RestoreView(ViewState());
    ShowMessages(messages);
    emit TrialTypesChanged();
    return true;
}

void TDescriptFrame::SelectTrialType(int index) {
    if (!Workspace().IsOpen() || index < 0) return;
    Guarded(this, [this, index] {
        current_ = Workspace().Root().ST().Items(index);
        block_ = TXMLBLOCType();
        BuildTree();
        ClearFunctionArea();
        nameLabel_->setText(QStringLiteral("[ ") + Q(current_.NOM()) + QStringLiteral(" ]"));
    });
}

void TDescriptFrame::DeleteTrialType() {
    if (current_.IsNull()) return;
    const int index = Workspace().Root().ST().IndexOf(current_);
    std::vector<std::string> messages;
    if (!Guarded(this, [&] { messages = pexaro::DeleteTrialType(Workspace().Root(), current_, Files()); })) return;
    LeaveNamingMode();
    stCombo_->removeItem(index);
    stCombo_->setCurrentIndex(-1);
    ShowNoTrialType();
    ShowMessages(messages);
    emit TrialTypesChanged();
}

void TDescriptFrame::CopyTrialType() {
    if (!current_.IsNull()) stClipboard_.Copy(current_);
}

void TDescriptFrame::PasteTrialType() {
    if (current_.IsNull() || !stClipboard_.HasCopy()) return;
    std::vector<std::string> messages;
    TXMLSTType replaced;
    if (!Guarded(this, [&] {
            replaced = stClipboard_.ReplaceWithCopy(Workspace().Root(), current_, Files(), messages);
        }))
        return;
    LeaveNamingMode();
    ReloadBox();
    const int index = Workspace().Root().ST().IndexOf(replaced);
    stCombo_->setCurrentIndex(index);
    SelectTrialType(index);
    RegenerateCode();
    ShowMessages(messages);
    emit TrialTypesChanged();
}

void TDescriptFrame::BuildTree() {
    loading_ = true;
    tree_->clear();
    if (!current_.IsNull())
        for (TXMLBLOCType block : current_.BLOC()) AddNode(nullptr, block);
    tree_->expandAll();
    loading_ = false;
}

void TDescriptFrame::AddNode(QTreeWidgetItem* parent, TXMLBLOCType block) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, Q(block.NOM()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(NodeKey(block.Node())));
    const std::string genre = block.GENRE();
    if (genre == "DEBUT")
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("media-playback-start"), style()->standardIcon(QStyle::SP_MediaPlay)));
    else if (genre == "FIN")
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("media-playback-stop"), style()->standardIcon(QStyle::SP_MediaStop)));
    else
        item->setIcon(0, QIcon::fromTheme(QStringLiteral("code-block"), style()->standardIcon(QStyle::SP_FileIcon)));
    for (TXMLBLOCType nested : block.BLOC()) AddNode(item, nested);
}

QTreeWidgetItem* TDescriptFrame::ItemOf(const TXMLBLOCType& block) const {
    const quintptr key = NodeKey(block.Node());
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<quintptr>() == key) return *it;
    return nullptr;
}

void TDescriptFrame::SelectBlock(QTreeWidgetItem* item) {
    block_ = TXMLBLOCType();
    if (item != nullptr && !current_.IsNull()) {
        const quintptr key = item->data(0, Qt::UserRole).value<quintptr>();
        pugi::xml_node node(reinterpret_cast<pugi::xml_node_struct*>(key));
        block_ = TXMLBLOCType(node, &Workspace().Document());
    }
    FillFunctionArea();
}

void TDescriptFrame::FillFunctionArea() {
    if (currentPanel_) currentPanel_->CommitTitle();
    ClearFunctionArea();
    if (block_.IsNull()) return;
    Guarded(this, [this] {
        for (TXMLFONCTIONType f : block_.FONCTION()) ConnectPanel(area_->AddPanel(f));
    });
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
    connect(panel, &TActStimTrait::TitleCommitted, this, [this](TActStimTrait* p, const QString& title) {
        Guarded(this, [&] { p->Instance().SetTITRE(S(title)); });
    });
}

void TDescriptFrame::SetCurrentFunction(TActStimTrait* panel) {
    if (currentPanel_ == panel) return;
    if (currentPanel_) currentPanel_->CommitTitle();
    currentPanel_ = panel;
}

TInfoCanaux TDescriptFrame::ChannelInfo() {
    const TSettings& s = Workspace().Settings();
    return Workspace().Root().BuildChannelInfo(s.NbProcess, s.NumProcess);
}

void TDescriptFrame::RegenerateCode() {
    if (current_.IsNull()) return;
    Guarded(this, [this] { RegenerateTrialTypeCode(current_, ChannelInfo(), Workspace().Expander()); });
}

void TDescriptFrame::FillAssignMenu(QMenu* menu, TActStimTrait* panel) {
    menu->clear();
    if (!panel || !menus_ || panel->Instance().GENRE() == "S") {
        menu->setEnabled(false);
        return;
    }
    menu->setEnabled(true);
    const bool action = panel->Instance().GENRE() == "A";
    for (const QString& name : action ? menus_->Actions() : menus_->Traitements()) {
        QAction* a = menu->addAction(QStringLiteral("Affecter \"") + name + QStringLiteral("\""));
        a->setObjectName(QStringLiteral("AffecterGeneriqueAction"));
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
    for (const char* name : {"AddActionAction", "AddTraitementAction", "AddStimulusAction"})
        menu.addAction(Action(QString::fromLatin1(name)));
    QAction* remove = menu.addAction(QStringLiteral("Supprimer"));
    const bool hasFunction = currentPanel_ != nullptr;
    edit->setEnabled(hasFunction);
    remove->setEnabled(hasFunction);
    if (!hasFunction) assign->setEnabled(false);
    UpdateMainMenuAction();
    QPointer<TActStimTrait> panel(currentPanel_);
    QAction* chosen = menu.exec(globalPos);
    if (chosen == edit && panel) EditFunction(panel);
    if (chosen == remove && panel) DeleteFunction(panel);
}

void TDescriptFrame::ShowChannelMenu(TActStimTrait* panel, bool input, int index, const QPoint& globalPos) {
    if (!panel || panel->Instance().GENRE() == "S") return;
    QMenu menu(this);
    int i = 0;
    Guarded(this, [&] {
        for (const TChannelChoice& choice : ChannelChoices(panel->Instance(), ChannelInfo())) {
            QAction* a = menu.addAction(Q(choice.Name));
            a->setObjectName(choice.Name == "temps" ? QStringLiteral("ESMenuItemTime")
                                                     : QStringLiteral("ESMenuItem%1").arg(i++));
            a->setEnabled(choice.Enabled);
        }
    });
    QPointer<TActStimTrait> guarded(panel);
    QAction* chosen = menu.exec(globalPos);
    if (chosen && guarded) BindChannel(guarded, input, index, chosen->text());
}

void TDescriptFrame::BindChannel(TActStimTrait* panel, bool input, int index, const QString& channel) {
    Guarded(this, [&] {
        const TInfoCanaux info = ChannelInfo();
        if (input)
            BindInput(panel->Instance(), index, S(channel), info, Workspace().Expander());
        else
            BindOutput(panel->Instance(), index, S(channel), info, Workspace().Expander());
    });
    panel->Refresh();
}

void TDescriptFrame::AssignFunction(TActStimTrait* panel, const QString& name) {
    if (!panel || panel->Instance().GENRE() == "S") return;
    Guarded(this, [&] { panel->Instance().SetFICHIER(S(name)); });
    panel->Refresh();
    EditFunction(panel);
}

void TDescriptFrame::EditFunction(TActStimTrait* panel) {
    if (!panel) return;
    TXMLFONCTIONType f = panel->Instance();
    if (f.GENRE() == "S") {
        Dialogs().Inform(this, QStringLiteral("L'éditeur de stimuli n'est pas encore disponible : "
                                              "le stimulus n'est pas modifié."));
        return;
    }
    const TSettings& s = Workspace().Settings();
    TExchangeContext context;
    context.ExchangeDir = ExchangeDirectory(ExtractFileDir(s.FileName));
    context.RepActions = s.RepActions;
    context.RepTraitements = s.RepTraitements;
    context.NbProcess = s.NbProcess;
    context.NumProcess = s.NumProcess;
    context.ParentWindow = window();
    context.Expander = Workspace().Expander();
    QPointer<TActStimTrait> guarded(panel);
    Guarded(this, [&] { ConfigureFunction(f, context); });
    if (guarded) guarded->Refresh();
}

void TDescriptFrame::DeleteFunction(TActStimTrait* panel) {
    if (!panel) return;
    TXMLFONCTIONType f = panel->Instance();
    bool deleteFile = false;
    if (f.GENRE() == "S" && !f.FICHIER().empty())
        deleteFile = Dialogs().Ask(this,
                                   QStringLiteral("Souhaitez-vous également supprimer le fichier stimulus ") +
                                       Q(f.FICHIER()) + QStringLiteral("  ?"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (currentPanel_ == panel) currentPanel_ = nullptr;
    std::string kept;
    Guarded(this, [&] { kept = DeleteFunctionInstance(f, deleteFile); });
    if (!kept.empty()) Dialogs().Inform(this, Q(kept));
    area_->RemovePanelLater(panel);
    RegenerateCode();
    ShowAreaHint();
}

void TDescriptFrame::Reorder(TActStimTrait* dragged, TActStimTrait* target) {
    Guarded(this, [&] {
        if (target)
            MoveInstanceBefore(dragged->Instance(), target->Instance());
        else
            MoveInstanceToEnd(dragged->Instance());
    });
    RegenerateCode();
    FillFunctionArea();
}

void TDescriptFrame::CopyFunctionToBlock(TActStimTrait* panel, TXMLBLOCType block, bool move) {
    Guarded(this, [&] {
        if (move)
            MoveInstanceToBlock(panel->Instance(), block);
        else
            CopyInstanceToBlock(panel->Instance(), block);
    });
    RegenerateCode();
    FillFunctionArea();
}

void TDescriptFrame::ScrollFunctions(int units) {
    QScrollBar* bar = functionArea_->verticalScrollBar();
    bar->setValue(bar->value() + units);
}

void TDescriptFrame::DefineBlock() {
    if (block_.IsNull() || IsBoundBlock(block_)) return;
    TInfoCanaux info;
    Guarded(this, [&] {
        const TSettings& s = Workspace().Settings();
        info = Workspace().Root().BuildChannelInfo(s.NbProcess, s.NumProcess);
    });
    definitionForm_->Prepare(block_, info);
    if (definitionForm_->exec() == QDialog::Accepted)
        Guarded(this, [this] {
            pexaro::DefineBlock(block_, S(definitionForm_->Genre()), S(definitionForm_->Param1()),
                                S(definitionForm_->Param2()), S(definitionForm_->Param3()));
        });
    if (QTreeWidgetItem* item = ItemOf(block_)) item->setText(0, Q(block_.NOM()));
}

void TDescriptFrame::InsertBlockBefore() {
    if (block_.IsNull() || block_.GENRE() == "DEBUT") return;
    TXMLBLOCType inserted = pexaro::InsertBlockBefore(block_);
    RegenerateCode();
    BuildTree();
    tree_->setCurrentItem(ItemOf(inserted));
}

void TDescriptFrame::InsertBlockAfter() {
    if (block_.IsNull() || !DescriptionActionStates({true, block_, false, false}).InsertBlocAfter) return;
    TXMLBLOCType inserted = pexaro::InsertBlockAfter(block_);
    RegenerateCode();
    BuildTree();
    tree_->setCurrentItem(ItemOf(inserted));
}

void TDescriptFrame::IncludeBlock() {
    if (block_.IsNull() || IsBoundBlock(block_)) return;
    TXMLBLOCType included = pexaro::IncludeBlock(block_);
    RegenerateCode();
    BuildTree();
    tree_->setCurrentItem(ItemOf(included));
}

void TDescriptFrame::DeleteBlock() {
    if (block_.IsNull() || !DescriptionActionStates({true, block_, false, false}).SuppBloc) return;
    if (Dialogs().Ask(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce bloc ?"),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TXMLBLOCType block = block_;
    block_ = TXMLBLOCType();
    TFileDeletions files;
    Guarded(this, [&] { files = pexaro::DeleteBlock(block); });
    ShowMessages(files.Kept);
    RegenerateCode();
    BuildTree();
    ClearFunctionArea();
}

void TDescriptFrame::CopyBlock() {
    if (!block_.IsNull()) blockClipboard_.Copy(block_);
}

void TDescriptFrame::PasteBlock() {
    if (block_.IsNull() || !blockClipboard_.HasCopy()) return;
    TXMLBLOCType block = block_;
    Guarded(this, [&] { blockClipboard_.Paste(block); });
    RegenerateCode();
    BuildTree();
    tree_->setCurrentItem(ItemOf(block));
}

void TDescriptFrame::AddFunction(const char* genre) {
    if (block_.IsNull()) return;
    Guarded(this, [&] { ConnectPanel(area_->AddPanel(AddFunctionInstance(block_, genre))); });
    ShowAreaHint();
}

// An empty area says what to do in it rather than look broken.
void TDescriptFrame::ShowAreaHint() {
    QString hint;
    if (!current_.IsNull() && block_.IsNull())
        hint = QStringLiteral("Choisissez un bloc dans l'arbre pour voir ses fonctions.");
    else if (!block_.IsNull() && block_.FONCTION().Empty())
        hint = QStringLiteral("Ce bloc ne contient aucune fonction : un clic droit ici en ajoute une (Action, "
                              "Traitement ou Stimulus).");
    area_->ShowHint(hint);
}

void TDescriptFrame::UpdateMainMenuAction() {
    TDescriptionState state;
    state.HasTrialType = !current_.IsNull();
    state.Block = block_;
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
    for (const auto& [name, enabled] : rules)
        if (QAction* action = Action(QString::fromLatin1(name))) action->setEnabled(enabled && Workspace().IsOpen());
}

}  // namespace pexaro::gui

namespace pexaro::gui {
TActStimTrait* TDescriptFrame::CurrentFunction() const { return currentPanel_.data(); }
}  // namespace pexaro::gui
