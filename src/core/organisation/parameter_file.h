#pragma once

// A subject's parameter file (".prm"): text lines ended by CR LF, fields separated
// by ";". The first line names parameter channels (internal channels of kind
// "PARAMETRE"), each following line gives one value per column.
//
// The organisation page calls ShowParameterFile when a subject is shown: it says
// whether to show the parameter grid, what goes in it, and the messages to show.
// An editor of the grid, or an import of a file prepared elsewhere, calls
// NewParameterTable, CheckParameterTable and WriteParameterFile /
// ImportParameterFile, which refuse a table that does not fit the document's
// parameter channels and write atomically.

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// The parameter channels' names, in channel order: the columns a file may use.
std::vector<std::string> ParameterChannelNames(TXMLROOTType root);

struct TParameterTable {
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;
};

// A table with every parameter channel as a column and no row.
TParameterTable NewParameterTable(TXMLROOTType root);

// The text of a parameter file as a table. A UTF-8 byte order mark is skipped;
// text that is not UTF-8 is read as Windows-1252, and `problems` says so. Lines
// end at CR LF (or LF); a last line without its end counts, blank lines at the
// end do not; a last field without ";" counts. Text with NUL bytes (UTF-16, a
// binary file) is refused.
TParameterTable ParseParameterText(const std::string& bytes, const std::string& fileName,
                                   std::vector<std::string>& problems);
// The same from a file; a missing or unreadable file is refused.
TParameterTable ReadParameterFile(const std::string& path, std::vector<std::string>& problems);

// What does not fit the document, each in French: a column that is not a
// parameter channel ("Le canal X n'existe pas ou n'est pas un paramètre"), a column
// given twice, a line with missing or extra values, a value that is not a number
// (a whole number for an integer parameter).
std::vector<std::string> CheckParameterTable(TXMLROOTType root, const TParameterTable& table);

struct TParameterView {
    bool Shown = false;  // false: no parameter channel, or no file
    TParameterTable Table;
    std::vector<std::string> Messages;
};
// What the subject's parameter grid shows: hidden without parameter channels or
// without a file; an empty file shows the parameter channels as header; else the
// file as it is, with the messages of what does not fit.
TParameterView ShowParameterFile(TXMLROOTType root, TXMLSUJETType subject, const std::string& experimentDir);

// Writes the table as the subject's parameter file (atomically, CR LF, UTF-8).
// Refused with every problem when the table does not fit, when the file would lie
// outside the experiment directory or is no ".prm" file.
void WriteParameterFile(TXMLROOTType root, TXMLSUJETType subject, const TParameterTable& table,
                        const std::string& experimentDir);
// Reads a parameter file from elsewhere and writes it as the subject's, refused
// as a whole (nothing written) when anything in it is wrong.
void ImportParameterFile(TXMLROOTType root, TXMLSUJETType subject, const std::string& source,
                         const std::string& experimentDir);

}  // namespace pexaro
