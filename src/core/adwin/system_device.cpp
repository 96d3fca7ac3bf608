#include "core/adwin/system_device.h"

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/system/system_traits.h"

namespace pexaro::adwin {

adbasic::TTarget DeviceTarget(const TSystemTraits& system) {
    for (adbasic::TSystem s : adbasic::kAllSystems)
        if (system.DeviceSystem == adbasic::SystemCode(s))
            return {s, system.ProcessorChar == '9' ? adbasic::TProcessor::T9 : adbasic::TProcessor::T11};
    throw EPexaro("Le système \"" + system.Name + "\" n'a pas d'ADwin virtuel.");
}

std::shared_ptr<TVirtualRig> LoadRig(const std::string& rigFile, const std::string& experimentDir) {
    const std::string beside = experimentDir + kRigFileName;
    if (!rigFile.empty()) return std::make_shared<TVirtualRig>(TVirtualRig::ReadFile(rigFile));
    if (FileExists(beside)) return std::make_shared<TVirtualRig>(TVirtualRig::ReadFile(beside));
    return std::make_shared<TVirtualRig>(TVirtualRig::Default());
}

}  // namespace pexaro::adwin
