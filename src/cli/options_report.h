#pragma once

#include <string>
#include <vector>

namespace pexaro {
class TXMLDocument;
struct TSettings;
}  // namespace pexaro

namespace pexaro::cli {

// The execution options of a document: the naming of recorded data files, then
// per trial type (all of them when `trialTypes` is empty, else those named) its
// run-display flags, its available channels with their buffer sizes and marks, the
// listed channels it does not transfer, and its graphs with their curves.
std::string OptionsReport(pexaro::TXMLDocument& document, const pexaro::TSettings& settings,
                          const std::vector<int>& trialTypes);

}  // namespace pexaro::cli
