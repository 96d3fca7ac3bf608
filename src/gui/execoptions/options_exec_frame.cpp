/*
 * Builds and runs the execution options page: a trial type selector, the grid of channels with its
 * context menu, the naming of the data files, and the run display, graphs and curves of the
 * selected trial type. Each refresh reads the document into a TView through ReadView, and Sync
 * compares it with the last view_ so that only the parts that changed are rebuilt, keeping the
 * selection and the scroll position. Every user action goes through Edit or a dialog's Run, which
 * call a core edit and then Sync again, so the page shows the document and not its own idea of it.
 * loading_ is raised while widgets are filled so that the selection signals this raises are not
 * taken as the user's choices. trialType_, trialTypeName_ and graph_ carry which trial type and
 * which graph are shown from one refresh to the next.
 */
#include "gui/execoptions/options_exec_frame.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/model/channel_info.h"
#include "core/workspace/workspace.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/execoptions/options_dialogs.h"

namespace pexaro::gui {

namespace {

// The column order of the channel grid. The header setup, ShowChannels and SelectedChannels all
// index by these values, so the labels given to MakeGrid must stay in the same order.
enum TChannelColumn { kRecordColumn, kVisualiseColumn, kNameColumn, kSizeColumn };

// "Appliquer 100" ... "Appliquer 100000": the size is the caption after its first
// ten characters (the caption of 10000 is spelt as it always was).
const char* const kApplyCaptions[] = {"Appliquer 100",   "Appliquer 1000",  "Appliquer 2000",  "Appliquer 3000",
                                      "Appliquer 4000",  "Appliquer 5000",  "Aplliquer 10000", "Appliquer 20000",
                                      "Appliquer 30000", "Appliquer 40000", "Appliquer 50000", "Appliquer 100000"};

// The recording mark: a red dot, as on a recorder.
QIcon RecordIcon() {
    // A 16 by 16 transparent pixmap serves both as a header icon and as a menu icon. The disc's
    // rectangle starts at 2.5 so that its one-pixel outline falls on pixel centres and stays
    // sharp.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(140, 20, 20), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

// The visualisation mark: a little screen with a trace.
QIcon VisualiseIcon() {
    // Drawn like RecordIcon: a filled rounded screen first, then a green trace over it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 60), 1));
    p.setBrush(QColor(30, 60, 90));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    QPainterPath trace;
    trace.moveTo(2, 9);
    trace.cubicTo(4, 3, 6, 3, 8, 8);
    trace.cubicTo(10, 13, 12, 12, 14, 6);
    p.setPen(QPen(QColor(90, 230, 120), 1.5));
    // Without NoBrush the trace path would be closed and filled with the screen's dark brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    return QIcon(pixmap);
}

// Every grid starts read-only, selecting whole rows, one row at a time, with one column per label;
// a caller that needs more, as the channel grid does, changes the mode afterwards.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const QStringList& columns) {
    auto* grid = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(columns);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    return grid;
}

// Items are left-aligned unless centred is asked for; ShowGraphs centres every column but the
// first.
QTableWidgetItem* Cell(const QString& text, bool centred = false) {
    auto* item = new QTableWidgetItem(text);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Fills the two automatic scale columns of the graph grid.
QString YesNo(bool b) { return b ? QStringLiteral("Oui") : QStringLiteral("Non"); }

}  // namespace

TOptionsExecFrame::TOptionsExecFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Options d'exécution"), 6, parent) {
    setObjectName(QStringLiteral("OptionsExecFrame"));
    // Channels renamed or deleted leave or join the lists; trial types renamed or
    // deleted change the selector: the page follows, on the trial type it shows.
    connect(&events, &TDocumentEvents::ChannelsChanged, this, [this] { Guarded(this, [this] { Sync(false); }); });
    // Both document events lead to the same resynchronisation, which keeps the shown trial type by
    // name or by place as ReadView decides.
    connect(&events, &TDocumentEvents::TrialTypesChanged, this, [this] { Guarded(this, [this] { Sync(false); }); });

    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral(" Séquence type sélectionnée :"), this));
    stCombo_ = new QComboBox(this);
    stCombo_->setObjectName(QStringLiteral("STComboBox"));
    stCombo_->setMinimumWidth(240);
    stCombo_->setPlaceholderText(QStringLiteral("Aucune séquence type"));
    top->addWidget(stCombo_);
    top->addStretch(1);
    Body()->addLayout(top);

    // Children cannot be collapsed, so neither half can be dragged down to zero width and lost.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("OptionsSplitter"));
    splitter->setChildrenCollapsible(false);

    // Left: the channels, then the naming of the data files.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 4, 0);
    channelGrid_ = MakeGrid(left, "CanauxGrid", {QString(), QString(), QStringLiteral("Nom du canal"),
                                                 QStringLiteral("Taille du tampon")});
    // The channel grid overrides MakeGrid's single selection: the menu actions and the channel
    // dialog work on several channels at once.
    channelGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    channelGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The two mark columns have no header text; each carries its icon, with a tooltip that names
    // it, and keeps a fixed width of 30 pixels.
    auto* recordHeader = new QTableWidgetItem(RecordIcon(), QString());
    recordHeader->setToolTip(QStringLiteral("Enregistrement"));
    channelGrid_->setHorizontalHeaderItem(kRecordColumn, recordHeader);
    auto* visualiseHeader = new QTableWidgetItem(VisualiseIcon(), QString());
    visualiseHeader->setToolTip(QStringLiteral("Visualisation"));
    channelGrid_->setHorizontalHeaderItem(kVisualiseColumn, visualiseHeader);
    QHeaderView* header = channelGrid_->horizontalHeader();
    header->setSectionResizeMode(kRecordColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kVisualiseColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kSizeColumn, QHeaderView::ResizeToContents);
    channelGrid_->setColumnWidth(kRecordColumn, 30);
    channelGrid_->setColumnWidth(kVisualiseColumn, 30);
    leftLayout->addWidget(channelGrid_, 1);
    // ShowChannels picks the hint's text from the state of the trial type; the label is disabled
    // so that it reads as secondary text.
    channelHint_ = new QLabel(left);
    channelHint_->setObjectName(QStringLiteral("CanauxHintLabel"));
    channelHint_->setWordWrap(true);
    channelHint_->setEnabled(false);
    leftLayout->addWidget(channelHint_);

    channelMenu_ = new QMenu(this);
    channelMenu_->setObjectName(QStringLiteral("CanauxPopupMenu"));
    // Every action added here is also kept in channelActions_, so UpdateChannelActions can enable
    // or disable them all together by the selection.
    auto addChannelAction = [this](const char* name, const QString& caption) {
        QAction* a = channelMenu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        channelActions_.push_back(a);
        return a;
    };
    QAction* record = addChannelAction("EnregistrerAction", QStringLiteral("Enregistrer"));
    record->setIcon(RecordIcon());
    QAction* visualise = addChannelAction("VisualiserAction", QStringLiteral("Visualiser"));
    visualise->setIcon(VisualiseIcon());
    channelMenu_->addSeparator();
    // The size is the caption after its first ten characters: "Appliquer 2000" gives "2000" and
    // the object name "Appliquer2000Action". The lambda captures size by value, so each action
    // applies its own figure.
    for (const char* caption : kApplyCaptions) {
        const QString text = QString::fromUtf8(caption);
        const QString size = text.mid(10);
        QAction* a = addChannelAction("", text);
        a->setObjectName(QStringLiteral("Appliquer%1Action").arg(size));
        connect(a, &QAction::triggered, this, [this, size] { ApplyBufferSizeToSelected(size); });
    }
    channelMenu_->addSeparator();
    // "Autre ..." opens the same channel dialog as a double click on the grid.
    QAction* other = addChannelAction("AppliquerAutreAction", QStringLiteral("Autre ..."));
    connect(record, &QAction::triggered, this, &TOptionsExecFrame::RecordSelected);
    connect(visualise, &QAction::triggered, this, &TOptionsExecFrame::VisualiseSelected);
    connect(other, &QAction::triggered, this, &TOptionsExecFrame::EditSelectedChannels);

    formatGroup_ = new QGroupBox(QStringLiteral("Format des fichiers de sauvegarde"), left);
    formatGroup_->setObjectName(QStringLiteral("FormatGroupBox"));
    auto* formatLayout = new QGridLayout(formatGroup_);
    // The two modes sit in a QButtonGroup, exclusive by default, so exactly one of default or
    // custom naming is checked.
    defaultFormat_ = new QRadioButton(QStringLiteral("Par défaut (Nom canal + n°Session + n°Essai)"), formatGroup_);
    defaultFormat_->setObjectName(QStringLiteral("DefautRadioButton"));
    customFormat_ = new QRadioButton(QStringLiteral("Personnalisé"), formatGroup_);
    customFormat_->setObjectName(QStringLiteral("PersonnaliseRadioButton"));
    auto* modes = new QButtonGroup(formatGroup_);
    modes->addButton(defaultFormat_);
    modes->addButton(customFormat_);
    auto* analysis = new QLabel(QStringLiteral("(Utiliser ce format pour \"Analyse\")"), formatGroup_);
    analysis->setEnabled(false);
    formatLayout->addWidget(defaultFormat_, 0, 0, 1, 2);
    formatLayout->addWidget(analysis, 0, 2, 1, 2);
    formatLayout->addWidget(customFormat_, 1, 0, 1, 2);
    // The channel name is always part of a file name: the box is checked and cannot be changed.
    channelPart_ = new QCheckBox(QStringLiteral("Nom du canal"), formatGroup_);
    channelPart_->setObjectName(QStringLiteral("NomCanalCheckBox"));
    channelPart_->setChecked(true);
    channelPart_->setEnabled(false);
    trialTypePart_ = new QCheckBox(QStringLiteral("Nom de la Séquence type"), formatGroup_);
    trialTypePart_->setObjectName(QStringLiteral("NomSTCheckBox"));
    sessionNamePart_ = new QRadioButton(QStringLiteral("Nom de la session ou"), formatGroup_);
    sessionNamePart_->setObjectName(QStringLiteral("NomSessionRadioButton"));
    sessionNumberPart_ = new QRadioButton(QStringLiteral("Numéro de la session"), formatGroup_);
    sessionNumberPart_->setObjectName(QStringLiteral("NumSessionRadioButton"));
    // sessionParts_ lets at most one of session name or session number be checked; ShowFormat
    // lifts this for a moment to show a format that has neither.
    sessionParts_ = new QButtonGroup(formatGroup_);
    sessionParts_->addButton(sessionNamePart_);
    sessionParts_->addButton(sessionNumberPart_);
    trialNumberPart_ = new QCheckBox(QStringLiteral("Numéro de l'essai"), formatGroup_);
    trialNumberPart_->setObjectName(QStringLiteral("NumEssaiCheckBox"));
    formatLayout->addWidget(channelPart_, 2, 1);
    formatLayout->addWidget(trialTypePart_, 2, 2);
    formatLayout->addWidget(sessionNamePart_, 3, 1);
    formatLayout->addWidget(sessionNumberPart_, 3, 2);
    formatLayout->addWidget(trialNumberPart_, 4, 1);
    formatLayout->setColumnMinimumWidth(0, 16);
    formatLayout->setColumnStretch(3, 1);
    auto* exampleRow = new QHBoxLayout();
    exampleRow->addWidget(new QLabel(QStringLiteral("Exemple :"), formatGroup_));
    example_ = new QLabel(formatGroup_);
    example_->setObjectName(QStringLiteral("ExempleLabel"));
    example_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = example_->font();
    mono.setBold(true);
    example_->setFont(mono);
    exampleRow->addWidget(example_, 1);
    formatLayout->addLayout(exampleRow, 5, 0, 1, 4);
    // warning_ stays hidden until ShowFormat has a stored note or a collision warning to show.
    warning_ = new QLabel(formatGroup_);
    warning_->setObjectName(QStringLiteral("AvertissementLabel"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #b03000;"));
    warning_->hide();
    formatLayout->addWidget(warning_, 6, 0, 1, 4);
    leftLayout->addWidget(formatGroup_);

    // Right: the run display of the trial type.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    optionsGroup_ = new QGroupBox(QStringLiteral("  Options  "), right);
    optionsGroup_->setObjectName(QStringLiteral("OptionsGroupBox"));
    auto* optionsLayout = new QHBoxLayout(optionsGroup_);
    fullScreen_ = new QCheckBox(QStringLiteral("Affichage plein écran"), optionsGroup_);
    fullScreen_->setObjectName(QStringLiteral("PleinEcranCheckBox"));
    statusBar_ = new QCheckBox(QStringLiteral("Affichage barre d'état"), optionsGroup_);
    statusBar_->setObjectName(QStringLiteral("BarreEtatCheckBox"));
    // With MenuButtonPopup a click on the button's face copies to all trial types after a
    // question, while its arrow opens copyMenu_, whose entries are built on each opening.
    copyButton_ = new QToolButton(optionsGroup_);
    copyButton_->setObjectName(QStringLiteral("AppliquerConfigButton"));
    copyButton_->setText(QStringLiteral("Appliquer cette configuration à ..."));
    copyButton_->setPopupMode(QToolButton::MenuButtonPopup);
    copyButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    copyMenu_ = new QMenu(copyButton_);
    copyMenu_->setObjectName(QStringLiteral("AppliquerConfigPopupMenu"));
    copyButton_->setMenu(copyMenu_);
    optionsLayout->addWidget(fullScreen_);
    optionsLayout->addWidget(statusBar_);
    optionsLayout->addStretch(1);
    optionsLayout->addWidget(copyButton_);
    rightLayout->addWidget(optionsGroup_);

    graphsGroup_ = new QGroupBox(QStringLiteral("  GRAPHES  "), right);
    graphsGroup_->setObjectName(QStringLiteral("GraphesGroupBox"));
    auto* graphsLayout = new QVBoxLayout(graphsGroup_);
    // Every graph column stretches except kind, time and the two automatic flags, which take the
    // width of their contents.
    graphGrid_ = MakeGrid(graphsGroup_, "GraphesGrid",
                          {QStringLiteral("Type de graphe"), QStringLiteral("Temps/Fréq. de visu."),
                           QStringLiteral("Echelle Y auto ?"), QStringLiteral("Ymin"), QStringLiteral("Ymax"),
                           QStringLiteral("Echelle X auto ?"), QStringLiteral("Xmin"), QStringLiteral("Xmax")});
    graphGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    graphGrid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    graphGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    graphGrid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    graphGrid_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::ResizeToContents);
    graphsLayout->addWidget(graphGrid_, 1);
    auto* graphButtons = new QHBoxLayout();
    newGraph_ = new QPushButton(QStringLiteral("Nouveau ..."), graphsGroup_);
    newGraph_->setObjectName(QStringLiteral("NouveauGrapheButton"));
    duplicateGraph_ = new QPushButton(QStringLiteral("Dupliquer"), graphsGroup_);
    duplicateGraph_->setObjectName(QStringLiteral("DupliquerGrapheButton"));
    deleteGraph_ = new QPushButton(QStringLiteral("Supprimer"), graphsGroup_);
    deleteGraph_->setObjectName(QStringLiteral("SupprimerGrapheButton"));
    graphButtons->addStretch(1);
    graphButtons->addWidget(newGraph_);
    graphButtons->addWidget(duplicateGraph_);
    graphButtons->addWidget(deleteGraph_);
    graphsLayout->addLayout(graphButtons);
    rightLayout->addWidget(graphsGroup_, 3);

    curvesGroup_ = new QGroupBox(QStringLiteral("  COURBES  "), right);
    curvesGroup_->setObjectName(QStringLiteral("CourbesGroupBox"));
    auto* curvesLayout = new QVBoxLayout(curvesGroup_);
    // Ordinate and abscissa share the width; the colour column, which holds only a disc, stays at
    // 64 pixels.
    curveGrid_ = MakeGrid(curvesGroup_, "CourbesGrid",
                          {QStringLiteral("Ordonnée"), QStringLiteral("Abscisse"), QStringLiteral("Couleur")});
    curveGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    curveGrid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    curveGrid_->setColumnWidth(2, 64);
    curvesLayout->addWidget(curveGrid_, 1);
    auto* curveButtons = new QHBoxLayout();
    newCurve_ = new QPushButton(QStringLiteral("Nouvelle ..."), curvesGroup_);
    newCurve_->setObjectName(QStringLiteral("NouvelleCourbeButton"));
    deleteCurve_ = new QPushButton(QStringLiteral("Supprimer"), curvesGroup_);
    deleteCurve_->setObjectName(QStringLiteral("SupprimerCourbeButton"));
    curveButtons->addStretch(1);
    curveButtons->addWidget(newCurve_);
    curveButtons->addWidget(deleteCurve_);
    curvesLayout->addLayout(curveButtons);
    rightLayout->addWidget(curvesGroup_, 2);

    // The channels side gets two parts of spare width for the three of the run display side.
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    Body()->addWidget(splitter, 1);

    // The three dialogs are made once, owned by the page, and reused: Prepare fills them before
    // each Run.
    channelDialog_ = new TTailleTampRecVisuDLGForm(this);
    graphDialog_ = new TGrapheDLGForm(this);
    curveDialog_ = new TCourbeDLGForm(this);

    // currentIndexChanged also fires when ShowTrialTypes or ShowNothing clear and refill the combo
    // box; the loading_ test keeps those from being taken as a choice.
    connect(stCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_) SelectTrialType(index);
    });
    connect(channelGrid_, &QTableWidget::customContextMenuRequested, this, &TOptionsExecFrame::ShowChannelMenu);
    // A double click ignores which cell was hit and edits every selected channel.
    connect(channelGrid_, &QTableWidget::cellDoubleClicked, this, [this] { EditSelectedChannels(); });
    connect(channelGrid_, &QTableWidget::itemSelectionChanged, this, &TOptionsExecFrame::UpdateChannelActions);
    connect(fullScreen_, &QCheckBox::clicked, this, &TOptionsExecFrame::SetFullScreen);
    connect(statusBar_, &QCheckBox::clicked, this, &TOptionsExecFrame::SetStatusBar);
    connect(copyButton_, &QToolButton::clicked, this, [this] { CopyToAll(true); });
    // The menu is rebuilt just before it opens, from view_, so it lists the current trial type
    // names. The shown trial type is skipped, and each entry captures its index i for CopyTo.
    connect(copyMenu_, &QMenu::aboutToShow, this, [this] {
        copyMenu_->clear();
        QAction* all = copyMenu_->addAction(QStringLiteral("Toutes les séquences type"));
        all->setObjectName(QStringLiteral("ToutesSTAction"));
        connect(all, &QAction::triggered, this, [this] { CopyToAll(false); });
        copyMenu_->addSeparator();
        for (int i = 0; i < static_cast<int>(view_.TrialTypes.size()); ++i) {
            if (i == trialType_) continue;
            QAction* one = copyMenu_->addAction(Q(view_.TrialTypes[static_cast<size_t>(i)]));
            connect(one, &QAction::triggered, this, [this, i] { CopyTo(i); });
        }
    });
    // ShowGraphs selects a row while loading_ is set; without the test that selection would come
    // back into SelectGraph during a refresh.
    connect(graphGrid_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!loading_) SelectGraph(SelectedRow(graphGrid_));
    });
    connect(graphGrid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditGraph(row); });
    connect(newGraph_, &QPushButton::clicked, this, &TOptionsExecFrame::NewGraph);
    connect(duplicateGraph_, &QPushButton::clicked, this, &TOptionsExecFrame::DuplicateGraph);
    connect(deleteGraph_, &QPushButton::clicked, this, &TOptionsExecFrame::DeleteGraph);
    connect(curveGrid_, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditCurve(row); });
    // A curve's selection only decides whether it can be deleted; editing goes by the
    // double-clicked row.
    connect(curveGrid_, &QTableWidget::itemSelectionChanged, this, [this] {
        deleteCurve_->setEnabled(SelectedRow(curveGrid_) >= 0);
    });
    connect(newCurve_, &QPushButton::clicked, this, &TOptionsExecFrame::NewCurve);
    connect(deleteCurve_, &QPushButton::clicked, this, &TOptionsExecFrame::DeleteCurve);
    connect(defaultFormat_, &QRadioButton::clicked, this, &TOptionsExecFrame::ChooseDefaultFormat);
    connect(customFormat_, &QRadioButton::clicked, this, &TOptionsExecFrame::ChooseCustomFormat);
    // The four part buttons share one handler, which reads all four boxes at once and writes the
    // whole format.
    for (QAbstractButton* part : std::initializer_list<QAbstractButton*>{trialTypePart_, sessionNamePart_,
                                                                         sessionNumberPart_, trialNumberPart_})
        connect(part, &QAbstractButton::clicked, this, &TOptionsExecFrame::FormatPartClicked);

    // The page starts empty, with every group disabled, until a document is loaded.
    ShowNothing();
}

// Showing the document.

TXMLSTType TOptionsExecFrame::CurrentTrialType() {
    // Gives the default TXMLSTType when no trial type is chosen, no document is open, or the index
    // is past the end after a deletion; callers that need a trial type test it with IsNull first.
    if (trialType_ < 0 || !Workspace().IsOpen()) return TXMLSTType();
    TXMLSTTypeList list = Workspace().Root().ST();
    if (trialType_ >= list.Count()) return TXMLSTType();
    return list.Items(trialType_);
}

// The process count and number from the settings and the workspace's expander, passed to the core
// edits that change buffer sizes.
TOptionsContext TOptionsExecFrame::Context() {
    const TSettings& s = Workspace().Settings();
    return TOptionsContext{s.NbProcess, s.NumProcess, Workspace().Expander()};
}

// Reads everything the page shows from the document, in one pass, so that Sync can compare it with
// the previous view field by field.
TOptionsExecFrame::TView TOptionsExecFrame::ReadView() {
    TView v;
    TXMLROOTType root = Workspace().Root();
    for (TXMLSTType st : root.ST()) v.TrialTypes.push_back(st.NOM());
    // The trial type shown stays the one the user chose: found by its name when it
    // moved, else by its place (it was renamed), else the last one.
    const int count = static_cast<int>(v.TrialTypes.size());
    // With trial types A, B, C, trialType_ 1 and name "B", index stays 1. If A is deleted, index 1
    // holds C, so B is found by name at 0. If B is renamed, the name is not found and the place 1
    // is kept. With an empty name or a deleted last entry, the index is clamped into range.
    int index = -1;
    if (count > 0) {
        const auto byName = std::find(v.TrialTypes.begin(), v.TrialTypes.end(), trialTypeName_);
        if (!trialTypeName_.empty() && trialType_ >= 0 && trialType_ < count &&
            v.TrialTypes[static_cast<size_t>(trialType_)] == trialTypeName_)
            index = trialType_;
        else if (!trialTypeName_.empty() && byName != v.TrialTypes.end())
            index = static_cast<int>(byName - v.TrialTypes.begin());
        else
            index = std::clamp(trialType_, 0, count - 1);
    }
    v.TrialType = index;
    if (index >= 0) {
        TXMLSTType st = root.ST().Items(index);
        // info stays default-built when the table cannot be built, and the channels are then
        // listed without sizes.
        TInfoCanaux info;
        try {
            info = root.BuildChannelInfo(Workspace().Settings().NbProcess, Workspace().Settings().NumProcess);
        } catch (const EPexaro&) {
            // A table that cannot be built (a channel without frequency) gives no sizes;
            // the hardware page says why.
        }
        v.Channels = ChannelOptions(st, info);
        v.FullScreen = pexaro::FullScreen(st);
        v.StatusBar = pexaro::StatusBar(st);
        v.Graphs = ReadGraphs(st, UserNumberFormat());
        // Curves holds one list per graph, in the graphs' order, so v.Curves[g] are the curves of
        // graph g.
        for (int g = 0; g < static_cast<int>(v.Graphs.size()); ++g) v.Curves.push_back(ReadCurves(st, g));
    }
    // The file name format belongs to the document root, not to a trial type, so it is read even
    // when there is none.
    v.Format = ReadFileNameFormat(root);
    v.Example = FileNameExample(root, v.Format);
    v.FormatNote = StoredFormatNote(root);
    return v;
}

// force rebuilds every part as for a newly loaded document; otherwise only the parts whose values
// differ from view_ are shown again.
void TOptionsExecFrame::Sync(bool force) {
    if (!Workspace().IsOpen()) {
        ShowNothing();
        return;
    }
    const TView v = ReadView();
    // Raised before any widget is touched; when Sync throws before the end, RefreshPage lowers it
    // again.
    loading_ = true;
    // The whole page is rebuilt when forced, on the first showing, or when ReadView settled on
    // another index; then the first graph, if any, is selected.
    const bool otherTrialType = force || !shown_ || v.TrialType != view_.TrialType;
    if (otherTrialType || v.TrialTypes != view_.TrialTypes) ShowTrialTypes(v);
    if (otherTrialType) {
        graph_ = v.Graphs.empty() ? -1 : 0;
        curveGrid_->clearSelection();
        channelGrid_->clearSelection();
        // The old rows are dropped so that ShowChannels, which restores the selection by channel
        // name, carries nothing over from the previous trial type.
        channelGrid_->setRowCount(0);
    }
    trialType_ = v.TrialType;
    trialTypeName_ = v.TrialType >= 0 ? v.TrialTypes[static_cast<size_t>(v.TrialType)] : std::string();
    if (otherTrialType || v.Channels != view_.Channels) ShowChannels(v);
    // The boxes are touched only when they differ from the document.
    if (fullScreen_->isChecked() != v.FullScreen) fullScreen_->setChecked(v.FullScreen);
    if (statusBar_->isChecked() != v.StatusBar) statusBar_->setChecked(v.StatusBar);
    const bool hasTrialType = v.TrialType >= 0;
    optionsGroup_->setEnabled(hasTrialType);
    // Copying the configuration needs at least one other trial type to copy to.
    copyButton_->setEnabled(hasTrialType && v.TrialTypes.size() > 1);
    graphsGroup_->setEnabled(hasTrialType);
    if (otherTrialType || v.Graphs != view_.Graphs) ShowGraphs(v);
    if (otherTrialType || v.Curves != view_.Curves) ShowCurves(v);
    // ShowFormat runs on every Sync; only a forced or first showing re-derives the naming mode
    // from the document.
    ShowFormat(v, force || !shown_);
    // view_ is replaced only after the comparisons above, which need the previous one; the copy
    // menu and the dialogs read it afterwards.
    view_ = v;
    shown_ = true;
    loading_ = false;
    // Called after loading_ is lowered, since the rebuilt rows may have changed the selection.
    UpdateChannelActions();
}

// Clearing and refilling raises index changes that the loading_ test ignores; an index of -1
// leaves the placeholder shown.
void TOptionsExecFrame::ShowTrialTypes(const TView& v) {
    stCombo_->clear();
    stCombo_->addItems(QStrings(v.TrialTypes));
    stCombo_->setCurrentIndex(v.TrialType);
}

// Rebuilds every row, then puts back the selection by name, the current row and the scroll
// position, so a refresh does not move what the user is looking at.
void TOptionsExecFrame::ShowChannels(const TView& v) {
    // The rows the user selected, by name, and where the grid was scrolled.
    QSet<QString> selected;
    for (const std::string& name : SelectedChannels()) selected.insert(Q(name));
    const QTableWidgetItem* current = channelGrid_->currentItem();
    const QString currentName = current && channelGrid_->item(current->row(), kNameColumn)
                                    ? channelGrid_->item(current->row(), kNameColumn)->text()
                                    : QString();
    const int scroll = channelGrid_->verticalScrollBar()->value();

    // Repaints are held off while the rows are rebuilt, and turned back on once selection and
    // scroll are restored.
    channelGrid_->setUpdatesEnabled(false);
    channelGrid_->clearSelection();
    channelGrid_->setRowCount(static_cast<int>(v.Channels.size()));
    const QIcon recordIcon = RecordIcon(), visualiseIcon = VisualiseIcon();
    // The selection is collected row by row and applied once with ClearAndSelect.
    QItemSelection selection;
    int currentRow = -1;
    for (int row = 0; row < static_cast<int>(v.Channels.size()); ++row) {
        const TChannelOption& c = v.Channels[static_cast<size_t>(row)];
        // The mark cells have no text: a set mark is an icon, and the tooltip tells both states.
        auto* rec = new QTableWidgetItem();
        if (c.Recorded) rec->setIcon(recordIcon);
        rec->setToolTip(c.Recorded ? QStringLiteral("Enregistré") : QStringLiteral("Non enregistré"));
        auto* vis = new QTableWidgetItem();
        if (c.Visualised) vis->setIcon(visualiseIcon);
        vis->setToolTip(c.Visualised ? QStringLiteral("Visualisé") : QStringLiteral("Non visualisé"));
        channelGrid_->setItem(row, kRecordColumn, rec);
        channelGrid_->setItem(row, kVisualiseColumn, vis);
        channelGrid_->setItem(row, kNameColumn, Cell(Q(c.Name)));
        // An empty size, as when BuildChannelInfo failed, is shown as "?".
        auto* size = Cell(c.BufferSize.empty() ? QStringLiteral("?") : Q(c.BufferSize));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        channelGrid_->setItem(row, kSizeColumn, size);
        if (selected.contains(Q(c.Name)))
            selection.select(channelGrid_->model()->index(row, 0),
                             channelGrid_->model()->index(row, channelGrid_->columnCount() - 1));
        if (Q(c.Name) == currentName) currentRow = row;
    }
    // NoUpdate moves the current row without touching the selection, which the next step sets as a
    // whole.
    if (currentRow >= 0)
        channelGrid_->selectionModel()->setCurrentIndex(channelGrid_->model()->index(currentRow, kNameColumn),
                                                        QItemSelectionModel::NoUpdate);
    channelGrid_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The scroll value is put back after the rows are rebuilt, so the grid does not jump to the
    // top.
    channelGrid_->verticalScrollBar()->setValue(scroll);
    channelGrid_->setUpdatesEnabled(true);

    // The hint follows the case: no trial type at all, a trial type that transfers no channel, or
    // channels to act on.
    if (v.TrialType < 0)
        channelHint_->setText(QStringLiteral("Aucune séquence type : créez-en une sur la page Description."));
    else if (v.Channels.empty())
        channelHint_->setText(QStringLiteral("Cette séquence type ne transfère aucun canal au PC : ajoutez-lui une "
                                             "fonction \"Transfert\" (page Description) pour pouvoir enregistrer ou "
                                             "visualiser ses canaux."));
    else
        channelHint_->setText(QStringLiteral("Clic droit sur les canaux choisis : Enregistrer, Visualiser, taille du "
                                             "tampon ; double clic : toutes leurs options."));
}

// graph_ is clamped into the rows: with 3 graphs and graph_ 3 after a deletion it becomes 2; with
// no graph, -1; with -1 and some graphs, 0.
void TOptionsExecFrame::ShowGraphs(const TView& v) {
    const int count = static_cast<int>(v.Graphs.size());
    if (graph_ >= count) graph_ = count - 1;
    if (graph_ < 0 && count > 0) graph_ = 0;
    graphGrid_->setUpdatesEnabled(false);
    graphGrid_->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TGraphFields& g = v.Graphs[static_cast<size_t>(row)];
        const QStringList cells = {Q(g.Genre), Q(g.TempsVisu), YesNo(g.AutoY), Q(g.YMin),
                                   Q(g.YMax),  YesNo(g.AutoX), Q(g.XMin),     Q(g.XMax)};
        for (int col = 0; col < cells.size(); ++col) {
            QTableWidgetItem* item = Cell(cells[col], col > 0);
            // The bounds of an automatic scale are kept but not used: shown faded.
            const bool unused = ((col == 3 || col == 4) && g.AutoY) || ((col == 6 || col == 7) && g.AutoX);
            if (unused) item->setForeground(graphGrid_->palette().brush(QPalette::Disabled, QPalette::Text));
            graphGrid_->setItem(row, col, item);
        }
    }
    // selectRow raises itemSelectionChanged; Sync holds loading_ during this, so SelectGraph is
    // not called back.
    if (graph_ >= 0)
        graphGrid_->selectRow(graph_);
    else
        graphGrid_->clearSelection();
    graphGrid_->setUpdatesEnabled(true);
    duplicateGraph_->setEnabled(graph_ >= 0);
    deleteGraph_->setEnabled(graph_ >= 0);
}

// The selected curve is kept by its row number, not by its values, when that row still exists.
void TOptionsExecFrame::ShowCurves(const TView& v) {
    const int kept = SelectedRow(curveGrid_);
    // none stands for the curve list when no graph is selected or graph_ is past the curve lists.
    const std::vector<TCurveFields> none;
    const std::vector<TCurveFields>& curves =
        graph_ >= 0 && graph_ < static_cast<int>(v.Curves.size()) ? v.Curves[static_cast<size_t>(graph_)] : none;
    const int count = static_cast<int>(curves.size());
    curveGrid_->setUpdatesEnabled(false);
    curveGrid_->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TCurveFields& c = curves[static_cast<size_t>(row)];
        curveGrid_->setItem(row, 0, Cell(Q(c.Ordinate)));
        curveGrid_->setItem(row, 1, Cell(Q(c.Abscissa)));
        auto* color = new QTableWidgetItem(ColorDisc(c.Color), QString());
        // The tooltip gives the colour as a name such as "#ff0000".
        color->setToolTip(ToQColor(c.Color).name());
        curveGrid_->setItem(row, 2, color);
    }
    if (kept >= 0 && kept < count)
        curveGrid_->selectRow(kept);
    else
        curveGrid_->clearSelection();
    curveGrid_->setUpdatesEnabled(true);
    // Curves can be added or deleted only within a selected graph.
    curvesGroup_->setEnabled(graph_ >= 0);
    deleteCurve_->setEnabled(SelectedRow(curveGrid_) >= 0);
}

// With force, the mode is taken from the document; otherwise a non-default format turns custom
// mode on but nothing here turns it off, so "Personnalisé" chosen over a still-default format
// stays chosen.
void TOptionsExecFrame::ShowFormat(const TView& v, bool force) {
    if (force)
        customMode_ = !v.Format.IsDefault();
    else if (!v.Format.IsDefault())
        customMode_ = true;
    defaultFormat_->setChecked(!customMode_);
    customFormat_->setChecked(customMode_);
    trialTypePart_->setChecked(v.Format.TrialTypeName);
    // Neither session part can be shown only with the pair made non-exclusive.
    sessionParts_->setExclusive(false);
    sessionNamePart_->setChecked(v.Format.SessionName);
    sessionNumberPart_->setChecked(v.Format.SessionNumber);
    sessionParts_->setExclusive(true);
    trialNumberPart_->setChecked(v.Format.TrialNumber);
    for (QAbstractButton* part : std::initializer_list<QAbstractButton*>{trialTypePart_, sessionNamePart_,
                                                                         sessionNumberPart_, trialNumberPart_})
        part->setEnabled(customMode_);
    // Set only when it differs, as RefreshPage calls this repeatedly while the page is shown.
    if (example_->text() != Q(v.Example)) example_->setText(Q(v.Example));
    QString warning = Q(v.FormatNote);
    const QString collision = Q(FileNameCollisionWarning(v.Format));
    // The stored note and the collision warning are joined by a line break when both are present.
    if (!collision.isEmpty()) warning += (warning.isEmpty() ? QString() : QStringLiteral("\n")) + collision;
    if (warning_->text() != warning) warning_->setText(warning);
    warning_->setVisible(!warning.isEmpty());
    // The format group is enabled even without a trial type, as the format belongs to the
    // document.
    formatGroup_->setEnabled(true);
}

// loading_ stays raised while the widgets are cleared, so the index change from clearing the combo
// box is ignored; view_ and shown_ are reset so the next Sync rebuilds everything.
void TOptionsExecFrame::ShowNothing() {
    loading_ = true;
    stCombo_->clear();
    channelGrid_->setRowCount(0);
    graphGrid_->setRowCount(0);
    curveGrid_->setRowCount(0);
    fullScreen_->setChecked(false);
    statusBar_->setChecked(false);
    optionsGroup_->setEnabled(false);
    graphsGroup_->setEnabled(false);
    curvesGroup_->setEnabled(false);
    formatGroup_->setEnabled(false);
    example_->clear();
    warning_->hide();
    channelHint_->clear();
    view_ = TView();
    shown_ = false;
    graph_ = -1;
    loading_ = false;
    UpdateChannelActions();
}

void TOptionsExecFrame::LoadPage() {
    // After New, Open and Save As the page shows the trial type at the same place.
    trialTypeName_.clear();
    // With trialTypeName_ cleared, ReadView keeps the trial type by its place, clamped into range.
    Sync(true);
}

void TOptionsExecFrame::ClearPage() {
    // The name is forgotten as well, so the next document starts from the place and not from a
    // name of this one.
    trialTypeName_.clear();
    ShowNothing();
}

// Activation resynchronises without forcing, keeping the shown trial type and selections.
void TOptionsExecFrame::ActivatePage() { Sync(false); }

void TOptionsExecFrame::RefreshPage() {
    // The page follows what other pages changed (a transfer added on the description
    // page) while it is shown; a document it cannot read is reported when the page
    // is activated, not four times a second.
    if (!isVisible() || !Workspace().IsOpen()) return;
    // Any exception is dropped here; loading_ is lowered because Sync may have raised it before
    // failing, and while it stayed set the page would ignore the user's choices.
    try {
        Sync(false);
    } catch (const std::exception&) {
        loading_ = false;
    }
}

// The user's actions.

template <class F>
bool TOptionsExecFrame::Edit(F&& edit) {
    // done is whatever Guarded reports for the edit; the page is resynchronised after it either
    // way, so a refused edit leaves the widgets as the document has them.
    if (!Workspace().IsOpen()) return false;
    const bool done = Guarded(this, [&] { edit(); });
    // Whatever came of it, the page shows the document as it is now.
    Guarded(this, [this] { Sync(false); });
    return done;
}

// The top row of the first selected range, or -1 when nothing is selected; for the
// single-selection grids this is the selected row.
int TOptionsExecFrame::SelectedRow(QTableWidget* grid) const {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Names come from the name cells of the selected rows, in grid order: with rows 0 and 2 selected,
// their two names in that order.
std::vector<std::string> TOptionsExecFrame::SelectedChannels() const {
    std::vector<std::string> names;
    for (int row = 0; row < channelGrid_->rowCount(); ++row) {
        const QTableWidgetItem* name = channelGrid_->item(row, kNameColumn);
        if (name && name->isSelected()) names.push_back(S(name->text()));
    }
    return names;
}

// Any selected cell enables every channel action, the size ones included.
void TOptionsExecFrame::UpdateChannelActions() {
    const bool any = !channelGrid_->selectedItems().isEmpty();
    for (QAction* a : channelActions_) a->setEnabled(any);
}

// The enabling is brought up to date just before the menu opens, at the click's position mapped
// from the viewport to the screen.
void TOptionsExecFrame::ShowChannelMenu(const QPoint& pos) {
    UpdateChannelActions();
    channelMenu_->popup(channelGrid_->viewport()->mapToGlobal(pos));
}

// -1 comes from the combo box being cleared and is ignored. Clearing the name makes ReadView keep
// this index instead of going back to the previous trial type by name.
void TOptionsExecFrame::SelectTrialType(int index) {
    if (index < 0 || index == trialType_) return;
    trialType_ = index;
    trialTypeName_.clear();
    graph_ = -1;
    Guarded(this, [this] { Sync(false); });
}

// The names are taken before the edit, as the Sync that follows it rebuilds the grid.
void TOptionsExecFrame::RecordSelected() {
    const std::vector<std::string> names = SelectedChannels();
    if (names.empty()) return;
    Edit([&] { AddRecorded(CurrentTrialType(), names); });
}

void TOptionsExecFrame::VisualiseSelected() {
    const std::vector<std::string> names = SelectedChannels();
    if (names.empty()) return;
    Edit([&] { AddVisualised(CurrentTrialType(), names); });
}

// The size edit works on the document root with Context; only a successful edit announces
// ChannelsChanged, to which other pages and this one respond.
void TOptionsExecFrame::ApplyBufferSizeToSelected(const QString& size) {
    const std::vector<std::string> names = SelectedChannels();
    if (names.empty()) return;
    if (Edit([&] { ApplyBufferSize(Workspace().Root(), names, S(size), Context()); }))
        emit Events().ChannelsChanged();
}

// The dialog is filled from the view_ row of the first selected name; the size is given only for a
// single channel, else left empty so the dialog keeps its field. Nothing opens when that name is
// not in view_.
void TOptionsExecFrame::EditSelectedChannels() {
    const std::vector<std::string> names = SelectedChannels();
    if (names.empty() || CurrentTrialType().IsNull()) return;
    const TChannelOption* first = nullptr;
    for (const TChannelOption& c : view_.Channels)
        if (c.Name == names.front()) first = &c;
    if (first == nullptr) return;
    channelDialog_->Prepare(QStrings(names), names.size() == 1 ? Q(first->BufferSize) : QString(), first->Recorded,
                            first->Visualised);
    // Run keeps the dialog open while the edit refuses its fields; the page is resynchronised
    // after it whatever the outcome.
    const bool applied = channelDialog_->Run([&](const TChannelOptionFields& f) {
        ApplyChannelOptions(Workspace().Root(), CurrentTrialType(), names, f.BufferSize, f.Record, f.Visualise,
                            Context());
    });
    Guarded(this, [this] { Sync(false); });
    if (applied) emit Events().ChannelsChanged();
}

// clicked passes the box's new state; a refused edit is undone on screen by the Sync inside Edit.
void TOptionsExecFrame::SetFullScreen(bool on) {
    Edit([&] { pexaro::SetFullScreen(CurrentTrialType(), on); });
}

void TOptionsExecFrame::SetStatusBar(bool on) {
    Edit([&] { pexaro::SetStatusBar(CurrentTrialType(), on); });
}

// ask is true from the button's face and false from the menu's "Toutes les séquences type" entry.
// The loop copies to every trial type, the source included.
void TOptionsExecFrame::CopyToAll(bool ask) {
    if (CurrentTrialType().IsNull()) return;
    if (ask && Dialogs().Ask(this, QStringLiteral("Souhaitez-vous appliquer cette configuration à toutes les séquences type ?"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    Edit([&] {
        TXMLSTType source = CurrentTrialType();
        for (TXMLSTType target : Workspace().Root().ST()) CopyConfiguration(source, target);
    });
}

// target is the index captured when copyMenu_ was built from view_.
void TOptionsExecFrame::CopyTo(int target) {
    if (CurrentTrialType().IsNull()) return;
    Edit([&] { CopyConfiguration(CurrentTrialType(), Workspace().Root().ST().Items(target)); });
}

// Only changes which graph's curves are shown, from view_, without reading the document. The curve
// selection is cleared first so that ShowCurves, which keeps a row by number, does not carry it to
// the other graph.
void TOptionsExecFrame::SelectGraph(int row) {
    if (row == graph_) return;
    graph_ = row;
    loading_ = true;
    curveGrid_->clearSelection();
    ShowCurves(view_);
    duplicateGraph_->setEnabled(graph_ >= 0);
    deleteGraph_->setEnabled(graph_ >= 0);
    loading_ = false;
}

// The dialog starts from default graph fields. On OK, graph_ takes the index AddGraph returns, so
// the Sync after Run selects the new graph.
void TOptionsExecFrame::NewGraph() {
    if (CurrentTrialType().IsNull()) return;
    graphDialog_->Prepare(TGraphFields());
    graphDialog_->Run([this](const TGraphFields& f) { graph_ = AddGraph(CurrentTrialType(), f); });
    Guarded(this, [this] { Sync(false); });
}

// The row is checked against view_ before its fields fill the dialog.
void TOptionsExecFrame::EditGraph(int row) {
    if (CurrentTrialType().IsNull() || row < 0 || row >= static_cast<int>(view_.Graphs.size())) return;
    graphDialog_->Prepare(view_.Graphs[static_cast<size_t>(row)]);
    graphDialog_->Run([this, row](const TGraphFields& f) { pexaro::EditGraph(CurrentTrialType(), row, f); });
    Guarded(this, [this] { Sync(false); });
}

// graph_ moves to the index DuplicateGraph returns, so the copy is selected after the Sync.
void TOptionsExecFrame::DuplicateGraph() {
    if (graph_ < 0) return;
    const int source = graph_;
    Edit([&] { graph_ = pexaro::DuplicateGraph(CurrentTrialType(), source); });
}

// graph_ is left as is; ShowGraphs then clamps it, so deleting graph 2 of 3 leaves graph 1
// selected.
void TOptionsExecFrame::DeleteGraph() {
    if (graph_ < 0) return;
    const int gone = graph_;
    Edit([&] { pexaro::DeleteGraph(CurrentTrialType(), gone); });
}

// The choices are read first; when reading fails, or no ordinate is left, no dialog opens.
void TOptionsExecFrame::NewCurve() {
    if (CurrentTrialType().IsNull() || graph_ < 0) return;
    TCurveChoices choices;
    if (!Guarded(this, [&] { choices = CurveChoices(CurrentTrialType(), graph_); })) return;
    if (choices.Ordinates.empty()) {
        Dialogs().Inform(this, QStringLiteral("Aucun canal visualisé n'est libre pour une nouvelle courbe : choisissez "
                                              "d'abord \"Visualiser\" pour un canal (clic droit sur la liste des canaux)."
                                              "\nUn canal ne figure que dans une seule courbe de la séquence type."));
        return;
    }
    // The graph index is captured for the lambda that runs on OK.
    const int graph = graph_;
    curveDialog_->Prepare(choices, TCurveFields(), false);
    curveDialog_->Run([this, graph](const TCurveFields& f) { AddCurve(CurrentTrialType(), graph, f); });
    Guarded(this, [this] { Sync(false); });
}

// Both the graph and the row are checked against view_ before reading the choices for that curve.
void TOptionsExecFrame::EditCurve(int row) {
    if (CurrentTrialType().IsNull() || graph_ < 0 || graph_ >= static_cast<int>(view_.Curves.size())) return;
    const std::vector<TCurveFields>& curves = view_.Curves[static_cast<size_t>(graph_)];
    if (row < 0 || row >= static_cast<int>(curves.size())) return;
    TCurveChoices choices;
    const int graph = graph_;
    if (!Guarded(this, [&] { choices = CurveChoices(CurrentTrialType(), graph, row); })) return;
    curveDialog_->Prepare(choices, curves[static_cast<size_t>(row)], true);
    curveDialog_->Run([this, graph, row](const TCurveFields& f) { pexaro::EditCurve(CurrentTrialType(), graph, row, f); });
    Guarded(this, [this] { Sync(false); });
}

// The row comes from the curve grid's selection; both indices are captured before the edit.
void TOptionsExecFrame::DeleteCurve() {
    const int row = SelectedRow(curveGrid_);
    if (graph_ < 0 || row < 0) return;
    const int graph = graph_;
    Edit([&] { pexaro::DeleteCurve(CurrentTrialType(), graph, row); });
}

// The mode is set before the edit; ShowFormat then runs again with view_ as the Sync inside Edit
// left it.
void TOptionsExecFrame::ChooseDefaultFormat() {
    customMode_ = false;
    Edit([&] { WriteFileNameFormat(Workspace().Root(), TFileNameFormat::Default()); });
    ShowFormat(view_, false);
}

// The parts become free to change; the format itself is unchanged.
void TOptionsExecFrame::ChooseCustomFormat() {
    // The parts become free to change; the format itself is unchanged.
    customMode_ = true;
    ShowFormat(view_, false);
}

// The format is built from the four flags only; the channel name part is not among them.
void TOptionsExecFrame::SetFormatParts(bool trialTypeName, bool sessionName, bool sessionNumber, bool trialNumber) {
    TFileNameFormat format;
    format.TrialTypeName = trialTypeName;
    format.SessionName = sessionName;
    format.SessionNumber = sessionNumber;
    format.TrialNumber = trialNumber;
    Edit([&] { WriteFileNameFormat(Workspace().Root(), format); });
    // A refused format leaves the boxes as the document has them.
    ShowFormat(view_, false);
}

// Read after Qt has changed the clicked box: checking "Numéro de la session" unchecks "Nom de la
// session ou" in the exclusive pair, giving sessionName false and sessionNumber true.
void TOptionsExecFrame::FormatPartClicked() {
    SetFormatParts(trialTypePart_->isChecked(), sessionNamePart_->isChecked(), sessionNumberPart_->isChecked(),
                   trialNumberPart_->isChecked());
}

}  // namespace pexaro::gui
