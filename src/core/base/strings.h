#pragma once

#include <string>
#include <vector>

namespace pexaro {

std::string Trim(const std::string& s);
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to);
// Case folding of the ASCII letters only: names in documents and settings are ASCII.
std::string UpperCaseAscii(std::string s);
bool SameTextAscii(const std::string& a, const std::string& b);
bool StartsWith(const std::string& s, const std::string& prefix);
bool EndsWith(const std::string& s, const std::string& suffix);
// Splits on LF, CR LF or a lone CR; a final line break does not add an empty line.
std::vector<std::string> SplitLines(const std::string& text);
std::string Join(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace pexaro
