// pexaro: the workstation.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/command_line.h"
#include "gui/app/pexa_form.h"
#include "gui/app/screen_capture.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"

using namespace pexaro;
using namespace pexaro::gui;

int main(int argc, char** argv) {
    // The help is printed without opening the window system, so that it works in a
    // terminal without a display, whatever else the command line holds.
    if (AsksForHelp(argc, argv)) {
        // A bare core application is enough for the translator and for the program name that the
        // help text shows.
        QCoreApplication core(argc, argv);
        TCommandLineTexts texts;
        core.installTranslator(&texts);
        TCommandLine line;
        std::fputs(qPrintable(line.Parser.helpText()), stdout);
        return 0;
    }

    TPexaApplication app(argc, argv);
    TCommandLine line;
    // process() also handles a bad option, printing the error and quitting before any window
    // opens.
    line.Parser.process(app);

    TSettingsRead read =
        ReadSettings(SettingsFilePath(SPath(line.Parser.value(line.Config))), MachineDefaults());
    TPexaForm form(read.Settings);
    form.ShowWithPlacement();
    // Warnings from reading the settings are shown only once the window is up, with the window as
    // their parent.
    for (const auto& warning : read.Warnings) Dialogs().Inform(&form, Q(warning));
    form.ApplyCommandLine(line.Parser.positionalArguments());

    if (line.Parser.isSet(line.Capture)) {
        const QString directory = line.Parser.value(line.Capture);
        // The 300 ms delay lets the event loop start and the window appear before the pages are
        // captured; the timer is bound to form, which lives until main returns.
        QTimer::singleShot(300, &form, [&form, directory] {
            CaptureScreens(form, directory);
            form.Workspace().Document().SetModified(false);
            form.close();
        });
    }
    return app.exec();
}
