#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/model/channel_info.h"
#include "core/model/root.h"
#include "core/stimuli/stimuli.h"
#include "core/stimuli/stimulus_channels.h"

class QAction;
class QComboBox;
class QCPItemText;
class QCustomPlot;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QWidget;

namespace pexaro::gui {

class TSignalOptionsBox;

class TStimuliApplForm;

// What the stimuli editor works on: the copy of a Stimulus instance.
struct TStimulusInstanceCopy {
    std::string File;                  // FICHIER, as the document writes it (may be relative)
    double Duration = 0;               // DUREE (ms)
    std::vector<std::string> Outputs;  // SORTIE names
};

// What the editor reads of the document.
struct TStimuliContext {
    TXMLROOTType Root;        // for "save as": the other trial types' files
    TInfoCanaux Info;         // built by the caller, read only here
    int Feg = 0;
    int TrialType = -1;       // the one the description page has selected
    std::string ExperimentDir;
};

// The stimuli editor "Edition des Stimuli" of one Stimulus instance: which output
// channels carry a stimulus, the common duration, and each channel's signal drawn
// from shapes or imported. Shown modally; closing saves a modified set.
class TStimuliForm : public QDialog {
    Q_OBJECT
public:
    TStimuliForm(TStimuliContext context, TStimulusInstanceCopy copy, QWidget* parent = nullptr);
    ~TStimuliForm() override;

    const TStimulusInstanceCopy& Copy() const { return copy_; }
    TStimuli* Stimuli() { return set_.get(); }
    TStimuliApplForm* ApplForm() { return applForm_; }
    QListWidget* ChannelList() { return channelList_; }
    QComboBox* Chooser() { return chooser_; }
    QCustomPlot* Chart() { return chart_; }
    QAction* Action(const QString& objectName);

    // The operations of the window, as its buttons and actions run them.
    void AddChannel();
    void RemoveChannel();
    bool ApplyDuration();
    bool Save();
    bool SaveAs();
    void ImportText();
    void ImportBinary();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Open();
    void BuildMenus();
    QWidget* BuildLeftPanel();
    void BuildChart();
    void SelectionChanged();
    void Refresh();
    void UpdateCaption();
    void ChooseBackground();
    void Print();
    std::string PathOnDisk() const;
    std::string DocumentPath(const std::string& chosen) const;
    TStimulus* ItemStimulus(int row) const;

    TStimuliContext context_;
    TStimulusInstanceCopy copy_;
    std::unique_ptr<TStimuli> set_;
    std::vector<TStimulusChannel> candidates_;

    TStimuliApplForm* applForm_;
    QComboBox* chooser_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QListWidget* channelList_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLineEdit* durationBox_ = nullptr;
    TSignalOptionsBox* options_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QCustomPlot* chart_ = nullptr;
    QCPItemText* hint_ = nullptr;
    std::vector<QAction*> shapeActions_;
    QAction* importText_ = nullptr;
    QAction* importBinary_ = nullptr;
};

}  // namespace pexaro::gui
