#pragma once

#include <iosfwd>

#include "core/execution/executor.h"
#include "core/settings/settings.h"
#include "tools/execute/execute_arguments.h"

namespace pexaro::execute {

// Runs without a window, as fast as the run allows. Returns the exit status:
// 0 when every planned trial was done, 1 otherwise (failures on `err`).
int RunHeadless(const TExecuteArguments& arguments, const TSettings& settings, std::ostream& out, std::ostream& err,
                TRunControl& control);

}  // namespace pexaro::execute
