#include "gui/app/application.h"

#include <algorithm>

#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/base/convert.h"
#include "gui/app/command_line.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

TPexaApplication::TPexaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Pexaro"));
    setOrganizationName(QStringLiteral("Pexaro"));
    // The interface is French whatever the system's language: the toolkit's buttons
    // ("Oui", "Annuler") must match the program's own texts.
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    installTranslator(new TCommandLineTexts(this));
    // Outside a desktop session no icon theme is chosen: take one that the set-up
    // installs, and the toolkit's own icons where even that is missing.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QStringList paths = QIcon::themeSearchPaths();
        const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
        for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (!paths.contains(dir + QStringLiteral("/icons"))) paths << dir + QStringLiteral("/icons");
        QIcon::setThemeSearchPaths(paths);
        for (const char* theme : {"breeze", "Adwaita"}) {
            const bool installed = std::any_of(paths.begin(), paths.end(), [theme](const QString& p) {
                return QDir(p + QLatin1Char('/') + QLatin1String(theme)).exists();
            });
            if (installed) {
                QIcon::setThemeName(QLatin1String(theme));
                break;
            }
        }
    }
    // The name of the installed desktop entry and icon: the desktop shows the
    // window under the entry's name and icon.
    setDesktopFileName(QStringLiteral("org.pexaro.Pexaro"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.pexaro.Pexaro")));
}

bool TPexaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportError(activeWindow(), e);
    } catch (...) {
        Dialogs().Error(activeWindow(), QStringLiteral("Erreur inattendue."));
    }
    return false;
}

}  // namespace pexaro::gui
