#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/model/instance_expander.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"

namespace pexaro {

class TXMLROOTType;

// The open experiment of the process: the one protocol document, the settings,
// and the document lifecycle (New, Open, Save, Save As, Close) with what it does
// to the experiment directory and the recent-file list. The front end asks the
// user its questions, then calls these.
class TWorkspace {
public:
    explicit TWorkspace(TSettings settings) : settings_(std::move(settings)) {}

    TSettings& Settings() { return settings_; }
    const TSettings& Settings() const { return settings_; }
    TXMLDocument& Document() { return document_; }

    bool IsOpen() const { return document_.Active(); }
    bool Modified() const { return document_.Active() && document_.Modified(); }
    // The typed root; valid until the next New, Open, Save As or Close.
    TXMLROOTType Root();

    // A new document from the template; its file name is the template's, so the
    // first Save asks for a name.
    void New();
    // Loads a document; the experiment directory becomes its directory and the
    // path joins the recent files. On failure nothing changes. Execution options
    // that a document of another version lacks get their defaults (see
    // core/execoptions/completion.h); OpenNotes() says which, in French.
    void Open(const std::string& path);
    const std::vector<std::string>& OpenNotes() const { return openNotes_; }
    // False when the document has no name of its own yet (a new document): the
    // front end then asks for one and calls SaveAs.
    bool Save();
    void SaveAs(const std::string& path);
    void Close();

    bool IsTemplateDocument() const;
    std::string TemplatePath() const;
    // "Pexaro - " + path while a named document is open, else "Pexaro".
    std::string Title() const;

    // The recent-file rule; writes the list to the settings file when it changed.
    void AddRecentFile(const std::string& path);

    // What regenerates the code of function instances when their channels change,
    // from the templates the settings name now.
    const TInstanceExpander* Expander();

private:
    void CompleteOptions();

    TSettings settings_;
    TXMLDocument document_;
    std::unique_ptr<TInstanceExpander> expander_;
    std::vector<std::string> openNotes_;
};

}  // namespace pexaro
