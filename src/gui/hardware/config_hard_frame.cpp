/*
 * Builds the hardware configuration page: one tab each for analog inputs, analog outputs, digital
 * inputs and outputs together, and internal channels, plus the serial ports tab. Each channel grid
 * has add and delete buttons and opens its dialog on a double click. Grids and dialogs are stored
 * by the integer value of TChannelKind, so kGridNames, kKindNames and dialogs_ must keep that
 * order. LoadPage rereads the whole document under loading_, and every user action writes into the
 * document root through the channel editing functions, then reloads and emits ChannelsChanged. A
 * dialog is first prepared inside Guarded and then run with a callback that writes its fields.
 */
#include "gui/hardware/config_hard_frame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/hardware/channel_edit.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"
#include "gui/hardware/channel_dialogs.h"
#include "gui/hardware/serial_ports_tab.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Indexed by static_cast<size_t>(kind), like grids_ and dialogs_; the fifth entry goes with the
// fifth dialog, TCanIntDLGForm, and names its grid "CanIntGrid".
const char* const kGridNames[] = {"EanGrid", "SanGrid", "EnumGrid", "SnumGrid", "CanIntGrid"};
// Prefixes of the button object names, e.g. "Ean" + "AjouterButton" gives "EanAjouterButton".
const char* const kKindNames[] = {"Ean", "San", "Enum", "Snum", "CanInt"};

// The combo row index is what SetInputAmplitude and SetOutputAmplitude receive and what
// AmplitudeIndex returns, so the items must stay in kAmplitudeItems' order.
QStringList AmplitudeItems() {
    QStringList items;
    for (const auto& a : kAmplitudeItems) items << Q(a);
    return items;
}

// Converter settings stay compact at the left, under their grid.
void AddConverterRow(QWidget* tab, QFormLayout* form) {
    auto* row = new QHBoxLayout();
    row->addLayout(form);
    row->addStretch(1);
    // The cast holds because every caller passes a tab whose layout is a QVBoxLayout, made by
    // ChannelTab or by the digital tab.
    static_cast<QVBoxLayout*>(tab->layout())->addLayout(row);
}

}  // namespace

TConfigHardFrame::TConfigHardFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Configuration hardware"), 2, parent) {
    setObjectName(QStringLiteral("ConfigHardFrame"));
    // A new FEG changes the channels' frequencies.
    connect(&events, &TDocumentEvents::FegChanged, this, [this] { Guarded(this, [this] { LoadPage(); }); });
    // Created once and reused for every add and edit; Dialog(kind) picks by index, so this order
    // must follow TChannelKind.
    dialogs_ = {new TEanDLGForm(this), new TSanDLGForm(this), new TEnumDLGForm(this), new TSnumDLGForm(this),
                new TCanIntDLGForm(this)};

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("HardTabs"));

    // Analog inputs with their converter.
    QWidget* ean = ChannelTab(TChannelKind::EAN, {"Nom", "Fe", "Gain", "Numéro", "Unité"});
    auto* eanConv = new QFormLayout();
    inputAmplitude_ = new QComboBox(ean);
    inputAmplitude_->setObjectName(QStringLiteral("AmplitudeEanComboBox"));
    inputAmplitude_->addItems(AmplitudeItems());
    inputMode_ = new QComboBox(ean);
    inputMode_->setObjectName(QStringLiteral("SEDIFFComboBox"));
    // SE is row 0 and DIFF row 1, matching LoadPage, which shows any stored value other than "SE"
    // as DIFF; a change stores the text, not the index.
    inputMode_->addItems({QStringLiteral("SE"), QStringLiteral("DIFF")});
    eanConv->addRow(QStringLiteral("Amplitude :"), inputAmplitude_);
    eanConv->addRow(QStringLiteral("Single ended / Différentiel :"), inputMode_);
    AddConverterRow(ean, eanConv);
    tabs_->addTab(ean, QStringLiteral(" Entrées analogiques "));

    QWidget* san = ChannelTab(TChannelKind::SAN, {"Nom", "Fe", "Numéro"});
    auto* sanConv = new QFormLayout();
    outputAmplitude_ = new QComboBox(san);
    outputAmplitude_->setObjectName(QStringLiteral("AmplitudeSanComboBox"));
    outputAmplitude_->addItems(AmplitudeItems());
    sanConv->addRow(QStringLiteral("Amplitude :"), outputAmplitude_);
    AddConverterRow(san, sanConv);
    tabs_->addTab(san, QStringLiteral(" Sorties analogiques "));

    // Digital inputs and outputs side by side, with their common frequency.
    auto* digital = new QWidget(this);
    auto* digitalLayout = new QVBoxLayout(digital);
    auto* groups = new QHBoxLayout();
    auto* inputs = new QGroupBox(QStringLiteral(" Entrées "), digital);
    auto* inLayout = new QVBoxLayout(inputs);
    // The digital tab takes bare grids from GridWithButtons, because ChannelTab would wrap each
    // one in a tab of its own.
    inLayout->addWidget(GridWithButtons(TChannelKind::ENUM, {"Nom", "Bit n°"}, inputs));
    auto* outputs = new QGroupBox(QStringLiteral(" Sorties "), digital);
    auto* outLayout = new QVBoxLayout(outputs);
    outLayout->addWidget(GridWithButtons(TChannelKind::SNUM, {"Nom", "Bit n°"}, outputs));
    groups->addWidget(inputs);
    groups->addWidget(outputs);
    // Stretch 1 gives the spare height to the two grids, so the frequency row stays at the bottom.
    digitalLayout->addLayout(groups, 1);
    auto* feForm = new QFormLayout();
    digitalFe_ = new QComboBox(digital);
    digitalFe_->setObjectName(QStringLiteral("FeESNUM"));
    feForm->addRow(QStringLiteral("Fe :"), digitalFe_);
    AddConverterRow(digital, feForm);
    tabs_->addTab(digital, QStringLiteral("Entrées - Sorties numériques"));

    tabs_->addTab(ChannelTab(TChannelKind::CANINT, {"Nom", "Type", "FE / Num. Param.", "Taille", "Format"}),
                  QStringLiteral("Canaux internes"));

    // The serial tab reaches the document only through these callbacks, so each call reads the
    // current root, settings and open state rather than values captured now.
    serial_ = new TSerialPortsTab(
        TSerialPortsHost{[this] { return Workspace().IsOpen(); }, [this] { return Workspace().Root(); },
                         [this] { return ChannelContext(); }, [this] { emit Events().ChannelsChanged(); }},
        this);
    tabs_->addTab(serial_, QStringLiteral("Ports séries (RS232 && CAN)"));
    Body()->addWidget(tabs_);

    // Rereads Workspace().Root() at each signal instead of holding one root from construction.
    auto root = [this] { return Workspace().Root(); };
    // activated is emitted only for a user choice, not for setCurrentIndex in LoadPage, so these
    // handlers need no loading_ check.
    connect(inputAmplitude_, &QComboBox::activated, this,
            [this, root](int i) { Guarded(this, [&] { SetInputAmplitude(root(), i); }); });
    connect(inputMode_, &QComboBox::activated, this, [this, root](int) {
        Guarded(this, [&] { SetInputMode(root(), S(inputMode_->currentText())); });
    });
    connect(outputAmplitude_, &QComboBox::activated, this,
            [this, root](int i) { Guarded(this, [&] { SetOutputAmplitude(root(), i); }); });
    // currentIndexChanged also fires on programmatic changes: clear() moves the index to -1, and
    // the first addItem into the empty list moves it to 0. Both happen during LoadPage, hence the
    // loading_ and negative index checks.
    connect(digitalFe_, &QComboBox::currentIndexChanged, this, [this, root](int) {
        if (loading_ || digitalFe_->currentIndex() < 0) return;
        Guarded(this, [&] { SetDigitalFrequency(root(), S(digitalFe_->currentText()), ChannelContext()); });
        emit Events().ChannelsChanged();
    });
}

// A tab holding a single grid that takes all spare height.
QWidget* TConfigHardFrame::ChannelTab(TChannelKind kind, const QStringList& columns) {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(GridWithButtons(kind, columns, tab), 1);
    return tab;
}

// Builds one read-only grid with its buttons, stores it in grids_ by kind, and routes both buttons
// and the double click to the handlers of that kind.
QWidget* TConfigHardFrame::GridWithButtons(TChannelKind kind, const QStringList& columns, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()), box);
    const auto k = static_cast<size_t>(kind);
    grid->setObjectName(QString::fromLatin1(kGridNames[k]));
    grid->setHorizontalHeaderLabels(columns);
    // Cells are never edited in place; every change goes through a dialog, which the double click
    // opens.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most, so DeleteSelectedChannel always names a single channel.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Columns share the grid's width equally, whatever its size.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setAlternatingRowColors(true);
    grids_[k] = grid;
    layout->addWidget(grid, 1);

    auto* buttons = new QHBoxLayout();
    auto* add = new QPushButton(QStringLiteral("Ajouter ..."), box);
    add->setObjectName(QString::fromLatin1(kKindNames[k]) + QStringLiteral("AjouterButton"));
    auto* remove = new QPushButton(QStringLiteral("Supprimer"), box);
    remove->setObjectName(QString::fromLatin1(kKindNames[k]) + QStringLiteral("SupprimerButton"));
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this, kind] { AddChannel(kind); });
    connect(remove, &QPushButton::clicked, this, [this, kind] { DeleteSelectedChannel(kind); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, kind](int row, int) { EditChannel(kind, row); });
    return box;
}

// Grid row i always shows channel i of the kind, so EditChannel and DeleteSelectedChannel can pass
// the row as the channel index. Cells follow the header lists from the constructor, e.g. CANINT
// puts Genre under "Type" and Fe under "FE / Num. Param.".
void TConfigHardFrame::FillGrid(TChannelKind kind) {
    QTableWidget* grid = Grid(kind);
    // Dropping to zero rows first discards every old item before the grid is resized to the new
    // count.
    grid->setRowCount(0);
    TXMLROOTType root = Workspace().Root();
    const int count = ChannelCount(root, kind);
    grid->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        // Numbers come out in the user's notation, the same one FillFrequencies and ChannelContext
        // use.
        const TChannelFields f = ReadChannelFields(root, kind, row, UserNumberFormat());
        QStringList cells;
        switch (kind) {
            case TChannelKind::EAN: cells = {Q(f.Nom), Q(f.Fe), Q(f.Gain), Q(f.Numero), Q(f.Unite)}; break;
            case TChannelKind::SAN: cells = {Q(f.Nom), Q(f.Fe), Q(f.Numero)}; break;
            case TChannelKind::ENUM:
            case TChannelKind::SNUM: cells = {Q(f.Nom), Q(f.Numero)}; break;
            case TChannelKind::CANINT: cells = {Q(f.Nom), Q(f.Genre), Q(f.Fe), Q(f.Taille), Q(f.Format)}; break;
        }
        for (int col = 0; col < cells.size(); ++col) grid->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
}

// loading_ covers the whole refill so that digitalFe_'s clear, addItem and setCurrentIndex do not
// write back; it is reset even when Guarded stops early.
void TConfigHardFrame::LoadPage() {
    loading_ = true;
    Guarded(this, [this] {
        // Five kinds, cast from 0 to 4 in dialogs_ order.
        for (int k = 0; k < 5; ++k) FillGrid(static_cast<TChannelKind>(k));
        TXMLROOTType root = Workspace().Root();
        inputAmplitude_->setCurrentIndex(AmplitudeIndex(root.CTRLEAN().AMPLITUDE()));
        inputMode_->setCurrentIndex(root.CTRLEAN().SEDIFF() == "SE" ? 0 : 1);
        outputAmplitude_->setCurrentIndex(AmplitudeIndex(root.CTRLSAN().AMPLITUDE()));
        const int feg = root.EXPERIENCE().FEG();
        // The list depends on FEG, so it is rebuilt on every load; FrequencyIndex gives the
        // position of the stored frequency within it.
        digitalFe_->clear();
        for (double f : FrequencyList(feg)) digitalFe_->addItem(Q(UserNumberFormat().Float(f)));
        digitalFe_->setCurrentIndex(FrequencyIndex(feg, root.CTRLESNUM().FE()));
        serial_->Load();
    });
    loading_ = false;
}

// Empties the widgets without touching the document; loading_ keeps digitalFe_->clear() from
// writing.
void TConfigHardFrame::ClearPage() {
    loading_ = true;
    for (QTableWidget* grid : grids_) grid->setRowCount(0);
    inputAmplitude_->setCurrentIndex(0);
    outputAmplitude_->setCurrentIndex(0);
    digitalFe_->clear();
    serial_->Clear();
    loading_ = false;
}

void TConfigHardFrame::Changed() {
    LoadPage();
    emit Events().ChannelsChanged();
}

// The existing channel count goes to PrepareNew so the new channel's defaults can follow the
// channels already there. Nothing is added if preparation fails or the dialog is cancelled.
void TConfigHardFrame::AddChannel(TChannelKind kind) {
    if (!Workspace().IsOpen()) return;
    TChannelDialog* dialog = Dialog(kind);
    const TSettings& s = Workspace().Settings();
    bool prepared = Guarded(this, [&] {
        TXMLROOTType root = Workspace().Root();
        dialog->PrepareNew(root.EXPERIENCE().FEG(), ChannelCount(root, kind), s.SystemType);
    });
    if (!prepared) return;
    // Runs only when OK is pressed; Run returns true only once this callback has written the
    // fields.
    const bool added = dialog->Run([&](const TChannelFields& fields) {
        pexaro::AddChannel(Workspace().Root(), kind, fields, ChannelContext());
    });
    if (added) Changed();
}

// row is the grid row, which FillGrid keeps equal to the channel index; negative rows are ignored.
void TConfigHardFrame::EditChannel(TChannelKind kind, int row) {
    if (!Workspace().IsOpen() || row < 0) return;
    TChannelDialog* dialog = Dialog(kind);
    const TSettings& s = Workspace().Settings();
    bool prepared = Guarded(this, [&] {
        TXMLROOTType root = Workspace().Root();
        dialog->PrepareExisting(root.EXPERIENCE().FEG(), ReadChannelFields(root, kind, row, UserNumberFormat()), s.SystemType);
    });
    if (!prepared) return;
    const bool modified = dialog->Run([&](const TChannelFields& fields) {
        ModifyChannel(Workspace().Root(), kind, row, fields, ChannelContext());
    });
    if (modified) Changed();
}

void TConfigHardFrame::DeleteSelectedChannel(TChannelKind kind) {
    const int row = Grid(kind)->currentRow();
    // Both a current row and a selection are required, since currentRow can stay set after the
    // selection is cleared.
    if (!Workspace().IsOpen() || row < 0 || Grid(kind)->selectedItems().isEmpty()) return;
    // The name shown in the question comes from column 0, or is empty if that cell has no item.
    const QString name = Grid(kind)->item(row, 0) ? Grid(kind)->item(row, 0)->text() : QString();
    if (Dialogs().Ask(this, QStringLiteral("Etes-vous certain de vouloir supprimer le canal \"%1\" ?").arg(name),
                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const bool deleted = Guarded(this, [&] { DeleteChannel(Workspace().Root(), kind, row, ChannelContext()); });
    // Whatever came of it, the grid shows the document as it is now.
    LoadPage();
    if (deleted) emit Events().ChannelsChanged();
}

// Built fresh from the settings on each call, so add, modify, delete, the digital frequency and
// the serial tab all see the current process numbers, expander and system type.
TChannelContext TConfigHardFrame::ChannelContext() {
    const TSettings& s = Workspace().Settings();
    return TChannelContext{s.NbProcess, s.NumProcess, Workspace().Expander(), s.SystemType, UserNumberFormat()};
}

}  // namespace pexaro::gui
