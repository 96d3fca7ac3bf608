#pragma once

#include <string>

namespace pexaro {

class TXMLDocument;

// The template every new document is a copy of, in the application directory.
std::string TemplatePath(const std::string& appDir);
// Line 2 of a document: the link to the summary style sheet of this installation.
std::string StyleSheetInstruction(const std::string& appDir);
// Line 5 of the summary style sheet: the link to its CSS.
std::string StyleSheetCssLink(const std::string& appDir);

// New document: points the template's style-sheet line and the summary style
// sheet's CSS line into the application directory (on disk when it is writable,
// else only in the loaded copy), then loads the template. The document's file name
// is the template's path, so that its first Save asks for a name.
void NewDocument(TXMLDocument& document, const std::string& appDir);

}  // namespace pexaro
