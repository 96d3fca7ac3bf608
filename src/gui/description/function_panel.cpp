/*
 * Builds one instance panel and positions its children by hand from its width and height, without
 * a layout. Refresh reads the instance into the labels and rebuilds the label and selector pairs
 * of each side. It then fixes the height from HeightFor and calls Layout, which resizeEvent also
 * calls. Hovering toggles the highlight and the tools. A double click opens an inline title editor
 * that commits on Return, on focus loss or on a press on the panel, and is dropped on Escape. A
 * left drag past the start distance carries the panel's place under the MIME format the area
 * reads. User actions go out as signals that carry this panel.
 */
#include "gui/description/function_panel.h"

#include <QApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "gui/common/icons.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// The highlight of the panel under the mouse.
const QColor kHighlight(0xFF, 0xEE, 0xDD);
// Must be the same format TFunctionArea reads in its drag and drop handlers.
const char* const kMime = "application/x-pexaro-fonction";

// Any genre other than "A" or "T", an empty one included, is shown as a stimulus.
QString KindName(const std::string& genre) {
    if (genre == "A") return QStringLiteral("Action");
    if (genre == "T") return QStringLiteral("Traitement");
    return QStringLiteral("Stimulus");
}

// Uses the theme icon where the theme has one, or else a standard style icon; it falls through to
// the stimulus case the same way KindName does.
QIcon KindIcon(const std::string& genre, const QStyle* style) {
    if (genre == "A") return QIcon::fromTheme(QStringLiteral("system-run"), style->standardIcon(QStyle::SP_MediaPlay));
    if (genre == "T")
        return QIcon::fromTheme(QStringLiteral("view-statistics"), style->standardIcon(QStyle::SP_FileDialogInfoView));
    return QIcon::fromTheme(QStringLiteral("audio-volume-high"), style->standardIcon(QStyle::SP_MediaVolume));
}

QToolButton* Tool(QWidget* parent, const char* name, const QString& tip, const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(14, 14));
    // Tools start hidden; SetHighlighted shows them while the mouse is over the panel.
    b->hide();
    return b;
}

}  // namespace

TActStimTrait::TActStimTrait(const TInstancePath& path, const TXMLFONCTIONType& instance, QWidget* parent)
    : QFrame(parent), path_(path) {
    setObjectName(QStringLiteral("ActStimTrait"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setMinimumWidth(280);
    icon_ = new QLabel(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitreLabel"));
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    function_ = new QLabel(this);
    function_->setObjectName(QStringLiteral("FichierLabel"));
    function_->setAlignment(Qt::AlignCenter);
    function_->setEnabled(false);
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QStringLiteral("TitreEdit"));
    titleEdit_->hide();
    // Return commits here; Escape and focus loss are handled in eventFilter, which is why the
    // filter is installed on the editor.
    connect(titleEdit_, &QLineEdit::returnPressed, this, [this] { CommitTitle(); });
    titleEdit_->installEventFilter(this);
    deleteTool_ = Tool(this, "SupprimerTool", QStringLiteral("Supprimer"), PexaroIcon(TIcon::Close, style()));
    editTool_ = Tool(this, "EditerTool", QStringLiteral("Editer"),
                     QIcon::fromTheme(QStringLiteral("document-edit"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    assignTool_ = Tool(this, "AffecterTool", QStringLiteral("Affecter"),
                       QIcon::fromTheme(QStringLiteral("insert-link"), style()->standardIcon(QStyle::SP_ArrowRight)));
    connect(deleteTool_, &QToolButton::clicked, this, [this] { emit DeleteRequested(this); });
    connect(editTool_, &QToolButton::clicked, this, [this] { emit EditRequested(this); });
    // The point is the tool's lower-left corner in screen coordinates, just under the button.
    connect(assignTool_, &QToolButton::clicked, this,
            [this] { emit AssignRequested(this, assignTool_->mapToGlobal(QPoint(0, assignTool_->height()))); });
    // Refresh also fixes the height and runs Layout, so the panel is complete once constructed.
    Refresh(instance);
}

// The area parses this text back with ParseInstancePath and compares it with each panel's Path().
QByteArray TActStimTrait::DragData(const TInstancePath& path) { return QByteArray::fromStdString(PathText(path)); }

void TActStimTrait::BuildSide(TSide& side, const TXMLBindingTypeList& bindings, bool input) {
    // deleteLater keeps the old widgets alive until the event loop runs, but the vectors are
    // emptied at once, so Layout places only the new ones.
    for (QLabel* l : side.labels) l->deleteLater();
    for (QToolButton* b : side.selectors) b->deleteLater();
    side.labels.clear();
    side.selectors.clear();
    int index = 0;
    for (TXMLBindingType b : bindings) {
        const QString name = Q(b.NOM());
        // An unnamed binding gets four spaces, so its label still takes up some width.
        auto* label = new QLabel(name.isEmpty() ? QStringLiteral("    ") : name, this);
        // Object names count from 1 (Entree1Label, Entree2Label, ...), while the signal reports
        // the 0-based index.
        label->setObjectName(QString(input ? "Entree%1Label" : "Sortie%1Label").arg(index + 1));
        label->setAlignment(input ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        auto* selector = new QToolButton(this);
        selector->setObjectName(QString(input ? "Entree%1Selecteur" : "Sortie%1Selecteur").arg(index + 1));
        selector->setFixedSize(12, 12);
        selector->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid #4a6a8a; border-radius: 6px; background: #cfe0f0; }"
            "QToolButton:hover { background: #7fa7cf; }"));
        selector->setToolTip(input ? QStringLiteral("Choisir la voie de l'entrée")
                                   : QStringLiteral("Choisir la voie de la sortie"));
        const int k = index;
        connect(selector, &QToolButton::clicked, this, [this, input, k, selector] {
            // The point is the selector's upper-right corner in screen coordinates.
            emit SelectorClicked(this, input, k, selector->mapToGlobal(QPoint(selector->width(), 0)));
        });
        // Children created after their parent is shown stay hidden until show() is called, so each
        // one is shown explicitly.
        label->show();
        selector->show();
        side.labels.push_back(label);
        side.selectors.push_back(selector);
        ++index;
    }
}

void TActStimTrait::Refresh(const TXMLFONCTIONType& instance) {
    genre_ = instance.GENRE();
    icon_->setPixmap(KindIcon(genre_, style()).pixmap(18, 18));
    icon_->setToolTip(KindName(genre_));
    title_->setText(Q(instance.TITRE()));
    const std::string file = instance.FICHIER();
    function_->setText(file.empty() ? QStringLiteral("(aucune fonction affectée)") : Q(file));
    BuildSide(inputs_, instance.ENTREE(), true);
    BuildSide(outputs_, instance.SORTIE(), false);
    // The tool tip: the function, then its real-time code.
    QString tip = Q(file);
    // Each code line goes on its own line of the tool tip, with every '%' removed.
    for (TXMLLineType line : instance.ADBASIC().CODE()) tip += QLatin1Char('\n') + Q(line.TEXT()).remove(QLatin1Char('%'));
    setToolTip(tip);
    const int labelHeight = fontMetrics().height();
    // The minimum and maximum heights are set equal, so the panel's height is fixed at what its
    // sides need.
    setMinimumHeight(HeightFor(static_cast<int>(inputs_.labels.size()), static_cast<int>(outputs_.labels.size()),
                               labelHeight));
    setMaximumHeight(minimumHeight());
    Layout();
}

int TActStimTrait::HeightFor(int inputs, int outputs, int labelHeight) {
    // Labels centred at k/(n+1) of the whole height overlapped the icons and the
    // tools as soon as a side had two of them: they share the band below the header.
    int height = kBaseHeight;
    // Example with labelHeight 16 and 3 inputs: the band must reach 4 * 16 = 64; from 80 the band
    // is 40, so the height steps to 100 (band 60), then to 120 (band 80), and stops. A side with
    // no labels leaves 80 unchanged.
    for (int count : {inputs, outputs})
        if (count > 0)
            while (height - kHeaderHeight < (count + 1) * labelHeight) height += kStep;
    return height;
}

void TActStimTrait::Layout() {
    const int w = width();
    const int h = height();
    icon_->setGeometry(6, 4, 18, 18);
    // The title and function labels take the width between the icon column and the three tools,
    // never less than zero.
    title_->setGeometry(28, 4, std::max(0, w - 110), 18);
    function_->setGeometry(28, 22, std::max(0, w - 110), 16);
    // The tools run from right to left: Supprimer at w - 24, Editer at w - 48, Affecter at w - 72.
    int x = w - 24;
    for (QToolButton* t : {deleteTool_, editTool_, assignTool_}) {
        t->setGeometry(x, 2, 22, 22);
        x -= 24;
    }
    const int labelHeight = fontMetrics().height();
    auto place = [&](TSide& side, bool input) {
        const auto n = static_cast<int>(side.labels.size());
        for (int k = 1; k <= n; ++k) {
            // Example: with h 120 and n 3, the centres are 40 + 80 * k / 4, which gives 60, 80 and
            // 100.
            const int centre = kHeaderHeight + (h - kHeaderHeight) * k / (n + 1);
            QToolButton* s = side.selectors[static_cast<size_t>(k - 1)];
            QLabel* l = side.labels[static_cast<size_t>(k - 1)];
            if (input) {
                s->move(4, centre - s->height() / 2);
                // Input labels fill the left half after their selector; output labels fill the
                // right half up to their selector.
                l->setGeometry(20, centre - labelHeight / 2, w / 2 - 24, labelHeight);
            } else {
                s->move(w - 4 - s->width(), centre - s->height() / 2);
                l->setGeometry(w / 2 + 4, centre - labelHeight / 2, w / 2 - 24, labelHeight);
            }
        }
    };
    place(inputs_, true);
    place(outputs_, false);
    if (titleEdit_->isVisible()) {
        // The editor grows with its text, is never narrower than 70 pixels, and sits in the
        // bottom-right corner.
        const int editWidth = std::max(70, fontMetrics().horizontalAdvance(titleEdit_->text()) + 50);
        titleEdit_->setGeometry(w - editWidth - 4, h - titleEdit_->sizeHint().height() - 4, editWidth,
                                titleEdit_->sizeHint().height());
    }
}

void TActStimTrait::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Every position is computed from width() and height(), so each resize has to run Layout
    // again.
    Layout();
}

void TActStimTrait::SetHighlighted(bool on) {
    QPalette p = palette();
    // Switching off returns to the application's window colour, not to a colour saved earlier.
    p.setColor(QPalette::Window, on ? kHighlight : QApplication::palette().color(QPalette::Window));
    setPalette(p);
    deleteTool_->setVisible(on);
    editTool_->setVisible(on);
    // Stimulus panels never show Affecter.
    assignTool_->setVisible(on && !IsStimulus());
}

void TActStimTrait::enterEvent(QEnterEvent* event) {
    SetHighlighted(true);
    emit Hovered(this);
    QFrame::enterEvent(event);
}

void TActStimTrait::leaveEvent(QEvent* event) {
    SetHighlighted(false);
    QFrame::leaveEvent(event);
}

// The base class would hand the double click on to mousePressEvent, which commits
// and hides the editor just opened: the event stops here.
void TActStimTrait::mouseDoubleClickEvent(QMouseEvent* event) {
    titleEdit_->setText(title_->text());
    titleEdit_->show();
    titleEdit_->raise();
    Layout();
    titleEdit_->setFocus();
    titleEdit_->selectAll();
    event->accept();
}

// Escape leaves the title as it was; leaving the editor otherwise keeps the text.
bool TActStimTrait::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleEdit_ && titleEdit_->isVisible()) {
        // Escape hides the editor without committing, and returning true keeps the key from
        // reaching the editor.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            titleEdit_->hide();
            return true;
        }
        // The focus-out event is not consumed, so the editor still loses focus normally after the
        // commit.
        if (event->type() == QEvent::FocusOut) CommitTitle();
    }
    return QFrame::eventFilter(watched, event);
}

bool TActStimTrait::CommitTitle() {
    // Returns false when no edit is open, so a press with the editor closed emits nothing.
    if (!titleEdit_->isVisible()) return false;
    titleEdit_->hide();
    // The label shows the new text before the signal goes out; an empty text is passed on
    // unchanged.
    title_->setText(titleEdit_->text());
    emit TitleCommitted(this, titleEdit_->text());
    return true;
}

void TActStimTrait::mousePressEvent(QMouseEvent* event) {
    // Only a left press sets the drag origin that mouseMoveEvent measures from.
    if (event->button() == Qt::LeftButton) pressPos_ = event->pos();
    CommitTitle();
    QFrame::mousePressEvent(event);
}

void TActStimTrait::mouseMoveEvent(QMouseEvent* event) {
    // Without the left button held, or while the move is still shorter than the start distance,
    // the move is handled normally and no drag starts.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->pos() - pressPos_).manhattanLength() < QApplication::startDragDistance()) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    auto* mime = new QMimeData();
    mime->setData(QString::fromLatin1(kMime), DragData(path_));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag image is a picture of the panel, scaled to at most 240 pixels wide.
    drag->setPixmap(grab().scaledToWidth(std::min(width(), 240)));
    // Only a move is offered, which is the action the area accepts; exec() returns once the drag
    // is dropped or cancelled.
    drag->exec(Qt::MoveAction);
}

}  // namespace pexaro::gui
