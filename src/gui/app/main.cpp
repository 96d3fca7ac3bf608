// pexaro: the workstation.
#include <QCommandLineParser>
#include <QTimer>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/pexa_form.h"
#include "gui/app/screen_capture.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"

using namespace pexaro;
using namespace pexaro::gui;

int main(int argc, char** argv) {
    TPexaApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pexaro : conception, génération, simulation, exécution et "
                                                    "inspection d'expériences sur systèmes ADwin."));
    parser.addHelpOption();
    QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Répertoire du fichier Pexaro2.ini."),
                              QStringLiteral("répertoire"));
    QCommandLineOption capture(QStringLiteral("capture"),
                               QStringLiteral("Écrit une image de chaque page dans le répertoire, puis quitte."),
                               QStringLiteral("répertoire"));
    parser.addOption(config);
    parser.addOption(capture);
    parser.addPositionalArgument(QStringLiteral("protocole"), QStringLiteral("Protocole à ouvrir (.dcm), "
                                                                             "suivi de TEST et d'un numéro, ou de EXEC."));
    parser.process(app);

    TSettingsRead read =
        ReadSettings(SettingsFilePath(SPath(parser.value(config))), MachineDefaults());
    TPexaForm form(read.Settings);
    form.ShowWithPlacement();
    for (const auto& warning : read.Warnings) Dialogs().Inform(&form, Q(warning));
    form.ApplyCommandLine(parser.positionalArguments());

    if (parser.isSet(capture)) {
        const QString directory = parser.value(capture);
        QTimer::singleShot(300, &form, [&form, directory] {
            CaptureScreens(form, directory);
            form.Workspace().Document().SetModified(false);
            form.close();
        });
    }
    return app.exec();
}
