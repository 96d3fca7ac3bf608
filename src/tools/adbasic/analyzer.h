#pragma once

#include <string>

#include "tools/adbasic/ast.h"
#include "tools/adbasic/process_image.h"
#include "tools/adbasic/target.h"

namespace pexaro::adbasic {

// Resolves every name over the whole program (declarations may follow their
// use), checks declarations, calls and the use of arrays, FIFOs and types, and
// translates the program into the process image. `incDir` only serves to say
// where an unknown system function would have come from.
void Analyze(const TProgram& program, const TTarget& target, const TSourceSet& sources, const std::string& incDir,
             TDiagnostics& diagnostics, TProcessImage& image);

}  // namespace pexaro::adbasic
