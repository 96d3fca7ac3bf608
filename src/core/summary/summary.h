#pragma once

#include <string>

namespace pexaro {

// The summary of a protocol document: the document's XML text rendered to HTML
// through the summary style sheet. Throws EPexaro with a French message when the
// style sheet cannot be read or applied.
std::string RenderSummary(const std::string& documentXml, const std::string& styleSheetPath);

}  // namespace pexaro
