#pragma once

#include <string>

namespace pexaro {

class TXMLDocument;

// Deletes a file that a document names (a stimulus file, a subject's parameter
// file) only when it lies inside the document's directory and has the expected
// extension: a document from elsewhere, or edited by hand, must never make the
// workstation delete a file outside its experiment. Returns "" when the file is
// gone (or was never there), else the French reason it was kept.
std::string DeleteNamedFile(const TXMLDocument* document, const std::string& path, const std::string& extension);

}  // namespace pexaro
