#pragma once

#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/model/root.h"

namespace pexaro {

// The experiment's name and description: the name is written and the description
// list is rewritten, one DESCRIPTIF per line (none for an empty text).
void WriteNameAndDescription(TXMLROOTType root, const std::string& name, const std::vector<std::string>& lines);

// A channel whose frequency could not follow a new FEG.
struct TFegReport {
    std::string Channel;
    double Frequency;
};

// Applies a new FEG typed by the user: every analog channel, the
// digital frequency and every "PUR" internal channel keeps its divisor
// k = trunc(old FEG / frequency) and takes new FEG / k. A channel with k = 0 (a
// frequency above the old FEG, or none) keeps its frequency and is reported.
// Throws the conversion message, with FEG unchanged, when the text is not an
// integer, and a French refusal when it is empty or below 1.
std::vector<TFegReport> UpdateFEG(TXMLROOTType root, const std::string& fegText);

// The message that tells the user about the channels UpdateFEG left alone.
std::string FegReportMessage(const std::vector<TFegReport>& reports, const TNumberFormat& format);

}  // namespace pexaro
