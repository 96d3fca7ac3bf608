/*
 * Builds two modeless tool dialogs that work on the open workspace document. TDistributionDialog
 * lets the user move trial type names from the available list to the selected list and pick a list
 * mode or a packet mode on one of two tabs. On "Appliquer" it gathers these into a
 * TDistributionRequest, which Distribute writes into one session of the root, and then emits
 * Applied. That session comes from the selectedSession callback: list modes read it when Apply
 * runs, while packet modes use the value read when Open ran. TStatisticsDialog shows the
 * per-trial-type counts from DistributionStatistics for the session index that Open stores, and
 * Rebuild recomputes them.
 */
#include "gui/organisation/distribution_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/organisation/text_table_model.h"

namespace pexaro::gui {

namespace {

// Above the main window, without stopping it.
void MakeTool(QDialog* dialog) {
    // Neither dialog is run with exec; each is shown with show(), so being modeless is what lets
    // the main window keep working beside it.
    dialog->setModal(false);
    dialog->setWindowFlag(Qt::Tool, true);
}

// Each radio's id in the group is the integer value of its mode, so Mode() turns checkedId
// straight back into a TDistributionMode and SetMode finds the button from the mode. The first
// mode listed starts checked, so each group has a checked button from the moment it is built. An
// empty mode list would call front() on an empty button list.
QGroupBox* ModeBox(QWidget* parent, QButtonGroup* group, std::initializer_list<TDistributionMode> modes) {
    auto* box = new QGroupBox(QStringLiteral(" à répartir selon "), parent);
    auto* layout = new QVBoxLayout(box);
    for (TDistributionMode mode : modes) {
        auto* radio = new QRadioButton(Q(DistributionModeCaption(mode)), box);
        group->addButton(radio, static_cast<int>(mode));
        layout->addWidget(radio);
    }
    group->buttons().front()->setChecked(true);
    return box;
}

// The index moves on only when an item stays, because takeItem shifts the later rows up. Moved
// items keep their order, go to the end of `to` and lose their highlight. For example, with from =
// [A, B*, C*]: i=0 keeps A; at i=1 B is taken, C moves up to 1 and is taken too; the result is
// from = [A] and to gains [B, C].
void MoveItems(QListWidget* from, QListWidget* to, bool all) {
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected()) {
            QListWidgetItem* item = from->takeItem(i);
            item->setSelected(false);
            to->addItem(item);
        } else {
            ++i;
        }
    }
}

QPushButton* ArrowButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    // A fixed width keeps the four arrow buttons in a narrow column between the two lists.
    b->setFixedWidth(40);
    return b;
}

}  // namespace

TDistributionDialog::TDistributionDialog(TWorkspace& workspace, std::function<int()> selectedSession, QWidget* parent)
    : QDialog(parent), workspace_(workspace), selectedSession_(std::move(selectedSession)) {
    setObjectName(QStringLiteral("AppliqueRepartEssaisDLGForm"));
    setWindowTitle(QStringLiteral("Répartition des Séquences type"));
    MakeTool(this);

    available_ = new QListWidget(this);
    available_->setObjectName(QStringLiteral("DisponiblesList"));
    selected_ = new QListWidget(this);
    selected_->setObjectName(QStringLiteral("SelectionneesList"));
    // Extended selection lets Shift and Ctrl pick several names, so that one arrow click moves
    // them all.
    for (QListWidget* list : {available_, selected_}) list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* lists = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("Sequences type disponibles"), this));
    left->addWidget(available_);
    auto* arrows = new QVBoxLayout();
    // Stretches above and below the buttons centre the arrow column vertically.
    arrows->addStretch(1);
    QPushButton* add = ArrowButton(this, QStringLiteral(">"), QStringLiteral("Ajouter"));
    QPushButton* addAll = ArrowButton(this, QStringLiteral(">>"), QStringLiteral("Ajouter tout"));
    QPushButton* remove = ArrowButton(this, QStringLiteral("<"), QStringLiteral("Enlever"));
    QPushButton* removeAll = ArrowButton(this, QStringLiteral("<<"), QStringLiteral("Enlever tout"));
    for (QPushButton* b : {add, addAll, remove, removeAll}) arrows->addWidget(b);
    arrows->addStretch(1);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("Sequences type selectionnées"), this));
    right->addWidget(selected_);
    // Both lists have stretch 1, so they share the spare width equally, while the arrow column
    // keeps its natural width.
    lists->addLayout(left, 1);
    lists->addLayout(arrows);
    lists->addLayout(right, 1);

    // Each tab has its own button group, so a list mode and a packet mode each stay checked on
    // their own. Mode() reads only the group of the visible tab.
    listModes_ = new QButtonGroup(this);
    packetModes_ = new QButtonGroup(this);
    tabs_ = new QTabWidget(this);
    auto* listTab = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(listTab);
    auto* listForm = new QFormLayout();
    // The trial list is passed as text in the request; this dialog does not check its form.
    trialList_ = new QLineEdit(QStringLiteral("1;3;5;7;10-20"), listTab);
    trialList_->setObjectName(QStringLiteral("ListeEssaisEdit"));
    listForm->addRow(QStringLiteral("Liste des essais :"), trialList_);
    listLayout->addLayout(listForm);
    listLayout->addWidget(ModeBox(listTab, listModes_,
                                  {TDistributionMode::ListCyclic, TDistributionMode::ListRandom,
                                   TDistributionMode::ListNoRepeat}));
    // The list tab is index 0 and the packet tab index 1; SetMode and Mode depend on this order.
    tabs_->addTab(listTab, QStringLiteral("Répartition par sélection d'essais"));
    auto* packetTab = new QWidget(tabs_);
    auto* packetLayout = new QVBoxLayout(packetTab);
    auto* packetForm = new QFormLayout();
    // The packet size is converted with StrToInt only when Apply runs, and only in a packet mode.
    packetSize_ = new QLineEdit(QStringLiteral("1"), packetTab);
    packetSize_->setObjectName(QStringLiteral("TaillePaquetsEdit"));
    packetForm->addRow(QStringLiteral("Taille des paquets d'essais :"), packetSize_);
    packetLayout->addLayout(packetForm);
    packetLayout->addWidget(
        ModeBox(packetTab, packetModes_, {TDistributionMode::PacketCyclic, TDistributionMode::PacketRandom}));
    packetLayout->addStretch(1);
    tabs_->addTab(packetTab, QStringLiteral("Répartition par paquets d'essais"));

    auto* buttons = new QHBoxLayout();
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), this);
    auto* finish = new QPushButton(QStringLiteral("Terminer"), this);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(finish);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &TDistributionDialog::AddHighlighted);
    connect(addAll, &QPushButton::clicked, this, &TDistributionDialog::AddAll);
    connect(remove, &QPushButton::clicked, this, &TDistributionDialog::RemoveHighlighted);
    connect(removeAll, &QPushButton::clicked, this, &TDistributionDialog::RemoveAll);
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    // "Terminer" only hides the dialog. The next Open refills both lists, but the trial list, the
    // packet size and the checked modes stay as they were left.
    connect(finish, &QPushButton::clicked, this, &QDialog::hide);
}

// Both lists are reset to every trial type name of the open document, in document order, with none
// selected. With no document open, both lists stay empty. The packet session is read now, so a
// later change of selection on the page does not affect packet modes.
void TDistributionDialog::Open() {
    available_->clear();
    selected_->clear();
    if (workspace_.IsOpen())
        for (TXMLSTType st : workspace_.Root().ST()) available_->addItem(Q(st.NOM()));
    packetSession_ = selectedSession_();
    // raise() after show() brings the dialog to the front even when it is already visible.
    show();
    raise();
}

// The four arrow actions differ only in direction and in whether every item moves or only the
// highlighted ones.
void TDistributionDialog::AddHighlighted() { MoveItems(available_, selected_, false); }
void TDistributionDialog::RemoveHighlighted() { MoveItems(selected_, available_, false); }
void TDistributionDialog::AddAll() { MoveItems(available_, selected_, true); }
void TDistributionDialog::RemoveAll() { MoveItems(selected_, available_, true); }

// Switching the tab is what makes Mode() return this mode, because Mode() reads the group of the
// current tab.
void TDistributionDialog::SetMode(TDistributionMode mode) {
    const bool packet = IsPacketMode(mode);
    tabs_->setCurrentIndex(packet ? 1 : 0);
    (packet ? packetModes_ : listModes_)->button(static_cast<int>(mode))->setChecked(true);
}

// ModeBox checked one radio in each exclusive group, so checkedId is one of that group's modes.
TDistributionMode TDistributionDialog::Mode() const {
    const QButtonGroup* group = tabs_->currentIndex() == 1 ? packetModes_ : listModes_;
    return static_cast<TDistributionMode>(group->checkedId());
}

// Apply returns false when no name is selected or no document is open. Trial type names go into
// the request in the order of the selected list. A session index of -1, or one at or beyond the
// root's session count, leaves written false. The text fields are read inside the Guarded call,
// and written is set only after Distribute returns; a conversion or distribution that does not
// return normally therefore leaves written false.
bool TDistributionDialog::Apply() {
    if (selected_->count() == 0 || !workspace_.IsOpen()) return false;
    TDistributionRequest request;
    for (int i = 0; i < selected_->count(); ++i) request.TrialTypes.push_back(S(selected_->item(i)->text()));
    request.Mode = Mode();
    const bool packet = IsPacketMode(request.Mode);
    const int session = packet ? packetSession_ : selectedSession_();
    bool written = false;
    Guarded(this, [&] {
        TXMLROOTType root = workspace_.Root();
        if (session < 0 || session >= root.SESSION().Count()) return;
        if (packet)
            request.PacketSize = StrToInt(S(packetSize_->text().trimmed()));
        else
            request.TrialList = S(trialList_->text());
        // The generator given with SetRandom is used when there is one; otherwise ProcessRandom()
        // is used.
        Distribute(root, root.SESSION()[session], request, random_ ? *random_ : ProcessRandom());
        written = true;
    });
    // Applied is emitted only after a write. The sessions tab reloads its grids and the statistics
    // on it.
    if (written) emit Applied();
    return written;
}

TStatisticsDialog::TStatisticsDialog(TWorkspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("StatsRepartEssaisDLGForm"));
    setWindowTitle(QStringLiteral("Stats Répartition Séquences type"));
    MakeTool(this);
    // The table has two text columns, name and count. It is read-only and allows no selection.
    counts_ = new TTextTableModel({QStringLiteral("Nom Séquence type"), QStringLiteral("Nombre d'occurences")}, this);
    auto* view = new QTableView(this);
    view->setModel(counts_);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    auto* buttons = new QHBoxLayout();
    auto* refresh = new QPushButton(QStringLiteral("Actualiser"), this);
    auto* finish = new QPushButton(QStringLiteral("Terminer"), this);
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(finish);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    resize(420, 320);
    connect(refresh, &QPushButton::clicked, this, &TStatisticsDialog::Rebuild);
    connect(finish, &QPushButton::clicked, this, &QDialog::hide);
}

// The session index is stored and the counts are rebuilt before showing. "Actualiser" later
// recomputes for this same index, even if another session is selected on the page afterwards.
void TStatisticsDialog::Open(int session) {
    session_ = session;
    Rebuild();
    show();
    raise();
}

// The table is empty when no document is open or when session_ is out of range, including -1.
// SetRows always replaces every row, so counts for a previous session never remain.
void TStatisticsDialog::Rebuild() {
    std::vector<QStringList> rows;
    if (workspace_.IsOpen()) {
        TXMLROOTType root = workspace_.Root();
        if (session_ >= 0 && session_ < root.SESSION().Count())
            for (const TTypeCount& c : DistributionStatistics(root, root.SESSION()[session_]))
                rows.push_back({Q(c.TrialType), QString::number(c.Count)});
    }
    counts_->SetRows(std::move(rows));
}

}  // namespace pexaro::gui
