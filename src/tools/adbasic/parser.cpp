#include "tools/adbasic/parser.h"

#include <stdexcept>

#include "core/base/strings.h"

namespace pexaro::adbasic {

namespace {

const char* const kReserved[] = {
    "AND",    "AS",       "CASE",     "CASEELSE", "DEC",       "DECLARE", "DIM",      "DO",
    "ELSE",   "END",      "ENDFUNCTION", "ENDIF", "ENDSELECT", "ENDSUB", "EVENT",   "FINISH",   "FLOAT",
    "FLOAT32", "FLOAT64", "FOR",      "FUNCTION", "IF",     "INC",       "INIT",    "INTEGER",  "LONG",
    "LOWINIT", "NEXT",    "NOT",      "OR",       "REM",    "SELECTCASE", "SHORT",  "STRING",   "SUB",
    "THEN",   "TO",       "UNTIL",    "XOR"};

const char* const kSections[] = {"LOWINIT", "INIT", "EVENT", "FINISH"};

int SectionOrder(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kSections[i]) return i;
    return -1;
}

bool IsType(const std::string& t) {
    return t == "LONG" || t == "INTEGER" || t == "FLOAT" || t == "FLOAT32" || t == "FLOAT64" || t == "SHORT" ||
           t == "STRING";
}

struct TSyntaxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TParser {
public:
    TParser(const TPreprocessed& lines, TDiagnostics& diagnostics) : lines_(lines), diagnostics_(diagnostics) {}

    TProgram Run(const TLocation& end) {
        program_.End = end;
        for (const TProgramLine& line : lines_.Lines) Line(line);
        CloseAll(end);
        bool event = false;
        for (const auto& s : program_.Sections) event = event || s.Name == "EVENT";
        if (!event) diagnostics_.Error(end, "", "Section EVENT: absente");
        return std::move(program_);
    }

private:
    enum class TFrameKind { If, Else, For, Do, Select };
    struct TFrame {
        TFrameKind Kind;
        TStmt* Stmt;
        TBody* Body;  // where the next statements go; null before the first CASE
    };

    // ---- lines and statements --------------------------------------------------
    void Line(const TProgramLine& line) {
        at_ = line.At;
        system_ = line.System;
        // Checked before cutting the line: a library name such as Math.li9 is no ADbasic token.
        const std::string text = line.Text.substr(line.Text.find_first_not_of(" \t"));
        if (text.size() >= 6 && UpperCaseAscii(text.substr(0, 6)) == "IMPORT" &&
            (text.size() == 6 || !IsIdentifierChar(text[6]))) {
            diagnostics_.Error(at_, "IMPORT n'est pas pris en charge : les bibliothèques précompilées ne sont pas lues");
            return;
        }
        std::string error;
        if (!Tokenize(line.Text, tokens_, error)) {
            diagnostics_.Error(at_, "Erreur de syntaxe : " + error);
            return;
        }
        size_t start = 0;
        // A section label: "EVENT:", "EVENT :" and the statements that may follow it.
        if (tokens_.size() >= 3 && tokens_[0].Kind == TTokenKind::Identifier && SectionOrder(tokens_[0].Text) >= 0 &&
            tokens_[1].Is(":")) {
            Label(tokens_[0].Text);
            start = 2;
        }
        // ':' separates statements; one after SELECTCASE x or CASE 1 only ends it.
        int depth = 0;
        size_t begin = start;
        for (size_t i = start; i < tokens_.size(); ++i) {
            const TToken& t = tokens_[i];
            if (t.Is("(") || t.Is("[")) ++depth;
            if (t.Is(")") || t.Is("]")) --depth;
            if ((t.Is(":") && depth <= 0) || t.Kind == TTokenKind::End) {
                if (i > begin) Statement(begin, i);
                begin = i + 1;
            }
        }
    }

    void Statement(size_t begin, size_t end) {
        pos_ = begin;
        end_ = end;
        try {
            ParseStatement();
        } catch (const TSyntaxError& e) {
            diagnostics_.Error(at_, e.what());
        }
    }

    const TToken& Peek(size_t ahead = 0) const {
        static const TToken kEnd;
        return pos_ + ahead < end_ ? tokens_[pos_ + ahead] : kEnd;
    }
    const TToken& Next() {
        const TToken& t = Peek();
        if (pos_ < end_) ++pos_;
        return t;
    }
    bool AtEnd() const { return pos_ >= end_; }
    bool Accept(const char* word) {
        if (Peek().Is(word)) {
            ++pos_;
            return true;
        }
        return false;
    }
    static std::string Shown(const TToken& t) { return t.Kind == TTokenKind::End ? "fin de ligne" : t.Raw; }
    void Expect(const char* word) {
        if (!Accept(word))
            throw TSyntaxError(std::string("Erreur de syntaxe : ") + word + " attendu au lieu de " + Shown(Peek()));
    }
    void ExpectEnd() {
        if (!AtEnd()) throw TSyntaxError("Erreur de syntaxe : " + Peek().Raw + " inattendu");
    }
    std::string Name(const char* what) {
        const TToken& t = Peek();
        if (t.Kind != TTokenKind::Identifier || IsReserved(t.Text))
            throw TSyntaxError(std::string("Erreur de syntaxe : ") + what + " attendu au lieu de " + Shown(t));
        ++pos_;
        return t.Text;
    }

    void ParseStatement() {
        const TToken& first = Peek();
        if (first.Kind != TTokenKind::Identifier)
            throw TSyntaxError("Erreur de syntaxe : instruction attendue au lieu de " + first.Raw);
        const std::string& w = first.Text;
        if (w == "DIM") return Dim();
        if (w == "DECLARE") return Declare();
        if (w == "SUB" || w == "FUNCTION") return RoutineStart(w == "FUNCTION");
        if (w == "ENDSUB" || w == "ENDFUNCTION") return RoutineEnd(w == "ENDFUNCTION");
        if (SectionOrder(w) >= 0) throw TSyntaxError("Erreur de syntaxe : ':' attendu après " + first.Raw);
        if (w == "ELSE") return Else();
        if (w == "ENDIF") {
            ++pos_;
            ExpectEnd();
            Close({TFrameKind::If, TFrameKind::Else}, "ENDIF sans IF");
            return;
        }
        if (w == "NEXT") return Next_();
        if (w == "UNTIL") return Until();
        if (w == "CASE" || w == "CASEELSE") return Case();
        if (w == "ENDSELECT") {
            ++pos_;
            ExpectEnd();
            Close({TFrameKind::Select}, "ENDSELECT sans SELECTCASE");
            return;
        }
        TStmtPtr s = Simple(true);
        if (s) Append(std::move(s));
    }

    // A statement that can stand alone, or after THEN on the line of an IF.
    // Block openers push their frame when `blocks` allows.
    TStmtPtr Simple(bool blocks) {
        try {
            return SimpleOrThrow(blocks);
        } catch (const TSyntaxError&) {
            // A block opener with a faulty line still opens its block, so that its
            // closer is not reported as orphan too.
            if (blocks && pending_) Open(std::move(pending_), pendingKind_);
            pending_.reset();
            throw;
        }
    }

    // Whether the statement being read is a block IF: THEN ends it.
    bool EndsWithThen() const { return end_ > 0 && tokens_[end_ - 1].Is("THEN"); }

    TStmtPtr SimpleOrThrow(bool blocks) {
        pending_.reset();
        const TToken& first = Peek();
        const std::string w = first.Text;
        auto stmt = std::make_unique<TStmt>();
        stmt->At = at_;
        if (first.Kind != TTokenKind::Identifier)
            throw TSyntaxError("Erreur de syntaxe : instruction attendue au lieu de " + first.Raw);
        if (w == "IF") {
            ++pos_;
            stmt->Kind = TStmtKind::If;
            if (blocks && EndsWithThen()) {
                pendingKind_ = TFrameKind::If;
                pending_ = std::make_unique<TStmt>();
                pending_->Kind = TStmtKind::If;
                pending_->At = at_;
            }
            stmt->Value = Expression();
            Expect("THEN");
            if (!AtEnd()) {
                TStmtPtr inner = Simple(false);
                stmt->Body.push_back(std::move(inner));
                return stmt;
            }
            if (!blocks) throw TSyntaxError("Erreur de syntaxe : instruction attendue après THEN");
            pending_.reset();
            return Open(std::move(stmt), TFrameKind::If);
        }
        if (w == "FOR" || w == "DO" || w == "SELECTCASE") {
            if (!blocks) throw TSyntaxError("Erreur de syntaxe : " + first.Raw + " impossible après THEN");
            ++pos_;
            pendingKind_ = w == "FOR" ? TFrameKind::For : w == "DO" ? TFrameKind::Do : TFrameKind::Select;
            pending_ = std::make_unique<TStmt>();
            pending_->Kind = w == "FOR" ? TStmtKind::For : w == "DO" ? TStmtKind::Do : TStmtKind::Select;
            pending_->At = at_;
            if (w == "FOR") {
                stmt->Kind = TStmtKind::For;
                const TToken& counter = Peek();
                auto target = std::make_unique<TExpr>();
                target->Kind = TExprKind::Name;
                target->At = at_;
                target->Raw = counter.Raw;
                target->Text = Name("compteur de boucle");
                stmt->Target = std::move(target);
                pending_->Target = std::make_unique<TExpr>();
                pending_->Target->Kind = TExprKind::Name;
                pending_->Target->Text = stmt->Target->Text;
                pending_->Target->Raw = stmt->Target->Raw;
                Expect("=");
                stmt->Value = Expression();
                Expect("TO");
                stmt->Limit = Expression();
                if (Peek().Is("STEP")) throw TSyntaxError("STEP n'est pas pris en charge : le pas de FOR est 1");
                ExpectEnd();
                pending_.reset();
                return Open(std::move(stmt), TFrameKind::For);
            }
            if (w == "DO") {
                stmt->Kind = TStmtKind::Do;
                ExpectEnd();
                pending_.reset();
                return Open(std::move(stmt), TFrameKind::Do);
            }
            stmt->Kind = TStmtKind::Select;
            stmt->Value = Expression();
            ExpectEnd();
            pending_.reset();
            return Open(std::move(stmt), TFrameKind::Select);
        }
        if (w == "INC" || w == "DEC") {
            ++pos_;
            stmt->Kind = w == "INC" ? TStmtKind::Inc : TStmtKind::Dec;
            const bool parenthesis = Accept("(");
            stmt->Target = Target();
            if (parenthesis) Expect(")");
            ExpectEnd();
            return stmt;
        }
        if (w == "END") {
            ++pos_;
            stmt->Kind = TStmtKind::End;
            ExpectEnd();
            return stmt;
        }
        if (IsReserved(w)) throw TSyntaxError("Erreur de syntaxe : " + first.Raw + " inattendu ici");
        // An assignment, or a call with or without parentheses.
        if (Peek(1).Is("=") || Peek(1).Is("[")) {
            stmt->Kind = TStmtKind::Assign;
            stmt->Target = Target();
            Expect("=");
            stmt->Value = Expression();
            ExpectEnd();
            return stmt;
        }
        stmt->Kind = TStmtKind::Call;
        stmt->RawName = first.Raw;
        stmt->Name = w;
        ++pos_;
        const size_t afterName = pos_;
        if (Peek().Is("(")) {
            // "f(a, b)" — unless the parenthesis only opens the first argument: "f (a + 1) * 2, b".
            try {
                ++pos_;
                std::vector<TExprPtr> args = Arguments();
                if (AtEnd()) {
                    stmt->Args = std::move(args);
                    return stmt;
                }
            } catch (const TSyntaxError&) {
            }
            pos_ = afterName;
        }
        if (!AtEnd()) {
            stmt->Args.push_back(Expression());
            while (Accept(",")) stmt->Args.push_back(Expression());
            ExpectEnd();
        }
        return stmt;
    }

    // After "(": arguments up to the closing parenthesis.
    std::vector<TExprPtr> Arguments() {
        std::vector<TExprPtr> args;
        if (Accept(")")) return args;
        args.push_back(Expression());
        while (Accept(",")) args.push_back(Expression());
        Expect(")");
        return args;
    }

    TExprPtr Target() {
        const TToken& t = Peek();
        auto e = std::make_unique<TExpr>();
        e->At = at_;
        e->Raw = t.Raw;
        e->Text = Name("variable");
        e->Kind = TExprKind::Name;
        if (Accept("[")) {
            e->Kind = TExprKind::Element;
            e->Args.push_back(Expression());
            if (Peek().Is(",")) throw TSyntaxError("Les tableaux à deux dimensions ne sont pas pris en charge");
            Expect("]");
        }
        return e;
    }

    // ---- expressions ------------------------------------------------------------
    TExprPtr Binary(const std::string& op, TExprPtr left, TExprPtr right) {
        auto e = std::make_unique<TExpr>();
        e->Kind = TExprKind::Binary;
        e->At = at_;
        e->Text = op;
        e->Args.push_back(std::move(left));
        e->Args.push_back(std::move(right));
        return e;
    }
    TExprPtr Unary(const std::string& op, TExprPtr operand) {
        auto e = std::make_unique<TExpr>();
        e->Kind = TExprKind::Unary;
        e->At = at_;
        e->Text = op;
        e->Args.push_back(std::move(operand));
        return e;
    }

    TExprPtr Expression() { return Or(); }
    TExprPtr Or() {
        TExprPtr e = Xor();
        while (Accept("OR")) e = Binary("OR", std::move(e), Xor());
        return e;
    }
    TExprPtr Xor() {
        TExprPtr e = And();
        while (Accept("XOR")) e = Binary("XOR", std::move(e), And());
        return e;
    }
    TExprPtr And() {
        TExprPtr e = Not();
        while (Accept("AND")) e = Binary("AND", std::move(e), Not());
        return e;
    }
    TExprPtr Not() {
        if (Accept("NOT")) return Unary("NOT", Not());
        return Comparison();
    }
    TExprPtr Comparison() {
        TExprPtr e = Sum();
        while (true) {
            const TToken& t = Peek();
            if (t.Kind == TTokenKind::Symbol &&
                (t.Text == "=" || t.Text == "<>" || t.Text == "<" || t.Text == ">" || t.Text == "<=" ||
                 t.Text == ">=")) {
                const std::string op = Next().Text;
                e = Binary(op, std::move(e), Sum());
            } else {
                return e;
            }
        }
    }
    TExprPtr Sum() {
        TExprPtr e = Product();
        while (Peek().Is("+") || Peek().Is("-")) {
            const std::string op = Next().Text;
            e = Binary(op, std::move(e), Product());
        }
        return e;
    }
    TExprPtr Product() {
        TExprPtr e = Sign();
        while (Peek().Is("*") || Peek().Is("/")) {
            const std::string op = Next().Text;
            e = Binary(op, std::move(e), Sign());
        }
        return e;
    }
    TExprPtr Sign() {
        if (Accept("-")) return Unary("-", Sign());
        if (Accept("+")) return Sign();
        return Power();
    }
    TExprPtr Power() {
        TExprPtr e = Primary();
        if (Accept("^")) return Binary("^", std::move(e), Sign());
        return e;
    }
    TExprPtr Primary() {
        const TToken& t = Peek();
        auto e = std::make_unique<TExpr>();
        e->At = at_;
        e->Raw = t.Raw;
        switch (t.Kind) {
            case TTokenKind::Integer:
                ++pos_;
                e->Kind = TExprKind::Integer;
                e->Int = t.Int;
                return e;
            case TTokenKind::Real:
                ++pos_;
                e->Kind = TExprKind::Real;
                e->Real = t.Real;
                return e;
            case TTokenKind::String:
                ++pos_;
                e->Kind = TExprKind::String;
                e->Text = t.Text;
                return e;
            case TTokenKind::Symbol:
                if (t.Text == "(") {
                    ++pos_;
                    TExprPtr inner = Expression();
                    Expect(")");
                    return inner;
                }
                break;
            case TTokenKind::Identifier:
                if (IsReserved(t.Text)) break;
                ++pos_;
                e->Text = t.Text;
                e->Kind = TExprKind::Name;
                if (Accept("[")) {
                    e->Kind = TExprKind::Element;
                    e->Args.push_back(Expression());
                    if (Peek().Is(","))
                        throw TSyntaxError("Les tableaux à deux dimensions ne sont pas pris en charge");
                    Expect("]");
                } else if (Accept("(")) {
                    e->Kind = TExprKind::Call;
                    e->Args = Arguments();
                }
                return e;
            case TTokenKind::End:
                break;
        }
        throw TSyntaxError("Erreur de syntaxe : expression attendue au lieu de " + Shown(t));
    }

    // ---- declarations -----------------------------------------------------------
    bool AtTopLevel(const char* what) {
        if (frames_.empty() && routine_ < 0) return true;
        diagnostics_.Error(at_, std::string(what) + " impossible dans un bloc ou un sous-programme");
        return false;
    }

    std::string Type() {
        const TToken& t = Peek();
        if (t.Kind != TTokenKind::Identifier || !IsType(t.Text))
            throw TSyntaxError("Type inconnu : " + Shown(t) + " (LONG, INTEGER, FLOAT, FLOAT32, SHORT ou STRING)");
        ++pos_;
        return t.Text;
    }

    void Dim() {
        ++pos_;
        if (!AtTopLevel("DIM")) return;
        TDim dim;
        dim.At = at_;
        do {
            TDimName n;
            n.At = at_;
            n.Raw = Peek().Raw;
            n.Name = Name("nom de variable");
            if (Accept("[")) {
                n.Size = Expression();
                if (Peek().Is(",")) throw TSyntaxError("Les tableaux à deux dimensions ne sont pas pris en charge");
                Expect("]");
            }
            dim.Names.push_back(std::move(n));
        } while (Accept(","));
        Expect("AS");
        dim.Type = Type();
        while (!AtEnd()) {
            if (Accept("AS")) {
                if (!Peek().Is("FIFO")) throw TSyntaxError("Erreur de syntaxe : FIFO attendu après AS");
                ++pos_;
                dim.Fifo = true;
            } else if (Peek().Is("AT")) {
                ++pos_;
                const TToken& place = Peek();
                if (place.Kind != TTokenKind::Identifier)
                    throw TSyntaxError("Erreur de syntaxe : emplacement mémoire attendu après AT");
                dim.Place = Next().Text;
            } else {
                ExpectEnd();
            }
        }
        program_.Dims.push_back(std::move(dim));
    }

    void Declare() {
        ++pos_;
        if (!system_) throw TSyntaxError("DECLARE est réservé aux fichiers de déclaration du système");
        if (!AtTopLevel("DECLARE")) return;
        TDeclaration d;
        d.At = at_;
        const TToken& kind = Next();
        if (kind.Is("FUNCTION") || kind.Is("SUB")) {
            d.Kind = kind.Is("FUNCTION") ? TDeclaration::TKind::Function : TDeclaration::TKind::Sub;
            d.Names.push_back(Name("nom de fonction"));
            Expect("(");
            if (!Accept(")")) {
                do {
                    TDeclaredParam p;
                    p.Name = Name("paramètre");
                    if (Accept("[")) {
                        Expect("]");
                        p.Kind = TParamKind::Array;
                    } else if (Accept("AS")) {
                        if (!Peek().Is("FIFO")) throw TSyntaxError("Erreur de syntaxe : FIFO attendu après AS");
                        ++pos_;
                        p.Kind = TParamKind::Fifo;
                    }
                    d.Params.push_back(p);
                } while (Accept(","));
                Expect(")");
            }
            if (d.Kind == TDeclaration::TKind::Function) {
                Expect("AS");
                d.Type = Type();
            }
        } else if (kind.Is("VARIABLE")) {
            d.Kind = TDeclaration::TKind::Variable;
            do d.Names.push_back(Name("nom de variable"));
            while (Accept(","));
            if (Accept("[")) {
                const TToken& size = Next();
                if (size.Kind != TTokenKind::Integer || size.Int < 1)
                    throw TSyntaxError("Taille de tableau incorrecte");
                d.Size = size.Int;
                Expect("]");
            }
            Expect("AS");
            d.Type = Type();
        } else {
            throw TSyntaxError("Erreur de syntaxe : FUNCTION, SUB ou VARIABLE attendu après DECLARE");
        }
        ExpectEnd();
        program_.Declarations.push_back(std::move(d));
    }

    void RoutineStart(bool function) {
        const std::string word = Next().Raw;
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
        // The routine exists from here on, even if its header is wrong, so that
        // its ENDSUB does not look orphan.
        program_.Routines.push_back(std::move(r));
        routine_ = static_cast<int>(program_.Routines.size()) - 1;
        TRoutine& routine = program_.Routines.back();
        if (Accept("(") && !Accept(")")) {
            do {
                routine.Params.push_back(Name("paramètre"));
                if (Accept("AS")) Type();
            } while (Accept(","));
            Expect(")");
        }
        if (function) {
            if (!Accept("AS")) throw TSyntaxError("Type du résultat attendu après la FUNCTION (AS LONG ou AS FLOAT)");
            routine.Result = Type();
        }
        ExpectEnd();
    }

    void RoutineEnd(bool function) {
        ++pos_;
        ExpectEnd();
        if (routine_ < 0 || program_.Routines[static_cast<size_t>(routine_)].Function != function) {
            diagnostics_.Error(at_, function ? "ENDFUNCTION sans FUNCTION" : "ENDSUB sans SUB");
            return;
        }
        CloseFrames();
        routine_ = -1;
    }

    void Label(const std::string& name) {
        CloseAll(at_);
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
    TBody* Container() {
        if (!frames_.empty()) return frames_.back().Body;
        if (routine_ >= 0) return &program_.Routines[static_cast<size_t>(routine_)].Body;
        if (section_ >= 0) return &program_.Sections[static_cast<size_t>(section_)].Body;
        return nullptr;
    }

    TStmt* Append(TStmtPtr s) {
        TStmt* raw = s.get();
        TBody* body = Container();
        if (body == nullptr) {
            if (!frames_.empty())
                diagnostics_.Error(at_, "Instruction avant le premier CASE");
            else
                diagnostics_.Error(at_, "Instruction en dehors d'une section (LOWINIT:, INIT:, EVENT: ou FINISH:)");
            discarded_.push_back(std::move(s));
        } else {
            body->push_back(std::move(s));
        }
        return raw;
    }

    TStmtPtr Open(TStmtPtr s, TFrameKind kind) {
        TStmt* raw = Append(std::move(s));
        frames_.push_back(TFrame{kind, raw, kind == TFrameKind::Select ? nullptr : &raw->Body});
        return nullptr;
    }

    static const char* Unclosed(TFrameKind kind) {
        switch (kind) {
            case TFrameKind::If:
            case TFrameKind::Else: return "IF sans ENDIF";
            case TFrameKind::For: return "FOR sans NEXT";
            case TFrameKind::Do: return "DO sans UNTIL";
            case TFrameKind::Select: return "SELECTCASE sans ENDSELECT";
        }
        return "";
    }

    void CloseFrames() {
        while (!frames_.empty()) {
            diagnostics_.Error(frames_.back().Stmt->At, Unclosed(frames_.back().Kind));
            frames_.pop_back();
        }
    }

    void CloseAll(const TLocation&) {
        CloseFrames();
        if (routine_ >= 0) {
            const TRoutine& open = program_.Routines[static_cast<size_t>(routine_)];
            diagnostics_.Error(open.At, open.Function ? "FUNCTION sans ENDFUNCTION" : "SUB sans ENDSUB");
            routine_ = -1;
        }
    }

    // Closes the innermost frame of one of the kinds; frames left open inside it
    // are reported where they start.
    TFrame* Close(std::initializer_list<TFrameKind> kinds, const char* orphan) {
        for (size_t k = frames_.size(); k-- > 0;) {
            bool match = false;
            for (TFrameKind kind : kinds) match = match || frames_[k].Kind == kind;
            if (!match) continue;
            while (frames_.size() > k + 1) {
                diagnostics_.Error(frames_.back().Stmt->At, Unclosed(frames_.back().Kind));
                frames_.pop_back();
            }
            closed_ = frames_.back();
            frames_.pop_back();
            return &closed_;
        }
        diagnostics_.Error(at_, orphan);
        return nullptr;
    }

    void Else() {
        ++pos_;
        if (Peek().Is("IF")) throw TSyntaxError("ELSE IF n'existe pas : ouvrir un IF dans le ELSE");
        ExpectEnd();
        if (frames_.empty() || frames_.back().Kind != TFrameKind::If) {
            diagnostics_.Error(at_, frames_.empty() || frames_.back().Kind != TFrameKind::Else ? "ELSE sans IF"
                                                                                              : "ELSE en double");
            return;
        }
        frames_.back().Kind = TFrameKind::Else;
        frames_.back().Body = &frames_.back().Stmt->Else;
    }

    void Next_() {
        ++pos_;
        std::string raw, name;
        if (!AtEnd()) {
            raw = Peek().Raw;
            name = Name("compteur de boucle");
        }
        ExpectEnd();
        TFrame* f = Close({TFrameKind::For}, "NEXT sans FOR");
        if (f != nullptr && !name.empty() && f->Stmt->Target && f->Stmt->Target->Text != name)
            diagnostics_.Error(at_, "NEXT avec la mauvaise variable : " + raw + " au lieu de " +
                                        f->Stmt->Target->Raw);
    }

    void Until() {
        ++pos_;
        TExprPtr condition = Expression();
        ExpectEnd();
        TFrame* f = Close({TFrameKind::Do}, "UNTIL sans DO");
        if (f != nullptr) f->Stmt->Value = std::move(condition);
    }

    void Case() {
        const bool caseElse = Next().Is("CASEELSE") || Accept("ELSE");
        TCase c;
        c.At = at_;
        c.Else = caseElse;
        if (!caseElse) {
            c.Values.push_back(Expression());
            while (Accept(",")) c.Values.push_back(Expression());
        }
        ExpectEnd();
        if (frames_.empty() || frames_.back().Kind != TFrameKind::Select) {
            diagnostics_.Error(at_, caseElse ? "CASEELSE en dehors de SELECTCASE" : "CASE en dehors de SELECTCASE");
            return;
        }
        TStmt* select = frames_.back().Stmt;
        if (!select->Cases.empty() && select->Cases.back().Else)
            diagnostics_.Error(at_, "CASE après CASEELSE");
        select->Cases.push_back(std::move(c));
        frames_.back().Body = &select->Cases.back().Body;
    }

    const TPreprocessed& lines_;
    TDiagnostics& diagnostics_;
    TProgram program_;
    std::vector<TToken> tokens_;
    size_t pos_ = 0, end_ = 0;
    TLocation at_;
    bool system_ = false;
    std::vector<TFrame> frames_;
    TFrame closed_{TFrameKind::If, nullptr, nullptr};
    int routine_ = -1;
    int section_ = -1;
    TBody discarded_;
    TStmtPtr pending_;  // the block a faulty opener line still opens
    TFrameKind pendingKind_ = TFrameKind::If;
};

}  // namespace

bool IsReserved(const std::string& upperName) {
    for (const char* w : kReserved)
        if (upperName == w) return true;
    return false;
}

TProgram ParseProgram(const TPreprocessed& lines, const TLocation& end, TDiagnostics& diagnostics) {
    TParser parser(lines, diagnostics);
    return parser.Run(end);
}

}  // namespace pexaro::adbasic
