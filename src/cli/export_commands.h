#pragma once

#include <string>

namespace pexaro::cli {

// Exports of recorded data without a window, as the inspection page does them.
struct TExportRequest {
    std::string Document;
    std::string Subject;  // a subject, or for the text export a test folder ("Test_" + trial type)
    bool All = false;     // every subject
    bool Text = false;
    bool Analysis = false;  // the default when neither is asked
    // Answers yes to "Créer quand même le fichier pour analyse ?" for a subject
    // whose sessions are not all done; without it such a subject is refused.
    bool Force = false;
};
// 0 when every export asked for was made, 1 otherwise (each failure said on the
// error output in French; the other subjects are still exported). With All, a
// subject without a data folder (not recorded yet) is said and passed over.
int ExportData(const std::string& configDir, const TExportRequest& request);

// Prints the spectrum of a recorded file, one line "frequency;module;phase" per
// point from the most negative to the most positive frequency, with the locale's
// decimal separator. The channel and its frequency come from the file's name and
// the document.
int PrintSpectrum(const std::string& configDir, const std::string& document, const std::string& file,
                  const std::string& threshold);

}  // namespace pexaro::cli
