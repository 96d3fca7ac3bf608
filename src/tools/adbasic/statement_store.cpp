/*
 * Turns each batch of parser tables and roots into one compact byte string and stores it as a
 * length-framed piece in one of two spools, one per owner kind. Next decodes the pieces back in
 * order. TEncoder and TDecoder mirror each other field by field, and Tables drives both through
 * the same table order. Places are stored as differences from a running TLocation per kind that
 * carries across pieces, so the pieces of a kind can only be decoded in the order they were
 * written, starting with the first.
 */
#include "tools/adbasic/statement_store.h"

#include "tools/adbasic/varint.h"

namespace pexaro::adbasic {

namespace {

// A piece is a few dozen small numbers: each is written in as few bytes as it
// needs, ids one up so that kNone takes one byte, places as the difference from
// the place before.
class TEncoder {
public:
    TEncoder(std::string& out, TLocation& last) : out_(out), last_(last) {}
    void Id(TId id) { PutVarint(out_, static_cast<TId>(id + 1)); }
    void Number(size_t n) { PutVarint(out_, n); }
    // Each coordinate is written zigzag-coded. After (3,120,2), the place (3,121,0) writes the
    // differences 0, 1 and -2 as the bytes 0, 2 and 3.
    void Place(const TLocation& at) {
        PutSigned(out_, int64_t(at.File) - last_.File);
        PutSigned(out_, int64_t(at.Line) - last_.Line);
        PutSigned(out_, int64_t(at.Rank) - last_.Rank);
        last_ = at;
    }
    void Body(const TBody& body) {
        Id(body.First);
        Id(body.Last);
    }
    void Text(const std::string& s) {
        Number(s.size());
        out_ += s;
    }
    void Expr(const TExpr& e) {
        // Kind and Op take one byte each, so their values must fit in a char. The Integer and Real
        // payloads follow only for those kinds.
        out_ += static_cast<char>(e.Kind);
        out_ += static_cast<char>(e.Op);
        Id(e.Name);
        Number(e.First);
        Number(e.Count);
        if (e.Kind == TExprKind::Integer) PutSigned(out_, e.Int);
        // The double is copied as raw host bytes; the spool is read back by the same run that
        // wrote it.
        if (e.Kind == TExprKind::Real) PutBytes(out_, &e.Real, sizeof e.Real);
    }
    void Operand(const TOperand& o) {
        Id(o.Expr);
        out_ += static_cast<char>(o.Op);
    }
    void Stmt(const TStmt& s) {
        out_ += static_cast<char>(s.Kind);
        Place(s.At);
        Id(s.Target);
        Id(s.Value);
        Id(s.Limit);
        Id(s.Block);
        Id(s.Next);
    }
    void Block(const TBlock& b) {
        Place(b.End);
        Body(b.Body);
        Body(b.Else);
        Id(b.FirstCase);
        Id(b.LastCase);
    }
    void Case(const TCase& c) {
        Place(c.At);
        out_ += static_cast<char>(c.Else);
        Number(c.FirstValue);
        Number(c.ValueCount);
        Body(c.Body);
        Id(c.Next);
    }
    void Root(const TRoot& r) {
        Id(r.Stmt);
        Number(static_cast<size_t>(r.Owner));
    }
    template <typename T, typename F>
    void Table(const T& table, F put) {
        Number(table.size());
        for (const auto& record : table) (this->*put)(record);
    }

private:
    std::string& out_;
    TLocation& last_;
};

class TDecoder {
public:
    TDecoder(TVarintReader& in, TLocation& last) : in_(in), last_(last) {}
    TId Id() { return static_cast<TId>(in_.Varint()) - 1; }
    TId Number() { return static_cast<TId>(in_.Varint()); }
    TLocation Place() {
        last_.File += static_cast<int>(in_.Signed());
        last_.Line += static_cast<int>(in_.Signed());
        last_.Rank += static_cast<int>(in_.Signed());
        return last_;
    }
    TBody Body() {
        TBody b;
        b.First = Id();
        b.Last = Id();
        return b;
    }
    void Text(std::string& s) {
        s.resize(Number());
        in_.Bytes(s.data(), s.size());
    }
    void Expr(TExpr& e) {
        // The record is reset first so that Int and Real keep their defaults for other kinds,
        // rather than values from an earlier use of the same record.
        e = TExpr{};
        e.Kind = static_cast<TExprKind>(in_.Byte());
        e.Op = static_cast<TOperator>(in_.Byte());
        e.Name = Id();
        e.First = Number();
        e.Count = Number();
        if (e.Kind == TExprKind::Integer) e.Int = in_.Signed();
        if (e.Kind == TExprKind::Real) in_.Bytes(&e.Real, sizeof e.Real);
    }
    void Operand(TOperand& o) {
        o.Expr = Id();
        o.Op = static_cast<TOperator>(in_.Byte());
    }
    void Stmt(TStmt& s) {
        s.Kind = static_cast<TStmtKind>(in_.Byte());
        s.At = Place();
        s.Target = Id();
        s.Value = Id();
        s.Limit = Id();
        s.Block = Id();
        s.Next = Id();
    }
    void Block(TBlock& b) {
        b.End = Place();
        b.Body = Body();
        b.Else = Body();
        b.FirstCase = Id();
        b.LastCase = Id();
    }
    void Case(TCase& c) {
        c.At = Place();
        c.Else = in_.Byte() != 0;
        c.FirstValue = Number();
        c.ValueCount = Number();
        c.Body = Body();
        c.Next = Id();
    }
    void Root(TRoot& r) {
        r.Stmt = Id();
        r.Owner = static_cast<int32_t>(Number());
    }
    template <typename T, typename F>
    void Table(T& table, F get) {
        table.resize(Number());
        for (auto& record : table) (this->*get)(record);
    }

private:
    TVarintReader& in_;
    TLocation& last_;
};

// The tables of a piece, in the one order writing and reading follow.
template <typename TCoder, typename TTreeTables, typename TRoots>
void Tables(TCoder& coder, TTreeTables& tree, TRoots& roots) {
    // TTreeTables is deduced as const TTree when encoding and TTree when decoding, so one list
    // fixes the order for both. A new table or field has to be added to both coders and here
    // together.
    coder.Table(roots, &TCoder::Root);
    coder.Table(tree.Exprs, &TCoder::Expr);
    coder.Table(tree.Operands, &TCoder::Operand);
    coder.Table(tree.Stmts, &TCoder::Stmt);
    coder.Table(tree.Blocks, &TCoder::Block);
    coder.Table(tree.Cases, &TCoder::Case);
    coder.Table(tree.Names, &TCoder::Text);
    coder.Table(tree.UpperNames, &TCoder::Text);
    coder.Table(tree.Strings, &TCoder::Text);
}

}  // namespace

void TStatementStore::Add(TOwnerKind kind, const TTree& tree, const std::vector<TRoot>& roots) {
    // piece_ is reused, so its capacity carries over from one batch to the next.
    piece_.clear();
    TEncoder out(piece_, written_[static_cast<size_t>(kind)]);
    Tables(out, tree, roots);
    spools_[static_cast<size_t>(kind)].WritePiece(piece_);
}

bool TStatementStore::Next(TOwnerKind kind, TTree& tree, std::vector<TRoot>& roots) {
    const size_t k = static_cast<size_t>(kind);
    TSpool& spool = spools_[k];
    // The first Next of a kind rewinds that spool and ends its writing. read_[k] starts from the
    // same default place that written_[k] did, so the first difference decodes correctly.
    if (!reading_[k]) {
        spool.Rewind();
        reading_[k] = true;
    }
    if (!spool.ReadPiece(piece_)) return false;
    // The whole piece is decoded from memory. A piece that is too short throws from TVarintReader.
    TVarintReader reader(piece_.data(), piece_.size());
    TDecoder in(reader, read_[k]);
    Tables(in, tree, roots);
    return true;
}

}  // namespace pexaro::adbasic
