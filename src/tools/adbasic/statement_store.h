#pragma once

#include <string>
#include <vector>

#include "tools/adbasic/ast.h"
#include "tools/adbasic/spool.h"

namespace pexaro::adbasic {

enum class TOwnerKind : uint8_t { Section, Routine };

// The statements of the sections and of the routines. The parser hands over the
// statements standing directly in a section or a routine once they are complete,
// a few hundred at a time with their tree; the analyzer reads them back in the
// same order, the sections' apart from the routines'. Only those few hundred are
// ever in memory as a tree, unless one block holds more.
class TStatementStore {
public:
    void Add(TOwnerKind kind, const TTree& tree, const std::vector<TRoot>& roots);
    // The next piece of `kind`: a tree and the roots in it; false at the end.
    bool Next(TOwnerKind kind, TTree& tree, std::vector<TRoot>& roots);

private:
    TSpool spools_[2];
    bool reading_[2] = {false, false};
    // Places are kept as the difference from the one before, across pieces.
    TLocation written_[2], read_[2];
    std::string piece_;  // the one being written or read, whole: one spool access each
};

}  // namespace pexaro::adbasic
