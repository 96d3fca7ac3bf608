// Execute: runs a test of a trial type or a subject's sessions, handed over by the
// workstation through "Run.sh", then starts the workstation again on the document.
#include <QApplication>
#include <QLibraryInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "core/base/error.h"
#include "core/base/files.h"
#include "gui/common/user_dialogs.h"
#include "tools/execute/execute_arguments.h"
#include "tools/execute/execute_form.h"
#include "tools/execute/execute_settings.h"
#include "tools/execute/headless_run.h"

using namespace pexaro;
using namespace pexaro::execute;

namespace {

// Set only while a headless run is going, so a signal that comes before or after that run has
// nothing to cancel.
TRunControl* g_console = nullptr;

// Ctrl+C on the console ends the trial in progress properly instead of killing
// the run in the middle of a file.
extern "C" void StopOnSignal(int) {
    if (g_console) g_console->Stop.Cancel();
}

QStringList QArguments(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromLocal8Bit(a.c_str());
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is left out, so the parser sees only the words after the program name.
    const std::vector<std::string> words(argv + 1, argv + argc);
    TExecuteArguments arguments;
    try {
        arguments = ParseExecuteArguments(words);
    } catch (const EPexaro& e) {
        // A malformed command line gives status 2, settings that cannot be loaded give 1, and help
        // gives 0.
        std::fprintf(stderr, "%s\n\n%s", e.what(), ExecuteUsage());
        return 2;
    }
    if (arguments.Help) {
        std::fputs(ExecuteUsage(), stdout);
        return 0;
    }
    // Made absolute once, so the run and the workstation restarted at the end both get the full
    // path.
    arguments.Request.DocumentPath = AbsolutePath(arguments.Request.DocumentPath);

    std::vector<std::string> warnings;
    TSettings settings;
    try {
        settings = LoadExecuteSettings(arguments.ConfigDir, warnings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // A headless run never builds a QApplication, so the settings warnings go to stderr instead of
    // the window.
    if (arguments.Headless) {
        for (const std::string& w : warnings) std::cerr << w << std::endl;
        TRunControl control;
        // The pointer is set before the handlers are installed and cleared after the run, because
        // `control` is local to this block.
        g_console = &control;
        std::signal(SIGINT, StopOnSignal);
        std::signal(SIGTERM, StopOnSignal);
        const int status = RunHeadless(arguments, settings, std::cout, std::cerr, control);
        g_console = nullptr;
        return status;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pexaro"));
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&translator);

    TExecuteForm form;
    // Computed from this executable's directory before the run starts, and copied into the lambda
    // so it is still valid when the run ends.
    const TWorkstationStart restart = WorkstationStart(ProgramDir(), arguments.Request);
    form.SetEndOfRun([&form, restart] {
        // If the workstation cannot be started, the user is told to open the document themselves;
        // the executor quits either way.
        if (!QProcess::startDetached(QString::fromLocal8Bit(restart.Program.c_str()), QArguments(restart.Arguments)))
            gui::Dialogs().Error(&form, QStringLiteral("Pexaro n'a pas pu être relancé (\"%1\") : ouvrez le protocole "
                                                       "vous-même.")
                                            .arg(QString::fromLocal8Bit(restart.Program.c_str())));
        QApplication::quit();
    });
    if (settings.executeFormMaximized) {
        // Where no window manager honours "maximised", the window still fills the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->availableGeometry());
        form.showMaximized();
    }
    else {
        form.setGeometry(settings.executeFormLeft_Position, settings.executeFormTop_Position, settings.executeFormWidth,
                         settings.executeFormHeight);
        form.show();
    }
    // The settings warnings go to the window's message log, marked as failures, only once the
    // window is shown.
    for (const std::string& w : warnings) form.Message(QString::fromStdString(w), true);

    TRunOptions options;
    options.RealTime = true;
    options.MaxTrialSeconds = arguments.MaxTrialSeconds;
    options.RigFile = arguments.RigFile;
    form.Start(arguments.Request, settings, options);
    // The event loop runs until the end-of-run handler calls quit.
    return app.exec();
}
