#pragma once

#include <string>

#include "core/adwin/process_image.h"
#include "tools/adbasic/spool.h"

namespace pexaro::adbasic {

// The instructions of a program as they are produced, kept aside until the
// header that counts them is written, then written out as the process file's
// lines. Each takes a few bytes where its line takes tens.
class TCodeSpool {
public:
    void Add(const TInstruction& instruction);
    size_t Count() const { return count_; }
    // Their lines, "address OP operands @file:line", in order; once.
    void WriteLines(const TProcessImage& image, const TTextWriter& write);

private:
    TSpool spool_;
    std::string piece_;  // the instructions not yet in the spool
    TInstruction last_;  // places are kept as the difference from the one before
    size_t count_ = 0;
};

}  // namespace pexaro::adbasic
