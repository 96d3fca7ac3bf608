/*
 * The inspection page: a folder combo names the subjects and the trial types' tests, a list shows
 * that folder's data files with tick boxes, and the ticked files are drawn in graphs stacked in a
 * scroll area. Ticking a file, or dropping it on the area or on a graph, goes through LoadFile.
 * LoadFile reads the file into a TInspectCurve, in the background when it is large, and adds it to
 * a new or existing graph. Unticking removes the curve and drops a graph left empty. A file is
 * ticked exactly when GraphOf finds it, and every path keeps the ticks and graphs_ in step. The
 * export menu runs analysis or text exports through the same job runner, and the "all" exports
 * walk the combo by calling ChooseFolder and then the single-folder export.
 */
#include "gui/inspection/inspect_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "core/analysis/analysis_export.h"
#include "core/analysis/export_snapshot.h"
#include "core/analysis/text_export.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/inspection/data_channel.h"
#include "core/inspection/data_folders.h"
#include "core/inspection/inspect_curve.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/inspection/graphe_inspect_frame.h"
#include "gui/inspection/inspect_dialogs.h"

namespace pexaro::gui {

namespace {

// Below this a graph's axes and labels crowd out its curve: more graphs scroll.
constexpr int kMinGraphHeight = 170;
// The strip under the graphs that takes a file for a new graph.
constexpr int kDropStripHeight = 36;
// Files from this size on are read beside the interface, with progress and
// "Annuler" (about a tenth of a second on a desktop of today).
constexpr std::uintmax_t kBackgroundBytes = 16u << 20;
// The two shades of the file list's rows.
const QColor kRowShades[] = {QColor(255, 252, 230), QColor(226, 240, 252)};

// Shows the wait cursor for the length of a read done in place, and restores it on every way out
// of the scope, exceptions included.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Carries only the first item's text, as UTF-8 under kDataFileMime; the list allows a single
// selection, so that is the dragged file. With no items the data has no such format, so TGraphArea
// refuses the drag.
QMimeData* TDataFileList::mimeData(const QList<QListWidgetItem*>& items) const {
    auto* mime = new QMimeData();
    if (!items.isEmpty()) mime->setData(QString::fromLatin1(kDataFileMime), items.first()->text().toUtf8());
    return mime;
}

// Without this, Qt never delivers dragEnterEvent or dropEvent to the area.
TGraphArea::TGraphArea(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

void TGraphArea::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag from the file list carries this format; anything else, such as files from the
    // desktop, is refused here and never reaches dropEvent.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kDataFileMime))) event->acceptProposedAction();
}

void TGraphArea::dropEvent(QDropEvent* event) {
    const QString name = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kDataFileMime)));
    // An empty name is left unaccepted, so nothing is loaded.
    if (name.isEmpty()) return;
    event->acceptProposedAction();
    emit FileDropped(name);
}

TInspectFrame::TInspectFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Inspection des données"), 9, parent) {
    setObjectName(QStringLiteral("InspectFrame"));

    // Kept as a member so the "all" exports can disable the whole left panel while they run.
    left_ = new QWidget(this);
    auto* left = left_;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 4, 0);
    folders_ = new QComboBox(left);
    folders_->setObjectName(QStringLiteral("FolderCombo"));
    folders_->setPlaceholderText(QStringLiteral("(choisir un sujet ou un test)"));
    folders_->setToolTip(QStringLiteral("Les sujets, puis les tests de chaque type d'essai"));
    refresh_ = new QToolButton(left);
    refresh_->setObjectName(QStringLiteral("RefreshFilesButton"));
    refresh_->setText(QStringLiteral("Actualiser"));
    refresh_->setToolTip(QStringLiteral("Relire le répertoire (les graphes sont fermés)"));
    auto* folderRow = new QHBoxLayout();
    folderRow->addWidget(folders_, 1);
    folderRow->addWidget(refresh_);
    files_ = new TDataFileList(left);
    files_->setObjectName(QStringLiteral("FileList"));
    files_->setDragEnabled(true);
    files_->setDragDropMode(QAbstractItemView::DragOnly);
    files_->setSelectionMode(QAbstractItemView::SingleSelection);
    files_->setToolTip(QStringLiteral("Cocher un fichier le trace dans un nouveau graphe ; le glisser sur un graphe "
                                      "l'y ajoute ; double clic sur un fichier tracé : gain, offset et couleur"));
    QPalette palette = files_->palette();
    // Set for both groups so the chosen row stays clearly marked when the list loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 84, 200));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    files_->setPalette(palette);
    note_ = new QLabel(left);
    note_->setObjectName(QStringLiteral("FolderNote"));
    note_->setWordWrap(true);
    export_ = new QPushButton(QStringLiteral("Exportation ..."), left);
    export_->setObjectName(QStringLiteral("ExportButton"));
    exportMenu_ = new QToolButton(left);
    exportMenu_->setObjectName(QStringLiteral("ExportMenuButton"));
    exportMenu_->setText(QStringLiteral("Exporter"));
    export_->setToolTip(QStringLiteral("Créer le fichier pour analyse du sujet choisi"));
    exportMenu_->setToolTip(QStringLiteral("Exportations au format texte ou pour analyse"));
    exportMenu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportMenu_);
    menu->setObjectName(QStringLiteral("ExportMenu"));
    // Each action's objectName is what UpdateExportMenu matches on, so a renamed entry is no
    // longer enabled or disabled.
    auto addEntry = [this, menu](const char* name, const QString& text, auto action) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, this, action);
    };
    addEntry("ExportAnalyse", QStringLiteral("Exporter ce Sujet pour Analyse"), [this] { ExportAnalyse(); });
    addEntry("ExportSelectedFilesToText",
             QStringLiteral("Exporter les fichiers sélectionnées de ce Sujet (Test) au format \"texte\""),
             [this] { ExportSelectedFilesToText(); });
    addEntry("ExportAllFilesToText", QStringLiteral("Exporter tous les fichiers de ce Sujet (Test) au format \"texte\""),
             [this] { ExportAllFilesToText(); });
    menu->addSeparator();
    addEntry("ExportAllSubjectToAnalyse", QStringLiteral("Exporter tous les Sujets pour Analyse"),
             [this] { ExportAllSubjectToAnalyse(); });
    addEntry("ExportAllSubjectsToTextFile",
             QStringLiteral("Exporter tous les fichiers de tous les Sujets (Tests) au format \"texte\""),
             [this] { ExportAllSubjectsToTextFile(); });
    // Enabled states are worked out just before the menu opens, against whatever folder is chosen
    // at that moment.
    connect(menu, &QMenu::aboutToShow, this, &TInspectFrame::UpdateExportMenu);
    exportMenu_->setMenu(menu);
    connect(export_, &QPushButton::clicked, this, &TInspectFrame::ExportButtonClick);
    auto* exportRow = new QHBoxLayout();
    exportRow->addWidget(export_, 1);
    exportRow->addWidget(exportMenu_);
    leftLayout->addWidget(new QLabel(QStringLiteral("Dossier de données :"), left));
    leftLayout->addLayout(folderRow);
    leftLayout->addWidget(files_, 1);
    leftLayout->addWidget(note_);
    leftLayout->addLayout(exportRow);

    // Left without a parent: setWidget below hands it to the scroll area.
    area_ = new TGraphArea();
    area_->setObjectName(QStringLiteral("GraphArea"));
    graphLayout_ = new QVBoxLayout(area_);
    graphLayout_->setContentsMargins(2, 2, 2, 2);
    graphLayout_->setSpacing(4);
    emptyHint_ = new QLabel(area_);
    emptyHint_->setObjectName(QStringLiteral("DropHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setStyleSheet(QStringLiteral("QLabel { color: #666; border: 1px dashed #aaa; }"));
    graphLayout_->addWidget(emptyHint_, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("GraphScroll"));
    scroll_->setWidget(area_);
    scroll_->setWidgetResizable(true);
    // A resize of the visible part of the scroll area reaches eventFilter, which shares the new
    // height among the graphs.
    scroll_->viewport()->installEventFilter(this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(scroll_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 900});
    Body()->addWidget(splitter, 1);

    connect(folders_, QOverload<int>::of(&QComboBox::activated), this, &TInspectFrame::ChooseFolder);
    // Re-chooses the same index; ChooseFolder unloads every graph before it lists the files again,
    // as the tooltip warns.
    connect(refresh_, &QToolButton::clicked, this, [this] { ChooseFolder(folders_->currentIndex()); });
    connect(files_, &QListWidget::itemChanged, this, &TInspectFrame::ItemChanged);
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Only a plotted file has a curve to rescale or recolour.
        if (GraphOf(item->text()) != nullptr) OpenGainOffset(item->text());
    });
    runner_ = new TJobRunner(this);
    // A drop on the bare area passes no graph, so the file gets a new graph of its own.
    connect(area_, &TGraphArea::FileDropped, this, [this](const QString& name) { LoadFile(name, nullptr); });

    // The time base and the channel of a file come from the document: what changes
    // them makes every curve wrong, so the page starts again from its folders.
    auto restart = [this] {
        if (Workspace().IsOpen()) LoadPage();
        else ClearPage();
    };
    connect(&events, &TDocumentEvents::DocumentReplaced, this, restart);
    connect(&events, &TDocumentEvents::ChannelsChanged, this, restart);
    connect(&events, &TDocumentEvents::FegChanged, this, restart);
    connect(&events, &TDocumentEvents::TrialTypesChanged, this, restart);
    // Starts in the empty state until a document is opened or replaced.
    ClearPage();
}

void TInspectFrame::LoadPage() {
    // The text is taken before FillFolders empties the combo, so the same folder can be chosen
    // again by name afterwards.
    const QString chosen = folders_->currentText();
    UnloadAll();
    FillFolders();
    const int again = folders_->findText(chosen);
    if (again >= 0) {
        folders_->setCurrentIndex(again);
        ChooseFolder(again);
    } else {
        // The remembered folder is gone, or none was chosen: the list is emptied and the prompt is
        // shown.
        ChooseFolder(-1);
    }
}

void TInspectFrame::ClearPage() {
    UnloadAll();
    folders_->clear();
    ChooseFolder(-1);
}

void TInspectFrame::ActivatePage() {
    // Subjects may have come or gone on the organisation page since.
    if (!Workspace().IsOpen()) return;
    QStringList now;
    Guarded(this, [&] { now = QStrings(InspectionFolders(Workspace().Root())); });
    QStringList shown;
    for (int i = 0; i < folders_->count(); ++i) shown << folders_->itemText(i);
    // Any difference, in names or in order, reloads the page and so closes the graphs; an
    // unchanged list leaves them as they are.
    if (now != shown) LoadPage();
}

void TInspectFrame::FillFolders() {
    // No signal of the combo escapes while it is emptied and refilled.
    const QSignalBlocker block(folders_);
    folders_->clear();
    if (!Workspace().IsOpen()) return;
    Guarded(this, [&] { folders_->addItems(QStrings(InspectionFolders(Workspace().Root()))); });
    // Nothing is chosen after a refill; LoadPage or the user picks the folder.
    folders_->setCurrentIndex(-1);
}

QString TInspectFrame::FolderPath() {
    if (folders_->currentIndex() < 0 || !Workspace().IsOpen()) return QString();
    // The folder's directory lies under the settings' RepManips directory and carries the combo
    // entry's text as its name.
    return QPath(IncludeTrailingSlash(Workspace().Settings().RepManips)) + folders_->currentText() + QLatin1Char('/');
}

void TInspectFrame::ChooseFolder(int index) {
    // Graphs belong to the previous folder, so they go before the list is replaced.
    UnloadAll();
    // Blocked so that clearing and filling the list does not reach ItemChanged.
    const QSignalBlocker block(files_);
    files_->clear();
    // The "all" exports pass indexes here, and this keeps currentText and FolderPath in step with
    // the folder being listed.
    if (index != folders_->currentIndex()) folders_->setCurrentIndex(index);
    emit StatusMessage(QString());
    if (index < 0) {
        note_->setText(Workspace().IsOpen() ? QStringLiteral("Choisissez un sujet ou le test d'un type d'essai.")
                                            : QString());
        return;
    }
    const QString folder = FolderPath();
    std::vector<std::string> names;
    try {
        names = ListDataFiles(SPath(folder), TListingOrder::FileSystem);
    } catch (const EPexaro& e) {
        // A folder that cannot be listed is reported in the note, not in a box, and the list stays
        // empty.
        note_->setText(Q(e.what()) + QStringLiteral("\nAucun enregistrement n'a encore été fait pour ce dossier."));
        return;
    }
    if (names.empty()) {
        note_->setText(QStringLiteral("Aucun fichier de sauvegarde de données n'est présent dans \"%1\".").arg(folder));
        return;
    }
    // RowShades gives each name an index into kRowShades, one per row in the order of names.
    const std::vector<int> shades = RowShades(names);
    for (size_t i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(Q(names[i]), files_);
        item->setBackground(kRowShades[shades[i]]);
        // Each new row starts unticked, which also makes it checkable and draggable.
        SetItemTicked(item, false);
    }
    note_->setText(QStringLiteral("%1 fichier(s). Cochez un fichier pour le tracer, ou glissez-le sur un graphe.")
                       .arg(names.size()));
}

// Linear search by exact text; null when the list has been refilled without that file.
QListWidgetItem* TInspectFrame::Item(const QString& fileName) const {
    for (int i = 0; i < files_->count(); ++i)
        if (files_->item(i)->text() == fileName) return files_->item(i);
    return nullptr;
}

void TInspectFrame::SetItemTicked(QListWidgetItem* item, bool ticked) {
    // Blocked so that setting the state from code does not reach ItemChanged and load or unload
    // the file a second time.
    const QSignalBlocker block(files_);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Only a file not shown yet can be dragged onto a graph.
    if (!ticked) flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TInspectFrame::SetTicked(const QString& fileName, bool ticked) {
    // Not blocked, unlike SetItemTicked: the change goes through ItemChanged and loads or unloads
    // the file, as a click does.
    if (QListWidgetItem* item = Item(fileName)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TInspectFrame::ItemChanged(QListWidgetItem* item) {
    const bool ticked = item->checkState() == Qt::Checked;
    const bool loaded = GraphOf(item->text()) != nullptr;
    // Acts only when the tick and the plotted state disagree; a change that leaves them agreeing
    // does nothing.
    if (ticked && !loaded) LoadFile(item->text(), nullptr);
    else if (!ticked && loaded) UnloadFile(item->text());
}

TGrapheInspectFrame* TInspectFrame::GraphOf(const QString& fileName) const {
    // The first graph holding a plot of that name; LoadFile refuses a file already plotted, so a
    // file is in at most one graph.
    for (TGrapheInspectFrame* g : graphs_)
        if (g->FindPlot(fileName) != nullptr) return g;
    return nullptr;
}

void TInspectFrame::LoadFile(const QString& fileName, TGrapheInspectFrame* graph) {
    QListWidgetItem* item = Item(fileName);
    // One background job at a time: a second load while a large file is read is refused.
    if (item == nullptr || GraphOf(fileName) != nullptr || !Workspace().IsOpen() || runner_->Running()) return;
    std::unique_ptr<TInspectCurve> curve;
    TFileTimeBase timeBase;
    try {
        const TSettings& settings = Workspace().Settings();
        const TInspectionContext context =
            ReadInspectionContext(Workspace().Root(), settings.NbProcess, settings.NumProcess);
        // The channel and frequency are read before the file, so a file with no channel or no time
        // base is unticked with the reason in the status bar and is never opened.
        timeBase = TimeBaseOfFile(S(fileName), context);
    } catch (const std::exception& e) {
        // No channel or no time base: said in the status bar, as the unknown channel.
        SetItemTicked(item, false);
        emit StatusMessage(Q(e.what()));
        return;
    }
    const std::string path = SPath(FolderPath() + fileName);
    // The same reader serves both paths; it fills curve, which is captured by reference.
    auto read = [&](const TJobContext& context) {
        curve = std::make_unique<TInspectCurve>(path, timeBase.Channel, timeBase.Frequency, context.Control);
    };
    TJobResult result;
    std::error_code sizeError;
    // The error_code form does not throw: when the size cannot be had, the file is read in place
    // and a missing or unreadable file fails in the reader. For example, a 20 MB file passes 16
    // MiB (16,777,216 bytes) and is read by the runner with progress, while a 1 MB file is read at
    // once under the wait cursor.
    const auto bytes = std::filesystem::file_size(path, sizeError);
    if (!sizeError && bytes >= kBackgroundBytes) {
        result = runner_->Run(QStringLiteral("Lecture de %1").arg(fileName), read);
    } else {
        const TWaitCursor wait;
        result = RunJob(read, TJobContext());
    }
    if (result.Outcome != TJobOutcome::Succeeded || !curve) {
        // The item is looked up again because the list may have been rebuilt while a large file
        // was read.
        if (QListWidgetItem* again = Item(fileName)) SetItemTicked(again, false);
        if (result.Outcome == TJobOutcome::Cancelled) {
            emit StatusMessage(QStringLiteral("Lecture de \"%1\" annulée.").arg(fileName));
        } else {
            // The file itself failed (gone, unreadable, too large): as every file
            // error, in a box; the graphs stay as they are.
            Dialogs().Error(this, Q(result.Error));
            emit StatusMessage(Q(result.Error));
        }
        return;
    }
    // The list may have been filled again while a large file was read.
    item = Item(fileName);
    // The folder changed during the read: the curve is dropped with its unique_ptr and nothing is
    // drawn.
    if (item == nullptr) return;
    // Taken before the curve is moved into the graph.
    const QString notes = Q(LoadNotes(*curve));
    // A graph removed while the file was read is no longer in graphs_, and the file then gets a
    // new graph instead.
    if (graph == nullptr || std::find(graphs_.begin(), graphs_.end(), graph) == graphs_.end()) {
        // Named after the smallest number not in use, as graphs come and go.
        int number = 1;
        auto used = [this](const QString& name) {
            for (TGrapheInspectFrame* g : graphs_)
                if (g->objectName() == name) return true;
            return false;
        };
        while (used(QStringLiteral("GrapheInspectFrame%1").arg(number))) ++number;
        graph = new TGrapheInspectFrame(QStringLiteral("GrapheInspectFrame%1").arg(number), area_);
        // Files dropped onto this graph come back through LoadFile.
        connect(graph, &TGrapheInspectFrame::FileDropped, this, &TInspectFrame::LoadFile);
        // Inserted at the position equal to the graph count, which keeps every graph above the
        // drop strip, the layout's last widget.
        graphLayout_->insertWidget(static_cast<int>(graphs_.size()), graph);
        graph->show();  // now, not when the layout gets to it: the caller may use it at once
        graphs_.push_back(graph);
    }
    graph->AddCurve(std::move(curve));
    // Ticked only after the curve is in a graph, with signals blocked, so ItemChanged does not try
    // to load it again.
    SetItemTicked(item, true);
    LayoutGraphs();
    emit StatusMessage(notes);
}

void TInspectFrame::UnloadFile(const QString& fileName) {
    TGrapheInspectFrame* graph = GraphOf(fileName);
    if (graph == nullptr) return;
    graph->RemoveCurve(fileName);
    if (QListWidgetItem* item = Item(fileName)) SetItemTicked(item, false);
    // A graph without curves goes at once; the next new graph may reuse its name.
    if (graph->CurveCount() == 0) RemoveGraph(graph);
    LayoutGraphs();
}

void TInspectFrame::RemoveGraph(TGrapheInspectFrame* graph) {
    // The graph must be in graphs_.
    graphs_.erase(std::find(graphs_.begin(), graphs_.end(), graph));
    graphLayout_->removeWidget(graph);
    // Hidden now so it leaves the screen at once, and deleted later by the event loop.
    graph->hide();
    graph->deleteLater();
}

void TInspectFrame::UnloadAll() {
    // Every row is unticked with signals blocked before the graphs go, so no ItemChanged runs
    // against a graph being removed.
    for (int i = 0; i < files_->count(); ++i) SetItemTicked(files_->item(i), false);
    while (!graphs_.empty()) RemoveGraph(graphs_.back());
    LayoutGraphs();
}

void TInspectFrame::LayoutGraphs() {
    const int count = static_cast<int>(graphs_.size());
    emptyHint_->setText(count == 0 ? QStringLiteral("Cochez un fichier, ou glissez-le ici, pour le tracer.")
                                   : QStringLiteral("Déposez ici un fichier pour le tracer dans un nouveau graphe."));
    // With no graph the hint fills the whole area as a large drop target.
    if (count == 0) {
        emptyHint_->setMinimumHeight(0);
        emptyHint_->setMaximumHeight(QWIDGETSIZE_MAX);
        graphLayout_->setStretchFactor(emptyHint_, 1);
        return;
    }
    emptyHint_->setFixedHeight(kDropStripHeight);
    graphLayout_->setStretchFactor(emptyHint_, 0);
    const QMargins m = graphLayout_->contentsMargins();
    // The hint and the graphs make count gaps of the layout's spacing. For example, a 600-pixel
    // viewport with 2 graphs leaves 600 − 4 − 36 − 8 = 552, which is 276 each. With 5 graphs it
    // leaves 600 − 4 − 36 − 20 = 540, which is 108 each, so each takes 170 instead and the area
    // scrolls.
    const int room = scroll_->viewport()->height() - m.top() - m.bottom() - kDropStripHeight -
                     graphLayout_->spacing() * count;
    const int height = std::max(kMinGraphHeight, room / count);
    for (TGrapheInspectFrame* g : graphs_) g->setFixedHeight(height);
}

bool TInspectFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) LayoutGraphs();
    // Only watches the event: it is always passed on, never consumed.
    return TPage::eventFilter(watched, event);
}

void TInspectFrame::OpenGainOffset(const QString& fileName) {
    TGrapheInspectFrame* graph = GraphOf(fileName);
    if (graph == nullptr) return;
    // Modal, on the stack: the dialog is gone when exec returns.
    TGainOffsetForm form(graph, graph->FindPlot(fileName), this);
    form.exec();
}

}  // namespace pexaro::gui

namespace pexaro::gui {

QMenu* TInspectFrame::ExportMenu() const { return exportMenu_->menu(); }

bool TInspectFrame::SubjectChosen() {
    if (folders_->currentIndex() < 0 || !Workspace().IsOpen()) return false;
    bool found = false;
    Guarded(this, [&] {
        // Test folders of trial types match no subject name, so the analysis exports only apply to
        // subjects.
        for (TXMLSUJETType subject : Workspace().Root().SUJET())
            if (Q(subject.NOM()) == folders_->currentText()) found = true;
    });
    return found;
}

void TInspectFrame::UpdateExportMenu() {
    const bool folder = folders_->currentIndex() >= 0;
    const bool subject = folder && SubjectChosen();
    for (QAction* entry : exportMenu_->menu()->actions()) {
        const QString name = entry->objectName();
        // The entry for all subjects' text files matches neither test and so stays enabled
        // whatever is chosen.
        if (name == QLatin1String("ExportAnalyse") || name == QLatin1String("ExportAllSubjectToAnalyse"))
            entry->setEnabled(subject);
        else if (name == QLatin1String("ExportSelectedFilesToText") || name == QLatin1String("ExportAllFilesToText"))
            entry->setEnabled(folder);
    }
}

void TInspectFrame::ExportButtonClick() {
    if (!SubjectChosen()) {
        emit StatusMessage(QStringLiteral("Choisissez un sujet pour créer son fichier pour analyse."));
        return;
    }
    if (Dialogs().Ask(this, QStringLiteral("Souhaitez créer le fichier pour Analyse ?"),
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ExportAnalyse();
}

bool TInspectFrame::ExportAnalyse() {
    // Returns true when the user declines to create the file for a subject with unfinished
    // sessions, and when the subject has no data file. Either way an export of every subject goes
    // on to the next subject; only a read failure, a cancel or an error stop it.
    if (!SubjectChosen() || runner_->Running()) return false;
    const std::string subject = S(folders_->currentText());
    TExportSnapshot snapshot;
    const TSettings& settings = Workspace().Settings();
    if (!Guarded(this, [&] {
            snapshot = ReadExportSnapshot(Workspace().Root(), settings.RepManips, settings.NbProcess, settings.NumProcess);
        }))
        return false;
    // SubjectChosen has checked that the chosen folder names a subject, which Subject is expected
    // to find in the snapshot.
    if (!SubjectComplete(*snapshot.Subject(subject))) {
        Dialogs().Inform(this, Q(kUnfinishedSessions));
        if (Dialogs().Ask(this, Q(kCreateAnyway), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return true;
    }
    // The snapshot is read in full on the interface side first; the job only writes from it. Run
    // returns the job's outcome, so the locals the job captures by reference are still alive.
    const TJobResult result =
        runner_->Run(QStringLiteral("Fichier pour analyse de %1").arg(Q(subject)), [&](const TJobContext& context) {
            WriteAnalysisFile(snapshot, subject, context.Control);
        });
    if (result.Outcome == TJobOutcome::Succeeded) {
        Dialogs().Inform(this, Q(kAnalysisFileCreated));
        return true;
    }
    if (result.Outcome == TJobOutcome::Cancelled) {
        emit StatusMessage(QStringLiteral("Création du fichier pour analyse annulée : aucun fichier écrit."));
    } else if (result.Error.rfind(kNoDataFile, 0) == 0) {
        // A subject not recorded yet is no failure: the export of every subject goes on.
        Dialogs().Inform(this, Q(result.Error));
        return true;
    } else {
        Dialogs().Error(this, Q(result.Error));
    }
    return false;
}

bool TInspectFrame::ExportFilesToText(bool tickedOnly) {
    if (folders_->currentIndex() < 0 || !Workspace().IsOpen() || runner_->Running()) return false;
    std::vector<std::string> files;
    for (int i = 0; i < files_->count(); ++i)
        if (!tickedOnly || files_->item(i)->checkState() == Qt::Checked) files.push_back(S(files_->item(i)->text()));
    const std::string folder = S(folders_->currentText());
    TExportSnapshot snapshot;
    const TSettings& settings = Workspace().Settings();
    if (!Guarded(this, [&] {
            snapshot = ReadExportSnapshot(Workspace().Root(), settings.RepManips, settings.NbProcess, settings.NumProcess);
        }))
        return false;
    // A copy of the user's number format is taken here, on the interface side, before the job
    // starts.
    const TNumberFormat format = UserNumberFormat();
    const TJobResult result =
        runner_->Run(QStringLiteral("Exportation de %1 au format texte").arg(Q(folder)), [&](const TJobContext& context) {
            pexaro::ExportFilesToText(folder, files, snapshot, format, context.Control);
        });
    if (result.Outcome == TJobOutcome::Succeeded) {
        Dialogs().Inform(this, QStringLiteral("Exportation terminée"));
        return true;
    }
    if (result.Outcome == TJobOutcome::Cancelled) {
        emit StatusMessage(QStringLiteral("Exportation annulée : les fichiers texte déjà écrits sont complets, "
                                          "aucun autre n'a été écrit."));
    } else {
        Dialogs().Error(this, Q(result.Error));
    }
    return false;
}

bool TInspectFrame::ExportSelectedFilesToText() { return ExportFilesToText(true); }

bool TInspectFrame::ExportAllFilesToText() { return ExportFilesToText(false); }

namespace {

// The panel stays disabled while every folder is exported, and comes back however
// the export ends.
class TPanelDisabled {
public:
    // The panel is disabled for the object's lifetime and enabled again when it goes out of scope,
    // on every return path.
    explicit TPanelDisabled(QWidget* panel) : panel_(panel) { panel_->setEnabled(false); }
    ~TPanelDisabled() { panel_->setEnabled(true); }

private:
    QWidget* panel_;
};

}  // namespace

void TInspectFrame::ExportAllSubjectToAnalyse() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    // Keeps the user from choosing another folder while the exports run one after another.
    const TPanelDisabled disabled(left_);
    QStringList subjects;
    Guarded(this, [&] {
        for (TXMLSUJETType subject : Workspace().Root().SUJET()) subjects << Q(subject.NOM());
    });
    // Only the subjects' entries are chosen, so the last subject stays chosen.
    for (int i = 0; i < folders_->count(); ++i) {
        if (!subjects.contains(folders_->itemText(i))) continue;
        // ChooseFolder closes the graphs and lists that subject's files, so ExportAnalyse sees it
        // as the chosen folder.
        ChooseFolder(i);
        // The first false ends the export of every subject, leaving the folder that failed chosen.
        if (!ExportAnalyse()) return;
    }
}

void TInspectFrame::ExportAllSubjectsToTextFile() {
    if (!Workspace().IsOpen() || runner_->Running()) return;
    const TPanelDisabled disabled(left_);
    // Every folder in the combo, tests included; the last folder visited stays chosen.
    for (int i = 0; i < folders_->count(); ++i) {
        ChooseFolder(i);
        // A test never run has no folder: nothing to export there.
        if (!DirectoryExists(SPath(FolderPath()))) continue;
        // Stops at the first folder whose export failed or was cancelled.
        if (!ExportAllFilesToText()) return;
    }
}

}  // namespace pexaro::gui
