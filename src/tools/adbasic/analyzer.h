#pragma once

#include <string>

#include "tools/adbasic/program.h"
#include "core/adwin/process_image.h"
#include "core/adwin/target.h"

namespace pexaro::adbasic {

// Resolves every name over the whole program (declarations may follow their
// use), checks declarations, calls and the use of arrays, FIFOs and types, and
// translates the program into the process image, reading its statements back
// from the store. Each instruction goes to `sink` once final, in address order,
// unless there are messages: a refused program needs no code. `incDir` only
// serves to say where an unknown system function would have come from.
void Analyze(TProgram& program, const TTarget& target, const TSourceSet& sources, const std::string& incDir,
             TDiagnostics& diagnostics, TProcessImage& image, const TCodeSink& sink);

}  // namespace pexaro::adbasic
