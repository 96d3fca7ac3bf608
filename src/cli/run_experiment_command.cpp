/*
 * Runs an experiment from the command line: settings are loaded once, the command is resolved
 * against the document into a run request, and the run then executes in the console. A test run
 * needs only the chosen trial type; a normal run needs the named subject and its chosen 0-based
 * session indices. While the run lasts, SIGINT is routed to StopRun, which cancels through the
 * shared control, and the previous handler is restored afterwards.
 */
#include "cli/run_experiment_command.h"

#include <csignal>
#include <iostream>

#include "cli/document_access.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/execution/run_report.h"
#include "core/model/root.h"

namespace pexaro::cli {

namespace {

// Ctrl+C stops the trial in progress, which stays to do, and the run.
TRunControl* gControl = nullptr;
extern "C" void StopRun(int) {
    // The null check covers signals that arrive before the control is registered or after it is
    // cleared.
    if (gControl != nullptr) gControl->Stop.Cancel();
}

TRunRequest Resolve(TSettings settings, const TRunCommand& command) {
    TXMLDocument document;
    OpenDocument(document, command.Document, settings);
    TXMLROOTType root = document.Root();
    TRunRequest request;
    request.DocumentPath = AbsolutePath(command.Document);
    if (!command.Test.empty()) {
        // A test run takes the first trial type matched and returns without any subject or
        // session.
        request.TrialType = ChosenTrialTypes(root, {command.Test}).front();
        return request;
    }
    request.Test = false;
    request.Subject = -1;
    for (int i = 0; i < root.SUJET().Count(); ++i)
        if (root.SUJET().Items(i).NOM() == command.Subject) request.Subject = i;
    if (request.Subject < 0) throw EPexaro("Le sujet \"" + command.Subject + "\" n'existe pas dans le document.");
    const int sessions = root.SUJET().Items(request.Subject).SESSION().Count();
    // Without explicit sessions, all of the subject's sessions are run in order; a subject with
    // none then fails the check below.
    if (command.Sessions.empty())
        for (int s = 0; s < sessions; ++s) request.Sessions.push_back(s);
    for (int s : command.Sessions) {
        if (s < 1 || s > sessions)
            throw EPexaro("Le sujet \"" + command.Subject + "\" n'a pas de session " + IntToStr(s) + " (1 à " +
                          IntToStr(sessions) + ").");
        // Command sessions are 1-based, request sessions 0-based: session 2 becomes index 1.
        request.Sessions.push_back(s - 1);
    }
    if (request.Sessions.empty())
        throw EPexaro("Aucune session de définie pour le sujet \"" + command.Subject + "\" !");
    return request;
}

}  // namespace

int RunExperimentCommand(const std::string& configDir, const TRunCommand& command) {
    // Read once: its warnings are said once.
    const TSettings settings = LoadSettings(configDir);
    const TRunRequest request = Resolve(settings, command);
    TRunOptions options;
    options.RealTime = command.RealTime;
    options.MaxTrialSeconds = command.MaxTrialSeconds;
    options.RigFile = command.Rig;
    TRunControl control;
    // Registered before the handler is installed and cleared only after the previous handler is
    // back, so StopRun never sees a dangling control.
    gControl = &control;
    auto previous = std::signal(SIGINT, StopRun);
    const int status = RunInConsole(request, settings, options, std::cout, std::cerr, control);
    std::signal(SIGINT, previous);
    gControl = nullptr;
    return status;
}

}  // namespace pexaro::cli
