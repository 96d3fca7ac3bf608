/*
 * Maps each TIcon to a desktop theme icon name and a QStyle standard pixmap. PexaroIcon finds the
 * icon's row by a linear search and lets QIcon::fromTheme choose the theme icon, or the style's
 * pixmap when the theme has none.
 */
#include "gui/common/icons.h"

#include <QStyle>

namespace pexaro::gui {

namespace {

struct TIconSource {
    TIcon icon;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

// One row per icon; ClosePanel and Quit share the same fallback pixmap.
const TIconSource kIcons[] = {
    {TIcon::New, "document-new", QStyle::SP_FileIcon},
    {TIcon::Open, "document-open", QStyle::SP_DialogOpenButton},
    {TIcon::Save, "document-save", QStyle::SP_DialogSaveButton},
    {TIcon::SaveAs, "document-save-as", QStyle::SP_DriveFDIcon},
    {TIcon::PrintPreview, "document-print-preview", QStyle::SP_FileDialogContentsView},
    {TIcon::Print, "document-print", QStyle::SP_ComputerIcon},
    {TIcon::Close, "document-close", QStyle::SP_DialogCloseButton},
    {TIcon::ClosePanel, "window-close", QStyle::SP_TitleBarCloseButton},
    {TIcon::Quit, "application-exit", QStyle::SP_TitleBarCloseButton},
    {TIcon::Help, "help-contents", QStyle::SP_DialogHelpButton},
    {TIcon::Options, "preferences-system", QStyle::SP_FileDialogDetailedView},
    {TIcon::Back, "go-previous", QStyle::SP_ArrowBack},
    {TIcon::Forward, "go-next", QStyle::SP_ArrowForward},
    {TIcon::Refresh, "view-refresh", QStyle::SP_BrowserReload},
    {TIcon::Home, "go-home", QStyle::SP_DirHomeIcon},
    {TIcon::Toggle, "window-new", QStyle::SP_TitleBarNormalButton},
};

}  // namespace

QIcon PexaroIcon(TIcon icon, const QStyle* style) {
    for (const auto& source : kIcons) {
        if (source.icon != icon) continue;
        // The fallback is built on every call, even when the theme has the icon, so style must not
        // be null.
        return QIcon::fromTheme(QString::fromLatin1(source.themeName), style->standardIcon(source.fallback));
    }
    // An icon with no row in the table gives an empty QIcon.
    return QIcon();
}

}  // namespace pexaro::gui
