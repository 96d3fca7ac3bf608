#include "gui/app/help_frame.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/app/icons.h"

namespace pexaro::gui {

QString HelpPagePath(int context) {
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
    QUrl url = QUrl::fromLocalFile(appDir + (hash < 0 ? path : path.left(hash)));
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    return url;
}

THelpView::THelpView(const QString& appDir, bool docked, QWidget* parent) : QWidget(parent), appDir_(appDir) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    auto add = [this, buttons](const char* name, const QString& text, TIcon icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(PexaroIcon(icon, style()));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        buttons->addWidget(b);
        return b;
    };
    QToolButton* back = add("PrecedentButton", QStringLiteral("Précédent"), TIcon::Back);
    QToolButton* forward = add("SuivantButton", QStringLiteral("Suivant"), TIcon::Forward);
    QToolButton* reload = add("RafraichirButton", QStringLiteral("Rafraichir"), TIcon::Refresh);
    QToolButton* home = add("TableButton", QStringLiteral("Table des matières"), TIcon::Home);
    QToolButton* toggle = add("BasculerButton", QStringLiteral("Basculer fenêtré / non fenêtré"), TIcon::Toggle);
    buttons->addStretch();
    if (docked) {
        QToolButton* close = add("FermerButton", QString(), TIcon::ClosePanel);
        close->setToolTip(QStringLiteral("Fermer l'aide"));
        connect(close, &QToolButton::clicked, this, &THelpView::CloseRequested);
    }
    layout->addLayout(buttons);

    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_, 1);

    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { url_ = url; });
    connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(reload, &QToolButton::clicked, browser_, &QTextBrowser::reload);
    connect(home, &QToolButton::clicked, this, [this] { ShowUrl(HelpUrl(appDir_, 0)); });
    connect(toggle, &QToolButton::clicked, this, [this] { emit ToggleRequested(Url()); });
}

void THelpView::ShowUrl(const QUrl& url) {
    url_ = url;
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
