/*
 * Builds the "Organisation" page, which holds the sessions tab and the subjects tab and carries
 * out the file and subject actions that the sessions tab requests through its signals. Each Ask
 * method gets a path or a choice of subjects from a dialog and passes it to the matching public
 * method. That method checks that a document is open, runs the core operation inside Guarded and
 * refreshes the tabs. Document events keep the page current: a change of trial types refreshes it,
 * and a replaced document reloads it after clearing.
 */
#include "gui/organisation/orga_frame.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "core/organisation/organisation_file.h"
#include "core/organisation/subjects.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/organisation/sessions_tab.h"
#include "gui/organisation/subject_choice_dialogs.h"
#include "gui/organisation/subjects_tab.h"

namespace pexaro::gui {

namespace {

const QString kTextFilter = QStringLiteral("Fichier texte (*)");

}  // namespace

TOrgaFrame::TOrgaFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Organisation"), 4, parent) {
    setObjectName(QStringLiteral("OrgaFrame"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("OrgaTabs"));
    sessions_ = new TSessionsTab(workspace, tabs_);
    subjects_ = new TSubjectsTab(workspace, tabs_);
    tabs_->addTab(sessions_, QStringLiteral("Sessions - Essais"));
    tabs_->addTab(subjects_, QStringLiteral("Sujets"));
    Body()->addWidget(tabs_, 1);
    // The apply dialog returns every checked subject; the import dialog's result is used only
    // through its first checked subject.
    applyDialog_ = new TSubjectChoiceDialog(QStringLiteral("Appliquer Organisation"), false, this);
    applyDialog_->setObjectName(QStringLiteral("AppliquerOrgaSujetDLGForm"));
    importDialog_ = new TSubjectChoiceDialog(QStringLiteral("Importer l'organisation du sujet"), true, this);
    importDialog_->setObjectName(QStringLiteral("ImporterOrgaSujetDLGForm"));

    connect(sessions_, &TSessionsTab::ImportRequested, this, &TOrgaFrame::AskImport);
    connect(sessions_, &TSessionsTab::ExportRequested, this, &TOrgaFrame::AskExport);
    connect(sessions_, &TSessionsTab::ApplyToSubjectsRequested, this, &TOrgaFrame::AskApply);
    connect(sessions_, &TSessionsTab::ImportFromSubjectRequested, this, &TOrgaFrame::AskImportFromSubject);
    // Trials name trial types: a renamed or deleted one shows at once.
    connect(&events, &TDocumentEvents::TrialTypesChanged, this, [this] { RefreshPage(); });
    connect(&events, &TDocumentEvents::DocumentReplaced, this, [this] { LoadPage(); });
}

// The page is cleared first, so the session selection and the clipboard held for the old document
// do not carry over to the new one.
void TOrgaFrame::LoadPage() {
    ClearPage();
    sessions_->Reload();
    subjects_->Reload();
}

void TOrgaFrame::ClearPage() {
    sessions_->Clear();
    subjects_->Clear();
}

// Unlike RefreshPage, this reloads without checking visibility, since the page is being shown and
// must pick up what changed while it was hidden.
void TOrgaFrame::ActivatePage() {
    sessions_->Reload();
    subjects_->Reload();
}

void TOrgaFrame::RefreshPage() {
    // The main window refreshes every page four times a second; a hidden one
    // reads the document when it is shown again.
    if (!isVisible()) return;
    sessions_->Reload();
    subjects_->Reload();
}

// The session selection is reset and the page refreshed whatever Guarded returns, because session
// indices may now name different sessions. Warnings gathered in result are shown one at a time
// after the refresh; if the import does not return, result keeps no warnings.
bool TOrgaFrame::ImportFile(const QString& path) {
    if (!Workspace().IsOpen()) return false;
    TImportResult result;
    const bool done = Guarded(this, [&] { result = ImportOrganisation(Workspace().Root(), SPath(path)); });
    sessions_->SelectSession(-1);
    RefreshPage();
    for (const std::string& w : result.Warnings) Dialogs().Inform(this, Q(w));
    return done;
}

// Export only reads the document, so nothing is refreshed afterwards.
bool TOrgaFrame::ExportFile(const QString& path) {
    if (!Workspace().IsOpen()) return false;
    return Guarded(this, [&] { ExportOrganisation(Workspace().Root(), SPath(path)); });
}

// A closed document or an empty list of subjects does nothing, and then no refresh happens either.
void TOrgaFrame::ApplyPlanTo(const std::vector<int>& subjects) {
    if (!Workspace().IsOpen() || subjects.empty()) return;
    Guarded(this, [&] { ApplyPlanToSubjects(Workspace().Root(), subjects); });
    RefreshPage();
}

void TOrgaFrame::ImportPlanFrom(int subject) {
    if (!Workspace().IsOpen() || subject < 0) return;
    // The session selection is cleared only when the import succeeded, since the plan was
    // replaced; the refresh runs either way.
    if (Guarded(this, [&] { ImportPlanFromSubject(Workspace().Root(), subject); })) sessions_->SelectSession(-1);
    RefreshPage();
}

void TOrgaFrame::AskImport() {
    if (!Workspace().IsOpen()) return;
    // The file dialog starts in the folder held in the RepManips setting.
    const QString path = Dialogs().OpenFileName(this, Q(Workspace().Settings().RepManips), kTextFilter,
                                                QStringLiteral("Selectionner le fichier à importer"));
    if (!path.isEmpty()) ImportFile(path);
}

void TOrgaFrame::AskExport() {
    if (!Workspace().IsOpen()) return;
    // The proposed export name is derived from the document's own file name, and "ini" is given to
    // the save dialog as the default suffix.
    const QString proposed = QPath(DefaultOrganisationFile(Workspace().Document().FileName()));
    const QString path = Dialogs().SaveFileName(this, proposed, kTextFilter, QStringLiteral("ini"));
    if (!path.isEmpty()) ExportFile(path);
}

void TOrgaFrame::AskApply() {
    if (!Workspace().IsOpen()) return;
    applyDialog_->Prepare(QStrings(SubjectNames(Workspace().Root())));
    if (applyDialog_->exec() == QDialog::Accepted) ApplyPlanTo(applyDialog_->Checked());
}

void TOrgaFrame::AskImportFromSubject() {
    if (!Workspace().IsOpen()) return;
    importDialog_->Prepare(QStrings(SubjectNames(Workspace().Root())));
    if (importDialog_->exec() != QDialog::Accepted) return;
    const std::vector<int> checked = importDialog_->Checked();
    // Only the first checked subject is used; with nothing checked, nothing happens.
    if (!checked.empty()) ImportPlanFrom(checked.front());
}

}  // namespace pexaro::gui
