/*
 * Drives the simulation page: the user picks a trial type, Reinitialise builds and loads it, and
 * run, pause and stop then control a TSimulationRun whose threads report back through hooks. The
 * document's channel rows become TEntry records, matched by name across refreshes, each holding
 * its list tick, its graph or array window, and its generator. The run filters sample blocks
 * through wanted_ and queues them in samples_ under samplesLock_; TakeSamples takes them on the
 * GUI thread in time slices, while the ticker redraws stale graphs. Values typed in the table feed
 * the run's inputs, and outputs are written back on pause and at the end.
 */
#include "gui/simulation/simul_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/simulation/graph_sampler.h"
#include "core/simulation/library_build.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/value_entry.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/simulation/generator_form.h"
#include "gui/simulation/graphe_simul_frame.h"
#include "gui/simulation/graphe_tab_simul_form.h"

namespace pexaro::gui {

namespace {

// About thirty redraws a second, whatever the rate of the run.
constexpr int kRedrawMs = 33;
// The longest the taking of samples holds the event loop at a time.
constexpr qint64 kSliceMs = 15;

// Property names that mark line edits, so eventFilter can tell a value cell's editor from an
// option box and apply the matching typing rule.
const char* const kValueBox = "pexaroValueBox";
const char* const kOptionBox = "pexaroOptionBox";

// The value editor's cells are typed in a line edit the page watches, so that only
// what a number may hold gets in.
class TValueDelegate : public QStyledItemDelegate {
public:
    TValueDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), filter_(filter) {}
    // Every editor of the value column is a line edit marked as a value box, with the page as its
    // filter, so each key typed in a cell passes through eventFilter first.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setProperty(kValueBox, true);
        edit->installEventFilter(filter_);
        return edit;
    }

private:
    QObject* filter_;
};

// A comma counts as the decimal point, and anything unparseable or non-finite becomes 0, e.g.
// "1,5" gives 1.5 and "abc" gives 0. Entered values, option boxes and written-back outputs are all
// read through this.
double NumberOf(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

}  // namespace

// Builds the toolbar, then a three-pane splitter (the channel and message tabs, the scrolling
// stack of graphs, and the source pane hidden until asked for), then the status labels. Document
// events rebuild the view. The ticker paces the redraws through Tick.
TSimulFrame::TSimulFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Simulation"), 5, parent) {
    setObjectName(QStringLiteral("SimulFrame"));
    runner_ = new TJobRunner(this);
    ticker_ = new QTimer(this);
    ticker_->setInterval(kRedrawMs);
    connect(ticker_, &QTimer::timeout, this, &TSimulFrame::Tick);

    BuildActions();
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("SimulToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Run and stop come right after reinitialise, matching the order in which they become usable.
    for (QAction* a : {reinit_, run_, stop_}) bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {generator_, useGenerator_}) bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {showSource_, showOptions_}) bar->addAction(a);
    Body()->addWidget(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SimulSplitter"));
    leftTabs_ = new QTabWidget(split);
    leftTabs_->setObjectName(QStringLiteral("LeftTabs"));
    leftTabs_->addTab(BuildChannelPage(), QStringLiteral("Canaux"));
    messages_ = new QTextEdit(leftTabs_);
    messages_->setObjectName(QStringLiteral("Messages"));
    messages_->setReadOnly(true);
    leftTabs_->addTab(messages_, QStringLiteral("Messages"));
    // The options action shows and hides this pane as a whole, the channel and message tabs
    // together.
    leftPane_ = leftTabs_;

    scroll_ = new QScrollArea(split);
    scroll_->setObjectName(QStringLiteral("GraphScroll"));
    scroll_->setWidgetResizable(true);
    graphArea_ = new QWidget(scroll_);
    graphLayout_ = new QVBoxLayout(graphArea_);
    graphLayout_->setContentsMargins(2, 2, 2, 2);
    auto* hint = new QLabel(QStringLiteral("Choisissez une séquence type, cliquez sur « Reinitialiser », cochez les "
                                           "canaux à visualiser puis lancez la simulation."),
                            graphArea_);
    hint->setObjectName(QStringLiteral("GraphHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    graphLayout_->addWidget(hint);
    scroll_->setWidget(graphArea_);

    sourcePane_ = new QWidget(split);
    auto* sourceLayout = new QVBoxLayout(sourcePane_);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    source_ = new QPlainTextEdit(sourcePane_);
    source_->setObjectName(QStringLiteral("Source"));
    source_->setReadOnly(true);
    source_->setLineWrapMode(QPlainTextEdit::NoWrap);
    source_->setFont(QFont(QStringLiteral("Monospace")));
    sourceLine_ = new QLabel(sourcePane_);
    sourceLine_->setObjectName(QStringLiteral("SourceLine"));
    sourceLayout->addWidget(source_, 1);
    sourceLayout->addWidget(sourceLine_);
    sourcePane_->hide();
    connect(source_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        sourceLine_->setText(QStringLiteral(" Ligne n°") + QString::number(source_->textCursor().blockNumber() + 1));
    });
    // The channel pane keeps its width when the splitter grows; the graphs and the source share
    // any extra room.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    split->setSizes({330, 700, 400});
    Body()->addWidget(split, 1);

    auto* status = new QHBoxLayout();
    state_ = new QLabel(QStringLiteral(" Etat : arrêt"), this);
    state_->setObjectName(QStringLiteral("StateText"));
    time_ = new QLabel(QStringLiteral("Temps : "), this);
    time_->setObjectName(QStringLiteral("TimeText"));
    for (QLabel* l : {state_, time_}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(220);
    }
    status->addWidget(state_);
    status->addWidget(time_);
    status->addStretch(1);
    Body()->addLayout(status);

    // Each of these changes can renumber channels or trial types, so the whole view is rebuilt.
    // RefreshView stops any run first, since the run's channel numbers would no longer match the
    // entries.
    for (auto signal : {&TDocumentEvents::DocumentReplaced, &TDocumentEvents::ChannelsChanged,
                        &TDocumentEvents::TrialTypesChanged})
        connect(&Events(), signal, this, [this] { Guarded(this, [this] { RefreshView(); }); });
    connect(&Events(), &TDocumentEvents::FegChanged, this, [this] { Guarded(this, [this] { RefreshView(); }); });
    // The preparation job's messages land in the Messages tab, and errors are shown in red.
    connect(runner_, &TJobRunner::Messages, this, [this](const std::vector<TMessage>& messages) {
        for (const TMessage& m : messages) Message(Q(m.Text), m.Style == TMessageStyle::Error);
    });
    // With nothing selected yet, this leaves both generator actions disabled.
    FollowSelection();
}

TSimulFrame::~TSimulFrame() {
    // The run's threads call back into the page: they end first.
    stopping_ = true;
    answerCv_.notify_all();
    if (simulation_) simulation_->Stop();
    simulation_.reset();
}

void TSimulFrame::BuildActions() {
    // Each action is a child of the page, so Action() can find it by object name, and it is also
    // added to the page's own actions.
    const auto make = [this](const QString& name, const QString& text, const QString& hint, QStyle::StandardPixmap icon) {
        auto* a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        addAction(a);
        return a;
    };
    reinit_ = make(QStringLiteral("ReinitAction"), QStringLiteral("Reinitialiser"), QStringLiteral("Initialisation"),
                   QStyle::SP_BrowserReload);
    run_ = make(QStringLiteral("RunAction"), QStringLiteral("Lancer la Simulation"),
                QStringLiteral("Lancer la simulation"), QStyle::SP_MediaPlay);
    stop_ = make(QStringLiteral("StopAction"), QStringLiteral("Arreter la Simulation"),
                 QStringLiteral("Arrêter la simulation"), QStyle::SP_MediaStop);
    generator_ = make(QStringLiteral("GeneratorAction"), QStringLiteral("Generateur ..."),
                      QStringLiteral("Générateur de signal de l'entrée sélectionnée"), QStyle::SP_FileDialogContentsView);
    useGenerator_ = make(QStringLiteral("UseGeneratorAction"), QStringLiteral("Utiliser le générateur"),
                         QStringLiteral("Utiliser le générateur"), QStyle::SP_DialogApplyButton);
    useGenerator_->setCheckable(true);
    showSource_ = make(QStringLiteral("SourceAction"), QStringLiteral("Montrer code source Séquence type"),
                       QStringLiteral("Montrer code source Séquence type"), QStyle::SP_FileIcon);
    showOptions_ = make(QStringLiteral("OptionsAction"), QStringLiteral("Cacher Options Simulation"),
                        QStringLiteral("Cacher Options Simulation"), QStyle::SP_FileDialogListView);
    // Run waits until Reinitialise has loaded a simulation; stop waits until a run has started.
    run_->setEnabled(false);
    stop_->setEnabled(false);
    connect(reinit_, &QAction::triggered, this, [this] { Guarded(this, [this] { Reinitialise(); }); });
    connect(run_, &QAction::triggered, this, [this] { Guarded(this, [this] { RunOrPause(); }); });
    connect(stop_, &QAction::triggered, this, [this] { Guarded(this, [this] { StopRun(); }); });
    connect(generator_, &QAction::triggered, this, [this] { Guarded(this, [this] { OpenGenerator(); }); });
    // The checked state comes with the signal, so the generator's Active flag follows the button's
    // new state rather than its old one.
    connect(useGenerator_, &QAction::triggered, this, [this](bool on) { Guarded(this, [&] { UseGenerator(on); }); });
    connect(showSource_, &QAction::triggered, this, [this] { Guarded(this, [this] { ToggleSource(); }); });
    // Hides or shows the whole left pane, and swaps the action's text so that it always names what
    // a click will do next.
    connect(showOptions_, &QAction::triggered, this, [this] {
        const bool show = !leftPane_->isVisible();
        leftPane_->setVisible(show);
        const QString text = show ? QStringLiteral("Cacher Options Simulation") : QStringLiteral("Montrer Options Simulation");
        showOptions_->setText(text);
        showOptions_->setToolTip(text);
    });
}

QWidget* TSimulFrame::BuildChannelPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    auto* typeRow = new QHBoxLayout();
    typeRow->addWidget(new QLabel(QStringLiteral("Séquence type :"), page));
    trialTypes_ = new QComboBox(page);
    trialTypes_->setObjectName(QStringLiteral("TrialTypes"));
    typeRow->addWidget(trialTypes_, 1);
    layout->addLayout(typeRow);
    layout->addWidget(new QLabel(QStringLiteral("Sélectionnez les canaux à visualiser"), page));
    channels_ = new QListWidget(page);
    channels_->setObjectName(QStringLiteral("ChannelList"));
    layout->addWidget(channels_, 1);
    // Ticking or unticking a channel creates or deletes its graph, or its window for a whole
    // array, through SetTicked.
    connect(channels_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        Guarded(this, [&] { SetTicked(item->text(), item->checkState() == Qt::Checked); });
    });
    connect(channels_, &QListWidget::currentRowChanged, this, [this] { FollowSelection(); });
    // A double click opens the generator only when the action is enabled, i.e. only for a selected
    // input channel that is not a whole array.
    connect(channels_, &QListWidget::itemDoubleClicked, this, [this] {
        if (generator_->isEnabled()) Guarded(this, [this] { OpenGenerator(); });
    });

    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("ValueTabs"));
    values_ = new QTableWidget(0, 2, tabs);
    values_->setObjectName(QStringLiteral("ValueEditor"));
    values_->setHorizontalHeaderLabels({QStringLiteral("Canal"), QStringLiteral("Valeur")});
    values_->horizontalHeader()->setStretchLastSection(true);
    values_->verticalHeader()->hide();
    values_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Only the value column gets the filtered editor; the name column is never editable.
    values_->setItemDelegateForColumn(1, new TValueDelegate(this, values_));
    // The table itself is filtered as well, so Up and Down are swallowed both while a cell is
    // being typed in and while it is only selected.
    values_->installEventFilter(this);
    connect(values_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only edits in the value column matter; the channel's name is read from column 0 of the
        // same row.
        if (item->column() != 1) return;
        const QString name = values_->item(item->row(), 0) ? values_->item(item->row(), 0)->text() : QString();
        Guarded(this, [&] { EnterValue(name, item->text()); });
    });
    tabs->addTab(values_, QStringLiteral("Valeurs"));
    tabs->addTab(BuildOptionsPage(), QStringLiteral("Options"));
    layout->addWidget(tabs, 1);
    return page;
}

QWidget* TSimulFrame::BuildOptionsPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    options_ = new TGraphOptionsPanel(TGraphOptions(), true, page);
    options_->setObjectName(QStringLiteral("GraphOptions"));
    layout->addWidget(options_);
    // Any change in the panel is pushed to every open graph at once.
    connect(options_, &TGraphOptionsPanel::Changed, this, &TSimulFrame::ApplyGraphOptions);
    auto* form = new QFormLayout();
    window_ = new QLineEdit(QStringLiteral("1.0"), page);
    window_->setObjectName(QStringLiteral("WindowBox"));
    update_ = new QLineEdit(QStringLiteral("1.0"), page);
    update_->setObjectName(QStringLiteral("UpdateBox"));
    // Both boxes hold durations in seconds. They are marked as option boxes so eventFilter applies
    // the option typing rule to them, and they are read only when a graph is added or a run
    // starts.
    for (QLineEdit* box : {window_, update_}) {
        box->setProperty(kOptionBox, true);
        box->installEventFilter(this);
    }
    form->addRow(QStringLiteral("Taille de la fenêtre de visualisation (s)"), window_);
    form->addRow(QStringLiteral("Mettre à jour l'affichage après (s)"), update_);
    layout->addLayout(form);
    // Paced, a trial of a few seconds can be watched, paused and changed as it
    // goes; unticked, it runs as fast as the machine allows.
    realTime_ = new QCheckBox(QStringLiteral("Au rythme du temps réel"), page);
    realTime_->setObjectName(QStringLiteral("RealTimeBox"));
    realTime_->setChecked(true);
    layout->addWidget(realTime_);
    layout->addStretch(1);
    return page;
}

QAction* TSimulFrame::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

bool TSimulFrame::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses go to the base page untouched.
    if (event->type() != QEvent::KeyPress) return TPage::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The arrows would leave the row being typed in for another.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) return watched == values_ || watched->property(kValueBox).toBool();
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return TPage::eventFilter(watched, event);
    const TEntryBox box = edit->property(kValueBox).toBool() ? TEntryBox::Value : TEntryBox::Option;
    const QString text = key->text();
    // Keys that type nothing printable, such as Backspace, the arrows left and right, or Enter,
    // pass through unchecked.
    if (text.size() != 1 || !text[0].isPrint()) return false;
    char c = text[0].toLatin1();
    if (c == ',') c = '.';
    // AcceptsKey judges the text as it would be with this character at the cursor; a refused key
    // is swallowed.
    if (!AcceptsKey(box, S(edit->text()), static_cast<size_t>(edit->cursorPosition()), c)) return true;
    // An accepted comma is typed as a dot, so the box only ever holds a dot as decimal separator.
    if (text[0] == QLatin1Char(',')) {
        edit->insert(QStringLiteral("."));
        return true;
    }
    return false;
}

void TSimulFrame::LoadPage() { RefreshView(); }

void TSimulFrame::ActivatePage() {}

// Stops the run, then deletes the graphs, array windows and generator form before the entries
// pointing to them are dropped. The lists are emptied with their signals blocked, so clearing does
// not call back into SetTicked or EnterValue.
void TSimulFrame::ClearPage() {
    StopRun();
    for (auto& e : entries_) RemoveGraph(*e);
    if (generatorForm_) {
        delete generatorForm_;
        generatorForm_ = nullptr;
    }
    entries_.clear();
    info_ = TInfoCanaux();
    {
        const QSignalBlocker a(channels_), b(values_), c(trialTypes_);
        channels_->clear();
        values_->setRowCount(0);
        trialTypes_->clear();
    }
    messages_->clear();
    source_->clear();
    sourcePane_->hide();
    showSource_->setText(QStringLiteral("Montrer code source Séquence type"));
    run_->setEnabled(false);
    state_->setText(QStringLiteral(" Etat : arrêt"));
    time_->setText(QStringLiteral("Temps : "));
    FollowSelection();
}

QString TSimulFrame::ExperimentDir() const {
    // Workspace() is non-const, hence the cast. The folder comes back with a trailing slash, ready
    // for a name to be appended.
    return QPath(IncludeTrailingSlash(const_cast<TSimulFrame*>(this)->Workspace().Settings().RepManips));
}

// Stops any run and rebuilds everything from the document: the trial types, the channel info, the
// entries and the lists. Run stays disabled afterwards, because the loaded library may no longer
// match the channels until Reinitialise is run again.
void TSimulFrame::RefreshView() {
    StopRun();
    if (!Workspace().IsOpen()) {
        ClearPage();
        return;
    }
    TXMLROOTType root = Workspace().Root();
    const TGenerationSettings settings = TGenerationSettings::From(Workspace().Settings());
    feg_ = root.EXPERIENCE().FEG();
    {
        const QSignalBlocker block(trialTypes_);
        const QString chosen = trialTypes_->currentText();
        trialTypes_->clear();
        for (TXMLSTType st : root.ST()) trialTypes_->addItem(Q(st.NOM()));
        // The chosen trial type is kept by name. If it is gone, the first is chosen, or none when
        // the document has none.
        trialTypes_->setCurrentIndex(trialTypes_->findText(chosen) >= 0 ? trialTypes_->findText(chosen) : 0);
    }
    info_ = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    // The entries follow the table: those that stay keep their tick, graph and
    // generator; those that left take theirs along.
    std::vector<std::unique_ptr<TEntry>> entries;
    int channel = 0;
    for (int r = 0; r < info_.Count(); ++r) {
        const auto row = static_cast<size_t>(r);
        const QString name = Q(info_.Name[row]);
        std::unique_ptr<TEntry> e;
        for (auto& old : entries_)
            if (old && old->Name == name) e = std::move(old);
        if (!e) {
            e = std::make_unique<TEntry>();
            e->Name = name;
        }
        e->Row = r;
        // A whole array is a row marked as an array whose name has no '['. It takes no run
        // channel, so the others are numbered 0, 1, 2 in table order: rows a, t, t[1], t[2], b get
        // 0, -1, 1, 2, 3.
        const bool wholeArray = info_.IsArray[row] == "1" && name.indexOf(QLatin1Char('[')) < 0;
        e->Channel = wholeArray ? -1 : channel++;
        // A divisor that is missing, unparseable or below 1 counts as 1. With feg_ = 1000 and a
        // divisor of 4, the channel is sampled every 4 steps, at 250 Hz.
        const long long step = std::max(1, StrToIntDef(info_.Divisor[row], 1));
        if (e->Generator) {
            e->Generator->Frequency = feg_ / static_cast<double>(step);
            e->Generator->Kind = info_.ValueType[row];
        }
        // A kept graph is retimed in case the divisor or feg_ changed. It is dropped if the row
        // has become a whole array, and a kept table is dropped if the row no longer is one.
        if (e->Graph) {
            e->Graph->Retime(step, feg_ / static_cast<double>(step));
            if (wholeArray) RemoveGraph(*e);
        }
        if (e->Table && !wholeArray) RemoveGraph(*e);
        entries.push_back(std::move(e));
    }
    // The entries moved into the new list are left null here; those still set are channels that
    // left the table. Their graphs go, and so does the generator form if it is editing their
    // generator.
    for (auto& old : entries_) {
        if (!old) continue;
        if (generatorForm_ && old->Generator && generatorForm_->Generator() == old->Generator.get()) {
            delete generatorForm_;
            generatorForm_ = nullptr;
        }
        RemoveGraph(*old);
    }
    entries_ = std::move(entries);

    {
        const QSignalBlocker block(channels_);
        const QString current = channels_->currentItem() ? channels_->currentItem()->text() : QString();
        channels_->clear();
        for (const auto& e : entries_) {
            auto* item = new QListWidgetItem(e->Name, channels_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The tick shows what is on screen: checked when the entry has a graph or an array
            // window.
            item->setCheckState(e->Graph || e->Table ? Qt::Checked : Qt::Unchecked);
            if (e->Channel < 0) item->setToolTip(QStringLiteral("Tableau entier : ses éléments dans une fenêtre à part."));
            if (e->Name == current) channels_->setCurrentItem(item);
        }
    }
    FillValues();
    LayoutGraphs();
    FollowSelection();
    run_->setEnabled(false);
    state_->setText(QStringLiteral(" Etat : arrêt"));
    time_->setText(QStringLiteral("Temps : "));
}

// Rebuilds the value table, one row per channel row. Text typed earlier is saved by channel name
// first and given back to the same channel, even if its row moved.
void TSimulFrame::FillValues() {
    const QSignalBlocker block(values_);
    // What was typed stays with its channel.
    std::vector<std::pair<QString, QString>> typed;
    for (int r = 0; r < values_->rowCount(); ++r) {
        const QString name = values_->item(r, 0) ? values_->item(r, 0)->text() : QString();
        if (auto* combo = qobject_cast<QComboBox*>(values_->cellWidget(r, 1)))
            typed.emplace_back(name, combo->currentText());
        else if (values_->item(r, 1))
            typed.emplace_back(name, values_->item(r, 1)->text());
    }
    values_->setRowCount(0);
    values_->setRowCount(info_.Count());
    std::vector<TSimulationChannel> documented;
    if (Workspace().IsOpen()) documented = SimulationChannels(Workspace().Root(), info_);
    for (const auto& e : entries_) {
        const auto row = static_cast<size_t>(e->Row);
        const bool real = IsReal(*e);
        QString value = real ? QStringLiteral("0.0") : QStringLiteral("0");
        // A parameter starts from its value in the document, as the program has it.
        if (info_.InternalKind[row] == "PARAM" && e->Channel >= 0)
            value = Q(FloatToStr(documented[static_cast<size_t>(e->Channel)].Value));
        for (const auto& [name, text] : typed)
            if (name == e->Name) value = text;
        auto* name = new QTableWidgetItem(e->Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        values_->setItem(e->Row, 0, name);
        const bool input = info_.Direction[row] == "in";
        // Integer inputs can only be 0 or 1, so they get a combo box instead of free text. Any
        // other stored text shows as 0.
        if (!real && input) {
            auto* combo = new QComboBox(values_);
            combo->addItems({QStringLiteral("0"), QStringLiteral("1")});
            combo->setCurrentText(value == QStringLiteral("1") ? value : QStringLiteral("0"));
            const QString channel = e->Name;
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, channel](const QString& text) { Guarded(this, [&] { EnterValue(channel, text); }); });
            values_->setCellWidget(e->Row, 1, combo);
            continue;
        }
        auto* cell = new QTableWidgetItem(value);
        // A cell can be edited only for a real value that is not an output and not a whole array;
        // the others are greyed out.
        const bool editable = real && info_.Direction[row] != "out" && e->Channel >= 0;
        cell->setFlags(editable ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        if (!editable) cell->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        values_->setItem(e->Row, 1, cell);
    }
}

// Linear search by name: the first entry with that name wins, and null means the channel is
// unknown.
TSimulFrame::TEntry* TSimulFrame::Entry(const QString& channel) {
    for (auto& e : entries_)
        if (e->Name == channel) return e.get();
    return nullptr;
}

const TSimulFrame::TEntry* TSimulFrame::Entry(const QString& channel) const {
    return const_cast<TSimulFrame*>(this)->Entry(channel);
}

TSimulFrame::TEntry* TSimulFrame::SelectedEntry() {
    return channels_->currentItem() ? Entry(channels_->currentItem()->text()) : nullptr;
}

bool TSimulFrame::IsInput(const TEntry& e) const { return info_.Direction[static_cast<size_t>(e.Row)] == "in"; }

bool TSimulFrame::IsReal(const TEntry& e) const { return info_.ValueType[static_cast<size_t>(e.Row)] == "float"; }

TGrapheSimulFrame* TSimulFrame::Graph(const QString& channel) const {
    const TEntry* e = Entry(channel);
    return e ? e->Graph : nullptr;
}

TGrapheTabSimulForm* TSimulFrame::TableGraph(const QString& channel) const {
    const TEntry* e = Entry(channel);
    return e ? e->Table : nullptr;
}

TGenerator* TSimulFrame::Generator(const QString& channel) const {
    const TEntry* e = Entry(channel);
    return e ? e->Generator.get() : nullptr;
}

void TSimulFrame::FollowSelection() {
    const TEntry* e = SelectedEntry();
    // The generator actions apply only to a selected input with a run channel. The toggle shows
    // checked only when that channel has a generator and it is active.
    const bool input = e && e->Channel >= 0 && IsInput(*e);
    generator_->setEnabled(input);
    useGenerator_->setEnabled(input);
    useGenerator_->setChecked(input && e->Generator && e->Generator->Active);
}

void TSimulFrame::SetTicked(const QString& channel, bool ticked) {
    TEntry* e = Entry(channel);
    if (!e) return;
    // A tick creates a graph only once, whatever the number of ticks. An untick deletes the graph
    // and any array window. LayoutGraphs then also recomputes which channels the run must deliver.
    if (ticked && !e->Graph && !e->Table) AddGraph(*e);
    if (!ticked) RemoveGraph(*e);
    LayoutGraphs();
    // The list follows when the tick came from elsewhere than its box.
    for (int i = 0; i < channels_->count(); ++i) {
        QListWidgetItem* item = channels_->item(i);
        if (item->text() != channel) continue;
        const QSignalBlocker block(channels_);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TSimulFrame::AddGraph(TEntry& e) {
    // A whole array gets its own floating window sized from ArrayInfo, where an unparseable size
    // gives an empty window, instead of a graph in the stack.
    if (e.Channel < 0) {
        e.Table = new TGrapheTabSimulForm(e.Name, StrToIntDef(info_.ArrayInfo[static_cast<size_t>(e.Row)], 0), this);
        // Over the graphs' top right corner, clear of the page's own controls.
        const QPoint corner = scroll_->mapToGlobal(QPoint(scroll_->width(), 0));
        e.Table->move(corner.x() - e.Table->width() - 20, corner.y() + 20);
        e.Table->show();
        return;
    }
    const long long step = std::max(1, StrToIntDef(info_.Divisor[static_cast<size_t>(e.Row)], 1));
    const double frequency = feg_ / static_cast<double>(step);
    // The colour is drawn at random from 16 indices, 0 to 15. The two buffer sizes are the option
    // boxes' seconds turned into points at this channel's frequency.
    e.Graph = new TGrapheSimulFrame(e.Name, step, frequency,
                                    SimulationGraphColor(static_cast<int>(QRandomGenerator::global()->bounded(16))),
                                    graphArea_);
    e.Graph->SetOptions(options_->Options());
    e.Graph->Sampler().SetSizes(PointsIn(NumberOf(update_->text()), frequency),
                                PointsIn(NumberOf(window_->text()), frequency));
    // Ticked while the run goes on: the curve starts now.
    if (simulation_ && started_) e.Graph->Sampler().StartAt(simulation_->Index());
    // One cursor and one horizontal range for every graph.
    TGrapheSimulFrame* graph = e.Graph;
    // Each graph forwards its cursor and chosen range to the others, skipping itself so the update
    // does not loop.
    connect(graph, &TGrapheSimulFrame::CursorMoved, this, [this, graph](double time) {
        for (const auto& other : entries_)
            if (other->Graph && other->Graph != graph) other->Graph->ShowCursor(time);
    });
    connect(graph, &TGrapheSimulFrame::RangeChosen, this, [this, graph](double lower, double upper) {
        for (const auto& other : entries_)
            if (other->Graph && other->Graph != graph) other->Graph->ShowRange(lower, upper);
    });
    const QString name = e.Name;
    // The save handler looks the graph up by name when clicked, so it uses whichever graph the
    // channel has at that moment.
    connect(e.Graph->findChild<QPushButton*>(QStringLiteral("SaveButton")), &QPushButton::clicked, this,
            [this, name] {
                if (TGrapheSimulFrame* g = Graph(name)) g->SaveAs(CurveDirectory());
            });
}

// Deleting a null pointer does nothing, so this can be called on any entry, with or without a
// graph or window.
void TSimulFrame::RemoveGraph(TEntry& e) {
    delete e.Graph;
    e.Graph = nullptr;
    delete e.Table;
    e.Table = nullptr;
}

// Flags each run channel to deliver: those with a graph, and the elements of an array whose window
// is open. This relies on a whole array's row coming just before its elements. With t open, rows
// t, t[1], t[2], b give t[1] and t[2] wanted, and b only if it has a graph.
void TSimulFrame::UpdateWanted() {
    std::vector<char> wanted;
    bool arrayShown = false;
    for (const auto& e : entries_) {
        if (e->Channel < 0) {
            arrayShown = e->Table != nullptr;
            continue;
        }
        const bool element = info_.IsArray[static_cast<size_t>(e->Row)] == "1";
        if (!element) arrayShown = false;
        if (wanted.size() <= static_cast<size_t>(e->Channel)) wanted.resize(static_cast<size_t>(e->Channel) + 1, 0);
        wanted[static_cast<size_t>(e->Channel)] = e->Graph || (element && arrayShown);
    }
    // The run's Samples hook reads wanted_ on its own thread, so the new flags are swapped in
    // under the same lock.
    std::lock_guard<std::mutex> lock(samplesLock_);
    wanted_.swap(wanted);
}

void TSimulFrame::LayoutGraphs() {
    // Stacked in the list's order, all of one height.
    while (graphLayout_->count() > 0) graphLayout_->takeAt(0);
    QLabel* hint = graphArea_->findChild<QLabel*>(QStringLiteral("GraphHint"), Qt::FindDirectChildrenOnly);
    int shown = 0;
    for (const auto& e : entries_)
        if (e->Graph) {
            graphLayout_->addWidget(e->Graph, 1);
            ++shown;
        }
    // The hint fills the area only while no graph is shown. Array windows float apart and do not
    // count.
    if (hint) {
        hint->setVisible(shown == 0);
        if (shown == 0) graphLayout_->addWidget(hint, 1);
    }
    UpdateWanted();
}

void TSimulFrame::ApplyGraphOptions() {
    const TGraphOptions options = options_->Options();
    for (const auto& e : entries_)
        if (e->Graph) e->Graph->SetOptions(options);
}

QString TSimulFrame::CurveDirectory() const {
    // Beside the trial type's tests, where the inspection looks for them.
    if (trialTypes_->currentIndex() < 0) return ExperimentDir();
    // The folder is the experiment folder plus "Test_" and the trial type's name. If it cannot be
    // created, curves go to the experiment folder itself.
    const QString dir = ExperimentDir() + QStringLiteral("Test_") + trialTypes_->currentText() + QLatin1Char('/');
    try {
        ForceDirectories(SPath(dir));
    } catch (const std::exception&) {
        return ExperimentDir();
    }
    return dir;
}

void TSimulFrame::Message(const QString& text, bool error) {
    // The message box takes HTML, so the text is escaped and errors are wrapped in dark red.
    if (error)
        messages_->append(QStringLiteral("<span style=\"color:#c00000\">") + text.toHtmlEscaped() + QStringLiteral("</span>"));
    else
        messages_->append(text.toHtmlEscaped());
}

void TSimulFrame::Reinitialise() {
    // Nothing happens without a workspace, or while a job is already running.
    if (!Workspace().IsOpen() || runner_->Running()) return;
    const int index = trialTypes_->currentIndex();
    if (index < 0) {
        Dialogs().Inform(this, QStringLiteral("Aucune séquence type n'est sélectionnée."));
        return;
    }
    // The old run is stopped and freed before rebuilding, since preparing may rewrite the library
    // it has loaded.
    StopRun();
    FreeRun();
    run_->setEnabled(false);
    messages_->clear();
    leftTabs_->setCurrentWidget(messages_);
    state_->setText(QStringLiteral(" Etat : compilation"));
    time_->setText(QStringLiteral("Temps : "));
    const TGenerationSettings settings = TGenerationSettings::From(Workspace().Settings());
    TXMLROOTType root = Workspace().Root();
    bool built = false;
    // The job reports success through built, by reference; the flag is read only after Run has
    // returned the job's result.
    const TJobResult result = runner_->Run(QStringLiteral("Initialisation"), [root, index, settings, &built](const TJobContext& job) {
        built = PrepareSimulation(root, index, settings, job.Messages, job.Control);
    });
    if (result.Outcome == TJobOutcome::Cancelled) Message(QStringLiteral("Initialisation annulée."), true);
    if (result.Outcome == TJobOutcome::Failed) {
        Message(Q(result.Error), true);
        Dialogs().Error(this, Q(result.Error));
    }
    // The trial type is recorded even when preparation failed, and the graphs are cleared, so the
    // old curves do not stay up as if they belonged to it.
    loadedTrialType_ = index;
    for (auto& e : entries_)
        if (e->Graph) e->Graph->Sampler().Reset(), e->Graph->Redraw();
    if (result.Outcome != TJobOutcome::Succeeded || !built) {
        state_->setText(QStringLiteral(" Etat : ERREUR"));
        return;
    }
    if (!LoadRun()) {
        state_->setText(QStringLiteral(" Etat : arrêt"));
        return;
    }
    Message(QStringLiteral("Simulateur prêt"), false);
    leftTabs_->setCurrentIndex(0);
    state_->setText(QStringLiteral(" Etat : prêt"));
    time_->setText(QStringLiteral("Temps : 0.0"));
    run_->setEnabled(true);
}

// Starts from the document's channels, publishes each one that has an entry, and gives every
// non-output channel its value from the table. Outputs keep what the document gives them.
std::vector<TSimulationChannel> TSimulFrame::RunChannels() const {
    TSimulFrame* self = const_cast<TSimulFrame*>(this);
    std::vector<TSimulationChannel> channels = SimulationChannels(self->Workspace().Root(), info_);
    for (const auto& e : entries_) {
        if (e->Channel < 0) continue;
        TSimulationChannel& c = channels[static_cast<size_t>(e->Channel)];
        c.Published = true;
        if (c.Role == TSimulationChannel::TRole::Output) continue;
        c.Value = EnteredValue(*e);
        if (e->Generator && c.Role == TSimulationChannel::TRole::Input) {
            const TGenerator& g = *e->Generator;
            // A generator must not be faster than the run: with feg_ = 1000 Hz, a 2000 Hz
            // generator gives trunc(0.5) = 0 and is refused. The negated test also refuses a NaN
            // frequency.
            if (!(g.Frequency > 0) || std::trunc(feg_ / g.Frequency) < 1)
                throw EPexaro("Le générateur du canal \"" + S(e->Name) + "\" a une période nulle ou négative : sa fréquence (" +
                              FloatToStr(g.Frequency) + " Hz) dépasse la fréquence globale (" + FloatToStr(feg_) + " Hz).");
            c.Feed = SignalFeed(g.Values, c.Step, g.Kind == "int");
            // An inactive generator is still loaded, so the toggle can later switch the input over
            // to it during the run.
            c.UseFeed = g.Active;
        }
    }
    return channels;
}

double TSimulFrame::EnteredValue(const TEntry& e) const {
    if (auto* combo = qobject_cast<QComboBox*>(values_->cellWidget(e.Row, 1))) return NumberOf(combo->currentText());
    const QTableWidgetItem* item = values_->item(e.Row, 1);
    return item ? NumberOf(item->text()) : 0;
}

bool TSimulFrame::LoadRun() {
    if (loadedTrialType_ < 0) return false;
    const TGenerationSettings settings = TGenerationSettings::From(Workspace().Settings());
    // Refused channels (a generator faster than the trial type) leave the loaded run as it is.
    std::vector<TSimulationChannel> channels = RunChannels();
    // RunChannels has already run at this point, so its exception leaves the previous run in
    // place.
    FreeRun();
    TSimulationHooks hooks;
    // Runs on the simulation's thread. Blocks of unwanted channels are dropped before queueing,
    // and takePosted_ keeps at most one TakeSamples waiting in the event loop.
    hooks.Samples = [this](const std::vector<TSimulationBlock>& blocks) {
        std::lock_guard<std::mutex> lock(samplesLock_);
        for (const TSimulationBlock& b : blocks)
            if (b.Channel >= 0 && static_cast<size_t>(b.Channel) < wanted_.size() && wanted_[static_cast<size_t>(b.Channel)])
                samples_.push_back(b);
        if (takePosted_ || samples_.empty()) return;
        takePosted_ = true;
        QMetaObject::invokeMethod(this, &TSimulFrame::TakeSamples, Qt::QueuedConnection);
    };
    // Blocks the run's thread until AskError stores an answer (1 abort, 2 retry) or stopping_ is
    // raised. Anything but retry, a stop included, returns true.
    hooks.Error = [this](TSimulationSegment, const std::string& message) {
        std::unique_lock<std::mutex> lock(answerLock_);
        answer_ = 0;
        QMetaObject::invokeMethod(this, [this, message] { AskError(message); }, Qt::QueuedConnection);
        answerCv_.wait(lock, [this] { return answer_ != 0 || stopping_.load(); });
        return answer_ != 2;
    };
    // The end is reported on the GUI thread, where RunEnded may tear the run down.
    hooks.Ended = [this](const TSimulationEnd& end) {
        QMetaObject::invokeMethod(this, [this, end] { RunEnded(end); }, Qt::QueuedConnection);
    };
    TSimulationOptions options;
    options.WorkingDirectory = settings.ExperimentDir;
    options.MaxSteps = stepLimit_;
    options.RealTime = realTime_->isChecked();
    // Cleared so that the new run's Error hook waits for an answer instead of returning at once.
    stopping_ = false;
    started_ = paused_ = false;
    // The library is looked up by the trial type's number counted from 1.
    simulation_ = std::make_unique<TSimulationRun>(SimulationLibraryPath(settings, loadedTrialType_ + 1), feg_,
                                                   std::move(channels), hooks, options);
    const std::string loaded = simulation_->Load();
    if (!simulation_->Loaded()) {
        Message(Q(loaded), true);
        Dialogs().Error(this, Q(loaded));
        simulation_.reset();
        return false;
    }
    return true;
}

// Queued blocks are dropped under the lock so that samples from the freed run never reach the
// graphs of the next one.
void TSimulFrame::FreeRun() {
    if (!simulation_) return;
    stopping_ = true;
    answerCv_.notify_all();
    simulation_->Stop();
    simulation_.reset();
    std::lock_guard<std::mutex> lock(samplesLock_);
    samples_.clear();
}

bool TSimulFrame::AskError(const std::string& message) {
    // A message containing "FINISH" is only shown and counts as an abort; any other error asks
    // whether to abort or retry.
    const bool finish = message.find("FINISH") != std::string::npos;
    bool abort = true;
    if (finish)
        Dialogs().Inform(this, Q(message));
    else
        abort = Dialogs().Ask(this, Q(message), QMessageBox::Abort | QMessageBox::Retry) != QMessageBox::Retry;
    {
        std::lock_guard<std::mutex> lock(answerLock_);
        answer_ = abort ? 1 : 2;
    }
    answerCv_.notify_all();
    return abort;
}

// Turns the two option boxes into buffer sizes for each graph at its own frequency, then warns
// once per kind if any graph got zero points.
void TSimulFrame::SetSizes() {
    bool batchZero = false, windowZero = false;
    const double update = NumberOf(update_->text()), window = NumberOf(window_->text());
    for (const auto& e : entries_) {
        if (!e->Graph) continue;
        const size_t batch = PointsIn(update, e->Graph->Frequency()), shown = PointsIn(window, e->Graph->Frequency());
        batchZero = batchZero || batch == 0;
        windowZero = windowZero || shown == 0;
        e->Graph->Sampler().SetSizes(batch, shown);
    }
    if (batchZero) Dialogs().Inform(this, QStringLiteral("Attention taille Buffer Graphe nulle"));
    if (windowZero) Dialogs().Inform(this, QStringLiteral("Attention taille Buffer Visu nulle"));
}

// Three cases. Before the first start, the run is reloaded with the current values and generators,
// and then started. While running, it is paused and the graphs catch up. While paused, it is
// resumed.
void TSimulFrame::RunOrPause() {
    if (!simulation_) return;
    if (!started_) {
        // The run takes the values and generators as they are now.
        if (!LoadRun()) {
            run_->setEnabled(false);
            state_->setText(QStringLiteral(" Etat : arrêt"));
            return;
        }
        SetSizes();
        for (auto& e : entries_)
            if (e->Graph) e->Graph->Sampler().Reset(), e->Graph->Redraw();
        started_ = true;
    } else if (!paused_) {
        // On pause, the whole backlog is taken at once, each partial batch is flushed to its
        // graph, and the outputs are shown in the value table.
        simulation_->Pause();
        paused_ = true;
        run_->setToolTip(QStringLiteral("Lancer la simulation"));
        run_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        TakeAllSamples();
        for (auto& e : entries_)
            if (e->Graph && e->Graph->Sampler().Flush()) e->Graph->MarkStale();
        WriteOutputsBack();
        ShowState();
        return;
    }
    paused_ = false;
    run_->setToolTip(QStringLiteral("Suspendre la simulation"));
    run_->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    // Reinitialise is locked while a run goes on; RunEnded unlocks it.
    stop_->setEnabled(true);
    reinit_->setEnabled(false);
    ticker_->start();
    simulation_->Start();
    ShowState();
}

// True only from the first start until the run reports its end.
bool TSimulFrame::Running() const { return simulation_ && started_ && !simulation_->Ended(); }

long long TSimulFrame::RunIndex() const { return simulation_ ? simulation_->Index() : 0; }

void TSimulFrame::StopRun() {
    if (!simulation_) return;
    stopping_ = true;
    answerCv_.notify_all();
    // RunEnded acts only if the run reports Ended after Stop; it then tears the run down at once,
    // without waiting for the queued end.
    simulation_->Stop();
    TSimulationEnd end;
    end.Reason = TSimulationEnd::TReason::Stopped;
    RunEnded(end);
}

void TSimulFrame::TakeAllSamples() {
    // With drainAll_ set, sliceOver never fires, so the whole backlog is taken in this one call.
    drainAll_ = true;
    TakeSamples();
    drainAll_ = false;
}

void TSimulFrame::TakeSamples() {
    std::vector<TSimulationBlock> blocks;
    {
        std::lock_guard<std::mutex> lock(samplesLock_);
        blocks.swap(samples_);
        // Cleared under the lock so the Samples hook can post the next call as soon as new blocks
        // arrive.
        takePosted_ = false;
    }
    if (blocks.empty()) return;
    // Per channel of the run: its graph, and the array window its element feeds.
    struct TTarget {
        TGrapheSimulFrame* Graph = nullptr;
        TGrapheTabSimulForm* Table = nullptr;
        int Element = 0;
    };
    std::vector<TTarget> byChannel;
    TGrapheTabSimulForm* table = nullptr;
    for (const auto& e : entries_) {
        if (e->Channel < 0) {
            // An element feeds the window of the whole array listed before it. The link breaks at
            // the first row that is not an element.
            table = e->Table;
            continue;
        }
        const auto row = static_cast<size_t>(e->Row);
        const bool element = info_.IsArray[row] == "1";
        if (!element) table = nullptr;
        if (byChannel.size() <= static_cast<size_t>(e->Channel)) byChannel.resize(static_cast<size_t>(e->Channel) + 1);
        byChannel[static_cast<size_t>(e->Channel)] = {e->Graph, element ? table : nullptr,
                                                      StrToIntDef(info_.ArrayInfo[row], 1) - 1};
    }
    // A turn of the event loop takes a slice of the backlog, so that a click is
    // answered even when the run produces faster than the graphs take.
    QElapsedTimer slice;
    slice.start();
    // Puts what is left back at the front of the queue, ahead of blocks that arrived meanwhile, so
    // each channel's values stay in order. It then posts one more call unless one is already
    // waiting.
    const auto later = [this, &blocks](size_t from) {
        std::lock_guard<std::mutex> lock(samplesLock_);
        samples_.insert(samples_.begin(), std::make_move_iterator(blocks.begin() + static_cast<std::ptrdiff_t>(from)),
                        std::make_move_iterator(blocks.end()));
        if (takePosted_) return;
        takePosted_ = true;
        QMetaObject::invokeMethod(this, &TSimulFrame::TakeSamples, Qt::QueuedConnection);
    };
    const auto sliceOver = [this, &slice] { return !drainAll_ && slice.elapsed() > kSliceMs; };
    for (size_t n = 0; n < blocks.size(); ++n) {
        TSimulationBlock& b = blocks[n];
        if (b.Channel < 0 || static_cast<size_t>(b.Channel) >= byChannel.size()) continue;
        const TTarget& target = byChannel[static_cast<size_t>(b.Channel)];
        if (target.Table && !b.Values.empty()) {
            // An array window shows only each element's latest value, so only the last sample of
            // the block is used.
            target.Table->SetElement(target.Element, b.Values.back());
            dirty_ = true;
        }
        if (TGrapheSimulFrame* g = target.Graph) {
            const long long step = g->Step();
            size_t k = 0;
            for (; k < b.Values.size(); ++k) {
                // The clock is checked only every 4096 values (at k = 4095, 8191, ...) to keep the
                // loop cheap.
                if ((k & 4095) == 4095 && sliceOver()) break;
                // Value k of the block has run index FirstIndex + k·step and time (index -
                // 1)/feg_. With feg_ = 1000, step 4, FirstIndex 1 and k = 2, that gives index 9
                // and time 0.008 s.
                const long long index = b.FirstIndex + static_cast<long long>(k) * step;
                if (g->Sampler().Offer(index, b.Values[k], static_cast<double>(index - 1) / feg_)) g->MarkStale();
            }
            if (k < b.Values.size()) {
                // The values already taken are cut from the block and its first index moved past
                // them, so the rest resumes at the right index next turn.
                b.FirstIndex += static_cast<int32_t>(static_cast<long long>(k) * step);
                b.Values.erase(b.Values.begin(), b.Values.begin() + static_cast<std::ptrdiff_t>(k));
                later(n);
                return;
            }
        }
        if (n + 1 < blocks.size() && sliceOver()) {
            later(n + 1);
            return;
        }
    }
}

void TSimulFrame::Tick() {
    // Graphs of long windows take a while to redraw: those left over go at the next tick.
    QElapsedTimer slice;
    slice.start();
    for (const auto& e : entries_)
        if (e->Graph && e->Graph->Stale() && slice.elapsed() <= kSliceMs) e->Graph->Redraw();
    bool stale = false;
    for (const auto& e : entries_) stale = stale || (e->Graph && e->Graph->Stale());
    if (dirty_) {
        for (const auto& e : entries_)
            if (e->Table) e->Table->Redraw();
        dirty_ = false;
    }
    ShowState();
    // Paused or ended, the ticks go on only until every graph is up to date.
    if (!stale && (!simulation_ || paused_)) ticker_->stop();
}

void TSimulFrame::ShowState() {
    if (!simulation_) return;
    if (!started_) {
        state_->setText(QStringLiteral(" Etat : prêt"));
        time_->setText(QStringLiteral("Temps : 0.0"));
        return;
    }
    QString text;
    // The label shows the run's phase, with PAUSE added while paused.
    switch (simulation_->State()) {
        case kStateInit: text = QStringLiteral(" Etat : INIT"); break;
        case kStateEvent: text = QStringLiteral(" Etat : EVENT"); break;
        case kStateFinish: text = QStringLiteral(" Etat : FINISH"); break;
        default: text = QStringLiteral(" Etat : arrêt"); break;
    }
    if (paused_) text += QStringLiteral(" / PAUSE");
    state_->setText(text);
    time_->setText(QStringLiteral("Temps : ") + Q(FloatToStr(simulation_->Time())));
}

void TSimulFrame::RunEnded(const TSimulationEnd& end) {
    // Ignores a queued end that arrives after StopRun has already reset the run, or one from a run
    // that has since been replaced by a new one.
    if (!simulation_ || !simulation_->Ended()) return;
    // Waits for the run's threads before draining, so no block arrives after the final take.
    simulation_->Wait();
    TakeAllSamples();
    for (auto& e : entries_) {
        if (e->Graph && e->Graph->Sampler().Flush()) e->Graph->MarkStale();
        if (e->Table) e->Table->Redraw();
    }
    dirty_ = false;
    WriteOutputsBack();
    simulation_.reset();
    started_ = paused_ = false;
    state_->setText(QStringLiteral(" Etat : arrêt"));
    time_->setText(QStringLiteral("Temps : "));
    // The run is gone, so Run stays disabled until Reinitialise loads a new one.
    run_->setEnabled(false);
    run_->setToolTip(QStringLiteral("Lancer la simulation"));
    run_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    stop_->setEnabled(false);
    reinit_->setEnabled(true);
    if (end.Reason == TSimulationEnd::TReason::Crashed) {
        Message(Q(end.Message), true);
        Dialogs().Error(this, Q(end.Message));
    }
}

void TSimulFrame::WriteOutputsBack() {
    if (!simulation_) return;
    const QSignalBlocker block(values_);
    for (const auto& e : entries_) {
        const auto row = static_cast<size_t>(e->Row);
        // Whole arrays have no run value, and parameters keep what was typed. Every other row is
        // read from the run at its Index column, with 0 when that is unparseable.
        if (e->Channel < 0 || info_.InternalKind[row] == "PARAM") continue;
        const QString text = Q(FloatToStr(simulation_->Data(StrToIntDef(info_.Index[row], 0))));
        if (auto* combo = qobject_cast<QComboBox*>(values_->cellWidget(e->Row, 1))) {
            // The writes are made with signals blocked, so they are not fed back to the run
            // through EnterValue. A combo shows 1 for any value of 1 or more.
            const QSignalBlocker quiet(combo);
            combo->setCurrentText(NumberOf(text) >= 1 ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (QTableWidgetItem* item = values_->item(e->Row, 1)) {
            item->setText(text);
        }
    }
}

void TSimulFrame::SetInputOfRun(const TEntry& e) {
    if (!simulation_ || e.Channel < 0) return;
    const auto row = static_cast<size_t>(e.Row);
    const bool input = info_.Direction[row] == "in";
    // Only inputs and parameters of the "canint" direction reach a running simulation. The
    // generator flag is passed only for an input whose generator is active.
    const bool parameter = info_.Direction[row] == "canint" && info_.InternalKind[row] == "PARAM";
    if (!input && !parameter) return;
    simulation_->SetInput(e.Channel, EnteredValue(e), input && e.Generator && e.Generator->Active);
}

void TSimulFrame::EnterValue(const QString& channel, const QString& text) {
    TEntry* e = Entry(channel);
    if (!e) return;
    if (auto* combo = qobject_cast<QComboBox*>(values_->cellWidget(e->Row, 1))) {
        if (combo->currentText() != text) {
            const QSignalBlocker block(combo);
            // A combo only holds 0 or 1, so any other text sets it to 0.
            combo->setCurrentText(text == QStringLiteral("1") ? text : QStringLiteral("0"));
        }
    } else if (QTableWidgetItem* item = values_->item(e->Row, 1)) {
        // Greyed cells refuse the entry. Accepted text is validated as real or integer after a
        // comma is turned into a dot, and is written back with the table's signals blocked so
        // itemChanged does not call this again.
        if (!(item->flags() & Qt::ItemIsEditable)) return;
        const QSignalBlocker block(values_);
        item->setText(Q(ValidatedEntry(S(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))), IsReal(*e))));
    }
    SetInputOfRun(*e);
}

void TSimulFrame::OpenGenerator() {
    TEntry* e = SelectedEntry();
    if (!e || e->Channel < 0 || !IsInput(*e)) return;
    // The generator is created on first opening, at the channel's frequency and value type.
    // Creating it also enables the use-generator toggle.
    if (!e->Generator) {
        const long long step = std::max(1, StrToIntDef(info_.Divisor[static_cast<size_t>(e->Row)], 1));
        e->Generator = std::make_unique<TGenerator>(feg_ / static_cast<double>(step), info_.ValueType[static_cast<size_t>(e->Row)]);
        FollowSelection();
    }
    // One form serves every channel; each opening makes it edit the selected channel's generator
    // in its own window.
    if (!generatorForm_) generatorForm_ = new TGeneratorForm(this);
    generatorForm_->setWindowFlag(Qt::Window, true);
    generatorForm_->Edit(e->Generator.get(), e->Name, ExperimentDir());
}

void TSimulFrame::UseGenerator(bool use) {
    TEntry* e = SelectedEntry();
    if (!e || e->Channel < 0 || !IsInput(*e)) return;
    // Without a generator, OpenGenerator first creates one for the selected entry, so Active can
    // then be set on it.
    if (!e->Generator) {
        OpenGenerator();
        e = SelectedEntry();
    }
    e->Generator->Active = use;
    FollowSelection();
    SetInputOfRun(*e);
}

void TSimulFrame::ToggleSource() {
    if (sourcePane_->isVisible()) {
        sourcePane_->hide();
        showSource_->setText(QStringLiteral("Montrer code source Séquence type"));
        showSource_->setToolTip(showSource_->text());
        return;
    }
    const int index = trialTypes_->currentIndex();
    const QString missing = QStringLiteral(
        "Aucune séquence type n'est sélectionnée ou il n'y a pas de fichier source pour cette séquence type !");
    if (index < 0 || !Workspace().IsOpen()) {
        Dialogs().Inform(this, missing);
        return;
    }
    const std::string path = SimulationSourcePath(TGenerationSettings::From(Workspace().Settings()), index + 1);
    QFile file(QPath(path));
    if (!FileExists(path) || !file.open(QIODevice::ReadOnly)) {
        Dialogs().Inform(this, missing);
        return;
    }
    // The source is Windows-1252; its lines end in CR LF.
    const QString text = QString::fromLatin1(file.readAll()).remove(QLatin1Char('\r'));
    // The caret position is kept across a reload, capped at the new text's length, so the view
    // stays near where it was.
    const int caret = source_->textCursor().position();
    source_->setPlainText(text);
    QTextCursor cursor = source_->textCursor();
    cursor.setPosition(std::min(caret, static_cast<int>(text.size())));
    source_->setTextCursor(cursor);
    sourceLine_->setText(QStringLiteral(" Ligne n°") + QString::number(cursor.blockNumber() + 1));
    sourcePane_->show();
    showSource_->setText(QStringLiteral("Cacher code source Séquence type"));
    showSource_->setToolTip(showSource_->text());
}

// Pumps the event loop for at most ms milliseconds, until RunEnded has dropped the run. Returns
// true once no run is left.
bool TSimulFrame::WaitForEnd(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (simulation_ && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Once the run reports its end, one more pass lets the queued RunEnded call run before the
        // loop checks again.
        if (simulation_ && simulation_->Ended()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !simulation_;
}

}  // namespace pexaro::gui
