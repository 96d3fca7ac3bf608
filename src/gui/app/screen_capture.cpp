/*
 * Drives the main window through its pages, tabs, menus and dialogs in a fixed order and saves
 * each view as a PNG in one directory. A TCaptureDialogs stands in for the user dialogs for the
 * whole run, so questions are printed to standard error and answered No, and file, folder or
 * colour choosers return empty values. It is installed first and removed with SetDialogs(nullptr)
 * before it goes out of scope. Every picture goes through Save, which first lets the event loop
 * settle. Each section opens a page, changes selections, captures, then hides what it showed and
 * often puts the selection back. The document is closed last, so the final picture shows the
 * window without one.
 */
#include "gui/app/screen_capture.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QThread>

#include <cstdio>

#include "gui/app/help_frame.h"
#include "gui/app/options_conf_form.h"
#include "gui/app/pexa_form.h"
#include "gui/common/user_dialogs.h"
#include "gui/description/definir_bloc_form.h"
#include "gui/execoptions/options_dialogs.h"
#include "gui/execoptions/options_exec_frame.h"
#include "gui/execution/exec_frame.h"
#include "gui/execution/run_sujet_form.h"
#include "gui/inspection/graphe_inspect_frame.h"
#include "gui/inspection/inspect_dialogs.h"
#include "gui/inspection/inspect_frame.h"
#include "gui/description/descript_frame.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/hardware/channel_dialogs.h"
#include "gui/hardware/config_hard_frame.h"
#include "gui/organisation/distribution_dialog.h"
#include "gui/organisation/orga_frame.h"
#include "gui/organisation/sessions_tab.h"
#include "gui/organisation/subjects_tab.h"

namespace pexaro::gui {

namespace {

// Five rounds of event processing, each followed by a 20 ms sleep, give about 100 ms. Work posted
// by one round, such as a layout or a popup placement, is then handled by the next round before
// the grab.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// QWidget::grab renders the widget itself rather than reading the screen. The result is written to
// directory/name.png, replacing any file already there.
void Save(QWidget* widget, const QString& directory, const QString& name) {
    Settle();
    widget->grab().save(QDir(directory).filePath(name + QStringLiteral(".png")));
}

// Nobody answers questions during a capture: messages go to the standard error.
class TCaptureDialogs : public TUserDialogs {
public:
    // These empty strings are the result a cancelled file or folder chooser gives.
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    QString Directory(QWidget*, const QString&, const QString&) override { return QString(); }
    // Every question is answered No, so code that asks for confirmation during a capture takes its
    // negative branch.
    QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return QMessageBox::No;
    }
    void Inform(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
    void Error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
    // An invalid QColor is what a cancelled colour choice returns.
    QColor Color(QWidget*, const QColor&) override { return QColor(); }
};

}  // namespace

// The inspection on the first folder that holds recorded files: two files in one
// graph with both markers, a third in a graph of its own, and the two dialogs.
void CaptureInspection(TPexaForm& form, const QString& directory) {
    // Nothing is captured when the window has no inspection frame.
    auto* inspect = form.findChild<TInspectFrame*>();
    if (inspect == nullptr) return;
    form.GoToPage(TPageId::Inspection);
    // Folders are tried in order, stopping at the first whose file list is not empty. If none has
    // files, the file-list picture is still saved and the function then returns.
    for (int i = 0; i < inspect->Folders()->count() && inspect->Files()->count() == 0; ++i) inspect->ChooseFolder(i);
    Save(&form, directory, QStringLiteral("8a-inspection-fichiers"));
    if (inspect->Files()->count() == 0) return;
    QListWidget* files = inspect->Files();
    inspect->SetTicked(files->item(0)->text(), true);
    // The second file is added to the first graph only when ticking the first file produced a
    // graph. With a single file, only that file is shown.
    if (files->count() > 1 && !inspect->Graphs().empty()) inspect->LoadFile(files->item(1)->text(), inspect->Graphs()[0]);
    if (files->count() > 2) inspect->SetTicked(files->item(2)->text(), true);
    if (inspect->Graphs().empty()) return;
    TGrapheInspectFrame* graph = inspect->Graphs()[0];
    files->setCurrentRow(1);
    Save(&form, directory, QStringLiteral("8b-inspection-graphes"));
    // Cursor mode is switched on for the markers and switched off again at the end.
    graph->SetCursorMode(true);
    const QCPRange range = graph->Chart()->xAxis->range();
    // The markers sit at 30% and 65% of the visible x range. For a range of 0 to 10 they land at 3
    // and 6.5.
    graph->PlaceMarker(0, range.lower + range.size() * 0.3);
    graph->PlaceMarker(1, range.lower + range.size() * 0.65);
    Save(&form, directory, QStringLiteral("8c-inspection-marqueurs"));
    {
        // Each dialog is a stack object inside its own braces, so it is destroyed right after its
        // picture and before the next dialog opens.
        TOptionsGrapheInspectForm options(graph, &form);
        options.show();
        Save(&options, directory, QStringLiteral("8d-dialogue-options-graphes"));
    }
    {
        // The gain and offset dialog opens on the graph's first plot.
        TGainOffsetForm gain(graph, graph->Plot(0), &form);
        gain.show();
        Save(&gain, directory, QStringLiteral("8e-dialogue-gain-offset"));
    }
    graph->SetCursorMode(false);
}

void CaptureScreens(TPexaForm& form, const QString& directory) {
    // This object lives on this function's stack, which is why SetDialogs(nullptr) at the end must
    // run before the function returns.
    TCaptureDialogs dialogs;
    SetDialogs(&dialogs);
    // mkpath creates the directory and any missing parents, and does nothing when they already
    // exist.
    QDir().mkpath(directory);
    // Without a window manager "maximised" means nothing; take a common laptop screen.
    form.showNormal();
    // A fixed size keeps every picture the same size from one run to the next.
    form.resize(1280, 800);
    struct TShot {
        TPageId page;
        const char* name;
    };
    // Each entry gives one whole-page picture. The detailed pictures taken later reuse the page's
    // number with a letter, as in 2a or 3a.
    const TShot shots[] = {{TPageId::Infos, "1-informations"},      {TPageId::ParamGene, "2-protocole-hardware"},
                           {TPageId::Description, "3-protocole-description"},
                           {TPageId::Organisation, "4-protocole-organisation"},
                           {TPageId::Simulation, "5-simulation"},    {TPageId::OptionsExec, "6-options-execution"},
                           {TPageId::Execution, "7-execution"},      {TPageId::Inspection, "8-inspection"}};
    for (const TShot& shot : shots) {
        form.GoToPage(shot.page);
        // The execution page is shown after a generation and a compilation of every trial type.
        if (shot.page == TPageId::Execution)
            if (auto* exec = form.findChild<TExecFrame*>()) {
                // These calls run before the save so the page shows their results. They are
                // skipped when the window has no execution frame.
                exec->InvertMarks();
                exec->Generate();
                exec->Compile();
            }
        Save(&form, directory, QString::fromLatin1(shot.name));
    }
    // The run dialog on the first subject: one session, then several in a chosen order.
    form.GoToPage(TPageId::Execution);
    if (auto* exec = form.findChild<TExecFrame*>()) {
        // The run dialog belongs to the execution frame; it is shown here by hand and hidden after
        // both pictures.
        TRunSujetForm* run = exec->RunSujetForm();
        run->show();
        if (run->SujetsCB()->count() > 0) {
            run->SujetsCB()->setCurrentIndex(0);
            // The second session is chosen only when there are at least two; otherwise the combo
            // box keeps its current one.
            if (run->SessionsCB()->count() > 1) run->SessionsCB()->setCurrentIndex(1);
        }
        Save(run, directory, QStringLiteral("7a-dialogue-execution"));
        // Button id 1 of the session-mode group is clicked before the several-sessions picture.
        run->RunSessionMode()->button(1)->click();
        if (run->SessionsLB()->count() > 1) {
            // The last session in the list is selected and then added with addSPClick, so the
            // ordered list holds an entry in the picture.
            run->SessionsLB()->item(run->SessionsLB()->count() - 1)->setSelected(true);
            run->addSPClick();
        }
        Save(run, directory, QStringLiteral("7b-dialogue-execution-plusieurs"));
        run->hide();
    }

    // The hardware tabs and the channel dialogs, on the first channel of each kind.
    form.GoToPage(TPageId::ParamGene);
    if (auto* hard = form.findChild<TConfigHardFrame*>()) {
        // Tab index t, from 1 to 4, maps to tabNames[t - 1]. Tab 0 is already in the plain page
        // picture and is selected again afterwards.
        const char* tabNames[] = {"2a-hardware-sorties-analogiques", "2b-hardware-numeriques", "2c-hardware-canaux-internes",
                                  "2d-hardware-ports-series"};
        for (int t = 1; t <= 4; ++t) {
            hard->Tabs()->setCurrentIndex(t);
            Save(&form, directory, QString::fromLatin1(tabNames[t - 1]));
        }
        hard->Tabs()->setCurrentIndex(0);
        struct TDialogShot {
            TChannelKind kind;
            int row;
            const char* name;
        };
        for (const TDialogShot& d : {TDialogShot{TChannelKind::EAN, 0, "2e-dialogue-entree-analogique"},
                                     TDialogShot{TChannelKind::CANINT, 2, "2f-dialogue-canal-interne"}}) {
            TChannelDialog* dialog = hard->Dialog(d.kind);
            TXMLROOTType root = form.Workspace().Root();
            // The dialog is skipped when that kind has too few channels. For example, with two
            // internal channels there is no row 2.
            if (ChannelCount(root, d.kind) <= d.row) continue;
            // The fields are read from the stored document using the user's number format,
            // together with the global sampling frequency and the system type.
            dialog->PrepareExisting(root.EXPERIENCE().FEG(), ReadChannelFields(root, d.kind, d.row, UserNumberFormat()),
                                    form.Workspace().Settings().SystemType);
            dialog->show();
            Save(dialog, directory, QString::fromLatin1(d.name));
            dialog->hide();
        }
    }

    // The description page on the demo's second trial type, its tools menu and the
    // block definition dialog.
    form.GoToPage(TPageId::Description);
    if (auto* descript = form.findChild<TDescriptFrame*>()) {
        // With fewer than two trial types, the page is captured as it stands.
        if (descript->TrialTypeBox()->count() > 1) {
            descript->TrialTypeBox()->setCurrentIndex(1);
            descript->SelectTrialType(1);
            // A recursive wildcard search lists every item of the tree, and the third item is made
            // current when there are more than two.
            const auto items = descript->Tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
            if (items.size() > 2) descript->Tree()->setCurrentItem(items[2]);
        }
        Save(&form, directory, QStringLiteral("3a-description-sequence"));
        // This is called before the menu pops up, so its actions match the selection just made.
        descript->UpdateMainMenuAction();
        QMenu* tools = descript->ToolsMenu();
        // The popup point is given in window coordinates and mapped to screen coordinates. Save's
        // settling lets the menu appear before the grab.
        tools->popup(form.mapToGlobal(QPoint(80, 30)));
        Save(tools, directory, QStringLiteral("3b-menu-outils"));
        tools->hide();
        // The block definition dialog is shown only when a block is current. Its channel
        // information is built with the fixed arguments 1 and 1.
        if (!descript->CurrentBlock().IsNull()) {
            descript->DefinitionForm()->Prepare(descript->CurrentBlock(), form.Workspace().Root().BuildChannelInfo(1, 1));
            descript->DefinitionForm()->show();
            Save(descript->DefinitionForm(), directory, QStringLiteral("3c-dialogue-definition-bloc"));
            descript->DefinitionForm()->hide();
        }
    }

    // The organisation page on the demo's second session, its trial menu, the
    // distribution dialog and the first subject.
    form.GoToPage(TPageId::Organisation);
    if (auto* orga = form.findChild<TOrgaFrame*>()) {
        TSessionsTab* sessions = orga->Sessions();
        // The second session is used when the sessions model has more than one row, and the first
        // otherwise.
        sessions->SelectSession(sessions->SessionsView()->model()->rowCount() > 1 ? 1 : 0);
        sessions->SelectTrials(2, 5);
        Save(&form, directory, QStringLiteral("4a-organisation-sessions"));
        QMenu* trials = sessions->TrialMenu();
        trials->popup(sessions->TrialsView()->mapToGlobal(QPoint(120, 120)));
        Save(trials, directory, QStringLiteral("4b-menu-essais"));
        trials->hide();
        // The distribution dialog is opened and filled with AddAll before its picture.
        sessions->Distribution()->Open();
        sessions->Distribution()->AddAll();
        Save(sessions->Distribution(), directory, QStringLiteral("4c-dialogue-repartition"));
        sessions->Distribution()->hide();
        sessions->Statistics()->Open(sessions->SelectedSession());
        Save(sessions->Statistics(), directory, QStringLiteral("4d-dialogue-stats"));
        sessions->Statistics()->hide();
        // Tab 1 is shown with the first subject selected, and tab 0 is restored afterwards.
        orga->Tabs()->setCurrentIndex(1);
        orga->Subjects()->SelectSubject(0);
        Save(&form, directory, QStringLiteral("4e-organisation-sujets"));
        orga->Tabs()->setCurrentIndex(0);
    }

    // The execution options on the demo's second trial type with its channels
    // chosen, the channel menu and the three dialogs on stored values.
    form.GoToPage(TPageId::OptionsExec);
    if (auto* options = form.findChild<TOptionsExecFrame*>()) {
        TXMLROOTType root = form.Workspace().Root();
        // The same index is used for the trial type read from the document, so the dialogs match
        // the type shown on the page.
        const int trialType = options->TrialTypeBox()->count() > 1 ? 1 : 0;
        options->SelectTrialType(trialType);
        // Selecting every channel gives the channel menu that follows a selection to act on.
        options->ChannelGrid()->selectAll();
        Save(&form, directory, QStringLiteral("6a-options-sequence"));
        options->UpdateChannelActions();
        QMenu* menu = options->ChannelMenu();
        menu->popup(options->ChannelGrid()->viewport()->mapToGlobal(QPoint(120, 30)));
        Save(menu, directory, QStringLiteral("6b-menu-canaux"));
        menu->hide();
        // All three dialogs are skipped when the document has no trial types.
        if (!root.ST().Empty()) {
            TXMLSTType st = root.ST().Items(trialType);
            const std::vector<TChannelOption> channels = ChannelOptions(st, root.BuildChannelInfo(1, 1));
            if (!channels.empty()) {
                QStringList names;
                for (const TChannelOption& c : channels) names << Q(c.Name);
                // The dialog gets every channel's name, plus the Recorded and Visualised flags of
                // the first channel only.
                options->ChannelDialog()->Prepare(names, QString(), channels[0].Recorded, channels[0].Visualised);
                options->ChannelDialog()->show();
                Save(options->ChannelDialog(), directory, QStringLiteral("6c-dialogue-options-canaux"));
                options->ChannelDialog()->hide();
            }
            if (!st.GRAPHES().Empty()) {
                // The graph dialog shows the trial type's first graph, and the curve dialog shows
                // that graph's first curve.
                options->GraphDialog()->Prepare(ReadGraph(st.GRAPHES().Items(0), UserNumberFormat()));
                options->GraphDialog()->show();
                Save(options->GraphDialog(), directory, QStringLiteral("6d-dialogue-graphe"));
                options->GraphDialog()->hide();
                const std::vector<TCurveFields> curves = ReadCurves(st, 0);
                if (!curves.empty()) {
                    options->CurveDialog()->Prepare(CurveChoices(st, 0, 0), curves[0], true);
                    options->CurveDialog()->show();
                    Save(options->CurveDialog(), directory, QStringLiteral("6e-dialogue-courbe"));
                    options->CurveDialog()->hide();
                }
            }
        }
        // The selection and trial type 0 are restored so the options page is left as it was found.
        options->ChannelGrid()->clearSelection();
        options->SelectTrialType(0);
    }

    CaptureInspection(form, directory);

    form.GoToPage(TPageId::ParamGene);
    // Help page 2 is shown over the hardware page, and the panel is hidden after the picture.
    form.ShowHelp(2);
    Save(&form, directory, QStringLiteral("9-aide"));
    form.HelpPanel()->hide();

    TOptionsConfForm* options = form.OptionsForm();
    options->show();
    Save(options, directory, QStringLiteral("10-configuration"));
    options->hide();

    // The first QMenu child of the menu bar is the one captured. An extra Settle before Save gives
    // the popup two rounds of settling.
    QMenu* file = form.menuBar()->findChild<QMenu*>();
    if (file) {
        file->popup(form.mapToGlobal(QPoint(10, 30)));
        Settle();
        Save(file, directory, QStringLiteral("11-menu-fichier"));
        file->hide();
    }

    // Last, the window as it is without a document.
    form.Workspace().Document().SetModified(false);
    form.CloseDocument();
    // This picture is taken last, even though its name is numbered 0.
    Save(&form, directory, QStringLiteral("0-accueil"));
    SetDialogs(nullptr);
}

}  // namespace pexaro::gui
