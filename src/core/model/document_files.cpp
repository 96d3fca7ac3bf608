/*
 * Deletes a file named by a document only after checking where the file lies and how its name
 * ends, and returns the French reason when it keeps the file.
 */
#include "core/model/document_files.h"

#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/model/xml_document.h"

namespace pexaro {

std::string DeleteNamedFile(const TXMLDocument* document, const std::string& path, const std::string& extension) {
    if (path.empty()) return std::string();
    // Without a document there is no experiment directory, so every non-empty path is kept.
    const std::string experiment = document ? ExtractFileDir(document->FileName()) : std::string();
    const bool inside = !experiment.empty() && IsInsideDirectory(path, experiment);
    // The path must be longer than the extension, so a path that is only ".prm" is refused.
    const bool kind = path.size() > extension.size() &&
                      SameTextAscii(path.substr(path.size() - extension.size()), extension);
    if (!inside || !kind)
        return "Le fichier \"" + path + "\" n'est pas supprimé : seuls les fichiers " + extension +
               " du répertoire de l'expérience le sont.";
    DeleteFileIfExists(path);
    return std::string();
}

}  // namespace pexaro
