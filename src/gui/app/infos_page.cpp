/*
 * Implements the summary page. Render applies the CSS from the application's Aide/Resume
 * directory, turns the document's current bytes into HTML through the XSL beside it, and loads the
 * result into a QTextBrowser. Printing and print preview both render first, then print the
 * browser's document.
 */
#include "gui/app/infos_page.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/summary/summary.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

TInfosPage::TInfosPage(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Résumé du protocole"), 0, parent) {
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("InfosWebBrowser"));
    browser_->setOpenExternalLinks(true);
    Body()->addWidget(browser_);
}

void TInfosPage::ClearPage() { browser_->clear(); }

void TInfosPage::Render() {
    TWorkspace& ws = Workspace();
    // With no document open, nothing is rendered and the browser keeps its current content.
    if (!ws.IsOpen()) return;
    const std::string appDir = ws.Settings().RepRacine;
    QFile css(QPath(appDir + "Aide/Resume/Pexaro.css"));
    // If the style sheet cannot be opened, the browser keeps its previous default style and
    // rendering goes on.
    if (css.open(QIODevice::ReadOnly)) browser_->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    // The current state of the document, saved or not, is what the user expects to see.
    const std::string html = RenderSummary(ws.Document().SaveToBytes(), appDir + "Aide/Resume/Pexaro.xsl");
    browser_->setHtml(QString::fromUtf8(html.c_str(), static_cast<int>(html.size())));
    // The page opens at its top, with the scroll bar saying so.
    browser_->verticalScrollBar()->setValue(0);
}

void TInfosPage::Print() {
    // Rendered again here because the page may not have been shown since the last load, which only
    // clears it.
    Render();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimer le résumé"));
    if (dialog.exec() == QDialog::Accepted) browser_->document()->print(&printer);
}

void TInfosPage::PrintPreview() {
    Render();
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The preview may ask for the pages more than once, for example after a page setup change, and
    // each request prints the same document to the printer it is given.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { browser_->document()->print(p); });
    preview.exec();
}

}  // namespace pexaro::gui
