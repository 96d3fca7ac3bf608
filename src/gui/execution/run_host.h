#pragma once

#include <QString>

namespace pexaro::gui {

// What the execution page asks of the window that owns the document. For a run:
// the executor must work alone on a saved document, so the workstation saves it,
// closes it and ends.
class TRunHost {
public:
    virtual ~TRunHost() = default;
    // Saves the document, asking for a name when it has none of its own yet;
    // false when it is not saved (the user cancelled, or writing failed).
    virtual bool SaveForRun() = 0;
    // False when the document stays open.
    virtual bool CloseForRun() = 0;
    // Starts the script on its own in `directory`, writes the window's placement
    // and ends the program. When the script cannot be started the user is told
    // and `document` is opened again on the execution page.
    virtual void StartRun(const QString& script, const QString& directory, const QString& document) = 0;
    // The window's periodic refresh of the pages, paused while the channel monitor
    // is open: the monitor may change the document under it.
    virtual void PauseRefresh(bool paused) = 0;
};

}  // namespace pexaro::gui
