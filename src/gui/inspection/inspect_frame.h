#pragma once

#include <QListWidget>
#include <QWidget>
#include <vector>

#include "gui/common/page.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace pexaro::gui {

class TGrapheInspectFrame;
class TJobRunner;

// The file list of the inspection: a file not yet shown can be dragged onto a graph.
class TDataFileList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// Where the graphs stack; a file dropped beside them gets a graph of its own.
class TGraphArea : public QWidget {
    Q_OBJECT
public:
    explicit TGraphArea(QWidget* parent = nullptr);

signals:
    void FileDropped(const QString& fileName);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// "Inspection des données": the recorded files of a subject or of a trial type's
// tests, plotted on their channels' time bases in stacked graphs.
class TInspectFrame : public TPage {
    Q_OBJECT
public:
    TInspectFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);

    void LoadPage() override;
    void ClearPage() override;
    void ActivatePage() override;

    // Lists the files of the folder at that index of the folder list.
    void ChooseFolder(int index);
    // Ticks or unticks a file of the list (as the user's click on its box does).
    void SetTicked(const QString& fileName, bool ticked);
    // Loads a file into that graph, or into a new one when graph is null; unticked
    // again, with the reason in the status bar or a message, when it cannot be.
    void LoadFile(const QString& fileName, TGrapheInspectFrame* graph);
    // The "Gain & Offset" dialog of a loaded file.
    void OpenGainOffset(const QString& fileName);

    // Exports of the chosen folder (see ExportMenu). Each returns false when it
    // failed or was cancelled, which ends an export of every folder.
    // The face of "Exportation ...": asks, then the analysis export of the chosen subject.
    void ExportButtonClick();
    bool ExportAnalyse();
    bool ExportSelectedFilesToText();
    bool ExportAllFilesToText();
    void ExportAllSubjectToAnalyse();
    void ExportAllSubjectsToTextFile();
    // Sets the menu entries' enabled states, as each time the menu opens.
    void UpdateExportMenu();
    QComboBox* Folders() const { return folders_; }
    QListWidget* Files() const { return files_; }
    QLabel* FolderNote() const { return note_; }
    QScrollArea* Scroll() const { return scroll_; }
    QPushButton* ExportButton() const { return export_; }
    QMenu* ExportMenu() const;
    // The panel of the folder list, the export button and the file list.
    QWidget* LeftPanel() const { return left_; }
    // Reads the large files.
    TJobRunner* Runner() const { return runner_; }
    const std::vector<TGrapheInspectFrame*>& Graphs() const { return graphs_; }
    TGrapheInspectFrame* GraphOf(const QString& fileName) const;
    // The directory of the chosen folder, with its final '/'; empty with none.
    QString FolderPath();

signals:
    // A text for the main window's status bar (empty: clear it).
    void StatusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFolders();
    void UnloadAll();
    void UnloadFile(const QString& fileName);
    void RemoveGraph(TGrapheInspectFrame* graph);
    void LayoutGraphs();
    QListWidgetItem* Item(const QString& fileName) const;
    void SetItemTicked(QListWidgetItem* item, bool ticked);
    void ItemChanged(QListWidgetItem* item);
    // The chosen folder is one of the protocol's subjects.
    bool SubjectChosen();
    bool ExportFilesToText(bool tickedOnly);

    QWidget* left_;
    QComboBox* folders_;
    QToolButton* refresh_;
    TDataFileList* files_;
    QLabel* note_;
    QPushButton* export_;
    QToolButton* exportMenu_;
    QScrollArea* scroll_;
    TGraphArea* area_;
    QVBoxLayout* graphLayout_;
    QLabel* emptyHint_;
    std::vector<TGrapheInspectFrame*> graphs_;
    TJobRunner* runner_;
};

}  // namespace pexaro::gui
