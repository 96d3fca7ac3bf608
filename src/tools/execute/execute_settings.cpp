/*
 * Finds the executor's own directory and loads the settings with it as the application directory,
 * unless PEXARO_APP_DIR is set and non-empty. It also builds the command that starts the
 * workstation again once a run is over.
 */
#include "tools/execute/execute_settings.h"

#include <unistd.h>

#include <cstdlib>

#include "core/base/convert.h"
#include "core/base/files.h"

namespace pexaro::execute {

std::string ProgramDir() {
    char buffer[4096];
    // readlink adds no terminating NUL, so one byte is kept spare and the string is built from the
    // returned length; if it fails, the current directory is used.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return IncludeTrailingSlash(AbsolutePath("."));
    return ExtractFileDir(std::string(buffer, static_cast<size_t>(n)));
}

TSettings LoadExecuteSettings(const std::string& configDir, std::vector<std::string>& warnings) {
    TSettingsDefaults defaults = MachineDefaults();
    const char* forced = std::getenv("PEXARO_APP_DIR");
    if (!forced || !*forced) defaults.AppDir = ProgramDir();
    TSettingsRead read = ReadSettings(SettingsFilePath(configDir), defaults);
    warnings.insert(warnings.end(), read.Warnings.begin(), read.Warnings.end());
    return read.Settings;
}

TWorkstationStart WorkstationStart(const std::string& executorDir, const TRunRequest& request) {
    TWorkstationStart start;
    // Installed and in the build tree alike: <prefix>/share/pexaro/Execute beside <prefix>/bin/pexaro.
    const std::string installed = AbsolutePath(IncludeTrailingSlash(executorDir) + "../../bin/pexaro");
    // When the installed program is missing or not executable, only the bare name is given, so it
    // is looked up in PATH.
    start.Program = ::access(installed.c_str(), X_OK) == 0 ? installed : "pexaro";
    start.Arguments = {request.DocumentPath, request.Test ? "TEST" : "EXEC"};
    if (request.Test) start.Arguments.push_back(IntToStr(request.TrialType));
    return start;
}

}  // namespace pexaro::execute
