/*
 * A modal stimuli editor: it loads a stimulus set for one file reference, lists the channels that
 * have a stimulus beside a chooser of those that don't, and draws the selected ones on the shared
 * signal chart. Selection drives the rest: SelectionChanged marks the selected stimuli visible,
 * enables the shape and import actions only for a single selection and points the shape window
 * (applForm_) at it; the window's StimulusChanged comes back as a redraw. copy_ keeps the file
 * name, duration and output list in step with the set, and done() saves a modified set before
 * closing. List items carry raw pointers to stimuli owned by set_, so removal order matters.
 */
#include "gui/stimuli/stimuli_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/stimuli/shapes.h"
#include "gui/common/icons.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/stimuli/signal_chart.h"
#include "gui/stimuli/stimuli_appl_form.h"

namespace pexaro::gui {

namespace {

// Role under which each list item stores its stimulus as a void pointer into set_.
const int kStimulusRole = Qt::UserRole + 1;

// Restores the cursor on scope exit, whatever way the guarded load or save ends.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The shape window must exist before Open, which sets its duration and, through SelectionChanged,
// its target. The splitter gives the chart all extra width (stretch 1), starting at 260 px for the
// panel and 840 px for the chart.
TStimuliForm::TStimuliForm(TStimuliContext context, TStimulusInstanceCopy copy, QWidget* parent)
    : QDialog(parent), context_(std::move(context)), copy_(std::move(copy)) {
    setObjectName(QStringLiteral("StimuliForm"));
    setWindowTitle(QStringLiteral("Edition des Stimuli"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(1100, 680);
    setModal(true);

    applForm_ = new TStimuliApplForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildMenus();
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->addWidget(BuildLeftPanel());
    BuildChart();
    splitter_->addWidget(chart_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({260, 840});
    layout->addWidget(splitter_, 1);
    connect(applForm_, &TStimuliApplForm::StimulusChanged, this, [this] { Refresh(); });
    Open();
}

TStimuliForm::~TStimuliForm() = default;

// Finds an action by its object name, such as "EnregistrerAction"; null when there is none.
QAction* TStimuliForm::Action(const QString& objectName) { return findChild<QAction*>(objectName); }

// The menu bar goes into the layout's menu-bar slot and the toolbar is the layout's first widget,
// so both sit above the splitter added afterwards.
void TStimuliForm::BuildMenus() {
    auto* menuBar = new QMenuBar(this);
    layout()->setMenuBar(menuBar);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    static_cast<QVBoxLayout*>(layout())->addWidget(toolBar);

    auto make = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* save = make("EnregistrerAction", QStringLiteral("Enregistrer"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setIcon(PexaroIcon(TIcon::Save, style()));
    QAction* saveAs = make("EnregistrerSousAction", QStringLiteral("Enregistrer sous ..."));
    saveAs->setIcon(PexaroIcon(TIcon::SaveAs, style()));
    QAction* back = make("BackColorAction", QStringLiteral("Couleur de fond ..."));
    QAction* print = make("PrintAction", QStringLiteral("Imprimer ..."));
    print->setIcon(PexaroIcon(TIcon::Print, style()));
    importText_ = make("ImportTextAction", QStringLiteral("Importer un stimulus à partir d'un fichier texte ..."));
    importBinary_ =
        make("ImportBinAction", QStringLiteral("Importer un stimulus à partir d'un fichier binaire (.sau) ..."));
    QAction* quit = make("QuitterAction", QStringLiteral("Quitter"));
    quit->setIcon(PexaroIcon(TIcon::Quit, style()));

    QMenu* stimuli = menuBar->addMenu(QStringLiteral("&Stimuli"));
    stimuli->addAction(save);
    stimuli->addAction(saveAs);
    stimuli->addSeparator();
    stimuli->addAction(importText_);
    stimuli->addAction(importBinary_);
    stimuli->addSeparator();
    stimuli->addAction(back);
    stimuli->addAction(print);
    stimuli->addSeparator();
    stimuli->addAction(quit);

    QMenu* tools = menuBar->addMenu(QStringLiteral("O&utils"));
    // Shape actions are created in TShape order: action i opens the window on
    // static_cast<TShape>(i), and SelectionChanged enables action i through ShapeAllowed with the
    // same cast, so these three arrays must follow the enum's order.
    const char* names[] = {"ApplCsteAction",   "ApplRampeAction",    "ApplSinusAction",
                           "ApplNivAction",    "ApplSigCarAction",   "ApplSigCarModAction"};
    const QString captions[] = {QStringLiteral("Appliquer \"Constante\""),    QStringLiteral("Appliquer  \"Rampe\""),
                                QStringLiteral("Appliquer \"Sinus\""),        QStringLiteral("Appliquer \"Niveau\""),
                                QStringLiteral("Appliquer \"Signal Carre\""),
                                QStringLiteral("Appliquer \"Signal Carre Module\"")};
    const QString shortCaptions[] = {QStringLiteral("Constante"), QStringLiteral("Rampe"),
                                     QStringLiteral("Sinus"),     QStringLiteral("Niveau"),
                                     QStringLiteral("Carré"),     QStringLiteral("Carré modulé")};
    for (int i = 0; i < 6; ++i) {
        QAction* a = make(names[i], captions[i]);
        a->setIconText(shortCaptions[i]);
        a->setToolTip(captions[i]);
        const TShape shape = static_cast<TShape>(i);
        // Triggering only shows the tab; ShowShape does nothing when that tab is hidden for the
        // selected kind.
        connect(a, &QAction::triggered, this, [this, shape] { applForm_->ShowShape(shape); });
        tools->addAction(a);
        shapeActions_.push_back(a);
    }

    toolBar->addAction(save);
    toolBar->addAction(print);
    toolBar->addSeparator();
    auto* label = new QLabel(QStringLiteral("  Appliquer : "), toolBar);
    toolBar->addWidget(label);
    for (QAction* a : shapeActions_) toolBar->addAction(a);
    toolBar->addSeparator();
    importText_->setIconText(QStringLiteral("Importer texte"));
    importBinary_->setIconText(QStringLiteral("Importer .sau"));
    toolBar->addAction(importText_);
    toolBar->addAction(importBinary_);

    connect(save, &QAction::triggered, this, [this] { Save(); });
    connect(saveAs, &QAction::triggered, this, [this] { SaveAs(); });
    connect(back, &QAction::triggered, this, &TStimuliForm::ChooseBackground);
    connect(print, &QAction::triggered, this, &TStimuliForm::Print);
    connect(importText_, &QAction::triggered, this, &TStimuliForm::ImportText);
    connect(importBinary_, &QAction::triggered, this, &TStimuliForm::ImportBinary);
    // Quitter goes through close, which ends in done(), so a modified set still gets saved.
    connect(quit, &QAction::triggered, this, &QDialog::close);
}

QWidget* TStimuliForm::BuildLeftPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LeftPanel"));
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("Canaux de sortie disponibles :"), panel));
    chooser_ = new QComboBox(panel);
    chooser_->setObjectName(QStringLiteral("CanalComboBox"));
    chooser_->setPlaceholderText(QStringLiteral("(choisir un canal)"));
    v->addWidget(chooser_);
    addButton_ = new QPushButton(QStringLiteral("Ajouter  ce canal"), panel);
    addButton_->setObjectName(QStringLiteral("AjouterButton"));
    addButton_->setAutoDefault(false);
    v->addWidget(addButton_);
    v->addSpacing(6);
    v->addWidget(new QLabel(QStringLiteral("Canaux avec stimulus :"), panel));
    channelList_ = new QListWidget(panel);
    channelList_->setObjectName(QStringLiteral("CanauxListBox"));
    // Several channels can be selected to view together; the shape window and the imports get a
    // target only when exactly one is selected.
    channelList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    channelList_->setToolTip(QStringLiteral("Sélectionnez un canal pour voir son stimulus et lui appliquer une forme "
                                            "(double clic : fenêtre des formes)"));
    v->addWidget(channelList_, 1);
    removeButton_ = new QPushButton(QStringLiteral("Supprimer ce canal"), panel);
    removeButton_->setObjectName(QStringLiteral("SupprimerButton"));
    removeButton_->setAutoDefault(false);
    v->addWidget(removeButton_);
    v->addSpacing(6);

    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(new QLabel(QStringLiteral(" Durée (ms) :"), panel));
    // The text only takes effect through Enter or OK (ApplyDuration); Open replaces it with the
    // set's duration.
    durationBox_ = new QLineEdit(QStringLiteral("0.0"), panel);
    durationBox_->setObjectName(QStringLiteral("DureeEdit"));
    FilterDurationKeys(durationBox_);
    durationRow->addWidget(durationBox_, 1);
    auto* validate = new QToolButton(panel);
    validate->setObjectName(QStringLiteral("DureeButton"));
    validate->setText(QStringLiteral("OK"));
    validate->setToolTip(QStringLiteral("Appliquer la durée à tous les stimuli"));
    durationRow->addWidget(validate);
    v->addLayout(durationRow);
    v->addSpacing(6);

    options_ = new TSignalOptionsBox(panel);
    v->addWidget(options_);

    connect(options_, &TSignalOptionsBox::Changed, this, [this] { Refresh(); });
    connect(addButton_, &QPushButton::clicked, this, &TStimuliForm::AddChannel);
    connect(removeButton_, &QPushButton::clicked, this, &TStimuliForm::RemoveChannel);
    connect(channelList_, &QListWidget::itemSelectionChanged, this, &TStimuliForm::SelectionChanged);
    // A double click reopens the shape window only when SelectionChanged gave it a target, that is
    // with a single selection.
    connect(channelList_, &QListWidget::itemDoubleClicked, this, [this] {
        if (applForm_->Target()) applForm_->ShowCurrent();
    });
    connect(durationBox_, &QLineEdit::returnPressed, this, &TStimuliForm::ApplyDuration);
    connect(validate, &QToolButton::clicked, this, &TStimuliForm::ApplyDuration);
    panel->setMinimumWidth(230);
    return panel;
}

// The hint is centred in the axis rect and drawn outside the clip; Refresh creates a fresh hint
// item each time it draws.
void TStimuliForm::BuildChart() {
    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("Chart"));
    PrepareSignalChart(chart_);
    chart_->xAxis->setLabel(QStringLiteral("Temps (ms)"));
    chart_->yAxis->setLabel(QStringLiteral("Valeur"));
    hint_ = new QCPItemText(chart_);
    hint_->setClipToAxisRect(false);
    hint_->position->setType(QCPItemPosition::ptAxisRectRatio);
    hint_->position->setCoords(0.5, 0.5);
    hint_->setColor(QColor(200, 200, 200));
    hint_->setFont(QFont(font().family(), font().pointSize() + 2));
}

void TStimuliForm::Open() {
    // 1. The set from FICHIER, the file located again when it is missing.
    std::string path = PathOnDisk();
    // A referenced file missing from disk: the user may locate it or go on without it.
    if (!copy_.File.empty() && !FileExists(path)) {
        const auto answer = Dialogs().Ask(this,
                                          QStringLiteral("Le fichier stimuli suivant n'existe pas : ") + QPath(path) +
                                              QStringLiteral(" !") +
                                              QStringLiteral("Souhaitez-vous redéfinir le chemin d'accès vers ce "
                                                             "fichier ?"),
                                          QMessageBox::Yes | QMessageBox::No);
        QString chosen;
        if (answer == QMessageBox::Yes)
            chosen = Dialogs().OpenFileName(this, QPath(context_.ExperimentDir),
                                            QStringLiteral("Fichier Stimuli (*.dat)"),
                                            QStringLiteral("Recherche d'un fichier Stimuli"));
        // Cancelling the search goes on as "No": an empty set without a file.
        copy_.File = chosen.isEmpty() ? std::string() : DocumentPath(SPath(chosen));
        path = PathOnDisk();
        set_ = std::make_unique<TStimuli>();
        if (!chosen.isEmpty()) {
            TWaitCursor wait;
            if (!Guarded(this, [&] { set_->LoadFromFile(path); })) {
                set_ = std::make_unique<TStimuli>();
                copy_.File.clear();
            }
            set_->Modified = true;  // so that closing saves it where it was found
        }
    } else {
        // Without a file reference the set simply starts empty.
        set_ = std::make_unique<TStimuli>();
        if (!copy_.File.empty()) {
            TWaitCursor wait;
            if (!Guarded(this, [&] { set_->LoadFromFile(path); })) {
                // An unreadable file is never overwritten unasked: a save asks for a name.
                set_ = std::make_unique<TStimuli>();
                copy_.File.clear();
            }
            // A set just loaded, or replaced after a failed load, counts as unmodified, so closing
            // without edits writes nothing.
            set_->Modified = false;
        }
    }
    // 2. Channel list and chooser.
    candidates_ = StimulusChannels(context_.Info, context_.Feg);
    SetStimulusKinds(*set_, context_.Info);
    channelList_->clear();
    chooser_->clear();
    for (const TStimulusChannel& c : candidates_) {
        if (TStimulus* s = set_->FindStimulus(c.Name)) {
            auto* item = new QListWidgetItem(Q(c.Name), channelList_);
            item->setData(kStimulusRole, QVariant::fromValue(static_cast<void*>(s)));
            s->Visible = false;
        } else {
            chooser_->addItem(Q(c.Name));
        }
    }
    // No channel is preselected, so AddChannel does nothing until the user picks one.
    chooser_->setCurrentIndex(-1);
    // 3. Duration.
    durationBox_->setText(Q(UserNumberFormat().Float(set_->Duration)));
    applForm_->SetDuration(set_->Duration);
    // copy_ starts with the duration just loaded, so it matches the set even when nothing is
    // edited.
    copy_.Duration = set_->Duration;
    // 4, 5.
    UpdateCaption();
    // With nothing selected yet, SelectionChanged hides every stimulus, disables the shape actions
    // and redraws with the hint.
    SelectionChanged();
}

std::string TStimuliForm::PathOnDisk() const { return StimulusPathOnDisk(copy_.File, context_.ExperimentDir); }

// A file of the experiment directory is named from it, as the demo does, so that
// the experiment can move; any other keeps its whole path.
std::string TStimuliForm::DocumentPath(const std::string& chosen) const {
    // The directory is compared with its trailing separator, so with ExperimentDir "/exp" the path
    // "/exp/stim/a.dat" becomes "stim/a.dat" while "/exp2/a.dat" stays whole. An empty
    // ExperimentDir keeps every path whole.
    const std::string dir = IncludeTrailingSlash(context_.ExperimentDir);
    if (!context_.ExperimentDir.empty() && chosen.compare(0, dir.size(), dir) == 0) return chosen.substr(dir.size());
    return chosen;
}

void TStimuliForm::UpdateCaption() {
    setWindowTitle(copy_.File.empty() ? QStringLiteral("Edition des Stimuli")
                                      : QStringLiteral("Edition des Stimuli - ") + QPath(copy_.File));
}

// Null for a row past the end; otherwise the pointer stored by Open or AddChannel, valid only
// while set_ still owns that stimulus.
TStimulus* TStimuliForm::ItemStimulus(int row) const {
    QListWidgetItem* item = channelList_->item(row);
    return item ? static_cast<TStimulus*>(item->data(kStimulusRole).value<void*>()) : nullptr;
}

// Visible follows the selection for every listed stimulus, so Refresh draws exactly the selected
// ones. All single-target controls are disabled and the shape window's tabs hidden first, then
// enabled again only for exactly one selection, whose kind chooses the shape actions and tabs.
// SetTarget comes before ShowKind because ShowKind enables Apply only when a target is set.
void TStimuliForm::SelectionChanged() {
    for (int i = 0; i < channelList_->count(); ++i)
        if (TStimulus* s = ItemStimulus(i)) s->Visible = channelList_->item(i)->isSelected();
    for (QAction* a : shapeActions_) a->setEnabled(false);
    importText_->setEnabled(false);
    importBinary_->setEnabled(false);
    applForm_->ShowKind("");
    const QList<QListWidgetItem*> selected = channelList_->selectedItems();
    if (selected.size() == 1) {
        TStimulus* s = ItemStimulus(channelList_->row(selected.front()));
        importText_->setEnabled(true);
        importBinary_->setEnabled(true);
        applForm_->SetTarget(set_.get(), s);
        for (size_t i = 0; i < shapeActions_.size(); ++i)
            shapeActions_[i]->setEnabled(ShapeAllowed(static_cast<TShape>(i), s->Kind));
        applForm_->ShowKind(s->Kind);
    } else {
        applForm_->SetTarget(set_.get(), nullptr);
    }
    // Removal acts on the current item, which can exist even when it is not selected.
    removeButton_->setEnabled(channelList_->currentItem() != nullptr);
    Refresh();
}

void TStimuliForm::Refresh() {
    std::vector<TSignalCurve> curves;
    for (int i = 0; set_ && i < channelList_->count(); ++i) {
        const TStimulus* s = ItemStimulus(i);
        if (s && s->Visible) curves.push_back({Q(s->Name), &s->Values, 1000.0 / s->Frequency, SignalColor(i)});
    }
    const int shown = DrawSignals(chart_, curves, *options_);  // the value labels go with the old curves
    hint_ = new QCPItemText(chart_);
    hint_->setClipToAxisRect(false);
    hint_->position->setType(QCPItemPosition::ptAxisRectRatio);
    hint_->position->setCoords(0.5, 0.35);  // off the zero line
    hint_->setColor(QColor(200, 200, 200));
    QFont big = font();
    big.setPointSize(big.pointSize() + 2);
    hint_->setFont(big);
    // Without a set the hint is left empty and the axes, legend and plot are not updated.
    if (!set_) return;
    if (shown > 0) {
        chart_->rescaleAxes();
        const QCPRange y = chart_->yAxis->range();
        // Pads the value axis by 8 % each side: a range of −1 to 1 (size 2) becomes −1.16 to 1.16,
        // while a flat signal, whose range has size 0, gets ±0.5 around its value.
        const double margin = y.size() > 0 ? y.size() * 0.08 : 0.5;
        chart_->yAxis->setRange(y.lower - margin, y.upper + margin);
        // A single-sample curve gives a zero-width time range; −1 to 1 keeps the axis usable.
        if (chart_->xAxis->range().size() <= 0) chart_->xAxis->setRange(-1, 1);
        hint_->setVisible(false);
    } else {
        // With nothing drawn, the time axis spans the set's duration, or 0 to 1 when it is zero,
        // and the hint says whether to add a channel or to select one.
        chart_->xAxis->setRange(0, set_->Duration > 0 ? set_->Duration : 1);
        chart_->yAxis->setRange(-1, 1);
        hint_->setText(channelList_->count() == 0
                           ? QStringLiteral("Aucun canal n'a de stimulus : choisissez un canal de sortie à gauche,\n"
                                            "puis \"Ajouter  ce canal\".")
                           : QStringLiteral("Sélectionnez un canal dans la liste pour voir son stimulus."));
        hint_->setVisible(true);
    }
    chart_->legend->setVisible(shown > 0);
    chart_->replot();
}

// Needs a picked entry. A throw from StimulusChannel or AddStimulus inside Guarded skips every
// change after it. On success the item stores a pointer to the set's stimulus and the name leaves
// the chooser; the new channel starts hidden and unselected, so it is not drawn until selected.
void TStimuliForm::AddChannel() {
    const QString name = chooser_->currentText();
    if (chooser_->currentIndex() < 0 || name.isEmpty()) return;
    Guarded(this, [&] {
        const TStimulusChannel c = StimulusChannel(context_.Info, context_.Feg, S(name));
        TStimulus& s = set_->AddStimulus(c.Name, c.Frequency);
        copy_.Outputs.push_back(c.Name);
        s.Kind = c.Kind;
        s.Visible = false;
        auto* item = new QListWidgetItem(name, channelList_);
        item->setData(kStimulusRole, QVariant::fromValue(static_cast<void*>(&s)));
        chooser_->removeItem(chooser_->currentIndex());
        chooser_->setCurrentIndex(-1);
    });
    Refresh();
}

// Drops the first matching name from copy_.Outputs and puts the name back in the chooser.
void TStimuliForm::RemoveChannel() {
    QListWidgetItem* item = channelList_->currentItem();
    if (!item) return;
    const std::string name = S(item->text());
    for (auto it = copy_.Outputs.begin(); it != copy_.Outputs.end(); ++it)
        if (*it == name) {
            copy_.Outputs.erase(it);
            break;
        }
    TStimulus* s = ItemStimulus(channelList_->row(item));
    // The shape window lets go of the stimulus before it is removed, so no later Apply or import
    // can reach it.
    applForm_->SetTarget(set_.get(), nullptr);
    chooser_->addItem(item->text());
    chooser_->setCurrentIndex(-1);
    // The item goes before its stimulus: no redraw may meet a destroyed one.
    delete channelList_->takeItem(channelList_->row(item));
    set_->RemoveStimulus(s);
    // SelectionChanged then re-reads the remaining items, retargets the shape window and redraws.
    SelectionChanged();
}

// Parses the box, then sets the set's duration, the copy and the shape window's duration in one
// guarded step; a parse error stops before any of them changes. The chart is redrawn either way,
// and the result tells the caller whether it took.
bool TStimuliForm::ApplyDuration() {
    const bool ok = Guarded(this, [&] {
        const double d = StrToFloat(S(durationBox_->text()));
        set_->SetDuration(d);
        copy_.Duration = d;
        applForm_->SetDuration(d);
    });
    Refresh();
    return ok;
}

// Without a file name this becomes SaveAs, which calls back here once a name is set. A missing
// directory of the target path is created before writing; the title is updated whatever the
// outcome.
bool TStimuliForm::Save() {
    if (copy_.File.empty()) return SaveAs();
    bool ok = false;
    {
        TWaitCursor wait;
        ok = Guarded(this, [&] {
            const std::string path = PathOnDisk();
            const std::string dir = ExtractFileDir(path);
            if (!dir.empty() && !DirectoryExists(dir)) ForceDirectories(dir);
            set_->SaveToFile(path, context_.Feg);
        });
    }
    UpdateCaption();
    return ok;
}

// The dialog starts in the experiment directory, or at the current file when there is one;
// cancelling returns false and changes nothing. Moving the set to a new name deletes its previous
// file, but only when a root is known and no other trial type uses that file.
bool TStimuliForm::SaveAs() {
    const QString start = copy_.File.empty() ? QPath(context_.ExperimentDir) : QPath(PathOnDisk());
    const QString chosen =
        Dialogs().SaveFileName(this, start, QStringLiteral("Fichier Stimuli (*.dat)"), QStringLiteral("dat"));
    if (chosen.isEmpty()) return false;
    const std::string newFile = DocumentPath(SPath(chosen));
    if (!copy_.File.empty() && newFile != copy_.File && !context_.Root.IsNull() &&
        !StimulusFileUsedElsewhere(context_.Root, context_.TrialType, copy_.File))
        DeleteFileIfExists(PathOnDisk());
    copy_.File = newFile;
    return Save();
}

// Imports go through the shape window, which holds the single selected stimulus; the set is marked
// modified only on success, so done() will save it.
void TStimuliForm::ImportText() {
    const QString path = Dialogs().OpenFileName(this, QPath(context_.ExperimentDir),
                                                QStringLiteral("Fichier Texte (*.txt)"),
                                                QStringLiteral("Importation à partir d'un fichier Texte"));
    if (path.isEmpty()) return;
    if (applForm_->ImportText(path)) set_->Modified = true;
}

void TStimuliForm::ImportBinary() {
    const QString path = Dialogs().OpenFileName(this, QPath(context_.ExperimentDir),
                                                QStringLiteral("Fichier Binaire (*.sau)"),
                                                QStringLiteral("Importation à partir d'un fichier binaire (.sau)"));
    if (path.isEmpty()) return;
    // Same flow for binary files: a cancelled dialog does nothing and only a successful import
    // marks the set modified.
    if (applForm_->ImportBinary(path)) set_->Modified = true;
}

void TStimuliForm::ChooseBackground() { ChooseSignalBackground(this, chart_); }

void TStimuliForm::Print() { PrintSignalChart(this, chart_); }

void TStimuliForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The chart is laid out at its real size once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Refresh(); });
}

// Every way of closing, including Quitter, Escape and the title bar, ends here. A modified set
// without a file asks for a name and closes even if the user cancels; with a file, a failed Save
// keeps the window open. The shape window is then detached from the set and hidden.
void TStimuliForm::done(int result) {
    if (set_ && set_->IsModified()) {
        // A file that cannot be written keeps the window open; a cancelled name
        // loses the changes, as the user chose.
        if (copy_.File.empty()) {
            SaveAs();
        } else if (!Save()) {
            return;
        }
    }
    applForm_->SetTarget(nullptr, nullptr);
    applForm_->hide();
    QDialog::done(result);
}

}  // namespace pexaro::gui
