#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// Where recorded data files lie: one folder per subject (its NOM) and one per
// trial type for its tests ("Test_" + NOM), below the experiment directory.

// The folders the inspection offers, in document order: every subject, then the
// test folder of every trial type.
std::vector<std::string> InspectionFolders(TXMLROOTType root);

// The order of a listing: as the file system returns the entries (the inspection
// shows the recording as it lies), or by name (exports, which must not depend on
// the file system).
enum class TListingOrder { FileSystem, ByName };

// The names of the recorded data files (".sau", in any case) of a directory:
// regular files only. A directory without any gives an empty list. Throws EPexaro,
// in French, when the directory does not exist or cannot be read.
std::vector<std::string> ListDataFiles(const std::string& directory, TListingOrder order);

// The second part of a file name: the text between its first and second "_", the
// extension left out ("S2" for "X_S2_E13.sau"); empty without "_".
std::string SecondNamePart(const std::string& fileName);

// The background shade (0 or 1) of each row of a file list: the shade changes
// whenever a row's second name part differs from the previous row's, so that the
// files of one session (default naming) stand together.
std::vector<int> RowShades(const std::vector<std::string>& fileNames);

}  // namespace pexaro
