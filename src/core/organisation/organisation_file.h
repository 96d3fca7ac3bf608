#pragma once

// Organisation files: the session plan as an INI text file, so that a plan can be
// prepared or reused elsewhere (a spreadsheet, another experiment). One section
// per session, [SESSION1], [SESSION2] …, each with the key NOM (the session's name)
// and the keys Essai1, Essai2 … holding "trial type;start mode;state".
//
// The organisation page calls ExportOrganisation for "Exporter ..." (proposing
// DefaultOrganisationFile) and ImportOrganisation for "Importer ..."; it shows the
// import's warnings after the plan is replaced.

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// The document's path with the extension ".ini".
std::string DefaultOrganisationFile(const std::string& documentPath);

// Writes the plan into the file: its [SESSIONn] sections are replaced whole (an
// earlier, longer plan leaves nothing behind), its other sections and comments
// stay. The file keeps its encoding when it exists in Windows-1252, else it is
// UTF-8. Refused before anything is written when the plan has no session, when a
// text cannot be held by the file (a trial type or start mode with ";", a line
// break, a character the file's encoding lacks), or when an existing file is not
// an INI file.
void ExportOrganisation(TXMLROOTType root, const std::string& path);

struct TImportResult {
    int Sessions = 0;
    long long Trials = 0;
    // Trial types the file names that the document lacks: the trials keep them.
    std::vector<std::string> Warnings;
};
// Replaces the plan by the file's sessions. The file is read whole and checked
// before the plan is touched: a missing file, a file that is not an organisation
// file (an unknown section or key, a section or trial number that is not a whole
// number from 1, a gap in the numbering, a missing NOM, a trial value that is not
// "trial type;Manuel|Automatique;NON EFFECTUE|EFFECTUE") is refused with every
// problem found, in French, and the plan stays as it was. UTF-8 and Windows-1252
// files are read.
TImportResult ImportOrganisation(TXMLROOTType root, const std::string& path);

}  // namespace pexaro
