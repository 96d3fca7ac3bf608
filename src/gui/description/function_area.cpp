#include "gui/description/function_area.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/description/function_panel.h"

namespace pexaro::gui {

namespace {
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
    layout_->addStretch(1);
}

void TFunctionArea::ShowHint(const QString& text) {
    hint_->setText(text);
    hint_->setVisible(!text.isEmpty());
}

void TFunctionArea::Clear() {
    for (const auto& p : panels_)
        if (p) p->deleteLater();
    for (const auto& p : panels_)
        if (p) layout_->removeWidget(p);
    panels_.clear();
}

TActStimTrait* TFunctionArea::AddPanel(TXMLFONCTIONType instance) {
    auto* panel = new TActStimTrait(instance, this);
    layout_->insertWidget(layout_->count() - 1, panel);
    panels_.emplace_back(panel);
    return panel;
}

void TFunctionArea::RemovePanelLater(TActStimTrait* panel) {
    QPointer<TActStimTrait> guarded(panel);
    QTimer::singleShot(100, this, [this, guarded] {
        if (!guarded) return;
        layout_->removeWidget(guarded);
        guarded->deleteLater();
        panels_.erase(std::remove(panels_.begin(), panels_.end(), guarded), panels_.end());
    });
}

bool TFunctionArea::CarriesPanel(const QMimeData* mime) { return mime && mime->hasFormat(QString::fromLatin1(kMime)); }

TActStimTrait* TFunctionArea::DraggedPanel(const QMimeData* mime) const {
    if (!CarriesPanel(mime)) return nullptr;
    const quintptr key = mime->data(QString::fromLatin1(kMime)).toULongLong();
    for (const auto& p : panels_)
        if (p && reinterpret_cast<quintptr>(p.data()) == key) return p;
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
    TActStimTrait* target = PanelAt(event->position().toPoint());
    event->acceptProposedAction();
    if (target == dragged) return;  // dropped on itself: nothing moves
    emit Dropped(dragged, target);
}

void TFunctionArea::mouseMoveEvent(QMouseEvent* event) {
    if (!PanelAt(event->pos())) emit EmptyAreaHovered();
    QWidget::mouseMoveEvent(event);
}

void TFunctionArea::contextMenuEvent(QContextMenuEvent* event) { emit MenuRequested(event->globalPos()); }

}  // namespace pexaro::gui
