#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/adwin/target.h"

namespace pexaro::adbasic {

// What one run compiles: `ADbasic /M "source.BAS" /SPII /P11 /PN1`.
struct TCompileRequest {
    std::string Source;
    TTarget Target;
    int Process = 0;  // 1 to 10
    // The source's bytes, as its file would hold them, when they come from
    // memory (a fuzzer, a test) instead of the file: Source still names it in
    // messages and for the includes beside it.
    std::optional<std::string> Text;
};

struct TCommandLine {
    bool Ok = false;
    TCompileRequest Request;
    // On failure: the French message and the argument it is about. The source is
    // kept when it was read, so that the error can still reach its error file.
    std::string Error;
    std::string Argument;
    bool HasSource = false;
};

// Switches are case-insensitive; the process number is glued to /PN. The source
// is the argument after /M as it stands; only when no such file exists are
// quotes around it taken off, and a quoted path that reaches us split at its
// blanks (a caller that did not honour the quotes) joined again.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Splits a command line written as one text, honouring double quotes.
std::vector<std::string> SplitCommandLine(const std::string& text);

// N + ".T" + processor character + process number, N being the source without
// its extension; process 10 is written "A".
std::string ProcessFilePath(const TCompileRequest& request);
std::string ErrorFilePath(const std::string& source);

}  // namespace pexaro::adbasic
