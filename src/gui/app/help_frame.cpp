/*
 * Provides the help browser. Context numbers map to pages under Aide/Docs, and HelpUrl turns one
 * into a local file URL with its anchor. THelpView shows pages in a QTextBrowser driven by a tool
 * bar of history, reload, contents and toggle actions. The view remembers the last URL asked for,
 * whether it was shown or not, and passes it out through the toggle signal so the other help place
 * can open the same page. THelpForm wraps one undocked view in its own window; a docked view adds
 * a close button instead.
 */
#include "gui/app/help_frame.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QAction>
#include <QToolBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/common/icons.h"

namespace pexaro::gui {

QString HelpPagePath(int context) {
    // Contexts 1 and 2 share one page; any number not listed, 0 included, falls back to the
    // contents page.
    switch (context) {
        case 1:
        case 2: return QStringLiteral("Aide/Docs/paramGeneConfHard.html");
        case 3: return QStringLiteral("Aide/Docs/description.html");
        case 4: return QStringLiteral("Aide/Docs/organisation.html");
        case 5: return QStringLiteral("Aide/Docs/simulation.html");
        case 6: return QStringLiteral("Aide/Docs/optionExecution.html");
        case 7: return QStringLiteral("Aide/Docs/optionExecution.html#fichiers");
        case 8: return QStringLiteral("Aide/Docs/execution.html");
        case 9: return QStringLiteral("Aide/Docs/inspection.html");
        default: return QStringLiteral("Aide/Docs/index.html");
    }
}

QUrl HelpUrl(const QString& appDir, int context) {
    QString path = HelpPagePath(context);
    const auto hash = path.indexOf(QLatin1Char('#'));
    // The anchor is cut off before the file URL is built, since fromLocalFile would take a '#' as
    // part of the file name; for example, context 7 gives the file optionExecution.html with the
    // fragment fichiers. appDir is joined as it stands, so it must end with a separator.
    QUrl url = QUrl::fromLocalFile(appDir + (hash < 0 ? path : path.left(hash)));
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    return url;
}

THelpView::THelpView(const QString& appDir, bool docked, QWidget* parent) : QWidget(parent), appDir_(appDir) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A tool bar, so that in the narrow docked panel the buttons that do not fit
    // go into its overflow menu instead of widening the panel.
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    auto add = [this, bar](const char* name, const QString& text, TIcon icon) {
        QAction* a = bar->addAction(PexaroIcon(icon, style()), text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* back = add("PrecedentButton", QStringLiteral("Précédent"), TIcon::Back);
    QAction* forward = add("SuivantButton", QStringLiteral("Suivant"), TIcon::Forward);
    QAction* reload = add("RafraichirButton", QStringLiteral("Rafraichir"), TIcon::Refresh);
    QAction* home = add("TableButton", QStringLiteral("Table des matières"), TIcon::Home);
    QAction* toggle = add("BasculerButton", QStringLiteral("Basculer fenêtré / non fenêtré"), TIcon::Toggle);
    auto* top = new QHBoxLayout();
    top->addWidget(bar, 1);
    if (docked) {
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("FermerButton"));
        close->setIcon(PexaroIcon(TIcon::ClosePanel, style()));
        close->setAutoRaise(true);
        close->setToolTip(QStringLiteral("Fermer l'aide"));
        connect(close, &QToolButton::clicked, this, &THelpView::CloseRequested);
        top->addWidget(close);
    }
    layout->addLayout(top);

    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_, 1);

    // Keeps url_ in step with links followed and history moves inside the browser, not only with
    // ShowUrl.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { url_ = url; });
    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(reload, &QAction::triggered, browser_, &QTextBrowser::reload);
    connect(home, &QAction::triggered, this, [this] { ShowUrl(HelpUrl(appDir_, 0)); });
    connect(toggle, &QAction::triggered, this, [this] { emit ToggleRequested(Url()); });
}

void THelpView::ShowUrl(const QUrl& url) {
    url_ = url;
    // A missing local file is reported in the page itself rather than leaving the browser blank;
    // url_ already holds the address, so a toggle still carries it.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        browser_->setHtml(QStringLiteral("<p>La page d'aide <b>%1</b> est introuvable.</p>").arg(url.toLocalFile()));
        return;
    }
    browser_->setSource(url);
}

QUrl THelpView::Url() const { return url_; }

THelpForm::THelpForm(const QString& appDir, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Aide de Pexaro"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    view_ = new THelpView(appDir, false, this);
    layout->addWidget(view_);
    resize(700, 600);
}

}  // namespace pexaro::gui
