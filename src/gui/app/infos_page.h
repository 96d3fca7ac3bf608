#pragma once

#include "gui/common/page.h"

class QTextBrowser;
class QPrinter;

namespace pexaro::gui {

// "Informations (F1)": the summary of the open document, rendered through the
// summary style sheet of the application directory, and its printing.
class TInfosPage : public TPage {
    Q_OBJECT
public:
    TInfosPage(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);
    // A summary is rendered when its page is shown (and before it is printed), not
    // when a document is loaded: on a large document it costs as much as the load.
    void LoadPage() override { ClearPage(); }
    void ClearPage() override;
    void ActivatePage() override { Render(); }

    void Print();
    void PrintPreview();
    QTextBrowser* Browser() const { return browser_; }

private:
    void Render();
    QTextBrowser* browser_;
};

}  // namespace pexaro::gui
