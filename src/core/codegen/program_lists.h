#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace pexaro {

// The nine regions of a generated ADbasic program, each an ordered list of lines,
// joined in this order at the end.
class TProgramLists {
public:
    // Sorted case-insensitively, one copy of each line (compared without case).
    void AddInclude(const std::string& line);
    // The declaration list keeps its order; its look-ups ignore case.
    void Declare(const std::string& line);
    bool HasDeclaration(const std::string& line) const;

    const std::vector<std::string>& Includes() const { return includes_; }
    const std::vector<std::string>& Declarations() const { return declarations_; }

    std::vector<std::string> Imports;
    std::vector<std::string> Subroutines;
    std::vector<std::string> Library;
    std::vector<std::string> LowInit;
    std::vector<std::string> Event;
    std::vector<std::string> Output;
    std::vector<std::string> Finish;

    std::vector<std::string> Joined() const;

private:
    std::vector<std::string> includes_;
    std::vector<std::string> declarations_;
    std::unordered_set<std::string> declared_;  // upper-cased, for look-ups in constant time
};

}  // namespace pexaro
