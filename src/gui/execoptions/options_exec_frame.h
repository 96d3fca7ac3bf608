#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/execoptions/channel_options.h"
#include "core/execoptions/file_names.h"
#include "core/execoptions/graphs.h"
#include "gui/common/page.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace pexaro::gui {

class TTailleTampRecVisuDLGForm;
class TGrapheDLGForm;
class TCourbeDLGForm;

// "Options d'exécution (F6)": per trial type the channels it records and shows
// with their transfer buffer sizes, the run display's flags, graphs and curves;
// for the whole experiment the naming of recorded data files. The page keeps only
// the trial type shown (by position and name) and the rows selected; every edit is
// one core call written into the document at once. The page shows the document
// again when it is loaded, activated, told that channels or trial types changed,
// and every 250 ms; a grid is refilled only when what it shows changed, keeping
// the rows the user selected.
class TOptionsExecFrame : public TPage {
    Q_OBJECT
public:
    TOptionsExecFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);

    void LoadPage() override;
    void ClearPage() override;
    void ActivatePage() override;
    void RefreshPage() override;

    // The page's actions, callable as the controls call them.
    void SelectTrialType(int index);
    // "Enregistrer", "Visualiser" and "Appliquer N" on the selected channels.
    void RecordSelected();
    void VisualiseSelected();
    void ApplyBufferSizeToSelected(const QString& size);
    // "Autre ..." or a double click: the options dialog for the selected channels.
    void EditSelectedChannels();
    void SetFullScreen(bool on);
    void SetStatusBar(bool on);
    // "Appliquer cette configuration à ...": every other trial type (asked first
    // when `ask`), or one of them.
    void CopyToAll(bool ask);
    void CopyTo(int target);
    void NewGraph();
    void EditGraph(int row);
    void DuplicateGraph();
    void DeleteGraph();
    void SelectGraph(int row);
    void NewCurve();
    void EditCurve(int row);
    void DeleteCurve();
    // The format panel: "Par défaut" or "Personnalisé", then the parts.
    void ChooseDefaultFormat();
    void ChooseCustomFormat();
    void SetFormatParts(bool trialTypeName, bool sessionName, bool sessionNumber, bool trialNumber);

    // What tests and the screen capture reach.
    QComboBox* TrialTypeBox() const { return stCombo_; }
    QTableWidget* ChannelGrid() const { return channelGrid_; }
    QTableWidget* GraphGrid() const { return graphGrid_; }
    QTableWidget* CurveGrid() const { return curveGrid_; }
    QMenu* ChannelMenu() const { return channelMenu_; }
    QMenu* CopyMenu() const { return copyMenu_; }
    QToolButton* CopyButton() const { return copyButton_; }
    QCheckBox* FullScreenBox() const { return fullScreen_; }
    QCheckBox* StatusBarBox() const { return statusBar_; }
    QRadioButton* DefaultFormatButton() const { return defaultFormat_; }
    QRadioButton* CustomFormatButton() const { return customFormat_; }
    QLabel* ExampleLabel() const { return example_; }
    TTailleTampRecVisuDLGForm* ChannelDialog() const { return channelDialog_; }
    TGrapheDLGForm* GraphDialog() const { return graphDialog_; }
    TCourbeDLGForm* CurveDialog() const { return curveDialog_; }
    int CurrentTrialTypeIndex() const { return trialType_; }
    // The names of the selected channel rows, in grid order.
    std::vector<std::string> SelectedChannels() const;
    // Enables the channel menu's actions as the selection allows.
    void UpdateChannelActions();

private:
    // What the page shows, read from the document; each part is compared with what
    // is on the screen before anything is redrawn.
    struct TView {
        std::vector<std::string> TrialTypes;
        int TrialType = -1;
        std::vector<TChannelOption> Channels;
        bool FullScreen = false;
        bool StatusBar = false;
        std::vector<TGraphFields> Graphs;
        std::vector<std::vector<TCurveFields>> Curves;
        TFileNameFormat Format;
        std::string Example;
        std::string FormatNote;
    };
    TView ReadView();
    // Shows the document: everything when `force`, else only what changed.
    void Sync(bool force);
    void ShowTrialTypes(const TView& view);
    void ShowChannels(const TView& view);
    void ShowGraphs(const TView& view);
    void ShowCurves(const TView& view);
    void ShowFormat(const TView& view, bool force);
    void ShowNothing();
    void ShowChannelMenu(const QPoint& pos);
    // The trial type shown, resolved now; null when there is none.
    TXMLSTType CurrentTrialType();
    TOptionsContext Context();
    // Runs an edit of the document, shows its refusal, then shows the document.
    template <class F>
    bool Edit(F&& edit);
    void FormatPartClicked();
    int SelectedRow(QTableWidget* grid) const;

    int trialType_ = -1;
    std::string trialTypeName_;
    int graph_ = -1;
    bool shown_ = false;  // a view is on the screen
    TView view_;
    bool loading_ = false;
    bool customMode_ = false;

    QComboBox* stCombo_;
    QTableWidget* channelGrid_;
    QMenu* channelMenu_;
    std::vector<QAction*> channelActions_;
    QLabel* channelHint_;
    QGroupBox* optionsGroup_;
    QCheckBox* fullScreen_;
    QCheckBox* statusBar_;
    QToolButton* copyButton_;
    QMenu* copyMenu_;
    QGroupBox* graphsGroup_;
    QTableWidget* graphGrid_;
    QPushButton* newGraph_;
    QPushButton* duplicateGraph_;
    QPushButton* deleteGraph_;
    QGroupBox* curvesGroup_;
    QTableWidget* curveGrid_;
    QPushButton* newCurve_;
    QPushButton* deleteCurve_;
    QGroupBox* formatGroup_;
    QRadioButton* defaultFormat_;
    QRadioButton* customFormat_;
    QCheckBox* channelPart_;
    QCheckBox* trialTypePart_;
    QRadioButton* sessionNamePart_;
    QRadioButton* sessionNumberPart_;
    QButtonGroup* sessionParts_;
    QCheckBox* trialNumberPart_;
    QLabel* example_;
    QLabel* warning_;
    TTailleTampRecVisuDLGForm* channelDialog_;
    TGrapheDLGForm* graphDialog_;
    TCourbeDLGForm* curveDialog_;
};

}  // namespace pexaro::gui
