/*
 * Lists the inspection's folders and data files and shades the listing's rows. InspectionFolders
 * gives the subject names, then "Test_" followed by each trial type name. ListDataFiles keeps the
 * regular files of a directory whose name ends with the data extension, in any letter case, sorted
 * by name on request. RowShades flips a 0/1 shade whenever SecondNamePart differs from the
 * previous row's.
 */
#include "core/inspection/data_folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/base/error.h"
#include "core/execoptions/file_names.h"
#include "core/model/organisation.h"
#include "core/model/trial_type.h"

namespace pexaro {

namespace fs = std::filesystem;

std::vector<std::string> InspectionFolders(TXMLROOTType root) {
    std::vector<std::string> folders;
    for (TXMLSUJETType subject : root.SUJET()) folders.push_back(subject.NOM());
    for (TXMLSTType trialType : root.ST()) folders.push_back("Test_" + trialType.NOM());
    return folders;
}

namespace {

bool HasDataExtension(const std::string& name) {
    const std::string extension = kDataFileExtension;
    // A name no longer than the extension is rejected, so a file named only by the extension is
    // not listed.
    if (name.size() <= extension.size()) return false;
    // The name's last characters are compared with the extension after tolower on both, so an
    // upper-case extension matches.
    return std::equal(extension.begin(), extension.end(), name.end() - static_cast<long>(extension.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::vector<std::string> ListDataFiles(const std::string& directory, TListingOrder order) {
    std::error_code ec;
    // is_directory answers false on error too, so a missing and an unreadable path both get this
    // message.
    if (!fs::is_directory(directory, ec))
        throw EPexaro("Le répertoire de données \"" + directory + "\" n'existe pas.");
    std::vector<std::string> names;
    fs::directory_iterator it(directory, ec);
    if (ec) throw EPexaro("Lecture impossible du répertoire \"" + directory + "\" : " + ec.message());
    // Errors of increment are seen at the top of the next pass; the check after the loop catches
    // one that ended the loop first.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw EPexaro("Lecture impossible du répertoire \"" + directory + "\" : " + ec.message());
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        // A file whose type cannot be read makes is_regular_file false and is skipped rather than
        // stopping the listing.
        if (HasDataExtension(name) && it->is_regular_file(typeError)) names.push_back(name);
    }
    if (ec) throw EPexaro("Lecture impossible du répertoire \"" + directory + "\" : " + ec.message());
    // Otherwise the directory's own order is kept.
    if (order == TListingOrder::ByName) std::sort(names.begin(), names.end());
    return names;
}

// The text between the first and second "_", after dropping the data extension: "S1_Test_x" plus
// extension gives "Test"; without any "_" the result is empty.
std::string SecondNamePart(const std::string& fileName) {
    std::string stem = fileName;
    if (HasDataExtension(stem)) stem.resize(stem.size() - std::string(kDataFileExtension).size());
    const size_t first = stem.find('_');
    if (first == std::string::npos) return std::string();
    const size_t second = stem.find('_', first + 1);
    return stem.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::vector<int> RowShades(const std::vector<std::string>& fileNames) {
    std::vector<int> shades;
    shades.reserve(fileNames.size());
    int shade = 0;
    std::string previous;
    for (size_t i = 0; i < fileNames.size(); ++i) {
        const std::string part = SecondNamePart(fileNames[i]);
        // The first row is 0 and each change flips it: parts B, B, C, B give 0, 0, 1, 0.
        if (i > 0 && part != previous) shade = 1 - shade;
        shades.push_back(shade);
        previous = part;
    }
    return shades;
}

}  // namespace pexaro
