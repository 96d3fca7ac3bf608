#pragma once

#include <memory>
#include <string>

#include "core/workspace/workspace.h"
#include "gui/common/document_events.h"
#include "gui/organisation/orga_frame.h"
#include "gui/organisation/sessions_tab.h"
#include "gui/organisation/subjects_tab.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {

// The organisation page on a copy of the fixed experiment: trial types "Repos"
// and "Perturbation", sessions "Familiarisation" and "Test", subjects S01 and S02.
class OrgaFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        OpenWorkspace(FreshSettings(), CopyExperience("exp.dcm"));
        frame_ = std::make_unique<TOrgaFrame>(*workspace_, events_);
        frame_->show();
        frame_->LoadPage();
    }
    TSessionsTab& Sessions() { return *frame_->Sessions(); }
    TSubjectsTab& Subjects() { return *frame_->Subjects(); }
    std::string Bytes() { return workspace_->Document().SaveToBytes(); }
    TXMLSESSIONType PlanSession(int i) { return Root().SESSION()[i]; }
    // Every session of the plan with its trials, one line each.
    std::string PlanText() {
        std::string text;
        for (TXMLSESSIONType s : Root().SESSION()) {
            text += s.NOM() + ":";
            for (TXMLESSAIType t : s.ESSAI()) text += " " + t.NOMST() + ";" + t.MODEDEM() + ";" + t.ETAT();
            text += "\n";
        }
        return text;
    }
    std::string Trial(int session, int trial) {
        TXMLESSAIType t = PlanSession(session).ESSAI()[trial];
        return t.NOMST() + ";" + t.MODEDEM() + ";" + t.ETAT();
    }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TOrgaFrame> frame_;
};

}  // namespace pexaro::gui
