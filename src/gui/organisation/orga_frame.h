#pragma once

#include <vector>

#include "gui/common/page.h"

class QTabWidget;

namespace pexaro::gui {

class TSessionsTab;
class TSubjectChoiceDialog;
class TSubjectsTab;

// "Organisation": the experiment's session plan and the subjects, on two tabs.
class TOrgaFrame : public TPage {
    Q_OBJECT
public:
    TOrgaFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);

    void LoadPage() override;
    void ClearPage() override;
    void ActivatePage() override;
    // Follows the document without losing the selections.
    void RefreshPage() override;

    // "Importer ..." and "Exporter ...", once the file is chosen.
    bool ImportFile(const QString& path);
    bool ExportFile(const QString& path);
    // "Appliquer aux Sujets..." and "Importer du Sujet...", once the subjects are checked.
    void ApplyPlanTo(const std::vector<int>& subjects);
    void ImportPlanFrom(int subject);

    QTabWidget* Tabs() const { return tabs_; }
    TSessionsTab* Sessions() const { return sessions_; }
    TSubjectsTab* Subjects() const { return subjects_; }
    TSubjectChoiceDialog* ApplyDialog() const { return applyDialog_; }
    TSubjectChoiceDialog* ImportSubjectDialog() const { return importDialog_; }

private:
    void AskImport();
    void AskExport();
    void AskApply();
    void AskImportFromSubject();

    QTabWidget* tabs_;
    TSessionsTab* sessions_;
    TSubjectsTab* subjects_;
    TSubjectChoiceDialog* applyDialog_;
    TSubjectChoiceDialog* importDialog_;
};

}  // namespace pexaro::gui
