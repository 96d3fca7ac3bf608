/*
 * Resolves the names of a parsed ADbasic program, checks its types and translates its sections and
 * routines into push-and-combine instructions handed to a sink. Analyze sets the image's system
 * and processor, then TAnalyzer::Run claims the system's declarations, declares user variables and
 * routines in source order into one symbol table and the process image, and then reads the stored
 * statements back, section by section and routine by routine. Each statement's code goes into a
 * window; forward jumps are patched while they are still in it. The window is handed over only
 * when no jump is pending, and only while no diagnostic has been reported. context_, here_ and
 * tree_ carry the routine, line and tree being translated to every helper.
 */
#include "tools/adbasic/analyzer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "tools/adbasic/catalog.h"

namespace pexaro::adbasic {

namespace {

// Unknown marks a value whose type cannot be told, such as an untyped routine parameter, or the
// result of an expression that already failed; Combine lets it spread so no further type error is
// reported.
enum class TType { Long, Float, String, Unknown };

// Highest number of a PAR_n or FPAR_n system variable; Variable rejects any above it.
constexpr int kParCount = 80;
// Highest n of a DATA_n array; both DeclareVariables and the FIFO argument check enforce it.
constexpr int kDataCount = 200;

// "PAR_12" -> 12 for the prefix "PAR_"; 0 when the name has another form.
int NumberedName(const std::string& name, const char* prefix) {
    // "PAR_" alone or a shorter name fails the size test and yields 0, so it counts as an ordinary
    // name.
    const std::string p = prefix;
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return 0;
    int n = 0;
    for (size_t i = p.size(); i < name.size(); ++i) {
        // The limit is checked before multiplying, so n cannot overflow an int: a digit string
        // long enough to pass 100000 and then take one more digit returns 0 and is treated as an
        // ordinary name.
        if (name[i] < '0' || name[i] > '9' || n > 100000) return 0;
        n = n * 10 + (name[i] - '0');
    }
    // Zero turns into -1, so "PAR_0" or "DATA_00" still counts as a numbered name, and the range
    // checks of the callers report it as out of bounds.
    return n == 0 ? -1 : n;
}

// Folds declared types into the names the checks compare: INTEGER becomes LONG, FLOAT32 and
// FLOAT64 become FLOAT, and any other type, such as SHORT, passes through unchanged.
std::string TypeOfDim(const std::string& t) {
    if (t == "INTEGER") return "LONG";
    if (t == "FLOAT32" || t == "FLOAT64") return "FLOAT";
    return t;
}

// Any type other than FLOAT or STRING counts as Long, so SHORT, LONG and "-" all behave as
// integers in expressions.
TType ValueType(const std::string& t) {
    if (t == "FLOAT") return TType::Float;
    if (t == "STRING") return TType::String;
    return TType::Long;
}

// Walks the statements standing directly in the sections, or in the routines,
// in the order they were stored, each with the tree it belongs to.
class TRootReader {
public:
    // Loading in the constructor makes the first statement, if any, current before At is first
    // asked.
    TRootReader(TStatementStore& store, TOwnerKind kind) : store_(store), kind_(kind) { Load(); }
    // Whether the statement at hand stands in owner number `owner`.
    bool At(size_t owner) const {
        // An exhausted store leaves roots_ empty, so At is false for every owner and the caller's
        // loops stop.
        return index_ < roots_.size() && roots_[index_].Owner == static_cast<int32_t>(owner);
    }
    void Advance() {
        // Once the current tree's roots are used up, the next tree is loaded in place; Tree() and
        // Stmt() must therefore be read before Advance.
        if (++index_ >= roots_.size()) Load();
    }
    const TTree& Tree() const { return tree_; }
    const TStmt& Stmt() const { return tree_.Stmts[roots_[index_].Stmt]; }

private:
    // Skips trees that hold no root of this kind, so At never has to look at an empty batch.
    void Load() {
        index_ = 0;
        roots_.clear();
        // Stops when a tree with roots is found or store_.Next reports nothing more.
        while (roots_.empty() && store_.Next(kind_, tree_, roots_)) {
        }
    }

    TStatementStore& store_;
    TOwnerKind kind_;
    TTree tree_;
    std::vector<TRoot> roots_;
    size_t index_ = 0;
};

// Holds all state of one translation; each instance is run once by Analyze.
class TAnalyzer {
public:
    TAnalyzer(TProgram& program, const TTarget& target, const TSourceSet& sources, std::string incDir,
              TDiagnostics& diagnostics, TProcessImage& image, const TCodeSink& sink)
        : program_(program),
          target_(target),
          sources_(sources),
          incDir_(std::move(incDir)),
          diagnostics_(diagnostics),
          image_(image),
          sink_(sink) {}

    // Files are recorded in the order of the source set, so an instruction's File index and
    // image_.Files agree.
    void Run() {
        for (int i = 0; i < sources_.Count(); ++i) image_.Files.push_back(sources_.File(i).Path);
        // System names are claimed first, so a user declaration of the same name is the one
        // refused.
        DeclareSystem();
        // Variables and routines in the order of the program, so that the later
        // of two declarations of a name is the one reported.
        struct TDeclared {
            int Rank;
            const TDim* Dim;
            const TRoutine* Routine;
        };
        // Each entry points at exactly one of Dim and Routine; Run dispatches on which one is set.
        std::vector<TDeclared> declared;
        for (const TDim& d : program_.Dims) declared.push_back({d.At.Rank, &d, nullptr});
        for (const TRoutine& r : program_.Routines) declared.push_back({r.At.Rank, nullptr, &r});
        // A stable sort keeps the stored order for equal ranks, so ties are resolved the same way
        // on each run.
        std::stable_sort(declared.begin(), declared.end(),
                         [](const TDeclared& a, const TDeclared& b) { return a.Rank < b.Rank; });
        for (const TDeclared& d : declared) {
            if (d.Routine != nullptr)
                DeclareRoutine(*d.Routine);
            else
                DeclareVariables(*d.Dim);
        }
        // The sections' code, then the routines', each read back from the store
        // one statement at a time. A section named twice is translated once.
        TRootReader sections(program_.Statements, TOwnerKind::Section);
        // The section reader is advanced through every section's statements, even those not
        // translated, so it stays aligned with the section index i.
        for (size_t i = 0; i < program_.Sections.size(); ++i) {
            const TSection& s = program_.Sections[i];
            // order is the position of the section's name in kSectionNames; 4 means an unknown
            // name, whose code is read past but not translated.
            int order = 0;
            while (order < 4 && s.Name != kSectionNames[order]) ++order;
            // Only a section whose slot in the image is still negative is translated; a second
            // section of the same name leaves the first entry in place.
            const bool translated = order < 4 && image_.Sections[order] < 0;
            if (translated) {
                image_.Sections[order] = Address();
                context_ = TContext{};
            }
            // The reader is advanced for every statement even when translated is false, so the
            // next section starts at its own statements.
            for (; sections.At(i); sections.Advance())
                if (translated) Root(sections);
            if (!translated) continue;
            // The closing Leave takes the line of the last statement, or the section's own line
            // when it has no statement.
            here_ = s.Statements == 0 ? s.At : s.Last;
            Emit(TOpCode::Leave);
            FlushCode();
        }
        TRootReader routines(program_.Statements, TOwnerKind::Routine);
        // A routine refused by DeclareRoutine has no entry in routineIndex_; its statements are
        // read past without code, like an untranslated section.
        for (size_t r = 0; r < program_.Routines.size(); ++r) {
            const TRoutine& routine = program_.Routines[r];
            const auto index = routineIndex_.find(&routine);
            // The entry address is written into the image entry that DeclareRoutine created, found
            // by the index given there.
            if (index != routineIndex_.end()) {
                image_.Routines[static_cast<size_t>(index->second)].Entry = Address();
                context_ = TContext{};
                context_.Routine = &routine;
                // Parameters become locals 1 to n in their order, index 0 being the function's
                // result: for FUNCTION F(A, B), A is local 1 and B is local 2.
                for (size_t p = 0; p < routine.Params.size(); ++p)
                    context_.Locals[routine.Params[p]] = static_cast<int>(p) + 1;
                // routineVariables_ is keyed by position in program_.Routines, the same value as
                // dim.Routine, so r finds this routine's own variables.
                const auto own = routineVariables_.find(static_cast<int>(r));
                if (own != routineVariables_.end()) context_.Own = &own->second;
            }
            for (; routines.At(r); routines.Advance())
                if (index != routineIndex_.end()) Root(routines);
            // Nothing is emitted for a refused routine, not even its Return.
            if (index == routineIndex_.end()) continue;
            // As for sections, Return takes the line of the last statement or of the routine
            // heading.
            here_ = routine.Statements == 0 ? routine.At : routine.Last;
            Emit(TOpCode::Return);
            FlushCode();
        }
    }

private:
    // ---- names ------------------------------------------------------------------
    struct TSymbol {
        // Index holds a global index for Variable, an image routine index for Routine, and a
        // program declaration index for both system kinds.
        enum class TKind { Variable, Routine, SystemRoutine, SystemVariable } Kind;
        TLocation At;
        int Index = 0;  // global, routine, or declaration index
    };

    struct TRef {
        TRefKind Kind = TRefKind::Global;
        int Index = 0;     // SV: the index of its name in the image's texts
        std::string Name;  // capitals
        std::string Raw;
        std::string Type;  // LONG, FLOAT, SHORT, STRING; empty for a parameter
        long long Size = 0;
        bool Fifo = false;
        // A parameter has no Type, so reading it gives Unknown and no type error can be raised on
        // it.
        TType Value() const { return Type.empty() ? TType::Unknown : ValueType(Type); }
    };

    // Reset before each section or routine so names local to one routine are never seen from
    // another.
    struct TContext {
        const TRoutine* Routine = nullptr;
        std::map<std::string, int> Locals;
        const std::map<std::string, int>* Own = nullptr;  // the routine's own variables: global indices
    };

    // Gives the place of a first declaration for a clash message: only the line when in the same
    // file, else the file's base name and line, such as " (première déclaration : x.inc ligne 3)";
    // nothing when the first place has no file.
    std::string FirstPlace(const TLocation& first, const TLocation& here) const {
        if (first.File < 0) return "";
        // Compares file indices, so two includes of the same path still count as different files.
        if (first.File == here.File) return " (première déclaration ligne " + std::to_string(first.Line) + ")";
        const std::string& path = sources_.File(first.File).Path;
        const size_t slash = path.find_last_of('/');
        return " (première déclaration : " + (slash == std::string::npos ? path : path.substr(slash + 1)) +
               " ligne " + std::to_string(first.Line) + ")";
    }

    // The first claim of a name wins and later claims are reported against it, so the order of
    // claims decides which declaration is refused.
    bool Claim(const std::string& name, const std::string& raw, const TSymbol& symbol) {
        const auto found = symbols_.find(name);
        if (found != symbols_.end()) {
            diagnostics_.Error(symbol.At, "Nom déjà déclaré : " + raw + FirstPlace(found->second.At, symbol.At));
            return false;
        }
        // Only stored when the name is free, so a refused symbol never replaces the first one.
        symbols_[name] = symbol;
        return true;
    }

    // Reports a declaration of any PAR_n or FPAR_n name, out-of-range numbers included, since
    // NumberedName returns -1 rather than 0 for them.
    bool SystemNumbered(const std::string& name, const std::string& raw, const TLocation& at) {
        if (NumberedName(name, "PAR_") != 0 || NumberedName(name, "FPAR_") != 0) {
            diagnostics_.Error(at, raw + " est une variable globale du système : elle ne se déclare pas");
            return true;
        }
        return false;
    }

    // All names of one declaration share one symbol, so every alias resolves to the same
    // declaration and to its first name.
    void DeclareSystem() {
        for (size_t i = 0; i < program_.Declarations.size(); ++i) {
            const TDeclaration& d = program_.Declarations[i];
            TSymbol s;
            s.At = d.At;
            s.Index = static_cast<int>(i);
            s.Kind = d.Kind == TDeclaration::TKind::Variable ? TSymbol::TKind::SystemVariable
                                                             : TSymbol::TKind::SystemRoutine;
            // A clash among system declarations is reported the same way as a user clash.
            for (const std::string& name : d.Names) Claim(name, name, s);
        }
    }

    // The routine's image index is the size of image_.Routines before the push, and routines_
    // grows in step, so Call can use the symbol's Index in both.
    void DeclareRoutine(const TRoutine& r) {
        if (SystemNumbered(r.Name, r.Raw, r.At)) return;
        // DATA_n names are kept for arrays, whatever n is.
        if (NumberedName(r.Name, "DATA_") != 0) {
            diagnostics_.Error(r.At, "Nom réservé aux tableaux DATA_n : " + r.Raw);
            return;
        }
        TSymbol s;
        s.Kind = TSymbol::TKind::Routine;
        s.At = r.At;
        s.Index = static_cast<int>(image_.Routines.size());
        if (!Claim(r.Name, r.Raw, s)) return;
        // Duplicate parameters are reported but the routine is still declared, so its calls are
        // still checked.
        std::set<std::string> seen;
        for (const std::string& p : r.Params)
            if (!seen.insert(p).second) diagnostics_.Error(r.At, "Paramètre en double : " + p);
        // Keyed by address: program_.Routines must not be resized while the analyzer runs.
        routineIndex_[&r] = s.Index;
        routines_.push_back(&r);
        TRoutineEntry e;
        e.Name = r.Name;
        e.Function = r.Function;
        // A SUB has no result; "-" stands in the image for it.
        e.Result = r.Function ? TypeOfDim(r.Result) : "-";
        e.Params = static_cast<int>(r.Params.size());
        image_.Routines.push_back(e);
    }

    // Checks the placement once for the whole DIM, then each name on its own; a bad placement is
    // reported but the names are still declared.
    void DeclareVariables(const TDim& dim) {
        const std::string type = TypeOfDim(dim.Type);
        // An empty Place means no AT clause and is accepted.
        if (!dim.Place.empty() && dim.Place != "DM_LOCAL" && dim.Place != "DRAM_EXTERN" &&
            dim.Place != "EM_LOCAL") {
            diagnostics_.Error(dim.At, dim.Place == "CACHEABLE"
                                           ? std::string("AT CACHEABLE n'existe que sur le processeur T12")
                                           : "Emplacement mémoire inconnu : " + dim.Place);
        }
        for (const TDimName& n : dim.Names) {
            // A system name is already reported; skipping it leaves the rest of the DIM declared.
            if (SystemNumbered(n.Name, n.Raw, n.At)) continue;
            const int data = NumberedName(n.Name, "DATA_");
            // data is -1 for DATA_0 and the number otherwise, so DATA_0 and DATA_201 both fall
            // here.
            if (data != 0 && (data < 1 || data > kDataCount)) {
                diagnostics_.Error(n.At, n.Raw + " hors limites (DATA_1 à DATA_200)");
                continue;
            }
            TGlobal g;
            g.Name = n.Name;
            g.Type = type;
            g.Fifo = dim.Fifo;
            g.Place = dim.Place;
            // Only array declarations set Size; a scalar keeps the default, which the FIFO check
            // below relies on.
            if (n.Array) {
                const std::optional<TConst>& size = n.Size;
                if (!size || size->Real || size->Int < 1) {
                    diagnostics_.Error(n.At, "Taille de tableau incorrecte : " + n.Raw +
                                                 " (une constante entière positive est attendue)");
                    continue;
                }
                g.Size = size->Int;
            } else if (data != 0) {
                diagnostics_.Error(n.At, n.Raw + " doit être déclaré comme tableau : DIM " + n.Raw + "[taille] AS ...");
                continue;
            } else if (type == "STRING") {
                diagnostics_.Error(n.At, "Une chaîne se déclare comme tableau de caractères : DIM " + n.Raw +
                                             "[taille] AS STRING");
                continue;
            }
            // A FIFO must be an array, and below must not hold strings; both are checked after the
            // size is known.
            if (g.Fifo && g.Size == 0) {
                diagnostics_.Error(n.At, "AS FIFO est réservé aux tableaux : " + n.Raw);
                continue;
            }
            if (g.Fifo && type == "STRING") {
                diagnostics_.Error(n.At, "Un tableau FIFO ne peut pas être de type STRING : " + n.Raw);
                continue;
            }
            // Variables of a routine are not entered in symbols_, so they cannot clash with a
            // global of the same name and shadow it inside that routine.
            if (dim.Routine >= 0) {
                DeclareOwnVariable(dim.Routine, n, g);
                continue;
            }
            TSymbol s;
            s.Kind = TSymbol::TKind::Variable;
            s.At = n.At;
            s.Index = static_cast<int>(image_.Globals.size());
            // A refused name is not added to the image, so Globals only holds claimed variables
            // and their symbols' indices stay valid.
            if (!Claim(n.Name, n.Raw, s)) continue;
            image_.Globals.push_back(g);
        }
    }

    // A variable of a routine's own: kept for the whole run like any other, under a
    // name no program can write, so that two routines may each have an "i".
    void DeclareOwnVariable(int routine, const TDimName& n, TGlobal g) {
        // Routine is the position in program_.Routines, the same index Run uses to find the map
        // again.
        const TRoutine& r = program_.Routines[static_cast<size_t>(routine)];
        std::map<std::string, int>& own = routineVariables_[routine];
        const bool parameter = std::find(r.Params.begin(), r.Params.end(), n.Name) != r.Params.end();
        // Clashes are checked only against this routine's parameters, own variables and function
        // name, not against globals.
        if (parameter || own.count(n.Name) != 0 || (r.Function && n.Name == r.Name)) {
            diagnostics_.Error(n.At, "Nom déjà déclaré : " + n.Raw);
            return;
        }
        // The index is taken before the push, so it is the position the renamed global gets.
        own[n.Name] = static_cast<int>(image_.Globals.size());
        g.Name = "$" + r.Name + "." + n.Name;
        image_.Globals.push_back(g);
    }

    // A name used as a variable. Reports and returns false when it is none.
    bool Variable(const std::string& name, const std::string& raw, const TLocation& at, TRef& ref) {
        // ref is reset first, so a failed lookup never leaves fields from an earlier use.
        ref = TRef{};
        ref.Name = name;
        ref.Raw = raw;
        // Inside a routine, names resolve in this order: parameters, the function's own name as
        // its result, the routine's own variables, then the names every section sees.
        if (context_.Routine != nullptr) {
            const auto local = context_.Locals.find(name);
            if (local != context_.Locals.end()) {
                ref.Kind = TRefKind::Local;
                ref.Index = local->second;
                return true;
            }
            // Assigning to a function's name writes local 0, the slot of its result.
            if (context_.Routine->Function && name == context_.Routine->Name) {
                ref.Kind = TRefKind::Local;
                ref.Index = 0;
                ref.Type = TypeOfDim(context_.Routine->Result);
                return true;
            }
            // When Own is null the iterator is never compared, because the test below checks Own
            // first.
            const auto own = context_.Own ? context_.Own->find(name) : std::map<std::string, int>::const_iterator();
            if (context_.Own && own != context_.Own->end()) {
                const TGlobal& g = image_.Globals[static_cast<size_t>(own->second)];
                ref.Kind = TRefKind::Global;
                ref.Index = own->second;
                ref.Type = g.Type;
                ref.Size = g.Size;
                ref.Fifo = g.Fifo;
                return true;
            }
        }
        // PAR_12 gives a Par reference of index 12 and type LONG; FPAR_3 gives FPar 3 of type
        // FLOAT; PAR_81 or PAR_0 is reported as out of range.
        for (const char* prefix : {"PAR_", "FPAR_"}) {
            const int n = NumberedName(name, prefix);
            if (n == 0) continue;
            if (n < 1 || n > kParCount) {
                diagnostics_.Error(at, raw + " hors limites (" + prefix + "1 à " + prefix + "80)");
                return false;
            }
            // The kind and type are told apart by the first letter of the prefix, P or F.
            ref.Kind = prefix[0] == 'P' ? TRefKind::Par : TRefKind::FPar;
            ref.Index = n;
            ref.Type = prefix[0] == 'P' ? "LONG" : "FLOAT";
            return true;
        }
        const auto found = symbols_.find(name);
        if (found == symbols_.end()) {
            const int data = NumberedName(name, "DATA_");
            if (data != 0)
                diagnostics_.Error(at, "Variable non déclarée : " + raw + " (un tableau DATA_n se déclare par DIM)");
            else
                diagnostics_.Error(at, "Variable non déclarée : " + raw);
            return false;
        }
        const TSymbol& s = found->second;
        if (s.Kind == TSymbol::TKind::Variable) {
            const TGlobal& g = image_.Globals[static_cast<size_t>(s.Index)];
            ref.Kind = TRefKind::Global;
            ref.Index = s.Index;
            ref.Type = g.Type;
            ref.Size = g.Size;
            ref.Fifo = g.Fifo;
            return true;
        }
        // A system variable is referred to by the text index of its first name, and its use is
        // recorded for the image.
        if (s.Kind == TSymbol::TKind::SystemVariable) {
            const TDeclaration& d = program_.Declarations[static_cast<size_t>(s.Index)];
            ref.Kind = TRefKind::System;
            ref.Name = d.Names[0];
            // Its name is used, not an alias, so every alias of one declaration gives the same
            // reference.
            ref.Index = image_.Text(d.Names[0]);
            ref.Type = TypeOfDim(d.Type);
            ref.Size = d.Size;
            UseSystem(d);
            return true;
        }
        diagnostics_.Error(at, raw + " n'est pas une variable mais " +
                                   (s.Kind == TSymbol::TKind::Routine ? "un sous-programme ou une fonction"
                                                                      : "une fonction du système"));
        return false;
    }

    // Adds one entry to the image's system table per used declaration, keyed by its first name.
    void UseSystem(const TDeclaration& d) {
        // A second use of the same system name adds nothing.
        if (!usedSystem_.insert(d.Names[0]).second) return;
        TSystemEntry e;
        e.Name = d.Names[0];
        e.Kind = d.Kind == TDeclaration::TKind::Function ? "FUNCTION"
                 : d.Kind == TDeclaration::TKind::Sub    ? "SUB"
                                                         : "VARIABLE";
        e.Params = static_cast<int>(d.Params.size());
        e.Type = d.Kind == TDeclaration::TKind::Sub ? "-" : TypeOfDim(d.Type);
        e.Size = d.Size;
        image_.SystemEntries.push_back(e);
    }

    // Builds the message for a name that is neither declared nor a variable, with a hint from the
    // bundled catalog when it knows the name.
    void UnknownRoutine(const std::string& raw, const std::string& name, const TLocation& at) {
        // The catalog is read once, on the first unknown routine, and kept for the rest of the
        // run.
        if (!catalog_) catalog_ = BundledCatalog(incDir_);
        const auto found = catalog_->find(name);
        if (found != catalog_->end()) {
            // When the name exists for this system or for all systems, only its include file is
            // missing, and that file is named.
            for (const TCatalogEntry& e : found->second)
                if (e.Common || e.System == target_.System) {
                    diagnostics_.Error(at, "Fonction inconnue : " + raw + " (déclarée dans " + e.File +
                                               ", qui n'est pas inclus)");
                    return;
                }
            std::string others;
            std::set<TSystem> seen;
            // Otherwise the systems that have the name are listed, each once, joined by ", ".
            for (const TCatalogEntry& e : found->second)
                if (seen.insert(e.System).second) others += std::string(others.empty() ? "" : ", ") + SystemLabel(e.System);
            diagnostics_.Error(at, std::string("Fonction inconnue sur ") + SystemLabel(target_.System) + " : " + raw +
                                       " (fonction d'" + others + ")");
            return;
        }
        diagnostics_.Error(at, "Sous-programme ou fonction inconnu : " + raw);
    }

    // ---- code -------------------------------------------------------------------
    // Instructions take the line being translated: here_.
    int Address() const { return static_cast<int>(base_ + window_.size()); }

    // Every instruction takes the file and line of here_, so callers set here_ before emitting
    // code that belongs to a given line.
    void Emit(TOpCode op, int32_t a = 0, int32_t b = 0) {
        TInstruction ins;
        ins.Op = op;
        ins.A = a;
        ins.B = b;
        ins.File = here_.File;
        ins.Line = here_.Line;
        window_.push_back(ins);
    }
    // Tags the instruction with the reference's kind so the same index can address a global, a
    // local, a PAR or a system variable.
    void Emit(TOpCode op, const TRef& ref) {
        Emit(op, ref.Index);
        window_.back().Ref = ref.Kind;
    }
    void EmitGlobal(TOpCode op, int global) {
        TRef ref;
        ref.Index = global;
        Emit(op, ref);
    }
    // The operand -1 waits for Patch; the returned address is the jump's own.
    int EmitJump(TOpCode op) {
        Emit(op, -1);
        ++unpatched_;
        return Address() - 1;
    }
    // The jump must still be in window_; FlushCode keeps it there by handing nothing over while
    // unpatched_ is not zero.
    void Patch(int instruction, int target) {
        // Turns an address into a window position: with base_ 100, the jump at address 103 is
        // window_[3].
        window_[static_cast<size_t>(instruction) - base_].A = target;
        --unpatched_;
    }
    // Hands over what no jump waits for. A program that is refused needs no code.
    void FlushCode() {
        // Any pending forward jump keeps the whole window, since its target is not yet known.
        if (unpatched_ != 0) return;
        // Once an error is reported, nothing more reaches the sink.
        if (diagnostics_.Empty())
            for (const TInstruction& ins : window_) sink_(image_, ins);
        // base_ advances even when nothing was handed over, so addresses stay the same whether or
        // not code is kept.
        base_ += window_.size();
        window_.clear();
    }
    // Translates one root statement of the reader's tree and then tries to hand over its code.
    void Root(const TRootReader& reader) {
        tree_ = &reader.Tree();
        Statement(reader.Stmt());
        FlushCode();
    }

    // Adds an unnamed global for a value the code needs to keep, such as a FOR limit; the '$' and
    // the shared counter give names like $FOR1 or $CASE2 that no program can write.
    int Hidden(const std::string& prefix, TType type) {
        TGlobal g;
        g.Name = "$" + prefix + std::to_string(++hiddenCount_);
        g.Type = type == TType::Float ? "FLOAT" : "LONG";
        image_.Globals.push_back(g);
        return static_cast<int>(image_.Globals.size()) - 1;
    }

    // Unknown wins over everything, then Float over Long: LONG + FLOAT is Float, LONG + a
    // parameter is Unknown.
    static TType Combine(TType a, TType b) {
        if (a == TType::Unknown || b == TType::Unknown) return TType::Unknown;
        if (a == TType::Float || b == TType::Float) return TType::Float;
        return TType::Long;
    }

    // Only reports; the caller still emits its code, which is never handed over once an error
    // exists.
    void NotString(TType t, const TLocation& at, const std::string& what) {
        if (t == TType::String) diagnostics_.Error(at, "Type incompatible : chaîne de caractères dans " + what);
    }

    // A constant index must lie between 1 and the array's size.
    void IndexBounds(const TExpr& index, const TRef& ref, const TLocation& at) {
        // Only a constant index is checked; a computed one goes unchecked here.
        const auto c = ConstValue(*tree_, index);
        if (!c) return;
        // A real index is truncated: 2.7 is checked as 2.
        const double i = c->Real ? std::trunc(c->Value) : static_cast<double>(c->Int);
        // A size of 0 or less skips the upper bound; with size 10, index 11 fails and is shown as
        // "(taille 10)".
        if (i >= 1 && (ref.Size <= 0 || i <= static_cast<double>(ref.Size))) return;
        const std::string shown = c->Real ? RealText(c->Value) : std::to_string(c->Int);
        diagnostics_.Error(at, "Indice hors limites : " + ref.Raw + "[" + shown + "] " +
                                   (ref.Size > 0 ? "(taille " + std::to_string(ref.Size) + ")"
                                                 : std::string("(les indices commencent à 1)")));
    }

    // An array element as target or value: checks and pushes the index.
    bool Element(const TExpr& e, TRef& ref) {
        // The index is the element's first operand; it is pushed before the load or store that
        // uses it.
        const TExpr& index = tree_->OperandOf(e, 0);
        if (!Variable(tree_->Upper(e), tree_->Raw(e), here_, ref)) {
            Expr(index);
            return false;
        }
        // On these errors the index is not translated at all.
        if (ref.Fifo) {
            diagnostics_.Error(here_, "Tableau FIFO utilisé avec un indice : " + tree_->Raw(e) +
                                          " (un FIFO se lit et s'écrit sans indice)");
            return false;
        }
        if (ref.Size == 0) {
            diagnostics_.Error(here_, tree_->Raw(e) + " n'est pas un tableau");
            return false;
        }
        // IndexBounds only reports, then the index is pushed whatever the outcome.
        IndexBounds(index, ref, here_);
        NotString(Expr(index), here_, "un indice de tableau");
        return true;
    }

    // Maps a parser operator to its instruction; any operator not listed becomes Xor.
    static TOpCode BinaryCode(TOperator op) {
        switch (op) {
            case TOperator::Add: return TOpCode::Add;
            case TOperator::Sub: return TOpCode::Sub;
            case TOperator::Mul: return TOpCode::Mul;
            case TOperator::Div: return TOpCode::Div;
            case TOperator::Pow: return TOpCode::Pow;
            case TOperator::Eq: return TOpCode::Eq;
            case TOperator::Ne: return TOpCode::Ne;
            case TOperator::Lt: return TOpCode::Lt;
            case TOperator::Gt: return TOpCode::Gt;
            case TOperator::Le: return TOpCode::Le;
            case TOperator::Ge: return TOpCode::Ge;
            case TOperator::And: return TOpCode::And;
            case TOperator::Or: return TOpCode::Or;
            // Reaching default means the operator is Xor or one not listed above.
            default: return TOpCode::Xor;
        }
    }

    // Arithmetic keeps the combined type, division and power always give Float, and comparisons
    // and logic give Long.
    static TType BinaryType(TOperator op, TType a, TType b) {
        switch (op) {
            case TOperator::Add:
            case TOperator::Sub:
            case TOperator::Mul: return Combine(a, b);
            case TOperator::Div:
            // LONG 7 / LONG 2 is typed Float, even though both operands are integers.
            case TOperator::Pow: return Combine(a, b) == TType::Unknown ? TType::Unknown : TType::Float;
            default: return TType::Long;
        }
    }

    // Pushes a constant: a real by its index in the image's table of reals, an integer as its
    // operand.
    TType PushConstant(const TConst& c) {
        if (c.Real) {
            Emit(TOpCode::PushF, image_.Real(c.Value));
            return TType::Float;
        }
        // The integer is passed through Wrap and cast to the 32-bit operand.
        Emit(TOpCode::PushL, static_cast<int32_t>(Wrap(c.Int)));
        return TType::Long;
    }

    TType Expr(const TExpr& e) {
        switch (e.Kind) {
            case TExprKind::Integer: return PushConstant(TConst{false, e.Int, 0});
            case TExprKind::Real: return PushConstant(TConst{true, 0, e.Real});
            case TExprKind::String:
                Emit(TOpCode::PushS, image_.Text(tree_->Strings[e.Name]));
                return TType::String;
            case TExprKind::Name: return NameValue(e);
            case TExprKind::Element: {
                TRef ref;
                if (!Element(e, ref)) return TType::Unknown;
                Emit(TOpCode::LoadX, ref);
                return ref.Type == "FLOAT" ? TType::Float : TType::Long;
            }
            case TExprKind::Call: return Call(e, true);
            case TExprKind::Unary: {
                // A negated constant is folded: "-5" is pushed as one constant, with no Neg.
                const auto c = ConstValue(*tree_, e);
                if (c) return PushConstant(*c);
                const TType t = Expr(tree_->OperandOf(e, 0));
                NotString(t, here_, "une expression");
                Emit(e.Op == TOperator::Neg ? TOpCode::Neg : TOpCode::Not);
                // Neg keeps its operand's type, while Not always gives Long.
                return e.Op == TOperator::Neg ? t : TType::Long;
            }
            case TExprKind::Binary: {
                // A chain is a left fold: a - b + c is (a - b) + c.
                TType a = Expr(tree_->OperandOf(e, 0));
                NotString(a, here_, "une expression");
                // For a - b + c: push a, push b, Sub, push c, Add; with a LONG and b FLOAT the
                // type is Float from the Sub on.
                for (TId k = 1; k < e.Count; ++k) {
                    const TType b = Expr(tree_->OperandOf(e, k));
                    NotString(b, here_, "une expression");
                    // The operator stored with operand k joins it to the result so far.
                    const TOperator op = tree_->Operands[e.First + k].Op;
                    Emit(BinaryCode(op));
                    a = BinaryType(op, a, b);
                }
                return a;
            }
        }
        return TType::Unknown;
    }

    // Reads a bare name: a routine named without parentheses is called, a FIFO is read, and a
    // scalar is loaded.
    TType NameValue(const TExpr& e) {
        const std::string& name = tree_->Upper(e);
        const std::string& raw = tree_->Raw(e);
        // A routine named without parentheses: a call without arguments.
        const auto found = symbols_.find(name);
        // A parameter, own variable or function name inside the routine hides a routine of the
        // same name, so it is read as a variable.
        const bool local = context_.Routine != nullptr &&
                           (context_.Locals.count(name) != 0 || (context_.Own && context_.Own->count(name) != 0) ||
                            (context_.Routine->Function && context_.Routine->Name == name));
        if (!local && found != symbols_.end() &&
            (found->second.Kind == TSymbol::TKind::Routine || found->second.Kind == TSymbol::TKind::SystemRoutine))
            return Call(e, true);
        TRef ref;
        if (!Variable(name, raw, here_, ref)) return TType::Unknown;
        // Reading a FIFO by its bare name takes its next value.
        if (ref.Fifo) {
            Emit(TOpCode::FifoRead, ref);
            return ref.Value();
        }
        if (ref.Size > 0) {
            diagnostics_.Error(here_, "Tableau utilisé sans indice : " + raw);
            return TType::Unknown;
        }
        Emit(TOpCode::Load, ref);
        return ref.Value();
    }

    void ArgumentCount(const std::string& raw, size_t expected, size_t given, const TLocation& at) {
        diagnostics_.Error(at, "Nombre d'arguments incorrect pour " + raw + " : " + std::to_string(expected) +
                                   " attendu(s), " + std::to_string(given) + " donné(s)");
    }

    // A call of a user or system routine: `e` names it (a Name or a Call and its
    // arguments); `value` when its result is used.
    TType Call(const TExpr& e, bool value) {
        // Used both for calls with parentheses and for bare routine names from NameValue.
        const std::string& name = tree_->Upper(e);
        const std::string& raw = tree_->Raw(e);
        // A bare name has no operands, so it is a call with no argument.
        const size_t argc = e.Kind == TExprKind::Call ? e.Count : 0;
        const TLocation at = here_;
        const auto found = symbols_.find(name);
        const bool local = context_.Routine != nullptr && context_.Locals.count(name) != 0;
        // A parameter, or a name that is not declared, cannot be called.
        if (found == symbols_.end() || local) {
            if (local || NumberedName(name, "PAR_") != 0 || NumberedName(name, "FPAR_") != 0)
                diagnostics_.Error(at, raw + " n'est pas une fonction" +
                                           (value ? " (un élément de tableau s'écrit " + raw + "[i])" : std::string()));
            else
                UnknownRoutine(raw, name, at);
            // Arguments are still translated so their own errors are reported too.
            for (size_t k = 0; k < argc; ++k) Expr(tree_->OperandOf(e, k));
            return TType::Unknown;
        }
        const TSymbol& s = found->second;
        if (s.Kind == TSymbol::TKind::Variable || s.Kind == TSymbol::TKind::SystemVariable) {
            diagnostics_.Error(at, raw + (value ? " n'est pas une fonction (un élément de tableau s'écrit " + raw + "[i])"
                                                : " n'est pas un sous-programme"));
            return TType::Unknown;
        }
        if (s.Kind == TSymbol::TKind::Routine) {
            // routines_ and image_.Routines were filled together, so the symbol's Index finds the
            // routine.
            const TRoutine& r = *routines_[static_cast<size_t>(s.Index)];
            if (value && !r.Function) {
                diagnostics_.Error(at, "Le sous-programme " + raw + " ne rend pas de valeur");
                return TType::Unknown;
            }
            if (argc != r.Params.size()) {
                ArgumentCount(raw, r.Params.size(), argc, at);
                return TType::Unknown;
            }
            // Arguments are pushed left to right, each checked as not a string.
            for (size_t k = 0; k < argc; ++k) NotString(Expr(tree_->OperandOf(e, k)), at, "un argument de " + raw);
            // A is the routine's image index and B the argument count.
            Emit(TOpCode::Call, s.Index, static_cast<int32_t>(argc));
            // A function called as a statement leaves a result that is popped off.
            if (!value && r.Function) Emit(TOpCode::Pop);
            return r.Function ? ValueType(TypeOfDim(r.Result)) : TType::Unknown;
        }
        // Left with a system routine, whose declaration gives the parameter kinds.
        const TDeclaration& d = program_.Declarations[static_cast<size_t>(s.Index)];
        const bool function = d.Kind == TDeclaration::TKind::Function;
        if (value && !function) {
            diagnostics_.Error(at, "Le sous-programme " + raw + " ne rend pas de valeur");
            return TType::Unknown;
        }
        if (argc != d.Params.size()) {
            ArgumentCount(raw, d.Params.size(), argc, at);
            return TType::Unknown;
        }
        // Each argument is checked against its declared kind and numbered from 1 in the messages.
        for (size_t k = 0; k < argc; ++k) SystemArgument(tree_->OperandOf(e, k), d.Params[k], raw, k + 1);
        UseSystem(d);
        Emit(TOpCode::SysCall, image_.Text(d.Names[0]), static_cast<int32_t>(argc));
        if (!value && function) Emit(TOpCode::Pop);
        return function ? ValueType(TypeOfDim(d.Type)) : TType::Unknown;
    }

    // Translates one system-routine argument by its declared kind: an array is passed by
    // reference, a FIFO by its DATA number, and anything else as a value.
    void SystemArgument(const TExpr& a, const TDeclaredParam& p, const std::string& routine, size_t n) {
        const std::string which = "Argument " + std::to_string(n) + " de " + routine;
        // An array argument must be the bare name of an array; Array passes the array itself, not
        // a value.
        if (p.Kind == TParamKind::Array) {
            TRef ref;
            if (a.Kind != TExprKind::Name) {
                diagnostics_.Error(here_, which + " : nom de tableau attendu");
                return;
            }
            if (!Variable(tree_->Upper(a), tree_->Raw(a), here_, ref)) return;
            if (ref.Size == 0) {
                diagnostics_.Error(here_, which + " : " + tree_->Raw(a) + " n'est pas un tableau");
                return;
            }
            // No value is pushed for an array argument; the instruction carries the reference
            // alone.
            Emit(TOpCode::Array, ref);
            return;
        }
        // A FIFO is passed by its number n: argument 3 refers to DATA_3.
        if (p.Kind == TParamKind::Fifo) {
            // Passing the array's name in place of its number is reported.
            if (a.Kind == TExprKind::Name) {
                const auto found = symbols_.find(tree_->Upper(a));
                if (found != symbols_.end() && found->second.Kind == TSymbol::TKind::Variable &&
                    image_.Globals[static_cast<size_t>(found->second.Index)].Size > 0) {
                    diagnostics_.Error(here_, which + " : numéro du tableau FIFO attendu (n pour DATA_n), pas " +
                                                  tree_->Raw(a));
                    return;
                }
            }
            // A constant number is checked at once: in range, declared, and declared AS FIFO; a
            // computed number is not checked.
            const auto c = ConstValue(*tree_, a);
            if (c && !c->Real) {
                const std::string data = "DATA_" + std::to_string(c->Int);
                const auto found = symbols_.find(data);
                if (c->Int < 1 || c->Int > kDataCount)
                    diagnostics_.Error(here_, which + " : " + data + " hors limites (DATA_1 à DATA_200)");
                else if (found == symbols_.end() || found->second.Kind != TSymbol::TKind::Variable)
                    diagnostics_.Error(here_, which + " : " + data + " n'est pas déclaré");
                else if (!image_.Globals[static_cast<size_t>(found->second.Index)].Fifo)
                    diagnostics_.Error(here_, which + " : " + data + " n'est pas un tableau FIFO");
            }
        }
        // FIFO numbers and plain values are both pushed as values.
        NotString(Expr(a), here_, which);
    }

    // ---- statements ---------------------------------------------------------------
    // Blocks nest no deeper than the parser allows: the recursion is bounded.
    // A long body inside one block hands its code over as it goes.
    void Body(const TBody& body) {
        // Statements of a body are chained by Next until kNone.
        for (TId s = body.First; s != kNone; s = tree_->Stmts[s].Next) {
            Statement(tree_->Stmts[s]);
            // Flushing only succeeds when no forward jump waits, as in a DO body, whose closing
            // jump goes back to a known address; inside IF, FOR or SELECT the pending jump keeps
            // everything in the window.
            if (window_.size() >= kWindow) FlushCode();
        }
    }

    // Sets here_ to the statement's line first, so its code carries that line.
    void Statement(const TStmt& s) {
        here_ = s.At;
        switch (s.Kind) {
            case TStmtKind::Assign: return Assign(s);
            case TStmtKind::Call: Call(tree_->Expr(s.Value), false); return;
            case TStmtKind::Inc:
            case TStmtKind::Dec: return Step(s);
            case TStmtKind::End: Emit(TOpCode::Stop); return;
            case TStmtKind::If: {
                // An IF without a condition emits nothing, its body included.
                if (s.Value == kNone) return;
                const TBlock& block = tree_->Blocks[s.Block];
                NotString(Expr(tree_->Expr(s.Value)), s.At, "une condition");
                // Jumps past the body when the condition is zero.
                const int toElse = EmitJump(TOpCode::JumpZ);
                Body(block.Body);
                // Without ELSE the jump lands just after the body.
                if (block.Else.Empty()) {
                    Patch(toElse, Address());
                    return;
                }
                // The jump over ELSE takes the IF's line, not the last line of the body.
                here_ = s.At;
                const int toEnd = EmitJump(TOpCode::Jump);
                Patch(toElse, Address());
                Body(block.Else);
                Patch(toEnd, Address());
                return;
            }
            case TStmtKind::For: return For(s);
            case TStmtKind::Do: {
                const TBlock& block = tree_->Blocks[s.Block];
                // top is the address of the body's first instruction, the target of the closing
                // jump.
                const int top = Address();
                Body(block.Body);
                // Without a closing condition no jump back is emitted.
                if (s.Value == kNone) return;
                here_ = block.End;
                NotString(Expr(tree_->Expr(s.Value)), here_, "une condition");
                // Jumps back while the condition is zero, so the body repeats until it becomes
                // true.
                Emit(TOpCode::JumpZ, top);
                return;
            }
            case TStmtKind::Select: return Select(s);
        }
    }

    // Pushes the value, and for an element first its index, then stores it with the instruction
    // that fits the target: StoreX, FifoWrite, StoreStr or Store.
    void Assign(const TStmt& s) {
        const TExpr& target = tree_->Expr(s.Target);
        const TExpr& value = tree_->Expr(s.Value);
        const std::string& name = tree_->Upper(target);
        const std::string& raw = tree_->Raw(target);
        // For an element the index is pushed before the value, the order StoreX takes them in.
        if (target.Kind == TExprKind::Element) {
            TRef ref;
            const bool ok = Element(target, ref);
            // The value is translated even when the target failed, so errors in it are reported as
            // well.
            const TType v = Expr(value);
            if (!ok) return;
            if (v == TType::String)
                diagnostics_.Error(s.At, "Type incompatible : chaîne de caractères affectée à un élément de " + raw);
            Emit(TOpCode::StoreX, ref);
            return;
        }
        const auto found = symbols_.find(name);
        // Here any name equal to the routine's own name counts as local, whether the routine is a
        // function or not.
        const bool local = context_.Routine != nullptr &&
                           (context_.Locals.count(name) != 0 || context_.Routine->Name == name);
        if (!local && found != symbols_.end() &&
            (found->second.Kind == TSymbol::TKind::Routine || found->second.Kind == TSymbol::TKind::SystemRoutine)) {
            diagnostics_.Error(s.At, "Affectation impossible : " + raw + " est un sous-programme ou une fonction");
            return;
        }
        TRef ref;
        // The target is resolved before the value is translated, so its error is reported first.
        const bool ok = Variable(name, raw, s.At, ref);
        const TType v = Expr(value);
        if (!ok) return;
        if (ref.Fifo) {
            NotString(v, s.At, "l'écriture du FIFO " + raw);
            Emit(TOpCode::FifoWrite, ref);
            return;
        }
        // A string target takes only a string or an Unknown value.
        if (ref.Type == "STRING") {
            if (v != TType::String && v != TType::Unknown) {
                diagnostics_.Error(s.At, "Type incompatible : " + raw + " attend une chaîne de caractères");
                return;
            }
            Emit(TOpCode::StoreStr, ref);
            return;
        }
        // An array assigned as a whole is refused.
        if (ref.Size > 0) {
            diagnostics_.Error(s.At, "Tableau utilisé sans indice : " + raw);
            return;
        }
        if (v == TType::String) {
            diagnostics_.Error(s.At, "Type incompatible : chaîne de caractères affectée à la variable numérique " + raw);
            return;
        }
        Emit(TOpCode::Store, ref);
    }

    // INC and DEC take an element or a simple numeric variable; a FIFO or an array without index
    // is refused.
    void Step(const TStmt& s) {
        const bool inc = s.Kind == TStmtKind::Inc;
        const std::string op = inc ? "INC" : "DEC";
        const TExpr& target = tree_->Expr(s.Target);
        const std::string& raw = tree_->Raw(target);
        TRef ref;
        if (target.Kind == TExprKind::Element) {
            if (!Element(target, ref)) return;
            if (ref.Type == "STRING") diagnostics_.Error(s.At, "Type incompatible : " + op + " sur une chaîne");
            Emit(inc ? TOpCode::IncX : TOpCode::DecX, ref);
            return;
        }
        if (!Variable(tree_->Upper(target), raw, s.At, ref)) return;
        // A FIFO or an array named without index cannot be stepped.
        if (ref.Fifo || ref.Size > 0) {
            diagnostics_.Error(s.At, (ref.Fifo ? "Tableau FIFO utilisé avec " : "Tableau utilisé sans indice avec ") + op +
                                         " : " + raw);
            return;
        }
        Emit(inc ? TOpCode::Inc : TOpCode::Dec, ref);
    }

    // Translates FOR with a step of 1: the limit is computed once into a hidden global, and the
    // counter is tested against it before each pass.
    void For(const TStmt& s) {
        // A FOR missing its counter, start or limit emits nothing.
        if (s.Target == kNone || s.Value == kNone || s.Limit == kNone) return;
        const TExpr& target = tree_->Expr(s.Target);
        TRef counter;
        const bool ok = Variable(tree_->Upper(target), tree_->Raw(target), s.At, counter);
        if (ok && (counter.Size > 0 || counter.Type == "STRING"))
            diagnostics_.Error(s.At, "Le compteur de FOR doit être une variable simple : " + tree_->Raw(target));
        // When the counter is not valid, the loop is still translated without it so errors in the
        // rest are reported.
        const bool valid = ok && counter.Size == 0 && counter.Type != "STRING";
        NotString(Expr(tree_->Expr(s.Value)), s.At, "le début de la boucle");
        if (valid) Emit(TOpCode::Store, counter);
        const TType limitType = Expr(tree_->Expr(s.Limit));
        NotString(limitType, s.At, "la fin de la boucle");
        // The limit is kept as FLOAT only when its expression is Float, else as LONG.
        const int limit = Hidden("FOR", limitType == TType::Float ? TType::Float : TType::Long);
        EmitGlobal(TOpCode::Store, limit);
        // top is where each pass tests the counter.
        const int top = Address();
        if (valid) Emit(TOpCode::Load, counter);
        EmitGlobal(TOpCode::Load, limit);
        // The body runs while counter <= limit: FOR i = 1 TO 3 runs it with 1, 2 and 3, and stops
        // when i reaches 4.
        Emit(TOpCode::Le);
        const int exit = EmitJump(TOpCode::JumpZ);
        Body(tree_->Blocks[s.Block].Body);
        here_ = s.At;
        // The increment takes the FOR's line.
        if (valid) Emit(TOpCode::Inc, counter);
        Emit(TOpCode::Jump, top);
        Patch(exit, Address());
    }

    // Translates SELECTCASE: the selector is stored once in a hidden global, each CASE compares it
    // with its constants and jumps past its body on no match, and the end of each body jumps past
    // the whole block.
    void Select(const TStmt& s) {
        if (s.Value == kNone) return;
        const TType t = Expr(tree_->Expr(s.Value));
        NotString(t, s.At, "SELECTCASE");
        // A Float selector is kept as FLOAT, any other as LONG.
        const int selector = Hidden("CASE", t == TType::Float ? TType::Float : TType::Long);
        EmitGlobal(TOpCode::Store, selector);
        std::vector<int> toEnd;
        std::set<std::string> seen;
        for (TId k = tree_->Blocks[s.Block].FirstCase; k != kNone; k = tree_->Cases[k].Next) {
            const TCase& c = tree_->Cases[k];
            here_ = c.At;
            // skip stays -1 for CASE ELSE, which is entered without a test.
            int skip = -1;
            if (!c.Else) {
                bool first = true;
                for (TId n = 0; n < c.ValueCount; ++n) {
                    const TExpr& v = tree_->Expr(tree_->Operands[c.FirstValue + n].Expr);
                    const auto value = ConstValue(*tree_, v);
                    if (!value) {
                        diagnostics_.Error(c.At, "CASE attend une valeur constante");
                        continue;
                    }
                    // key is the text shown in the duplicate message.
                    const std::string key = value->Real ? RealText(value->Value) : std::to_string(value->Int);
                    // A real with an integral value is compared as an integer, so CASE 2 and CASE
                    // 2.0 count as duplicates.
                    if (!seen.insert(value->Real && value->Value == std::floor(value->Value) &&
                                             std::fabs(value->Value) < 9e18
                                         ? std::to_string(static_cast<long long>(value->Value))
                                         : key)
                             .second)
                        diagnostics_.Error(c.At, "Valeur de CASE en double : " + key);
                    // Each value gives a load of the selector, a push of the value and Eq.
                    EmitGlobal(TOpCode::Load, selector);
                    Expr(v);
                    Emit(TOpCode::Eq);
                    // The comparisons of one CASE are joined by Or: CASE 1, 3 gives sel = 1, sel =
                    // 3, Or.
                    if (!first) Emit(TOpCode::Or);
                    first = false;
                }
                // A CASE with no constant value pushes 0, so its body is always skipped.
                if (first) Emit(TOpCode::PushL, 0);
                skip = EmitJump(TOpCode::JumpZ);
            }
            Body(c.Body);
            here_ = c.At;
            // After each body the jump to the end is emitted at the CASE's line; all are patched
            // once the end is known.
            toEnd.push_back(EmitJump(TOpCode::Jump));
            if (skip >= 0) Patch(skip, Address());
        }
        // Each end jump lands after the last case.
        for (int j : toEnd) Patch(j, Address());
    }

    // Past this many instructions, a body's code is handed over as soon as no
    // jump waits: a loop around a whole program does not hold all its code.
    static constexpr size_t kWindow = 4096;

    // The program is held by reference and must outlive the analyzer; routineIndex_ keys on
    // addresses of its routines.
    TProgram& program_;
    TTarget target_;
    const TSourceSet& sources_;
    std::string incDir_;
    TDiagnostics& diagnostics_;
    TProcessImage& image_;
    const TCodeSink& sink_;
    const TTree* tree_ = nullptr;  // of the statement being translated
    // A deque, so pushes at the end keep earlier elements in place.
    std::deque<TInstruction> window_;  // the code not yet handed over: a jump is patched while it is here
    size_t base_ = 0;                  // the address of window_'s first instruction
    int unpatched_ = 0;  // jumps in window_ not yet given their target
    // Holds system names, user routines and global variables; parameters and routine variables
    // live in context_.
    std::unordered_map<std::string, TSymbol> symbols_;
    // Only routines accepted by DeclareRoutine are present.
    std::map<const TRoutine*, int> routineIndex_;
    // Indexed like image_.Routines.
    std::vector<const TRoutine*> routines_;
    // Each map goes from a variable's name to its index in image_.Globals.
    std::map<int, std::map<std::string, int>> routineVariables_;  // by index in the program's routines
    // Names of system declarations already added to image_.SystemEntries.
    std::set<std::string> usedSystem_;
    std::shared_ptr<const TCatalog> catalog_;  // read when first needed
    TContext context_;
    TLocation here_;  // the line being translated
    // Shared by FOR and SELECTCASE, so hidden names are numbered across both.
    int hiddenCount_ = 0;
};

}  // namespace

// Fills the image's system and processor, then runs a fresh analyzer; code reaches sink only while
// diagnostics stay empty.
void Analyze(TProgram& program, const TTarget& target, const TSourceSet& sources, const std::string& incDir,
             TDiagnostics& diagnostics, TProcessImage& image, const TCodeSink& sink) {
    // Set before analysis, so the image names its target even when the program is refused.
    image.System = SystemCode(target.System);
    image.Processor = ProcessorName(target.Processor);
    TAnalyzer(program, target, sources, incDir, diagnostics, image, sink).Run();
}

}  // namespace pexaro::adbasic
