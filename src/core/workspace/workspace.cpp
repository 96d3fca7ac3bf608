/*
 * Implements TWorkspace's document lifecycle on the one TXMLDocument it owns. New and Open end
 * with CompleteOptions, which fills missing execution options and records notes about them. Open
 * and SaveAs change the experiment directory and the recent files only after the document call
 * returns, so a throw from loading or saving leaves those settings untouched.
 */
#include "core/workspace/workspace.h"

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/expansion.h"
#include "core/execoptions/completion.h"
#include "core/model/new_document.h"
#include "core/model/root.h"

namespace pexaro {

TXMLROOTType TWorkspace::Root() { return document_.Root(); }

const TInstanceExpander* TWorkspace::Expander() {
    // Each call builds a new expander from the current settings and destroys the previous one, so
    // a pointer from an earlier call must not be used after the next call.
    expander_ = std::make_unique<TTemplateExpander>(TExpansionContext{settings_.RepFichiersInf, settings_.SystemType});
    return expander_.get();
}

std::string TWorkspace::TemplatePath() const { return pexaro::TemplatePath(settings_.RepRacine); }

bool TWorkspace::IsTemplateDocument() const {
    // The file names are compared as exact strings, so the same template reached through a
    // different spelling does not count.
    return document_.Active() && document_.FileName() == TemplatePath();
}

void TWorkspace::CompleteOptions() {
    // Cleared first, so a document without ROOT shows no notes left over from the previous
    // document.
    openNotes_.clear();
    // A document without ROOT still opens; the pages say what it lacks.
    if (std::string(document_.Dom().document_element().name()) != "ROOT") return;
    openNotes_ = CompleteExecutionOptions(document_.Root());
}

void TWorkspace::New() {
    NewDocument(document_, settings_.RepRacine);
    CompleteOptions();
}

void TWorkspace::Open(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    document_.LoadFromFile(absolute);
    CompleteOptions();
    settings_.RepManips = ExtractFileDir(absolute);
    AddRecentFile(absolute);
}

bool TWorkspace::Save() {
    // The template is never overwritten; the caller then asks for a name and calls SaveAs.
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
    // Writes the settings file only when the list actually changed.
    if (!pexaro::AddRecentFile(settings_.RecentFiles, path)) return;
    // An unwritable settings file must not stop a document from opening; the list
    // still holds for this run.
    try {
        WriteRecentFiles(settings_);
    } catch (const EPexaro&) {
    }
}

}  // namespace pexaro
