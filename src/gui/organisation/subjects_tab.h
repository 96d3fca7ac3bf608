#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "core/organisation/subjects.h"

class QListWidget;
class QTableView;
class QTableWidget;

namespace pexaro {
class TWorkspace;
}

namespace pexaro::gui {

class TSubjectDialog;
class TTextTableModel;

// "Sujets": the subjects, with the attributes, trials and parameter file of the
// selected one. Subjects are referred to by their row, read again at each action.
class TSubjectsTab : public QWidget {
    Q_OBJECT
public:
    explicit TSubjectsTab(TWorkspace& workspace, QWidget* parent = nullptr);

    // Reads the subjects again; the selected subject stays, its grids follow.
    void Reload();
    void Clear();

    int SelectedSubject() const { return subject_; }
    void SelectSubject(int index);

    // "Ajouter ...", the double click and "Supprimer", after their dialog.
    void AddSubject();
    void RenameSubject();
    bool CreateSubject(const QString& name);
    bool ChangeSubjectName(const QString& name);
    void DeleteSubject();

    // The attribute editor's rows, written to the selected subject.
    void WriteAttributes();
    // A value typed in the parameter grid, written to the subject's file.
    bool EditParameter(int row, int column, const QString& text);
    // "Importer des paramètres ...": a parameter file from elsewhere becomes the subject's.
    void AskParameterImport();
    bool ImportParameters(const QString& path);

    QListWidget* SubjectList() const { return list_; }
    QTableWidget* Attributes() const { return attributes_; }
    QTableView* TrialsView() const { return trialsView_; }
    QTableView* ParametersView() const { return parametersView_; }
    TSubjectDialog* Dialog() const { return dialog_; }

signals:
    void SubjectsChanged();

private:
    std::string ExperimentDir() const;
    void ShowSubject();
    void FillAttributes(const std::vector<TAttribute>& attributes);
    void ShowMessages(const std::vector<std::string>& messages);

    TWorkspace& workspace_;
    QListWidget* list_;
    QTableWidget* attributes_;
    TTextTableModel* trials_;
    TTextTableModel* parameters_;
    QTableView* trialsView_;
    QTableView* parametersView_;
    // The parameter grid with its title, shown only with a parameter file.
    QWidget* parametersBox_;
    TSubjectDialog* dialog_;
    int subject_ = -1;
    bool filling_ = false;
};

}  // namespace pexaro::gui
