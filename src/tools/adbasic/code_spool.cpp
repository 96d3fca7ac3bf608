/*
 * Packs instructions as they arrive and replays them as text later. Add writes op and reference
 * kind as one byte each, A and B as signed varints, file and line as differences from the previous
 * instruction, flushing every 64 KiB; WriteLines, after all Adds, flushes the rest, decodes in
 * order, numbers addresses from 0 and writes text in similar chunks.
 */
#include "tools/adbasic/code_spool.h"

#include "tools/adbasic/varint.h"

namespace pexaro::adbasic {

namespace {

// Instructions go to the spool, and lines to the writer, by pieces of about this size.
constexpr size_t kPiece = size_t(1) << 16;

}  // namespace

void TCodeSpool::Add(const TInstruction& ins) {
    piece_ += static_cast<char>(ins.Op);
    piece_ += static_cast<char>(ins.Ref);
    PutSigned(piece_, ins.A);
    PutSigned(piece_, ins.B);
    PutSigned(piece_, int64_t(ins.File) - last_.File);
    PutSigned(piece_, int64_t(ins.Line) - last_.Line);
    last_ = ins;
    ++count_;
    if (piece_.size() >= kPiece) {
        spool_.WritePiece(piece_);
        piece_.clear();
    }
}

void TCodeSpool::WriteLines(const TProcessImage& image, const TTextWriter& write) {
    if (!piece_.empty()) spool_.WritePiece(piece_);
    spool_.Rewind();
    std::string lines;
    // Starts from a default instruction, as last_ did, so the first differences decode to the true
    // place.
    TInstruction ins;
    size_t address = 0;
    while (spool_.ReadPiece(piece_)) {
        TVarintReader in(piece_.data(), piece_.size());
        while (!in.AtEnd()) {
            ins.Op = static_cast<TOpCode>(in.Byte());
            ins.Ref = static_cast<TRefKind>(in.Byte());
            ins.A = static_cast<int32_t>(in.Signed());
            ins.B = static_cast<int32_t>(in.Signed());
            ins.File += static_cast<int32_t>(in.Signed());
            ins.Line += static_cast<int32_t>(in.Signed());
            AppendInstructionLine(lines, image, address++, ins);
            if (lines.size() >= kPiece) {
                write(lines.data(), lines.size());
                lines.clear();
            }
        }
    }
    write(lines.data(), lines.size());
}

}  // namespace pexaro::adbasic
