#pragma once

#include <QObject>
#include <QString>

namespace pexaro::gui {

// What one page changes in the document that others show. A page that changes
// something says so here; a page that shows it subscribes here; no page knows
// the others, and the main window wires nothing between them.
class TDocumentEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Another document (new, opened, saved under another name) or none (closed).
    void DocumentReplaced();
    // A channel added, modified, deleted or renamed.
    void ChannelsChanged();
    // The global sampling frequency changed; summary says what became of the channels.
    void FegChanged(const QString& summary);
    // A trial type added, deleted, renamed or replaced.
    void TrialTypesChanged();
};

}  // namespace pexaro::gui
