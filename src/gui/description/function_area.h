#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "core/description/paths.h"
#include "core/model/root.h"

class QMimeData;
class QLabel;
class QVBoxLayout;

namespace pexaro::gui {

class TActStimTrait;

// The panels of the current block's instances, top to bottom, and the drops that
// reorder them: on a panel, the dragged instance goes before it; below the panels,
// to the end.
class TFunctionArea : public QWidget {
    Q_OBJECT
public:
    explicit TFunctionArea(QWidget* parent = nullptr);

    // Drops every panel; until they are deleted, they stand for nothing (null places).
    void Clear();
    // A grey line in place of the panels, or none for an empty text.
    void ShowHint(const QString& text);
    // A panel at the bottom for the instance at that place.
    TActStimTrait* AddPanel(const TInstancePath& path, const TXMLFONCTIONType& instance);
    // After its instance was removed: the panel stands for nothing from now on (its
    // place is null) and the panels below it move up one place; its widget goes a
    // little later, so that the click that asked for it ends first (a panel that
    // is gone by then is left alone).
    void RemovePanelLater(TActStimTrait* panel);
    const std::vector<QPointer<TActStimTrait>>& Panels() const { return panels_; }

    // The panel a drag carries (by its place), if it is one of this area's.
    TActStimTrait* DraggedPanel(const QMimeData* mime) const;
    static bool CarriesPanel(const QMimeData* mime);

signals:
    void Dropped(TActStimTrait* dragged, TActStimTrait* target);
    void EmptyAreaHovered();
    void MenuRequested(const QPoint& globalPos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TActStimTrait* PanelAt(const QPoint& pos) const;

    QVBoxLayout* layout_;
    QLabel* hint_;
    std::vector<QPointer<TActStimTrait>> panels_;
};

}  // namespace pexaro::gui
