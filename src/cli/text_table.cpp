/*
 * Renders a text table whose columns line up by character count. Render first measures every
 * column's widest cell across the header and rows, then writes each row padding every cell but its
 * last.
 */
#include "cli/text_table.h"

#include <algorithm>

namespace pexaro::cli {

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// as 1.
size_t DisplayWidth(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string TTextTable::Render(const std::string& indent) const {
    // Columns are those of the header; extra cells in a row are neither measured nor printed.
    std::vector<size_t> width(header_.size(), 0);
    auto measure = [&width](const std::vector<std::string>& row) {
        for (size_t i = 0; i < row.size() && i < width.size(); ++i) width[i] = std::max(width[i], DisplayWidth(row[i]));
    };
    measure(header_);
    for (const auto& row : rows_) measure(row);

    std::string out;
    auto line = [&](const std::vector<std::string>& row) {
        std::string text = indent;
        for (size_t i = 0; i < row.size() && i < width.size(); ++i) {
            text += row[i];
            // Pads to the column width plus two spaces. For example, a cell "ab" in a 5-wide
            // column is followed by 5 spaces. The row's last cell gets none, so lines carry no
            // trailing blanks.
            if (i + 1 < row.size()) text += std::string(width[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        out += text + "\n";
    };
    line(header_);
    for (const auto& row : rows_) line(row);
    return out;
}

}  // namespace pexaro::cli
