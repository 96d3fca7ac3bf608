/*
 * Turns a system type from the settings into the virtual ADwin's target, and picks and loads the
 * rig a run works on. RigFileUsed decides which file, if any, applies; LoadRig reads that file or
 * falls back to the default rig.
 */
#include "core/adwin/system_device.h"

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/system/system_traits.h"

namespace pexaro::adwin {

adbasic::TTarget DeviceTarget(const TSystemTraits& system) {
    // Matches the system's DeviceSystem against each system's process-file code; a ProcessorChar
    // of '9' gives T9 and any other character T11. Example: "GOLDII" with 'B' gives {GoldII, T11}.
    for (adbasic::TSystem s : adbasic::kAllSystems)
        if (system.DeviceSystem == adbasic::SystemCode(s))
            return {s, system.ProcessorChar == '9' ? adbasic::TProcessor::T9 : adbasic::TProcessor::T11};
    throw EPexaro("Le système \"" + system.Name + "\" n'a pas d'ADwin virtuel.");
}

std::string RigFileUsed(const std::string& rigFile, const std::string& experimentDir) {
    if (!rigFile.empty()) return rigFile;
    if (experimentDir.empty()) return std::string();
    // The trailing slash makes the rig file name a path element of the directory, whether or not
    // the directory was given with one.
    const std::string beside = IncludeTrailingSlash(experimentDir) + kRigFileName;
    return FileExists(beside) ? beside : std::string();
}

std::shared_ptr<TVirtualRig> LoadRig(const std::string& rigFile, const std::string& experimentDir) {
    const std::string file = RigFileUsed(rigFile, experimentDir);
    // An empty path means no file applies; ReadFile may throw EPexaro, which passes to the caller.
    return std::make_shared<TVirtualRig>(file.empty() ? TVirtualRig::Default() : TVirtualRig::ReadFile(file));
}

}  // namespace pexaro::adwin
