/*
 * Builds and runs the modal run dialog: a subject combo with its sessions-done gauge, a
 * one-or-several radio group, and a tab widget whose two pages hold either one session combo with
 * its trials-done gauge or two lists of sessions with move buttons between them. Each time the
 * dialog is shown, FormShow empties every widget and lists the document's subjects. Choosing a
 * subject fills the session combo and the available list from SubjectSessions, and choosing a
 * session sets the trial gauge from SessionState. Every move button copies both lists into a
 * TSessionLists, lets a core function change it, then rewrites both lists. Choice reads back the
 * current state.
 */
#include "gui/execution/run_sujet_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/organisation/distribution.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

namespace {

// These values serve as both the button ids in mode_ and the tab indexes in pages_, so checkedId()
// can be passed straight to ShowPage.
enum { kOneSession = 0, kSeveralSessions = 1 };

// A percent bar from 0 to 100 that starts empty; the "%p %" format shows the value followed by a
// space and a percent sign.
QProgressBar* Gauge(const QString& hint, const char* name, QWidget* parent) {
    auto* gauge = new QProgressBar(parent);
    gauge->setObjectName(QString::fromLatin1(name));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFormat(QStringLiteral("%p %"));
    gauge->setToolTip(hint);
    return gauge;
}

QListWidget* SessionList(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Indexes of the selected rows in ascending order. The result is empty when nothing is selected.
std::vector<int> SelectedRows(const QListWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

// The text of every item in display order, converted with S.
std::vector<std::string> Entries(const QListWidget* list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) entries.push_back(S(list->item(i)->text()));
    return entries;
}

}  // namespace

TRunSujetForm::TRunSujetForm(TWorkspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("RunSujetForm"));
    setWindowTitle(QStringLiteral("Exécution"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* subject = new QGridLayout();
    subject->addWidget(new QLabel(QStringLiteral("Sélectionnez le sujet :"), this), 0, 0);
    sujets_ = new QComboBox(this);
    sujets_->setObjectName(QStringLiteral("SujetsCB"));
    sujets_->setMinimumWidth(220);
    subject->addWidget(sujets_, 0, 1);
    subject->addWidget(new QLabel(QStringLiteral("Nb sessions effectuées (en %)"), this), 1, 0);
    sessDone_ = Gauge(QStringLiteral("Nb sessions effectuées (en %)"), "sessDoneGauge", this);
    subject->addWidget(sessDone_, 1, 1);
    subject->setColumnStretch(1, 1);
    layout->addLayout(subject);

    modeBox_ = new QGroupBox(this);
    modeBox_->setObjectName(QStringLiteral("runSessionRG"));
    auto* modeLayout = new QHBoxLayout(modeBox_);
    // The ids 0 and 1 given below match kOneSession and kSeveralSessions.
    mode_ = new QButtonGroup(this);
    const QString modes[] = {QStringLiteral("Lancer une seule Session"), QStringLiteral("Lancer plusieurs Sessions")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(modes[i], modeBox_);
        mode_->addButton(button, i);
        modeLayout->addWidget(button);
    }
    modeLayout->addStretch();
    layout->addWidget(modeBox_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("sessionPC"));

    auto* one = new QWidget(pages_);
    auto* oneLayout = new QGridLayout(one);
    oneLayout->addWidget(new QLabel(QStringLiteral("Sélectionnez la session :"), one), 0, 0);
    sessions_ = new QComboBox(one);
    sessions_->setObjectName(QStringLiteral("SessionsCB"));
    oneLayout->addWidget(sessions_, 0, 1);
    oneLayout->addWidget(new QLabel(QStringLiteral("Nb essais effectués (en %)"), one), 1, 0);
    essaiDone_ = Gauge(QStringLiteral("Nb essais effectués (en %)"), "essaiDoneGauge", one);
    oneLayout->addWidget(essaiDone_, 1, 1);
    oneLayout->setColumnStretch(1, 1);
    oneLayout->setRowStretch(2, 1);
    pages_->addTab(one, QStringLiteral("Une seule Session"));

    auto* several = new QWidget(pages_);
    auto* severalLayout = new QGridLayout(several);
    severalLayout->addWidget(new QLabel(QStringLiteral("Sessions disponilbes :"), several), 0, 0);
    severalLayout->addWidget(new QLabel(QStringLiteral("Sessions sélectionnées :"), several), 0, 2);
    available_ = SessionList("sessionsLB", several);
    chosen_ = SessionList("usedSessionsLB", several);
    severalLayout->addWidget(available_, 1, 0);
    severalLayout->addWidget(chosen_, 1, 2);
    // The two lists share what the buttons between them leave, half each.
    severalLayout->setColumnStretch(0, 1);
    severalLayout->setColumnStretch(2, 1);
    auto* buttons = new QWidget(several);
    buttons->setObjectName(QStringLiteral("buttonsPanel"));
    auto* buttonsLayout = new QVBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    // One row per button between the lists. The member pointer is connected directly to the
    // button's click, and it also tells where the spacing goes.
    struct TMove {
        const char* name;
        const char* caption;
        QStyle::StandardPixmap icon;
        void (TRunSujetForm::*click)();
    };
    const TMove moves[] = {
        {"addSP", "Ajouter", QStyle::SP_ArrowRight, &TRunSujetForm::addSPClick},
        {"addAllSP", "Ajouter tout", QStyle::SP_MediaSeekForward, &TRunSujetForm::addAllSPClick},
        {"supSP", "Enlever", QStyle::SP_ArrowLeft, &TRunSujetForm::supSPClick},
        {"supAllSP", "Enlever tout", QStyle::SP_MediaSeekBackward, &TRunSujetForm::supAllSPClick},
        {"randomSP", "Randomiser", QStyle::SP_BrowserReload, &TRunSujetForm::randomSPClick},
    };
    buttonsLayout->addStretch();
    for (const TMove& m : moves) {
        auto* button = new QPushButton(style()->standardIcon(m.icon), QString::fromUtf8(m.caption), buttons);
        button->setObjectName(QString::fromLatin1(m.name));
        button->setToolTip(QString::fromUtf8(m.caption));
        // Keeps a move button that has focus from becoming the dialog's default button, which
        // Enter would press instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, m.click);
        buttonsLayout->addWidget(button);
        // A gap after "Enlever tout" sets the randomise button apart from the four move buttons.
        if (m.click == &TRunSujetForm::supAllSPClick) buttonsLayout->addSpacing(12);
    }
    buttonsLayout->addStretch();
    severalLayout->addWidget(buttons, 1, 1);
    pages_->addTab(several, QStringLiteral("Plusieurs Sessions"));
    layout->addWidget(pages_, 1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // currentIndexChanged also fires on changes made by code, which is why FormShow and
    // SujetsCBChange block these combos while they clear or fill them.
    connect(sujets_, &QComboBox::currentIndexChanged, this, &TRunSujetForm::SujetsCBChange);
    connect(sessions_, &QComboBox::currentIndexChanged, this, &TRunSujetForm::SessionsCBChange);
    connect(mode_, &QButtonGroup::idClicked, this, &TRunSujetForm::runSessionRGClick);
    // Double-clicking an item calls the same slot as the matching Ajouter or Enlever button, so it
    // moves the selected rows.
    connect(available_, &QListWidget::itemDoubleClicked, this, &TRunSujetForm::addSPClick);
    connect(chosen_, &QListWidget::itemDoubleClicked, this, &TRunSujetForm::supSPClick);
    resize(560, 380);
}

// The dialog is refilled before it is placed, then centred on the parent's screen, or on the
// primary screen when there is no parent.
void TRunSujetForm::showEvent(QShowEvent* event) {
    FormShow();
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TRunSujetForm::FormShow() {
    {
        // Signals are blocked so the change handlers do not run while the combos are emptied.
        const QSignalBlocker a(sujets_), b(sessions_);
        sujets_->clear();
        sessions_->clear();
    }
    available_->clear();
    chosen_->clear();
    sessDone_->setValue(0);
    essaiDone_->setValue(0);
    // Mode and pages stay disabled until a subject with sessions is chosen.
    modeBox_->setEnabled(false);
    pages_->setEnabled(false);
    mode_->button(kOneSession)->setChecked(true);
    ShowPage(kOneSession);
    // Without an open document the dialog stays empty and disabled.
    if (!workspace_.IsOpen()) return;
    const QSignalBlocker block(sujets_);
    for (TXMLSUJETType subject : workspace_.Root().SUJET()) sujets_->addItem(Q(subject.NOM()));
    // Adding the first item to an empty combo makes it current; -1 undoes that, and the blocker
    // keeps SujetsCBChange from running.
    sujets_->setCurrentIndex(-1);
}

// Session widgets are emptied before anything is read. If the read fails, nothing from the
// previously chosen subject remains in them.
void TRunSujetForm::SujetsCBChange() {
    {
        const QSignalBlocker block(sessions_);
        sessions_->clear();
    }
    available_->clear();
    chosen_->clear();
    const int index = sujets_->currentIndex();
    if (index < 0 || !workspace_.IsOpen()) return;
    TSubjectSessions shown;
    // The subject is taken by its combo index, which follows the order of SUJET() as listed by
    // FormShow.
    if (!Guarded(this, [&] { shown = SubjectSessions(workspace_.Root().SUJET().Items(index)); })) return;
    {
        const QSignalBlocker block(sessions_);
        for (const std::string& name : shown.Names) sessions_->addItem(Q(name));
        // No session starts chosen. The blocker keeps SessionsCBChange from running until the user
        // picks one.
        sessions_->setCurrentIndex(-1);
    }
    for (const std::string& entry : shown.Entries) available_->addItem(Q(entry));
    // A subject without sessions shows nothing of the one chosen before it.
    sessDone_->setValue(shown.SessionsDoneGauge);
    // The trial gauge goes back to 0, since no session is chosen yet.
    essaiDone_->setValue(0);
    modeBox_->setEnabled(shown.HasSessions);
    pages_->setEnabled(shown.HasSessions);
    // One information box per warning, shown after the widgets are filled.
    for (const std::string& warning : shown.Warnings) Dialogs().Inform(this, Q(warning));
}

// Reads the session at the pair of combo indexes. If either index is -1 or the document is closed,
// the trial gauge goes back to 0.
void TRunSujetForm::SessionsCBChange() {
    const int subject = sujets_->currentIndex();
    const int session = sessions_->currentIndex();
    if (subject < 0 || session < 0 || !workspace_.IsOpen()) {
        essaiDone_->setValue(0);
        return;
    }
    TSessionState state;
    if (!Guarded(this, [&] { state = SessionState(workspace_.Root().SUJET().Items(subject).SESSION().Items(session)); }))
        return;
    essaiDone_->setValue(state.TrialsDoneGauge);
    if (!state.Warning.empty()) Dialogs().Inform(this, Q(state.Warning));
}

void TRunSujetForm::runSessionRGClick() { ShowPage(mode_->checkedId()); }

// Only the tab that matches the mode stays visible, so the other page cannot be reached.
void TRunSujetForm::ShowPage(int page) {
    pages_->setTabVisible(kOneSession, page == kOneSession);
    pages_->setTabVisible(kSeveralSessions, page == kSeveralSessions);
    pages_->setCurrentIndex(page);
}

// A snapshot of both lists' texts, with Available first and Chosen second.
TSessionLists TRunSujetForm::Lists() const { return TSessionLists{Entries(available_), Entries(chosen_)}; }

// Rewrites both lists from scratch, so any previous selection is dropped.
void TRunSujetForm::ShowLists(const TSessionLists& lists) {
    available_->clear();
    chosen_->clear();
    available_->addItems(QStrings(lists.Available));
    chosen_->addItems(QStrings(lists.Chosen));
}

// For example, with available rows A, B, C and only B selected, AddSessions receives rows {1}.
void TRunSujetForm::addSPClick() {
    TSessionLists lists = Lists();
    AddSessions(lists, SelectedRows(available_));
    ShowLists(lists);
}

void TRunSujetForm::addAllSPClick() {
    TSessionLists lists = Lists();
    AddAllSessions(lists);
    ShowLists(lists);
}

void TRunSujetForm::supSPClick() {
    TSessionLists lists = Lists();
    RemoveSessions(lists, SelectedRows(chosen_));
    ShowLists(lists);
}

void TRunSujetForm::supAllSPClick() {
    TSessionLists lists = Lists();
    RemoveAllSessions(lists);
    ShowLists(lists);
}

// Only the chosen list is passed, so the available list keeps its order. The generator set by
// SetRandom is used when there is one; otherwise ProcessRandom() is used.
void TRunSujetForm::randomSPClick() {
    TSessionLists lists = Lists();
    RandomiseSessions(lists.Chosen, random_ ? *random_ : ProcessRandom());
    ShowLists(lists);
}

// Subject and Session are combo indexes, -1 when nothing is chosen. Session and the trial gauge
// are filled in even in several-sessions mode, and Chosen keeps its display order.
TRunChoice TRunSujetForm::Choice() const {
    TRunChoice choice;
    choice.Subject = sujets_->currentIndex();
    choice.SeveralSessions = mode_->checkedId() == kSeveralSessions;
    choice.Session = sessions_->currentIndex();
    choice.TrialsDoneGauge = essaiDone_->value();
    choice.Chosen = Entries(chosen_);
    return choice;
}

}  // namespace pexaro::gui
