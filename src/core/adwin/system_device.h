#pragma once

#include <memory>
#include <string>

#include "core/adwin/rig.h"
#include "core/adwin/target.h"

namespace pexaro {
struct TSystemTraits;
}

namespace pexaro::adwin {

// The processor and hardware of the virtual ADwin that stands for a system type
// of the settings; throws EPexaro for a type the virtual ADwin does not know.
adbasic::TTarget DeviceTarget(const TSystemTraits& system);

// The rig file a run or the monitor works on: `rigFile` when given, else
// "BancVirtuel.ini" in `experimentDir` when there is one; empty for the default rig
// (also without an experiment directory).
std::string RigFileUsed(const std::string& rigFile, const std::string& experimentDir);

// The rig a run or the monitor works on: `rigFile` when given, else "BancVirtuel.ini"
// in `experimentDir` (ending with '/') when it exists, else the default rig.
// Throws EPexaro when the file is refused.
std::shared_ptr<TVirtualRig> LoadRig(const std::string& rigFile, const std::string& experimentDir);

}  // namespace pexaro::adwin
