#pragma once

#include <QString>

namespace pexaro::gui {

class TPexaForm;

// Writes a PNG of every page, of the help panel and of the configuration dialog
// into a directory, for reviewing the look of the workstation.
void CaptureScreens(TPexaForm& form, const QString& directory);

}  // namespace pexaro::gui
