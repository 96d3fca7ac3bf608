#include "core/workspace/workspace.h"

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/expansion.h"
#include "core/model/new_document.h"
#include "core/model/root.h"

namespace pexaro {

TXMLROOTType TWorkspace::Root() { return document_.Root(); }

const TInstanceExpander* TWorkspace::Expander() {
    expander_ = std::make_unique<TTemplateExpander>(TExpansionContext{settings_.RepFichiersInf, settings_.SystemType});
    return expander_.get();
}

std::string TWorkspace::TemplatePath() const { return pexaro::TemplatePath(settings_.RepRacine); }

bool TWorkspace::IsTemplateDocument() const {
    return document_.Active() && document_.FileName() == TemplatePath();
}

void TWorkspace::New() { NewDocument(document_, settings_.RepRacine); }

void TWorkspace::Open(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    document_.LoadFromFile(absolute);
    settings_.RepManips = ExtractFileDir(absolute);
    AddRecentFile(absolute);
}

bool TWorkspace::Save() {
    if (IsTemplateDocument()) return false;
    document_.Save();
    return true;
}

void TWorkspace::SaveAs(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    document_.SaveAs(absolute);
    settings_.RepManips = ExtractFileDir(absolute);
    AddRecentFile(absolute);
}

void TWorkspace::Close() { document_.Close(); }

std::string TWorkspace::Title() const {
    if (!document_.Active() || IsTemplateDocument()) return "Pexaro";
    return "Pexaro - " + document_.FileName();
}

void TWorkspace::AddRecentFile(const std::string& path) {
    if (!pexaro::AddRecentFile(settings_.RecentFiles, path)) return;
    // An unwritable settings file must not stop a document from opening; the list
    // still holds for this run.
    try {
        WriteRecentFiles(settings_);
    } catch (const EPexaro&) {
    }
}

}  // namespace pexaro
