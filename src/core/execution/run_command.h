#pragma once

#include <string>
#include <vector>

namespace pexaro {

// The executor's program, in the application directory.
inline constexpr const char* kExecutorName = "Execute";
// The script the workstation writes in the experiment directory and starts.
inline constexpr const char* kRunScriptName = "Run.sh";

// What the executor runs: the test of one trial type, or sessions of one subject.
struct TRunRequest {
    std::string DocumentPath;
    bool Test = true;
    int TrialType = 0;          // test: position in the document's ST list, from 0
    int Subject = 0;            // subject run: position of the SUJET, from 0
    std::vector<int> Sessions;  // subject run: positions in the subject's SESSION list, from 0, in run order

    bool operator==(const TRunRequest& o) const {
        return DocumentPath == o.DocumentPath && Test == o.Test && TrialType == o.TrialType && Subject == o.Subject &&
               Sessions == o.Sessions;
    }
};

// "1" for one session, "(2-0)" for several, in run order.
std::string SessionPart(const std::vector<int>& sessions);

// The executor's arguments after its program: DOC "TEST" k, or DOC "EXEC" s part.
std::vector<std::string> RunArguments(const TRunRequest& request);
// The same read back (what the executor and the workstation's start get); throws
// EPexaro with the French reason when they are not such a command.
TRunRequest ParseRunArguments(const std::vector<std::string>& arguments);

// The only line of "Run.sh": the executor of `appDir` and its arguments, each
// quoted for the shell, so a path with blanks, quotes or "$(...)" runs nothing.
std::string RunCommandLine(const std::string& appDir, const TRunRequest& request);
// Writes it as the experiment directory's "Run.sh" (atomically, executable) and
// returns the script's path.
std::string WriteRunScript(const std::string& experimentDir, const std::string& appDir, const TRunRequest& request);

}  // namespace pexaro
