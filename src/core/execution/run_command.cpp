/*
 * Turns a run request into the executor's argument list and reads it back, and writes the shell
 * script that starts the executor with those arguments. RunArguments and ParseRunArguments are
 * meant to round-trip: positions are written by IntToStr and accepted only in that exact form.
 */
#include "core/execution/run_command.h"

#include <sys/stat.h>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"

namespace pexaro {

// Joins positions with dashes and brackets them only when there are several: {2, 0} gives "(2-0)",
// {1} gives "1", an empty list gives "".
std::string SessionPart(const std::vector<int>& sessions) {
    std::string part;
    for (size_t i = 0; i < sessions.size(); ++i) part += (i > 0 ? "-" : "") + IntToStr(sessions[i]);
    return sessions.size() > 1 ? "(" + part + ")" : part;
}

std::vector<std::string> RunArguments(const TRunRequest& request) {
    if (request.Test) return {request.DocumentPath, "TEST", IntToStr(request.TrialType)};
    return {request.DocumentPath, "EXEC", IntToStr(request.Subject), SessionPart(request.Sessions)};
}

namespace {

int Position(const std::string& text, const std::string& what) {
    int value = -1;
    // The round trip through IntToStr rejects every form but plain decimal: "01", "+1" and " 1"
    // convert but differ from their rewrite, and negatives are refused.
    if (!TryStrToInt(text, value) || value < 0 || IntToStr(value) != text)
        throw EPexaro("Commande d'exécution incorrecte : " + what + " \"" + text + "\" n'est pas un numéro (0, 1, 2…).");
    return value;
}

std::vector<int> ParseSessionPart(const std::string& part) {
    std::string inner = part;
    // Brackets are optional on reading, so "2-0" reads like "(2-0)".
    if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')') inner = inner.substr(1, inner.size() - 2);
    std::vector<int> sessions;
    size_t start = 0;
    for (;;) {
        const size_t dash = inner.find('-', start);
        // When no dash remains, dash - start exceeds the length and substr takes the rest; an
        // empty piece, as in "1--2" or "", fails in Position.
        sessions.push_back(Position(inner.substr(start, dash - start), "la session"));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return sessions;
}

}  // namespace

TRunRequest ParseRunArguments(const std::vector<std::string>& a) {
    const char* usage = "Commande d'exécution incorrecte : attendu \"DOCUMENT TEST k\" ou \"DOCUMENT EXEC s sessions\".";
    // The document path must be non-empty and the argument count must fit the mode exactly, so
    // extra arguments are refused, not ignored.
    if (a.size() < 3 || a[0].empty()) throw EPexaro(usage);
    TRunRequest request;
    request.DocumentPath = a[0];
    if (a[1] == "TEST" && a.size() == 3) {
        request.Test = true;
        request.TrialType = Position(a[2], "la séquence type");
        return request;
    }
    if (a[1] == "EXEC" && a.size() == 4) {
        request.Test = false;
        request.Subject = Position(a[2], "le sujet");
        request.Sessions = ParseSessionPart(a[3]);
        return request;
    }
    throw EPexaro(usage);
}

std::string RunCommandLine(const std::string& appDir, const TRunRequest& request) {
    // Every part, the program path included, is quoted separately before joining.
    std::string line = ShellQuote(IncludeTrailingSlash(appDir) + kExecutorName);
    for (const std::string& argument : RunArguments(request)) line += " " + ShellQuote(argument);
    return line;
}

std::string WriteRunScript(const std::string& experimentDir, const std::string& appDir, const TRunRequest& request) {
    const std::string path = IncludeTrailingSlash(experimentDir) + kRunScriptName;
    WriteFileAtomic(path, "#!/bin/sh\n" + RunCommandLine(appDir, request) + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

}  // namespace pexaro
