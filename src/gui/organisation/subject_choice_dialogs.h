#pragma once

#include <QDialog>

#include <vector>

class QListWidget;

namespace pexaro::gui {

// A check list of every subject with OK and Cancel: "Appliquer Organisation"
// lets any number be checked, "Importer l'organisation du sujet" one at most.
class TSubjectChoiceDialog : public QDialog {
    Q_OBJECT
public:
    TSubjectChoiceDialog(const QString& title, bool single, QWidget* parent = nullptr);

    // Every subject, none checked.
    void Prepare(const QStringList& subjects);
    std::vector<int> Checked() const;
    void SetChecked(int row, bool checked);
    // "Inverser les sélections".
    void InvertChecks();
    QListWidget* List() const { return list_; }

private:
    bool single_;
    QListWidget* list_;
};

}  // namespace pexaro::gui
