/*
 * Holds the column of function panels and turns drags between them into a Dropped signal. Panels
 * are inserted above a trailing stretch and tracked in panels_ through QPointer, so a panel
 * already deleted reads as null and every lookup skips it. A drag is recognised by its MIME format
 * and matched to a panel by comparing the place it carries with each panel's Path(). That is why
 * RemovePanelLater renumbers the remaining places at once. Hovering empty space and the context
 * menu are forwarded as signals for the owner to handle.
 */
#include "gui/description/function_area.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/description/function_panel.h"

namespace pexaro::gui {

namespace {
// Must be the same format TActStimTrait writes when it starts a drag, or no drag is ever
// recognised here.
const char* const kMime = "application/x-pexaro-fonction";
}

TFunctionArea::TFunctionArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FunctionArea"));
    setAcceptDrops(true);
    setMouseTracking(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(6, 6, 6, 6);
    layout_->setSpacing(6);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("IndicationLabel"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setStyleSheet(QStringLiteral("color: grey;"));
    hint_->hide();
    layout_->addWidget(hint_);
    // The stretch stays the last item, so the panels pack at the top and AddPanel inserts just
    // before it.
    layout_->addStretch(1);
}

void TFunctionArea::ShowHint(const QString& text) {
    hint_->setText(text);
    // An empty text hides the label altogether.
    hint_->setVisible(!text.isEmpty());
}

void TFunctionArea::Clear() {
    // Until they are gone, the panels stand for nothing.
    for (const auto& p : panels_)
        if (p) {
            // DraggedPanel rejects a null place, so a drag that arrives before deleteLater has run
            // matches none of these panels.
            p->SetPath(TInstancePath());
            p->deleteLater();
        }
    for (const auto& p : panels_)
        if (p) layout_->removeWidget(p);
    panels_.clear();
}

TActStimTrait* TFunctionArea::AddPanel(const TInstancePath& path, const TXMLFONCTIONType& instance) {
    auto* panel = new TActStimTrait(path, instance, this);
    // Example: with only the hint and the stretch, count() is 2, so the first panel goes in at
    // index 1, between them.
    layout_->insertWidget(layout_->count() - 1, panel);
    panels_.emplace_back(panel);
    return panel;
}

void TFunctionArea::RemovePanelLater(TActStimTrait* panel) {
    const auto found = std::find(panels_.begin(), panels_.end(), panel);
    if (found != panels_.end()) {
        // The removed place is read first, to renumber the panels after it in the same block.
        const TInstancePath removed = panel->Path();
        panels_.erase(found);
        for (const auto& p : panels_) {
            if (!p) continue;
            TInstancePath path = p->Path();
            // Example: removing instance 2 of a block turns instances 3 and 4 into 2 and 3; other
            // blocks and null places are left as they are.
            if (!path.IsNull() && path.Block == removed.Block && path.Instance > removed.Instance) {
                --path.Instance;
                p->SetPath(path);
            }
        }
    }
    panel->SetPath(TInstancePath());
    QPointer<TActStimTrait> guarded(panel);
    // With this as the context object, the call is dropped if the area is destroyed before the 100
    // ms have passed.
    QTimer::singleShot(100, this, [this, guarded] {
        if (!guarded) return;
        layout_->removeWidget(guarded);
        guarded->deleteLater();
    });
}

bool TFunctionArea::CarriesPanel(const QMimeData* mime) { return mime && mime->hasFormat(QString::fromLatin1(kMime)); }

TActStimTrait* TFunctionArea::DraggedPanel(const QMimeData* mime) const {
    if (!CarriesPanel(mime)) return nullptr;
    // The payload is the text written by TActStimTrait::DragData; a payload that fails to parse or
    // gives a null place yields no panel.
    const std::optional<TInstancePath> path = ParseInstancePath(mime->data(QString::fromLatin1(kMime)).toStdString());
    if (!path || path->IsNull()) return nullptr;
    for (const auto& p : panels_)
        if (p && p->Path() == *path) return p;
    return nullptr;
}

TActStimTrait* TFunctionArea::PanelAt(const QPoint& pos) const {
    for (const auto& p : panels_)
        if (p && p->geometry().contains(pos)) return p;
    return nullptr;
}

void TFunctionArea::dragEnterEvent(QDragEnterEvent* event) {
    if (DraggedPanel(event->mimeData())) event->acceptProposedAction();
}

void TFunctionArea::dragMoveEvent(QDragMoveEvent* event) {
    if (DraggedPanel(event->mimeData())) event->acceptProposedAction();
}

void TFunctionArea::dropEvent(QDropEvent* event) {
    TActStimTrait* dragged = DraggedPanel(event->mimeData());
    if (!dragged) return;
    // target is null when the drop lands outside every panel, for instance in the margin or below
    // the last one.
    TActStimTrait* target = PanelAt(event->position().toPoint());
    event->acceptProposedAction();
    if (target == dragged) return;  // dropped on itself: nothing moves
    emit Dropped(dragged, target);
}

void TFunctionArea::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is on, so this runs on plain moves too, and the signal fires on every move
    // over empty space.
    if (!PanelAt(event->pos())) emit EmptyAreaHovered();
    QWidget::mouseMoveEvent(event);
}

void TFunctionArea::contextMenuEvent(QContextMenuEvent* event) { emit MenuRequested(event->globalPos()); }

}  // namespace pexaro::gui
