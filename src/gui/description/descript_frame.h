#pragma once

#include <optional>

#include <QPointer>

#include "core/description/blocks.h"
#include "core/description/paths.h"
#include "core/description/trial_types.h"
#include "gui/common/page.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace pexaro::gui {

class TDefinirBlocForm;
class TActStimTrait;
class TFunctionArea;
class TFunctionMenus;

// "Description (F3)": the trial types, their block trees and the function
// instances of the chosen block. The page keeps no element of the document: the
// current trial type is an index, the current block, the tree nodes and the panels
// hold paths (core/description/paths.h), resolved against the document each time
// the page acts. A path that leads nowhere any more (the document changed behind
// the page) is refused with the core's French message and the page shows the
// document again.
class TDescriptFrame : public TPage {
    Q_OBJECT
public:
    TDescriptFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);

    void LoadPage() override;
    void ClearPage() override;
    QMenu* ToolsMenu() override { return toolsMenu_; }

    // The page's actions, callable as the menus call them.
    void NewTrialType();
    void RenameTrialType();
    // Commits the name typed in naming mode; false while the text is empty.
    bool CommitName();
    void CancelNaming();
    void SelectTrialType(int index);
    void DeleteTrialType();
    // "Vue globale de cette Séquence Type...": writes its page and opens it.
    void ShowOverview();
    void CopyTrialType();
    void PasteTrialType();
    void SelectBlock(QTreeWidgetItem* item);
    void DefineBlock();
    void InsertBlockBefore();
    void InsertBlockAfter();
    void IncludeBlock();
    void DeleteBlock();
    void CopyBlock();
    void PasteBlock();
    void AddFunction(const char* genre);

    // The function instances of the current block.
    void SetFunctionMenus(TFunctionMenus* menus) { menus_ = menus; }
    TActStimTrait* CurrentFunction() const;
    void SetCurrentFunction(TActStimTrait* panel);
    void EditFunction(TActStimTrait* panel);
    // The stimuli editor on a copy of a Stimulus instance; takes back its file and outputs.
    void EditStimulus(TActStimTrait* panel);
    void DeleteFunction(TActStimTrait* panel);
    void AssignFunction(TActStimTrait* panel, const QString& name);
    void BindChannel(TActStimTrait* panel, bool input, int index, const QString& channel);
    // A panel dropped in the function area: before another, or at the end.
    void Reorder(TActStimTrait* dragged, TActStimTrait* target);
    // A panel dropped on a block of the tree: copied, or moved, to its end.
    void CopyFunctionToBlock(TActStimTrait* panel, const TBlockPath& target, bool move);
    // Scrolls the function area, as dragging over the title band or the tab strip does.
    void ScrollFunctions(int units);
    TFunctionArea* FunctionArea() const { return area_; }
    // Applies the enabling rules to every action (menus and "Outils").
    void UpdateMainMenuAction();

    bool NamingMode() const { return naming_; }
    QComboBox* TrialTypeBox() const { return stCombo_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QTreeWidget* Tree() const { return tree_; }
    QAction* Action(const QString& objectName) const;
    TDefinirBlocForm* DefinitionForm() const { return definitionForm_; }
    // What the page shows, by positions, so that it can be shown again after the
    // document was reloaded (Save As).
    struct TViewState {
        int TrialType = -1;
        std::vector<int> Block;
    };
    TViewState ViewState();
    void RestoreView(const TViewState& state);

    // Where the page stands: the index of the current trial type (-1 for none) and
    // the path of the current block (null for none).
    int CurrentTrialTypeIndex() const { return trialType_; }
    const TBlockPath& CurrentBlockPath() const { return block_; }
    // The same resolved now, for use within one action: a null handle when there is
    // none or it is no longer in the document.
    TXMLSTType CurrentTrialType();
    TXMLBLOCType CurrentBlock();
    // The instance at a panel's place now, or a null handle.
    TXMLFONCTIONType InstanceOf(const TActStimTrait* panel);
    // The path a tree node stands for, if it carries one.
    static std::optional<TBlockPath> PathOf(const QTreeWidgetItem* item);
    // The node of a block of the current trial type, found by its path.
    QTreeWidgetItem* ItemAt(const TBlockPath& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const char* name, const QString& caption);
    void BuildTree();
    void AddNode(QTreeWidgetItem* parent, TXMLBLOCType block, const TBlockPath& path);
    // Rebuilds the tree after a change of the blocks, then makes the block at that
    // path current (none when the path is null) and shows its instances.
    void ShowTree(const TBlockPath& select);
    void FillFunctionArea();
    void EnterNamingMode(const QString& text);
    void LeaveNamingMode();
    void ReloadBox();
    TTrialTypeFiles Files();
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowNoTrialType();
    void ClearFunctionArea();
    void ShowAreaHint();
    // The current trial type, block, or a panel's instance, resolved now; nothing
    // when there is none. One that is no longer in the document is reported.
    std::optional<TXMLSTType> LiveTrialType();
    std::optional<TXMLBLOCType> LiveBlock();
    std::optional<TXMLFONCTIONType> LiveInstance(const TActStimTrait* panel);
    template <class F>
    auto Live(F&& resolve) -> std::optional<decltype(resolve())>;
    // A place that no longer leads anywhere: once the current event is over, shows
    // the document again (the trial type and block that are still there) and says so.
    void ReportStale(const std::exception& error);
    void ReloadView();
    // Writes a title being edited while the panels' places still hold, before a
    // change of the blocks or instances moves them.
    void CommitPendingTitle();
    // Shows a panel's instance again, found at its place.
    void RefreshPanel(TActStimTrait* panel);
    // After a block or instance changed place: every instance's code follows its
    // new function number.
    void RegenerateCode();
    void ConnectPanel(TActStimTrait* panel);
    void ShowFunctionMenu(const QPoint& globalPos);
    void ShowChannelMenu(TActStimTrait* panel, bool input, int index, const QPoint& globalPos);
    void FillAssignMenu(QMenu* menu, TActStimTrait* panel);
    bool TreeDrop(QEvent* event);
    TInfoCanaux ChannelInfo();

    int trialType_ = -1;
    TBlockPath block_;
    bool reloadPending_ = false;
    TTrialTypeClipboard stClipboard_;
    TBlockClipboard blockClipboard_;
    bool naming_ = false;
    bool loading_ = false;

    QComboBox* stCombo_;
    QLabel* nameLabel_;
    QTreeWidget* tree_;
    QScrollArea* functionArea_;
    TFunctionArea* area_;
    QPointer<TActStimTrait> currentPanel_;
    TFunctionMenus* menus_ = nullptr;
    QMenu* stMenu_;
    QMenu* blockMenu_;
    QMenu* toolsMenu_;
    TDefinirBlocForm* definitionForm_;
};

}  // namespace pexaro::gui
