#pragma once

#include <QList>
#include <QPointer>

#include "core/description/blocks.h"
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
// instances of the chosen block.
class TDescriptFrame : public TPage {
    Q_OBJECT
public:
    explicit TDescriptFrame(TWorkspace& workspace, QWidget* parent = nullptr);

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
    void DeleteFunction(TActStimTrait* panel);
    void AssignFunction(TActStimTrait* panel, const QString& name);
    void BindChannel(TActStimTrait* panel, bool input, int index, const QString& channel);
    // A panel dropped in the function area: before another, or at the end.
    void Reorder(TActStimTrait* dragged, TActStimTrait* target);
    // A panel dropped on a block of the tree: copied, or moved, to its end.
    void CopyFunctionToBlock(TActStimTrait* panel, TXMLBLOCType block, bool move);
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

    TXMLSTType CurrentTrialType() const { return current_; }
    TXMLBLOCType CurrentBlock() const { return block_; }

signals:
    // Trial types were added, renamed or deleted: the pages that list them follow.
    void TrialTypesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const char* name, const QString& caption);
    void BuildTree();
    void AddNode(QTreeWidgetItem* parent, TXMLBLOCType block);
    void FillFunctionArea();
    void EnterNamingMode(const QString& text);
    void LeaveNamingMode();
    void ReloadBox();
    TTrialTypeFiles Files();
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowNoTrialType();
    void ClearFunctionArea();
    void ShowAreaHint();
    QTreeWidgetItem* ItemOf(const TXMLBLOCType& block) const;
    // After a block or instance changed place: every instance's code follows its
    // new function number.
    void RegenerateCode();
    void ConnectPanel(TActStimTrait* panel);
    void ShowFunctionMenu(const QPoint& globalPos);
    void ShowChannelMenu(TActStimTrait* panel, bool input, int index, const QPoint& globalPos);
    void FillAssignMenu(QMenu* menu, TActStimTrait* panel);
    bool TreeDrop(QEvent* event);
    TInfoCanaux ChannelInfo();

    TXMLSTType current_;
    TXMLBLOCType block_;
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
