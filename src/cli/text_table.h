#pragma once

#include <string>
#include <vector>

namespace pexaro::cli {

// A plain text table with columns padded to their widest cell (UTF-8 aware).
class TTextTable {
public:
    explicit TTextTable(std::vector<std::string> header) : header_(std::move(header)) {}
    void AddRow(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    std::string Render(const std::string& indent) const;

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace pexaro::cli
