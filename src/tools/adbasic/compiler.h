#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "tools/adbasic/command_line.h"
#include "tools/adbasic/diagnostics.h"
#include "core/adwin/process_image.h"

namespace pexaro::adbasic {

struct TCompilation {
    bool Ok = false;
    std::vector<TDiagnostic> Diagnostics;  // in the order of the program's lines
    TProcessImage Image;                   // complete only when Ok
};

// Compiles one source for a target, reading files only. `incDir` holds the
// bundled declaration files.
TCompilation CompileSource(const TCompileRequest& request, const std::string& incDir);
// The same, the code handed to `sink` as it is produced instead of kept in the
// image, which then holds everything else: a program of millions of lines never
// holds its code in memory. The sink hears nothing once there is a message; what
// it heard before is of no use when the compilation fails.
TCompilation CompileSource(const TCompileRequest& request, const std::string& incDir, const TCodeSink& sink);

// One line of the error file: file, line, offending text and message, separated by tabs.
std::string ErrorFileLine(const TDiagnostic& diagnostic);

// A whole run as the workstation starts it: on success the process file is
// written and an old error file removed; on failure the error file (N.ERR,
// Windows-1252, CR LF) is written and an old process file removed. Messages
// also go to `messages` as "file:line: message". Returns the exit status:
// 0 compiled (the process file written, no message), 1 errors in the program or
// the command line, written to the error file, 2 not even that could be done:
// no source to report to, a file that could not be written, or an abnormal stop
// (memory exhausted...), which the error file then reports when it can.
// Never throws.
int RunCompiler(const std::vector<std::string>& arguments, const std::string& incDir, std::ostream& messages);

// Why a run stopped abnormally, in French, from the exception that stopped it.
std::string AbnormalStopReason(std::exception_ptr error);

// The bundled declaration files beside the executable: <dir of the program>/Inc/.
std::string DefaultIncludeDirectory();

}  // namespace pexaro::adbasic
