/*
 * Builds the frame that every page shares: a highlighted title band with the bold title and a help
 * button, above an empty vertical layout that subclasses fill through Body(). The help button
 * emits HelpRequested with the page's help context, and Title reads the text back from the band's
 * label.
 */
#include "gui/common/page.h"
#include "gui/common/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pexaro::gui {

TPage::TPage(TWorkspace& workspace, TDocumentEvents& events, const QString& title, int helpContext, QWidget* parent)
    : QWidget(parent), workspace_(workspace), events_(events), helpContext_(helpContext) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("TitleBand"));
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    // The band takes the palette's selection colours, so it follows the desktop theme; the help
    // button's stylesheet reuses the same text colour.
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    band->setPalette(palette);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(8, 3, 4, 3);
    title_ = new QLabel(title, band);
    QFont font = title_->font();
    font.setBold(true);
    title_->setFont(font);
    bandLayout->addWidget(title_);
    bandLayout->addStretch();
    auto* help = new QToolButton(band);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setText(QStringLiteral("?"));
    help->setAutoRaise(true);
    help->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; border: none; padding: 0 4px; }")
                            .arg(palette.color(QPalette::HighlightedText).name()));
    help->setToolTip(QStringLiteral("Aide sur cette page"));
    connect(help, &QToolButton::clicked, this, [this] { emit HelpRequested(helpContext_); });
    bandLayout->addWidget(help);
    outer->addWidget(band);

    body_ = new QVBoxLayout();
    body_->setContentsMargins(6, 6, 6, 6);
    // Stretch 1 gives the body all the height the band leaves.
    outer->addLayout(body_, 1);
}

QString TPage::Title() const { return title_->text(); }

}  // namespace pexaro::gui
