#pragma once

#include <memory>
#include <string>

#include "core/base/files.h"
#include "core/model/root.h"
#include "core/settings/settings.h"
#include "core/workspace/workspace.h"
#include "support/temp_dir.h"

namespace pexaro::test {

// A page of the workstation is tested on a copy of the fixed experiment, opened with
// the settings of a machine that has never run Pexaro.
class WorkspaceTest : public TempDirTest {
protected:
    std::string CopyExperience(const std::string& name) {
        WriteFileAtomic(Dir() + name, ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm"));
        return Dir() + name;
    }
    TSettings FreshSettings() { return ReadSettings(Dir() + "Pexaro2.ini", {PEXARO_APP_DIR, Dir() + "home"}).Settings; }
    void OpenWorkspace(const TSettings& settings, const std::string& document) {
        workspace_ = std::make_unique<TWorkspace>(settings);
        workspace_->Open(document);
    }
    TXMLROOTType Root() { return workspace_->Root(); }

    std::unique_ptr<TWorkspace> workspace_;
};

}  // namespace pexaro::test
