#pragma once

#include <QWidget>

#include "gui/common/document_events.h"

class QLabel;
class QMenu;
class QVBoxLayout;

namespace pexaro {
class TWorkspace;
}

namespace pexaro::gui {

// One page of the main window: a title band with its help button above the page's
// own content. The main window drives every page through the same four calls; a
// page reads the document when loaded or activated and writes each edit at once.
class TPage : public QWidget {
    Q_OBJECT
public:
    // helpContext: the number of the page's help topic (0 for none).
    TPage(TWorkspace& workspace, TDocumentEvents& events, const QString& title, int helpContext,
          QWidget* parent = nullptr);

    // After New and Open: show the document.
    virtual void LoadPage() {}
    // On Close: show nothing.
    virtual void ClearPage() {}
    // Each time the page becomes the visible one.
    virtual void ActivatePage() {}
    // Every 250 ms while a document is open, for pages that follow outside changes.
    virtual void RefreshPage() {}
    // The "O&utils" menu the page puts in the menu bar while active, if any.
    virtual QMenu* ToolsMenu() { return nullptr; }

    int HelpContext() const { return helpContext_; }
    QString Title() const;

signals:
    void HelpRequested(int context);

protected:
    TWorkspace& Workspace() { return workspace_; }
    // Where the page says what it changed and hears what the others changed.
    TDocumentEvents& Events() { return events_; }
    // Where the page puts its widgets, below the title band.
    QVBoxLayout* Body() { return body_; }

private:
    TWorkspace& workspace_;
    TDocumentEvents& events_;
    int helpContext_;
    QLabel* title_;
    QVBoxLayout* body_;
};

}  // namespace pexaro::gui
