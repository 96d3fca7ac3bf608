#pragma once

#include <string>

namespace pexaro {
class TXMLDocument;
struct TSettings;
}  // namespace pexaro

namespace pexaro::cli {

// A readable report of a document: experiment, channels, trial types with their
// block trees, session plan and subjects.
std::string InfoReport(pexaro::TXMLDocument& document, const pexaro::TSettings& settings);

}  // namespace pexaro::cli
