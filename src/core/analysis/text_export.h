#pragma once

#include <string>
#include <vector>

#include "core/analysis/export_snapshot.h"
#include "core/base/convert.h"
#include "core/base/job.h"

namespace pexaro {

// Text export: beside each data file, the same name ending in "txt" instead of
// "sau", one line "value;time" CR LF per sample, for spreadsheets and other tools.

// A number as the pattern "0.######" writes it: at least one integer digit, no
// thousands separator, at most six decimals rounded half away from zero, no
// trailing zeros and no separator when no decimal follows. A value that rounds to
// zero is written "0", without a minus sign. Appended to `out`.
void AppendExportNumber(std::string& out, double value, char decimalSeparator);
std::string ExportNumber(double value, char decimalSeparator);

// The text file of a data file: its path with the last three characters ("sau")
// replaced by "txt".
std::string TextExportPath(const std::string& dataPath);

// The sampling frequency a data file is exported with: FEG / step of the file's
// channel, in single precision. Throws EPexaro, in French, when the name holds no
// channel of the table or the channel's step is not a number above 0.
float ExportFrequency(const std::string& fileName, const TExportSnapshot& snapshot);

// Writes the text file of one data file of a folder, whole and atomically: a
// failure or a cancel leaves any previous text file as it was and no partial one.
void ExportFileToText(const std::string& folder, const std::string& fileName, const TExportSnapshot& snapshot,
                      const TNumberFormat& format, const TJobControl& control = TJobControl());

// The text export of several files of a folder, in the given order, one progress
// step per file; a cancel stops between two lines of a file and leaves only the
// files already complete.
void ExportFilesToText(const std::string& folder, const std::vector<std::string>& fileNames,
                       const TExportSnapshot& snapshot, const TNumberFormat& format,
                       const TJobControl& control = TJobControl());

}  // namespace pexaro
