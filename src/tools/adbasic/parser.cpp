/*
 * Builds the program tree of an ADbasic source that is fed one line at a time. Line cuts a line
 * with Tokenize, takes a leading section label, splits the rest at top-level colons and hands each
 * statement to a recursive-descent reader that keeps only the statement's first fault. Block
 * openers push frames that later closers pop; a statement is linked into the open frame's current
 * body, or else becomes a root of the current routine or section. Expressions, statements, blocks
 * and cases live in index-linked tables of tree_, which are flushed to the program's store
 * whenever no block is open. Finish, called after the last line, reports what is still open and
 * moves the program out.
 */
#include "tools/adbasic/parser.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/strings.h"
#include "tools/adbasic/lexer.h"

namespace pexaro::adbasic {

namespace {

// Every word must be in capitals and start with A to Z, because kReservedByLetter files each one
// under w[0] - 'A'.
constexpr std::string_view kReserved[] = {
    "AND",    "AS",       "CASE",     "CASEELSE", "DEC",       "DECLARE", "DIM",      "DO",
    "ELSE",   "END",      "ENDFUNCTION", "ENDIF", "ENDSELECT", "ENDSUB", "EVENT",   "FINISH",   "FLOAT",
    "FLOAT32", "FLOAT64", "FOR",      "FUNCTION", "IF",     "INC",       "INIT",    "INTEGER",  "LONG",
    "LOWINIT", "NEXT",    "NOT",      "OR",       "REM",    "SELECTCASE", "SHORT",  "STRING",   "SUB",
    "THEN",   "TO",       "UNTIL",    "XOR"};

// The reserved words by their first letter: every name read is looked up.
const std::array<std::vector<std::string_view>, 26> kReservedByLetter = [] {
    std::array<std::vector<std::string_view>, 26> byLetter;
    for (std::string_view w : kReserved) byLetter[static_cast<size_t>(w[0] - 'A')].push_back(w);
    return byLetter;
}();

// What Peek sees past the end of the statement.
const TToken kEndToken;

constexpr std::string_view kSections[] = {"LOWINIT", "INIT", "EVENT", "FINISH"};

// The index in kSections is the required order of the sections, LOWINIT first; any other name
// gives -1.
int SectionOrder(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (name == kSections[i]) return i;
    return -1;
}

// Given the capitalised token text, so long and Long are accepted as LONG.
bool IsType(std::string_view t) {
    return t == "LONG" || t == "INTEGER" || t == "FLOAT" || t == "FLOAT32" || t == "FLOAT64" || t == "SHORT" ||
           t == "STRING";
}

// "IMPORT" whatever its case, as a whole word at the start of `text`.
bool StartsWithImport(std::string_view text) {
    constexpr std::string_view kImport = "IMPORT";
    // A text too short, or one where a name character follows, as in IMPORTS, is not the word.
    if (text.size() < kImport.size() || (text.size() > kImport.size() && IsIdentifierChar(text[kImport.size()])))
        return false;
    // Clearing bit 0x20 folds an ASCII lowercase letter onto its capital, so import and Import
    // both match.
    for (size_t i = 0; i < kImport.size(); ++i)
        if ((text[i] & ~0x20) != kImport[i]) return false;
    return true;
}

// Identifier text is already in capitals, so or, Or and OR all give TOperator::Or.
TOperator OrOperator(const TToken& t) { return t.Is("OR") ? TOperator::Or : TOperator::None; }
TOperator XorOperator(const TToken& t) { return t.Is("XOR") ? TOperator::Xor : TOperator::None; }
TOperator AndOperator(const TToken& t) { return t.Is("AND") ? TOperator::And : TOperator::None; }
TOperator ComparisonOperator(const TToken& t) {
    if (t.Kind != TTokenKind::Symbol) return TOperator::None;
    if (t.Is("=")) return TOperator::Eq;
    if (t.Is("<>")) return TOperator::Ne;
    if (t.Is("<")) return TOperator::Lt;
    if (t.Is(">")) return TOperator::Gt;
    // <= and >= arrive from Tokenize as single two-character tokens, so they are never mistaken
    // for < or > followed by '='.
    if (t.Is("<=")) return TOperator::Le;
    if (t.Is(">=")) return TOperator::Ge;
    return TOperator::None;
}
TOperator SumOperator(const TToken& t) {
    return t.Is("+") ? TOperator::Add : t.Is("-") ? TOperator::Sub : TOperator::None;
}
TOperator ProductOperator(const TToken& t) {
    return t.Is("*") ? TOperator::Mul : t.Is("/") ? TOperator::Div : TOperator::None;
}

std::string DepthMessage(const char* what, int limit) {
    return std::string(what) + " (" + std::to_string(limit) + " niveaux au plus)";
}

}  // namespace

// A syntax error ends the statement being read: the function that meets it
// records it with Fail, and every caller returns at once when failed_ is set. A
// program with an error on each of a million lines is read as fast as a sound one.
struct TProgramParser::TImpl {
    explicit TImpl(TDiagnostics& diagnostics) : diagnostics_(diagnostics) {}

    // CloseAll runs before Flush, so no frame still refers into the tree being handed over. A
    // missing EVENT: section is reported at the end location.
    TProgram Finish(const TLocation& end) {
        program_.End = end;
        CloseAll();
        Flush();
        bool event = false;
        for (const auto& s : program_.Sections) event = event || s.Name == "EVENT";
        if (!event) diagnostics_.Error(end, "", "Section EVENT: absente");
        return std::move(program_);
    }

    enum class TFrameKind { If, Else, For, Do, Select };
    enum class TPart { Then, Else, Case, None };  // which body of the block receives statements
    // Stmt indexes tree_.Stmts, and Part says which list of that statement's block Append links
    // into.
    struct TFrame {
        TFrameKind Kind;
        TId Stmt;
        TPart Part;
    };

    // ---- lines and statements --------------------------------------------------
    void Line(const TProgramLine& line) {
        // at_ and system_ hold for every statement and message of this line.
        at_ = line.At;
        system_ = line.System;
        // Checked before cutting the line: a library name such as Math.li9 is no ADbasic token.
        const size_t start = line.Text.find_first_not_of(" \t");
        // An all-blank line gives an empty text here instead of a substr past the end.
        const std::string_view text = line.Text.substr(start == std::string_view::npos ? line.Text.size() : start);
        if (StartsWithImport(text)) {
            diagnostics_.Error(at_, "IMPORT n'est pas pris en charge : les bibliothèques précompilées ne sont pas lues");
            return;
        }
        std::string error;
        if (!Tokenize(line.Text, tokens_, error)) {
            diagnostics_.Error(at_, "Erreur de syntaxe : " + error);
            return;
        }
        // The size test counts the End token, so "EVENT:" alone is three tokens. Only a label at
        // the very start of the line is taken; a section word elsewhere is rejected by
        // ParseStatement.
        size_t first = 0;
        // A section label: "EVENT:", "EVENT :" and the statements that may follow it.
        if (tokens_.size() >= 3 && tokens_[0].Kind == TTokenKind::Identifier && SectionOrder(tokens_[0].Text) >= 0 &&
            tokens_[1].Is(":")) {
            Label(tokens_[0].Text);
            first = 2;
        }
        // ':' separates statements; one after SELECTCASE x or CASE 1 only ends it.
        int depth = 0;
        size_t begin = first;
        // Parentheses and brackets are counted so that a colon inside them does not split. With
        // depth <= 0, splitting goes on after a stray closer. Empty pieces, as in a :: b, are
        // skipped.
        for (size_t i = first; i < tokens_.size(); ++i) {
            const TToken& t = tokens_[i];
            if (t.Is("(") || t.Is("[")) ++depth;
            if (t.Is(")") || t.Is("]")) --depth;
            if ((t.Is(":") && depth <= 0) || t.Kind == TTokenKind::End) {
                if (i > begin) Statement(begin, i);
                begin = i + 1;
            }
        }
    }

    // The reader is bounded to tokens [begin, end), where end is the index of the ':' or End
    // token; per-statement state starts afresh.
    void Statement(size_t begin, size_t end) {
        pos_ = begin;
        end_ = end;
        nesting_ = 0;
        inlineIfs_ = 0;
        failed_ = false;
        ParseStatement();
        if (failed_) diagnostics_.Error(at_, error_);
        // Flushing is allowed only when no frame is open. Frames hold statement ids of tree_, and
        // Flush empties tree_ so that its ids start again from zero.
        if (frames_.empty() && (tree_.Stmts.size() >= kPieceStatements || tree_.Exprs.size() >= kPieceExpressions))
            Flush();
    }

    // Records the first fault of the statement; returns false for the caller to pass on.
    bool Fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            error_ = std::move(message);
        }
        return false;
    }

    // Past end_ the reader sees kEndToken, so lookahead never crosses into the next statement on
    // the line.
    const TToken& Peek(size_t ahead = 0) const { return pos_ + ahead < end_ ? tokens_[pos_ + ahead] : kEndToken; }
    const TToken& Next() {
        const TToken& t = Peek();
        // Never moves past end_, so each further Next at the end keeps returning the End token.
        if (pos_ < end_) ++pos_;
        return t;
    }
    bool AtEnd() const { return pos_ >= end_; }
    bool Accept(std::string_view word) {
        if (Peek().Is(word)) {
            ++pos_;
            return true;
        }
        return false;
    }
    static std::string Shown(const TToken& t) { return t.Kind == TTokenKind::End ? "fin de ligne" : std::string(t.Raw); }
    bool Expect(std::string_view word) {
        if (Accept(word)) return true;
        return Fail("Erreur de syntaxe : " + std::string(word) + " attendu au lieu de " + Shown(Peek()));
    }
    bool ExpectEnd() {
        if (AtEnd()) return true;
        return Fail("Erreur de syntaxe : " + std::string(Peek().Raw) + " inattendu");
    }
    // A name that is not a reserved word; empty, with the fault recorded, otherwise.
    std::string Name(const char* what) {
        const TToken& t = Peek();
        if (t.Kind != TTokenKind::Identifier || IsReserved(t.Text)) {
            Fail(std::string("Erreur de syntaxe : ") + what + " attendu au lieu de " + Shown(t));
            return std::string();
        }
        ++pos_;
        // Returns the capitalised text. Callers that need the written spelling read Raw before
        // calling.
        return t.Text;
    }

    void ParseStatement() {
        const TToken& first = Peek();
        if (first.Kind != TTokenKind::Identifier) {
            Fail("Erreur de syntaxe : instruction attendue au lieu de " + std::string(first.Raw));
            return;
        }
        const std::string_view w = first.Text;
        if (w == "DIM") return Dim();
        if (w == "DECLARE") return Declare();
        if (w == "SUB" || w == "FUNCTION") return RoutineStart(w == "FUNCTION");
        if (w == "ENDSUB" || w == "ENDFUNCTION") return RoutineEnd(w == "ENDFUNCTION");
        // A section word reaches here only when it is not at the start of a line with a colon
        // after it.
        if (SectionOrder(w) >= 0) {
            Fail("Erreur de syntaxe : ':' attendu après " + std::string(first.Raw));
            return;
        }
        if (w == "ELSE") return Else();
        if (w == "ENDIF") {
            ++pos_;
            // ELSE turns an If frame into an Else frame, so ENDIF must close either kind.
            if (ExpectEnd()) Close({TFrameKind::If, TFrameKind::Else}, "ENDIF sans IF");
            return;
        }
        if (w == "NEXT") return Next_();
        if (w == "UNTIL") return Until();
        if (w == "CASE" || w == "CASEELSE") return Case();
        if (w == "ENDSELECT") {
            ++pos_;
            if (ExpectEnd()) Close({TFrameKind::Select}, "ENDSELECT sans SELECTCASE");
            return;
        }
        // Block openers return kNone because Open has already appended them, so only other
        // statements are appended here.
        const TId s = Simple(true);
        if (!failed_ && s != kNone) Append(s);
    }

    // A statement that can stand alone, or after THEN on the line of an IF.
    // Block openers push their frame when `blocks` allows; they return kNone.
    TId Simple(bool blocks) {
        const TId s = SimpleStatement(blocks);
        if (!failed_) return s;
        // A block opener with a faulty line still opens its block, so that its
        // closer is not reported as orphan too.
        if (blocks && pendingOpen_) Open(NewStmt(pending_), pendingKind_);
        pendingOpen_ = false;
        return kNone;
    }

    // Whether the statement being read is a block IF: THEN ends it.
    bool EndsWithThen() const { return end_ > 0 && tokens_[end_ - 1].Is("THEN"); }

    // Records the bare shape of a block statement before its header is read, so that Simple can
    // still open the block if the header fails.
    void Pending(TFrameKind kind, TStmtKind stmtKind) {
        pendingOpen_ = true;
        pendingKind_ = kind;
        pending_ = TStmt{};
        pending_.Kind = stmtKind;
        pending_.At = at_;
    }

    TId SimpleStatement(bool blocks) {
        // Cleared on entry, so that a pending block of an earlier statement is never opened by
        // this one.
        pendingOpen_ = false;
        const TToken& first = Peek();
        const std::string_view w = first.Text;
        TStmt stmt;
        stmt.At = at_;
        if (first.Kind != TTokenKind::Identifier) {
            Fail("Erreur de syntaxe : instruction attendue au lieu de " + std::string(first.Raw));
            return kNone;
        }
        if (w == "IF") {
            ++pos_;
            stmt.Kind = TStmtKind::If;
            // Set before the condition is read, because a fault in the condition returns before
            // the block is opened.
            if (blocks && EndsWithThen()) Pending(TFrameKind::If, TStmtKind::If);
            stmt.Value = Expression();
            if (failed_ || !Expect("THEN")) return kNone;
            if (!AtEnd()) {
                // IF a THEN IF b THEN ... nests on one line as blocks do.
                if (static_cast<int>(frames_.size()) + ++inlineIfs_ > kMaxBlockDepth) {
                    Fail(DepthMessage("Blocs trop imbriqués", kMaxBlockDepth));
                    return kNone;
                }
                // With blocks false, the inner statement is another one-line IF or a simple
                // statement, never FOR, DO, SELECTCASE or a block IF.
                const TId inner = Simple(false);
                if (failed_) return kNone;
                // A one-line IF gets a block of its own whose Body holds just the inner statement.
                // It pushes no frame, so no ENDIF is expected.
                stmt.Block = NewBlock();
                Link(tree_.Blocks[stmt.Block].Body, inner);
                return NewStmt(stmt);
            }
            if (!blocks) {
                Fail("Erreur de syntaxe : instruction attendue après THEN");
                return kNone;
            }
            // Cleared so that Simple does not open the block a second time.
            pendingOpen_ = false;
            return Open(NewStmt(stmt), TFrameKind::If);
        }
        if (w == "FOR" || w == "DO" || w == "SELECTCASE") {
            if (!blocks) {
                Fail("Erreur de syntaxe : " + std::string(first.Raw) + " impossible après THEN");
                return kNone;
            }
            ++pos_;
            // Pending is set for all three kinds, so a FOR, DO or SELECTCASE with a faulty header
            // still waits for its NEXT, UNTIL or ENDSELECT.
            Pending(w == "FOR" ? TFrameKind::For : w == "DO" ? TFrameKind::Do : TFrameKind::Select,
                    w == "FOR" ? TStmtKind::For : w == "DO" ? TStmtKind::Do : TStmtKind::Select);
            if (w == "FOR") {
                stmt.Kind = TStmtKind::For;
                const std::string raw(Peek().Raw);
                Name("compteur de boucle");
                if (failed_) return kNone;
                // The counter is interned by its written spelling, while Name only checks that it
                // is not reserved. The copy into pending_ lets NEXT check its counter even when
                // the rest of the header fails.
                stmt.Target = NameExpr(TExprKind::Name, raw);
                pending_.Target = stmt.Target;
                if (!Expect("=")) return kNone;
                stmt.Value = Expression();
                if (failed_ || !Expect("TO")) return kNone;
                stmt.Limit = Expression();
                if (failed_) return kNone;
                if (Peek().Is("STEP")) {
                    Fail("STEP n'est pas pris en charge : le pas de FOR est 1");
                    return kNone;
                }
                if (!ExpectEnd()) return kNone;
                pendingOpen_ = false;
                return Open(NewStmt(stmt), TFrameKind::For);
            }
            if (w == "DO") {
                stmt.Kind = TStmtKind::Do;
                if (!ExpectEnd()) return kNone;
                pendingOpen_ = false;
                return Open(NewStmt(stmt), TFrameKind::Do);
            }
            stmt.Kind = TStmtKind::Select;
            stmt.Value = Expression();
            if (failed_ || !ExpectEnd()) return kNone;
            pendingOpen_ = false;
            return Open(NewStmt(stmt), TFrameKind::Select);
        }
        if (w == "INC" || w == "DEC") {
            ++pos_;
            stmt.Kind = w == "INC" ? TStmtKind::Inc : TStmtKind::Dec;
            // Both INC x and INC(x) are accepted; the closing parenthesis is required only when an
            // opening one was read.
            const bool parenthesis = Accept("(");
            stmt.Target = Target();
            if (failed_ || (parenthesis && !Expect(")")) || !ExpectEnd()) return kNone;
            return NewStmt(stmt);
        }
        // EXIT alone leaves like END: the process stops.
        if (w == "END" || (w == "EXIT" && !Peek(1).Is("=") && !Peek(1).Is("[") && !Peek(1).Is("("))) {
            ++pos_;
            stmt.Kind = TStmtKind::End;
            if (!ExpectEnd()) return kNone;
            return NewStmt(stmt);
        }
        // Reserved words with a meaning here were handled above; any other reserved word cannot
        // start a statement.
        if (IsReserved(w)) {
            Fail("Erreur de syntaxe : " + std::string(first.Raw) + " inattendu ici");
            return kNone;
        }
        // An assignment, or a call with or without parentheses.
        if (Peek(1).Is("=") || Peek(1).Is("[")) {
            stmt.Kind = TStmtKind::Assign;
            stmt.Target = Target();
            if (failed_ || !Expect("=")) return kNone;
            stmt.Value = Expression();
            if (failed_ || !ExpectEnd()) return kNone;
            return NewStmt(stmt);
        }
        stmt.Kind = TStmtKind::Call;
        const std::string raw(first.Raw);
        ++pos_;
        const size_t afterName = pos_;
        std::vector<TOperand> args;
        if (Peek().Is("(")) {
            // "f(a, b)" — unless the parenthesis only opens the first argument: "f (a + 1) * 2, b".
            const size_t exprs = tree_.Exprs.size(), operands = tree_.Operands.size();
            ++pos_;
            args = Arguments();
            if (!failed_ && AtEnd()) {
                stmt.Value = Node(TExprKind::Call, TOperator::None, Intern(raw), args);
                return NewStmt(stmt);
            }
            // What the first reading built, and the fault it met, are dropped with it.
            failed_ = false;
            tree_.Exprs.resize(exprs);
            tree_.Operands.resize(operands);
            args.clear();
            pos_ = afterName;
        }
        // A bare name, such as f, is a call with no arguments.
        if (!AtEnd()) {
            args.push_back({Expression(), TOperator::None});
            while (!failed_ && Accept(",")) args.push_back({Expression(), TOperator::None});
            if (failed_ || !ExpectEnd()) return kNone;
        }
        stmt.Value = Node(TExprKind::Call, TOperator::None, Intern(raw), args);
        return NewStmt(stmt);
    }

    // After "(": arguments up to the closing parenthesis.
    std::vector<TOperand> Arguments() {
        std::vector<TOperand> args;
        if (Accept(")")) return args;
        args.push_back({Expression(), TOperator::None});
        while (!failed_ && Accept(",")) args.push_back({Expression(), TOperator::None});
        if (!failed_) Expect(")");
        return args;
    }

    // Raw is read before Name advances, because the node interns the written spelling.
    TId Target() {
        const std::string raw(Peek().Raw);
        Name("variable");
        if (failed_) return kNone;
        if (Accept("[")) return ElementAfterBracket(raw);
        return NameExpr(TExprKind::Name, raw);
    }

    // name[index], the bracket read.
    TId ElementAfterBracket(const std::string& raw) {
        // An index counts as one nesting level, so a[a[a[...]]] is bounded just as parentheses
        // are.
        TNesting nest(*this);
        if (failed_) return kNone;
        const std::vector<TOperand> index = {{Expression(), TOperator::None}};
        if (failed_) return kNone;
        if (Peek().Is(",")) {
            Fail("Les tableaux à deux dimensions ne sont pas pris en charge");
            return kNone;
        }
        if (!Expect("]")) return kNone;
        return Node(TExprKind::Element, TOperator::None, Intern(raw), index);
    }

    // ---- the tree -----------------------------------------------------------------
    TId Intern(const std::string& raw) {
        const auto found = names_.find(raw);
        if (found != names_.end()) return found->second;
        const TId id = static_cast<TId>(tree_.Names.size());
        tree_.Names.push_back(raw);
        tree_.UpperNames.push_back(UpperCaseAscii(raw));
        names_.emplace(raw, id);
        return id;
    }
    TId NewExpr(const TExpr& e) {
        tree_.Exprs.push_back(e);
        return static_cast<TId>(tree_.Exprs.size() - 1);
    }
    TId NameExpr(TExprKind kind, const std::string& raw) {
        TExpr e;
        e.Kind = kind;
        e.Name = Intern(raw);
        return NewExpr(e);
    }
    // The operands are copied into one contiguous run of tree_.Operands, addressed by First and
    // Count.
    TId Node(TExprKind kind, TOperator op, TId name, const std::vector<TOperand>& operands) {
        TExpr e;
        e.Kind = kind;
        e.Op = op;
        e.Name = name;
        e.First = static_cast<TId>(tree_.Operands.size());
        e.Count = static_cast<TId>(operands.size());
        tree_.Operands.insert(tree_.Operands.end(), operands.begin(), operands.end());
        return NewExpr(e);
    }
    TId NewStmt(const TStmt& s) {
        tree_.Stmts.push_back(s);
        return static_cast<TId>(tree_.Stmts.size() - 1);
    }
    TId NewBlock() {
        tree_.Blocks.emplace_back();
        return static_cast<TId>(tree_.Blocks.size() - 1);
    }
    // A body is a singly linked list of statements through Next; Last is kept so that appending
    // takes constant time.
    void Link(TBody& body, TId s) {
        if (body.Empty())
            body.First = s;
        else
            tree_.Stmts[body.Last].Next = s;
        body.Last = s;
    }

    // What is complete goes to the store, a few hundred statements at a time: a
    // statement standing in a section or a routine is final once no block is
    // open. The tables then start again empty.
    static constexpr size_t kPieceStatements = 256;
    static constexpr size_t kPieceExpressions = 4096;
    // Section roots and routine roots go separately, so the store is told each owner's kind; each
    // root carries the index of its section or routine.
    void Flush() {
        if (!sectionRoots_.empty()) program_.Statements.Add(TOwnerKind::Section, tree_, sectionRoots_);
        if (!routineRoots_.empty()) program_.Statements.Add(TOwnerKind::Routine, tree_, routineRoots_);
        sectionRoots_.clear();
        routineRoots_.clear();
        tree_.Clear();
        names_.clear();
    }

    // ---- expressions ------------------------------------------------------------
    // One level of nesting within an expression, refused past the limit: the
    // reader, the checks and the translation all recurse once per level.
    struct TNesting {
        // Fail is recorded, but construction goes on, and each user tests failed_ right after. The
        // destructor runs on every return, so nesting_ is restored once the level is left.
        explicit TNesting(TImpl& parser) : Parser(parser) {
            if (++Parser.nesting_ > kMaxExpressionDepth)
                Parser.Fail(DepthMessage("Expression trop imbriquée", kMaxExpressionDepth));
        }
        ~TNesting() { --Parser.nesting_; }
        TImpl& Parser;
    };

    // An operand, then as many "operator operand" as follow: one node for the whole chain.
    template <typename TNext>
    TId Chain(TNext next, TOperator (*op)(const TToken&)) {
        // The operators of one level form a single flat node: a - b + c becomes a Binary with
        // operands {a, None}, {b, Sub}, {c, Add}. A long chain is read by the loop, not by
        // recursion, so it needs no TNesting.
        const TId first = (this->*next)();
        if (failed_) return kNone;
        TOperator o = op(Peek());
        if (o == TOperator::None) return first;
        std::vector<TOperand> operands = {{first, TOperator::None}};
        while (o != TOperator::None) {
            ++pos_;
            operands.push_back({(this->*next)(), o});
            if (failed_) return kNone;
            o = op(Peek());
        }
        return Node(TExprKind::Binary, TOperator::None, kNone, operands);
    }

    // Precedence, from loosest to tightest: OR, XOR, AND, NOT, comparisons, + and -, * and /,
    // unary sign, ^. NOT binds looser than comparisons, so NOT a = b is NOT (a = b).
    TId Expression() { return Or(); }
    TId Or() { return Chain(&TImpl::Xor, OrOperator); }
    TId Xor() { return Chain(&TImpl::And, XorOperator); }
    TId And() { return Chain(&TImpl::Not, AndOperator); }
    TId Not() {
        if (Accept("NOT")) {
            TNesting nest(*this);
            if (failed_) return kNone;
            const TId operand = Not();
            if (failed_) return kNone;
            return Node(TExprKind::Unary, TOperator::Not, kNone, {{operand, TOperator::None}});
        }
        return Comparison();
    }
    TId Comparison() { return Chain(&TImpl::Sum, ComparisonOperator); }
    TId Sum() { return Chain(&TImpl::Product, SumOperator); }
    TId Product() { return Chain(&TImpl::Sign, ProductOperator); }
    TId Sign() {
        // Unary minus binds looser than ^, so -2 ^ 2 is Neg(2 ^ 2); a unary plus builds no node.
        if (Accept("-")) {
            TNesting nest(*this);
            if (failed_) return kNone;
            const TId operand = Sign();
            if (failed_) return kNone;
            return Node(TExprKind::Unary, TOperator::Neg, kNone, {{operand, TOperator::None}});
        }
        if (Accept("+")) {
            TNesting nest(*this);
            if (failed_) return kNone;
            return Sign();
        }
        return Power();
    }
    // The exponent is read with Sign, which reaches Power again, so ^ is right-associative: 2 ^ 3
    // ^ 2 is 2 ^ (3 ^ 2), and 2 ^ -1 is accepted. The result is a two-operand Binary whose second
    // operand carries Pow.
    TId Power() {
        const TId e = Primary();
        if (failed_ || !Accept("^")) return e;
        TNesting nest(*this);
        if (failed_) return kNone;
        const TId exponent = Sign();
        if (failed_) return kNone;
        return Node(TExprKind::Binary, TOperator::None, kNone, {{e, TOperator::None}, {exponent, TOperator::Pow}});
    }
    TId Primary() {
        const TToken& t = Peek();
        TExpr e;
        switch (t.Kind) {
            case TTokenKind::Integer:
                ++pos_;
                e.Kind = TExprKind::Integer;
                e.Int = t.Int;
                return NewExpr(e);
            case TTokenKind::Real:
                ++pos_;
                e.Kind = TExprKind::Real;
                e.Real = t.Real;
                return NewExpr(e);
            case TTokenKind::String:
                ++pos_;
                e.Kind = TExprKind::String;
                // For a string, Name is its index in tree_.Strings, not a name id.
                e.Name = static_cast<TId>(tree_.Strings.size());
                tree_.Strings.push_back(t.Text);
                return NewExpr(e);
            case TTokenKind::Symbol:
                if (t.Is("(")) {
                    ++pos_;
                    TNesting nest(*this);
                    if (failed_) return kNone;
                    const TId inner = Expression();
                    if (failed_ || !Expect(")")) return kNone;
                    // Parentheses make no node of their own; the inner expression is returned as
                    // it is.
                    return inner;
                }
                break;
            case TTokenKind::Identifier:
                // A reserved word such as THEN or TO cannot be an operand and ends up in the fault
                // below.
                if (IsReserved(t.Text)) break;
                {
                    const std::string raw(t.Raw);
                    ++pos_;
                    // After a name, [ makes an element, ( makes a call, and anything else leaves a
                    // plain name.
                    if (Accept("[")) return ElementAfterBracket(raw);
                    if (Accept("(")) {
                        TNesting nest(*this);
                        if (failed_) return kNone;
                        const std::vector<TOperand> args = Arguments();
                        if (failed_) return kNone;
                        return Node(TExprKind::Call, TOperator::None, Intern(raw), args);
                    }
                    return NameExpr(TExprKind::Name, raw);
                }
            case TTokenKind::End:
                break;
        }
        Fail("Erreur de syntaxe : expression attendue au lieu de " + Shown(t));
        return kNone;
    }

    // ---- declarations -----------------------------------------------------------
    bool AtTopLevel(const char* what) {
        // Reports straight to diagnostics_ instead of through Fail; the caller just returns, so
        // the rest of the statement is not read.
        if (frames_.empty() && routine_ < 0) return true;
        diagnostics_.Error(at_, std::string(what) + " impossible dans un bloc ou un sous-programme");
        return false;
    }

    // A type name; empty, with the fault recorded, when it is none.
    std::string Type() {
        const TToken& t = Peek();
        if (t.Kind != TTokenKind::Identifier || !IsType(t.Text)) {
            Fail("Type inconnu : " + Shown(t) + " (LONG, INTEGER, FLOAT, FLOAT32, SHORT ou STRING)");
            return std::string();
        }
        ++pos_;
        return t.Text;
    }

    // The sizes are worked out here: the tree of the line does not outlive it.
    void Dim() {
        ++pos_;
        // A SUB or FUNCTION may have variables of its own, declared before its
        // statements' blocks; a block may not.
        if (!frames_.empty()) {
            diagnostics_.Error(at_, "DIM impossible dans un bloc");
            return;
        }
        TDim dim;
        dim.At = at_;
        // Holds routine_, which is -1 outside any routine.
        dim.Routine = routine_;
        do {
            TDimName n;
            n.At = at_;
            n.Raw = Peek().Raw;
            n.Name = Name("nom de variable");
            if (failed_) return;
            if (Accept("[")) {
                const TId size = Expression();
                if (failed_) return;
                if (Peek().Is(",")) {
                    Fail("Les tableaux à deux dimensions ne sont pas pris en charge");
                    return;
                }
                if (!Expect("]")) return;
                n.Array = true;
                n.Size = ConstValue(tree_, tree_.Expr(size));
            }
            dim.Names.push_back(std::move(n));
        } while (Accept(","));
        if (!Expect("AS")) return;
        dim.Type = Type();
        if (failed_) return;
        // After the type, AS FIFO and AT place may follow in any order, as in DIM buf[100] AS LONG
        // AS FIFO. FIFO and AT are not reserved words, so they are matched as plain identifiers.
        // Any other token fails through ExpectEnd.
        while (!AtEnd()) {
            if (Accept("AS")) {
                if (!Peek().Is("FIFO")) {
                    Fail("Erreur de syntaxe : FIFO attendu après AS");
                    return;
                }
                ++pos_;
                dim.Fifo = true;
            } else if (Peek().Is("AT")) {
                ++pos_;
                const TToken& place = Peek();
                if (place.Kind != TTokenKind::Identifier) {
                    Fail("Erreur de syntaxe : emplacement mémoire attendu après AT");
                    return;
                }
                // The place is kept as capitalised text and is not checked further here.
                dim.Place = Next().Text;
            } else {
                ExpectEnd();
                return;
            }
        }
        program_.Dims.push_back(std::move(dim));
    }

    void Declare() {
        ++pos_;
        // system_ comes from the line being read, so DECLARE is accepted only on lines flagged as
        // system declarations.
        if (!system_) {
            Fail("DECLARE est réservé aux fichiers de déclaration du système");
            return;
        }
        if (!AtTopLevel("DECLARE")) return;
        TDeclaration d;
        d.At = at_;
        // At the end of the statement, Next returns kEndToken, which matches none of the three
        // words.
        const TToken& kind = Next();
        if (kind.Is("FUNCTION") || kind.Is("SUB")) {
            d.Kind = kind.Is("FUNCTION") ? TDeclaration::TKind::Function : TDeclaration::TKind::Sub;
            d.Names.push_back(Name("nom de fonction"));
            if (failed_ || !Expect("(")) return;
            if (!Accept(")")) {
                do {
                    TDeclaredParam p;
                    p.Name = Name("paramètre");
                    if (failed_) return;
                    // A parameter is plain, name[] for an array, or name AS FIFO.
                    if (Accept("[")) {
                        if (!Expect("]")) return;
                        p.Kind = TParamKind::Array;
                    } else if (Accept("AS")) {
                        if (!Peek().Is("FIFO")) {
                            Fail("Erreur de syntaxe : FIFO attendu après AS");
                            return;
                        }
                        ++pos_;
                        p.Kind = TParamKind::Fifo;
                    }
                    d.Params.push_back(p);
                } while (Accept(","));
                if (!Expect(")")) return;
            }
            if (d.Kind == TDeclaration::TKind::Function) {
                if (!Expect("AS")) return;
                d.Type = Type();
                if (failed_) return;
            }
        } else if (kind.Is("VARIABLE")) {
            d.Kind = TDeclaration::TKind::Variable;
            do {
                d.Names.push_back(Name("nom de variable"));
                if (failed_) return;
            } while (Accept(","));
            if (Accept("[")) {
                const TToken& size = Next();
                // Only an integer literal of at least 1 is accepted, unlike DIM, which evaluates
                // an expression.
                if (size.Kind != TTokenKind::Integer || size.Int < 1) {
                    Fail("Taille de tableau incorrecte");
                    return;
                }
                d.Size = size.Int;
                if (!Expect("]")) return;
            }
            if (!Expect("AS")) return;
            d.Type = Type();
            if (failed_) return;
        } else {
            Fail("Erreur de syntaxe : FUNCTION, SUB ou VARIABLE attendu après DECLARE");
            return;
        }
        if (!ExpectEnd()) return;
        program_.Declarations.push_back(std::move(d));
    }

    void RoutineStart(bool function) {
        ++pos_;
        // When another routine is still open, it is reported at its own start, along with any
        // frames open in it, and ended.
        if (routine_ >= 0) {
            const TRoutine& open = program_.Routines[static_cast<size_t>(routine_)];
            CloseFrames();
            diagnostics_.Error(open.At, open.Function ? "FUNCTION sans ENDFUNCTION" : "SUB sans ENDSUB");
            routine_ = -1;
        } else if (!frames_.empty()) {
            CloseFrames();
        }
        TRoutine r;
        r.At = at_;
        r.Function = function;
        r.Raw = Peek().Raw;
        r.Name = Name(function ? "nom de fonction" : "nom de sous-programme");
        // A faulty name leaves no routine open, so the matching ENDSUB or ENDFUNCTION is reported
        // as orphan.
        if (failed_) return;
        // The routine exists from here on, even if its header is wrong, so that
        // its ENDSUB does not look orphan.
        program_.Routines.push_back(std::move(r));
        routine_ = static_cast<int>(program_.Routines.size()) - 1;
        TRoutine& routine = program_.Routines.back();
        if (Accept("(") && !Accept(")")) {
            do {
                std::string param = Name("paramètre");
                if (failed_) return;
                routine.Params.push_back(std::move(param));
                // A parameter's type is checked but not kept; Params holds only names.
                if (Accept("AS")) Type();
                if (failed_) return;
            } while (Accept(","));
            if (!Expect(")")) return;
        }
        if (function) {
            if (!Accept("AS")) {
                Fail("Type du résultat attendu après la FUNCTION (AS LONG ou AS FLOAT)");
                return;
            }
            std::string result = Type();
            if (failed_) return;
            routine.Result = std::move(result);
        }
        ExpectEnd();
    }

    void RoutineEnd(bool function) {
        ++pos_;
        if (!ExpectEnd()) return;
        // A closer of the other kind, such as ENDSUB inside a FUNCTION, is reported and leaves the
        // routine open.
        if (routine_ < 0 || program_.Routines[static_cast<size_t>(routine_)].Function != function) {
            diagnostics_.Error(at_, function ? "ENDFUNCTION sans FUNCTION" : "ENDSUB sans SUB");
            return;
        }
        CloseFrames();
        routine_ = -1;
    }

    // A label ends any open routine and block. A duplicate or misplaced section is reported but
    // still added and made current, so its statements are read. Only the previous section is
    // compared: INIT after EVENT gives 1 below 2 and is reported.
    void Label(const std::string& name) {
        CloseAll();
        const int order = SectionOrder(name);
        for (const auto& s : program_.Sections)
            if (s.Name == name) {
                diagnostics_.Error(at_, "Section " + name + ": déjà définie");
                break;
            }
        if (!program_.Sections.empty() && SectionOrder(program_.Sections.back().Name) > order)
            diagnostics_.Error(at_, "Section " + name + ": placée après " + program_.Sections.back().Name +
                                        ": (ordre : LOWINIT, INIT, EVENT, FINISH)");
        TSection s;
        s.At = at_;
        s.Name = name;
        program_.Sections.push_back(std::move(s));
        section_ = static_cast<int>(program_.Sections.size()) - 1;
    }

    // ---- blocks -----------------------------------------------------------------
    // A statement goes to the open block, else it stands directly in the routine
    // or the section, where it is one of their roots.
    void Append(TId s) {
        if (!frames_.empty()) {
            const TFrame& f = frames_.back();
            // A SELECTCASE frame has no part until its first CASE; a statement placed there is
            // reported and dropped.
            if (f.Part == TPart::None) {
                diagnostics_.Error(at_, "Instruction avant le premier CASE");
                return;
            }
            TBlock& b = tree_.Blocks[tree_.Stmts[f.Stmt].Block];
            // Inside a SELECTCASE, the statement goes to the body of the latest CASE.
            Link(f.Part == TPart::Then ? b.Body : f.Part == TPart::Else ? b.Else : tree_.Cases[b.LastCase].Body, s);
            return;
        }
        if (routine_ >= 0)
            AddRoot(program_.Routines[static_cast<size_t>(routine_)], routine_, routineRoots_, s);
        else if (section_ >= 0)
            AddRoot(program_.Sections[static_cast<size_t>(section_)], section_, sectionRoots_, s);
        else
            diagnostics_.Error(at_, "Instruction en dehors d'une section (LOWINIT:, INIT:, EVENT: ou FINISH:)");
    }

    // A TRoutine or a TSection.
    template <typename TOwner>
    void AddRoot(TOwner& owner, int index, std::vector<TRoot>& roots, TId s) {
        // Counts the owner's statements and keeps the location of the last one.
        ++owner.Statements;
        owner.Last = tree_.Stmts[s].At;
        roots.push_back({s, index});
    }

    // A block past the nesting limit is still followed to its closer, so that the
    // lines after it read as they should, but it is kept out of the program: the
    // program is refused anyway, and its depth is what must not be walked.
    TId Open(TId s, TFrameKind kind) {
        tree_.Stmts[s].Block = NewBlock();
        // The one-line IFs of the current statement count towards the depth. At depth == limit a
        // single error is reported; deeper blocks add none, and neither is linked into the
        // program. Returning kNone tells ParseStatement that appending is done.
        const int depth = static_cast<int>(frames_.size()) + inlineIfs_;
        if (depth < kMaxBlockDepth)
            Append(s);
        else if (depth == kMaxBlockDepth)
            diagnostics_.Error(at_, DepthMessage("Blocs trop imbriqués", kMaxBlockDepth));
        // The frame is pushed even past the limit, so its closer still matches. A SELECTCASE
        // starts with Part None until its first CASE.
        PushFrame(TFrame{kind, s, kind == TFrameKind::Select ? TPart::None : TPart::Then});
        return kNone;
    }

    static const char* Unclosed(TFrameKind kind) {
        switch (kind) {
            case TFrameKind::If:
            // An Else frame comes from an IF block and shares its message.
            case TFrameKind::Else: return "IF sans ENDIF";
            case TFrameKind::For: return "FOR sans NEXT";
            case TFrameKind::Do: return "DO sans UNTIL";
            case TFrameKind::Select: return "SELECTCASE sans ENDSELECT";
        }
        return "";
    }

    void CloseFrames() {
        while (!frames_.empty()) {
            diagnostics_.Error(tree_.Stmts[frames_.back().Stmt].At, Unclosed(frames_.back().Kind));
            PopFrame();
        }
    }

    void CloseAll() {
        CloseFrames();
        if (routine_ >= 0) {
            const TRoutine& open = program_.Routines[static_cast<size_t>(routine_)];
            diagnostics_.Error(open.At, open.Function ? "FUNCTION sans ENDFUNCTION" : "SUB sans ENDSUB");
            routine_ = -1;
        }
    }

    void PushFrame(const TFrame& f) {
        frames_.push_back(f);
        // open_ is indexed by TFrameKind, whose five kinds match its five counters.
        ++open_[static_cast<size_t>(f.Kind)];
    }
    void PopFrame() {
        --open_[static_cast<size_t>(frames_.back().Kind)];
        frames_.pop_back();
    }

    // Closes the innermost frame of one of the kinds; frames left open inside it
    // are reported where they start. Thousands of closers without their opener
    // must not each search thousands of open frames.
    const TFrame* Close(std::initializer_list<TFrameKind> kinds, const char* orphan) {
        // The counters answer an orphan closer at once, without scanning the frame stack.
        int open = 0;
        for (TFrameKind kind : kinds) open += open_[static_cast<size_t>(kind)];
        if (open == 0) {
            diagnostics_.Error(at_, orphan);
            return nullptr;
        }
        // Searches from the innermost frame outwards, and the frames above the match are reported
        // unclosed at their start. Example: IF, FOR, ENDIF reports FOR sans NEXT and closes the
        // IF.
        for (size_t k = frames_.size(); k-- > 0;) {
            bool match = false;
            for (TFrameKind kind : kinds) match = match || frames_[k].Kind == kind;
            if (!match) continue;
            while (frames_.size() > k + 1) {
                diagnostics_.Error(tree_.Stmts[frames_.back().Stmt].At, Unclosed(frames_.back().Kind));
                PopFrame();
            }
            // The frame is copied to closed_ before it is popped, so the returned pointer stays
            // valid until the next Close.
            closed_ = frames_.back();
            PopFrame();
            return &closed_;
        }
        diagnostics_.Error(at_, orphan);
        return nullptr;
    }

    void Else() {
        ++pos_;
        if (Peek().Is("IF")) {
            Fail("ELSE IF n'existe pas : ouvrir un IF dans le ELSE");
            return;
        }
        if (!ExpectEnd()) return;
        // Only the innermost frame is looked at: IF, FOR, ELSE is reported as ELSE sans IF, even
        // though the IF is open further out.
        if (frames_.empty() || frames_.back().Kind != TFrameKind::If) {
            diagnostics_.Error(at_, frames_.empty() || frames_.back().Kind != TFrameKind::Else ? "ELSE sans IF"
                                                                                              : "ELSE en double");
            return;
        }
        // The frame changes kind in place, and the counters follow so that Close sees it as an
        // Else.
        --open_[static_cast<size_t>(TFrameKind::If)];
        ++open_[static_cast<size_t>(TFrameKind::Else)];
        frames_.back().Kind = TFrameKind::Else;
        frames_.back().Part = TPart::Else;
    }

    void Next_() {
        ++pos_;
        std::string raw, name;
        if (!AtEnd()) {
            raw = Peek().Raw;
            name = Name("compteur de boucle");
            if (failed_) return;
        }
        if (!ExpectEnd()) return;
        const TFrame* f = Close({TFrameKind::For}, "NEXT sans FOR");
        // A bare NEXT, or an orphan one, needs no check of its counter.
        if (f == nullptr || name.empty()) return;
        const TStmt& loop = tree_.Stmts[f->Stmt];
        // name is in capitals and so is compared with the counter's capitalised spelling; NEXT i
        // closes FOR I = 1 TO 3 without a message.
        if (loop.Target != kNone && tree_.Upper(tree_.Expr(loop.Target)) != name)
            diagnostics_.Error(at_, "NEXT avec la mauvaise variable : " + raw + " au lieu de " +
                                        tree_.Raw(tree_.Expr(loop.Target)));
    }

    void Until() {
        ++pos_;
        const TId condition = Expression();
        if (failed_ || !ExpectEnd()) return;
        const TFrame* f = Close({TFrameKind::Do}, "UNTIL sans DO");
        if (f == nullptr) return;
        // The condition is stored in the DO statement, and the block's End becomes the location of
        // UNTIL.
        tree_.Stmts[f->Stmt].Value = condition;
        tree_.Blocks[tree_.Stmts[f->Stmt].Block].End = at_;
    }

    void Case() {
        // CASEELSE and CASE ELSE are read the same way; for CASE, Next has already consumed the
        // word.
        const bool caseElse = Next().Is("CASEELSE") || Accept("ELSE");
        TCase c;
        c.At = at_;
        c.Else = caseElse;
        std::vector<TOperand> values;
        if (!caseElse) {
            values.push_back({Expression(), TOperator::None});
            while (!failed_ && Accept(",")) values.push_back({Expression(), TOperator::None});
            if (failed_) return;
        }
        if (!ExpectEnd()) return;
        if (frames_.empty() || frames_.back().Kind != TFrameKind::Select) {
            diagnostics_.Error(at_, caseElse ? "CASEELSE en dehors de SELECTCASE" : "CASE en dehors de SELECTCASE");
            return;
        }
        TBlock& select = tree_.Blocks[tree_.Stmts[frames_.back().Stmt].Block];
        // A CASE after CASEELSE is reported but is still linked.
        if (select.LastCase != kNone && tree_.Cases[select.LastCase].Else)
            diagnostics_.Error(at_, "CASE après CASEELSE");
        // The case's values take a contiguous run of tree_.Operands, the same way a node's
        // operands do.
        c.FirstValue = static_cast<TId>(tree_.Operands.size());
        c.ValueCount = static_cast<TId>(values.size());
        tree_.Operands.insert(tree_.Operands.end(), values.begin(), values.end());
        const TId id = static_cast<TId>(tree_.Cases.size());
        tree_.Cases.push_back(c);
        if (select.LastCase == kNone)
            select.FirstCase = id;
        else
            tree_.Cases[select.LastCase].Next = id;
        select.LastCase = id;
        // From here on, the frame's statements go to this case's body.
        frames_.back().Part = TPart::Case;
    }

    TDiagnostics& diagnostics_;
    TProgram program_;
    TTree tree_;  // of the statements not yet handed to the store
    std::vector<TRoot> sectionRoots_, routineRoots_;
    std::unordered_map<std::string, TId> names_;  // in tree_
    // Reused for each line; the Raw views of its tokens point into the current line's text.
    std::vector<TToken> tokens_;
    // pos_ is the statement's next token; end_ is the index of its ':' or End token.
    size_t pos_ = 0, end_ = 0;
    int nesting_ = 0;    // expression levels open on the statement being read
    int inlineIfs_ = 0;  // one-line IFs open on it
    bool failed_ = false;
    std::string error_;  // the statement's fault, when failed_
    TLocation at_;
    bool system_ = false;
    std::vector<TFrame> frames_;
    int open_[5] = {0, 0, 0, 0, 0};  // frames open, by kind
    // The last frame Close removed, which Close returns a pointer to.
    TFrame closed_{TFrameKind::If, kNone, TPart::None};
    // Index of the open routine in program_.Routines, or -1 when none is open.
    int routine_ = -1;
    // Index of the current section in program_.Sections, or -1 before the first label.
    int section_ = -1;
    bool pendingOpen_ = false;  // the block a faulty opener line still opens
    TStmt pending_;
    TFrameKind pendingKind_ = TFrameKind::If;
};

// Expects capitals, as Name and Primary pass capitalised text. A first character outside A to Z
// cannot start a reserved word and would index no bucket.
bool IsReserved(std::string_view upperName) {
    if (upperName.empty() || upperName[0] < 'A' || upperName[0] > 'Z') return false;
    for (std::string_view w : kReservedByLetter[static_cast<size_t>(upperName[0] - 'A')])
        if (upperName == w) return true;
    return false;
}

// All state lives behind impl_; Line takes the source lines in order, then Finish is called once.
TProgramParser::TProgramParser(TDiagnostics& diagnostics) : impl_(std::make_unique<TImpl>(diagnostics)) {}
TProgramParser::~TProgramParser() = default;
void TProgramParser::Line(const TProgramLine& line) { impl_->Line(line); }
TProgram TProgramParser::Finish(const TLocation& end) { return impl_->Finish(end); }

}  // namespace pexaro::adbasic
