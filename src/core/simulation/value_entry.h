#pragma once

#include <string>

namespace pexaro {

// What the simulation page's number boxes let through: the value editor's cells
// (a sign allowed in front) and the two option boxes (no sign).
enum class TEntryBox { Value, Option };

// Whether typing `key` at `position` of `text` is accepted: digits, one ".", and
// a "-" only in a value cell, only in front of a text that has none yet.
bool AcceptsKey(TEntryBox box, const std::string& text, size_t position, char key);

// The text a cell keeps once Enter is pressed: itself when it is a number other
// than zero, else "0.0" for a real channel and "0" for an integer one.
std::string ValidatedEntry(const std::string& text, bool real);

}  // namespace pexaro
