/*
 * Builds one runnable process of the virtual machine from a compiled process image. The
 * constructor calls Decode once, then sizes the stack, locals and call frames from the machine's
 * limits. Decode gives each scalar global and each scalar system variable a cell, and each array
 * either its own storage or the machine's shared DATA_n. It checks every system routine and
 * variable against the routine table, and turns each instruction into a TOp whose operand is
 * already a pointer or a table index. Run clears the time spent and hands the section's entry to
 * Execute. Fault and FaultAt keep the first error and frame it with the process number and the
 * source place.
 */
#include "core/adwin/virtual_process.h"

#include <cmath>

#include "core/adwin/device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro::adwin {

namespace {

// Maps a declared type name to a storage type. Any name other than FLOAT, SHORT or STRING,
// including an empty or misspelled one, becomes Long.
TCellType CellType(const std::string& type) {
    if (type == "FLOAT") return TCellType::Float;
    if (type == "SHORT") return TCellType::Short;
    if (type == "STRING") return TCellType::String;
    return TCellType::Long;
}

// "DATA_12" → 12; 0 for any other name.
int DataNumber(const std::string& name) {
    // At least one character must follow "DATA_"; "DATA_" alone gives 0.
    if (name.size() < 6 || name.compare(0, 5, "DATA_") != 0) return 0;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        // Once n exceeds kDataCount, any further digit refuses, so n cannot overflow on a long
        // digit run. Leading zeros are accepted: "DATA_007" gives 7. "DATA_0" gives 0, which means
        // not a DATA array.
        if (name[i] < '0' || name[i] > '9' || n > kDataCount) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n <= kDataCount ? n : 0;
}

// 1 << 26 = 67,108,864 elements, the per-array cap Decode checks.
constexpr long long kMaxArraySize = 1LL << 26;

// Every refusal of an image goes through here, so the constructor throws and the process is never
// constructed.
[[noreturn]] void Refuse(const std::string& why) { throw EPexaro(why); }

}  // namespace

// Decode runs first: if it refuses, nothing is sized. The buffers are sized once to the machine's
// limits (4096 stack values, 256 frames with the defaults) so that running never grows them.
TVirtualProcess::TVirtualProcess(TVirtualAdwin& machine, const adbasic::TProcessImage& image,
                                 const TRoutineTable& routines)
    : machine_(machine), image_(image), number_(image.Process), source_(image.Source) {
    Decode(routines);
    const TMachineLimits& limits = machine_.Limits();
    stack_.resize(static_cast<size_t>(limits.StackValues));
    locals_.resize(static_cast<size_t>(limits.LocalValues));
    frames_.resize(static_cast<size_t>(limits.CallDepth));
}

void TVirtualProcess::Decode(const TRoutineTable& routines) {
    // Where each global lives: a scalar cell of ours, an array of ours or DATA_n.
    struct TWhere {
        int Cell = -1;
        TArray* Array = nullptr;
    };
    // Indexed like image_.Globals, so an instruction's Global operand indexes it directly.
    std::vector<TWhere> globals(image_.Globals.size());
    for (size_t i = 0; i < image_.Globals.size(); ++i) {
        const adbasic::TGlobal& g = image_.Globals[i];
        const TCellType type = CellType(g.Type);
        // Size 0 is a scalar: it gets a cell in cells_, starting at zero.
        if (g.Size == 0) {
            globals[i].Cell = static_cast<int>(cells_.size());
            cells_.push_back(TCell{0});
            cellTypes_.push_back(type);
            continue;
        }
        // 256 Mio per array: more than any ADwin holds.
        if (g.Size < 0 || g.Size > kMaxArraySize) Refuse("tableau trop grand : " + g.Name);
        // A name DATA_n with n in range uses the machine's shared array. BindData may throw when
        // another loaded process declared it in another form, and the number is recorded in
        // dataArrays_ for later checks.
        if (const int n = DataNumber(g.Name)) {
            globals[i].Array = machine_.BindData(n, type, g.Size, g.Fifo, number_);
            dataArrays_.push_back(n);
            continue;
        }
        // Any other array belongs to this process and is zero-filled. The raw pointer is taken
        // before the move; the heap object stays where it is, so the pointer remains valid.
        auto array = std::make_unique<TArray>();
        array->Type = type;
        array->Fifo = g.Fifo;
        array->Cells.assign(static_cast<size_t>(g.Size), TCell{0});
        globals[i].Array = array.get();
        arrays_.push_back(std::move(array));
    }

    // System variables: known ones only, each with its cell.
    std::vector<std::pair<std::string, int>> variables;
    // Returns the cell of a scalar system variable, creating it on first request with the table's
    // initial value (converted to float for Float variables). Later requests for the same name
    // return the same cell, so every reference to one variable shares one cell.
    auto variableCell = [&](const std::string& name) {
        for (const auto& [n, cell] : variables)
            if (n == name) return cell;
        const TSystemVariable* v = routines.FindVariable(name);
        if (v == nullptr) Refuse("variable système inconnue de l'ADwin virtuel : " + name);
        // An array system variable used without an index is refused here.
        if (v->Size != 0) Refuse("la variable système " + name + " est un tableau : un indice est attendu");
        const int cell = static_cast<int>(cells_.size());
        TCell c{};
        if (v->Type == TCellType::Float) c.F = static_cast<float>(v->Initial);
        else c.L = v->Initial;
        cells_.push_back(c);
        cellTypes_.push_back(v->Type);
        variables.emplace_back(name, cell);
        return cell;
    };
    // Refuses a routine that is unknown, whose argument count differs from the table's, or that is
    // a function where a procedure is declared or the reverse.
    auto checkRoutine = [&](const std::string& name, int argc, bool function) {
        const int index = routines.Find(name);
        if (index < 0) Refuse("routine système inconnue de l'ADwin virtuel : " + name);
        const TSystemRoutine& r = routines.At(index);
        if (r.Argc != argc)
            Refuse("la routine système " + name + " prend " + std::to_string(r.Argc) + " argument(s), pas " +
                   std::to_string(argc));
        if ((r.Result != TRoutineResult::None) != function)
            Refuse(name + (function ? " n'est pas une fonction" : " n'est pas une procédure"));
        return index;
    };
    // System arrays (CAN_MSG): the process's own, of the size the table gives.
    std::vector<std::pair<std::string, TArray*>> systemArrays;
    // Only looks up; the arrays are created in the entries loop below.
    auto systemArray = [&](const std::string& name) -> TArray* {
        for (const auto& [n, a] : systemArrays)
            if (n == name) return a;
        return nullptr;
    };
    // Declared system entries: non-variables are checked as routines. A variable's size must match
    // the table's. Scalars get their cell now, and each array name gets one zero-filled array
    // owned by the process; a repeated declaration reuses the first.
    for (const adbasic::TSystemEntry& s : image_.SystemEntries) {
        if (s.Kind != "VARIABLE") {
            checkRoutine(s.Name, s.Params, s.Kind == "FUNCTION");
            continue;
        }
        const TSystemVariable* v = routines.FindVariable(s.Name);
        if (v == nullptr) Refuse("variable système inconnue de l'ADwin virtuel : " + s.Name);
        if (v->Size != s.Size)
            Refuse("la variable système " + s.Name + (v->Size == 0 ? " n'est pas un tableau" : " est un tableau de " +
                                                                       std::to_string(v->Size) + " éléments"));
        if (s.Size == 0) {
            variableCell(s.Name);
            continue;
        }
        if (systemArray(s.Name) != nullptr) continue;
        auto array = std::make_unique<TArray>();
        array->Type = v->Type;
        array->Cells.assign(static_cast<size_t>(v->Size), TCell{0});
        systemArrays.emplace_back(s.Name, array.get());
        arrays_.push_back(std::move(array));
    }
    // The delay is always there: the machine paces the events by it.
    processDelayCell_ = variableCell("PROCESSDELAY");
    // The key is trimmed and compared case-insensitively in ASCII, so " initial_processdelay =
    // 2000 " sets 2000. A value that is not an integer, or is ≤ 0, leaves the table's initial
    // value. A later matching key overrides an earlier one.
    for (const auto& [key, value] : image_.Options)
        if (SameTextAscii(Trim(key), "Initial_Processdelay")) {
            int v = 0;
            if (TryStrToInt(Trim(value), v) && v > 0) cells_[static_cast<size_t>(processDelayCell_)].L = v;
        }

    for (const adbasic::TRoutineEntry& r : image_.Routines) {
        TRoutineInfo info;
        info.Entry = r.Entry;
        info.Params = r.Params;
        info.Function = r.Function;
        info.FloatResult = r.Result == "FLOAT";
        // Params must lie in 0..1000. The info is filled before this check, but the throw discards
        // it.
        if (r.Params < 0 || r.Params > 1000) Refuse("nombre de paramètres impossible : " + r.Name);
        routineInfo_.push_back(info);
    }

    const int count = static_cast<int>(image_.Code.size());
    // Refuses an address outside the code. A section entry of -1 means the section is absent and
    // is not checked.
    auto address = [&](int a) {
        if (a < 0 || a >= count) Refuse("adresse hors du code : " + std::to_string(a));
        return a;
    };
    for (const TRoutineInfo& r : routineInfo_) address(r.Entry);
    for (int s : image_.Sections)
        if (s != -1) address(s);

    // Every system variable gets its cell before any pointer to a cell is taken.
    for (const adbasic::TInstruction& ins : image_.Code)
        if (ins.Ref == adbasic::TRefKind::System &&
            (ins.Op == adbasic::TOpCode::Load || ins.Op == adbasic::TOpCode::Store ||
             ins.Op == adbasic::TOpCode::Inc || ins.Op == adbasic::TOpCode::Dec)) {
            // Besides creating every cell before any &cells_[...] is taken (a push_back could
            // reallocate and leave earlier operand pointers dangling), this pass also refuses a
            // bad name index before scalar() below indexes Texts without a check.
            if (ins.A < 0 || ins.A >= static_cast<int>(image_.Texts.size())) Refuse("variable système sans nom");
            variableCell(image_.Texts[static_cast<size_t>(ins.A)]);
        }

    // One extra slot for the trailing Leave appended after the loop.
    code_.reserve(image_.Code.size() + 1);
    for (const adbasic::TInstruction& ins : image_.Code) {
        TOp op;
        op.A = ins.A;
        op.B = ins.B;
        // Built only for a refusal: a large program is decoded without a text per instruction.
        auto where = [&] {
            return " (instruction " + std::to_string(code_.size()) + " " + adbasic::OpCodeName(ins.Op) + ")";
        };
        // A scalar reference: our cell, a shared parameter or a system variable.
        auto scalar = [&](TOpKind cellOp, TOpKind localOp) {
            switch (ins.Ref) {
                case adbasic::TRefKind::Local: op.Op = localOp; return;
                case adbasic::TRefKind::Par:
                case adbasic::TRefKind::FPar:
                    if (ins.A < 1 || ins.A > kParCount) Refuse("paramètre global hors limites" + where());
                    op.P.Cell = ins.Ref == adbasic::TRefKind::Par ? machine_.ParCell(ins.A) : machine_.FParCell(ins.A);
                    op.Type = ins.Ref == adbasic::TRefKind::Par ? TCellType::Long : TCellType::Float;
                    break;
                case adbasic::TRefKind::System: {
                    const int cell = variableCell(image_.Texts[static_cast<size_t>(ins.A)]);
                    op.P.Cell = &cells_[static_cast<size_t>(cell)];
                    op.Type = cellTypes_[static_cast<size_t>(cell)];
                    break;
                }
                case adbasic::TRefKind::Global: {
                    if (ins.A < 0 || ins.A >= static_cast<int>(globals.size()) || globals[ins.A].Cell < 0)
                        Refuse("variable simple attendue" + where());
                    op.P.Cell = &cells_[static_cast<size_t>(globals[ins.A].Cell)];
                    op.Type = cellTypes_[static_cast<size_t>(globals[ins.A].Cell)];
                    break;
                }
            }
            op.Op = cellOp;
        };
        // System names resolve through the process's system arrays and globals through their Array
        // pointer. A scalar global has a null Array and is refused. FIFO operations also require a
        // FIFO array.
        auto array = [&](TOpKind arrayOp, bool fifo) {
            TArray* a = nullptr;
            if (ins.Ref == adbasic::TRefKind::System && ins.A >= 0 && ins.A < static_cast<int>(image_.Texts.size()))
                a = systemArray(image_.Texts[static_cast<size_t>(ins.A)]);
            else if (ins.Ref == adbasic::TRefKind::Global && ins.A >= 0 && ins.A < static_cast<int>(globals.size()))
                a = globals[ins.A].Array;
            if (a == nullptr) Refuse("tableau attendu" + where());
            if (fifo && !a->Fifo) Refuse("FIFO attendu" + where());
            op.Op = arrayOp;
            op.P.Array = a;
            op.Type = a->Type;
        };
        switch (ins.Op) {
            using O = adbasic::TOpCode;
            case O::PushL: op.Op = TOpKind::PushL; break;
            case O::PushF:
                op.Op = TOpKind::PushF;
                // The real is converted to single precision once here and kept in the operand
                // union.
                if (ins.A < 0 || ins.A >= static_cast<int>(image_.Reals.size())) Refuse("réel inconnu" + where());
                op.P.F = ToSingle(image_.Reals[static_cast<size_t>(ins.A)]);
                break;
            case O::PushS:
                // Only the text index is checked; A stays that index for Execute.
                if (ins.A < 0 || ins.A >= static_cast<int>(image_.Texts.size())) Refuse("texte inconnu" + where());
                op.Op = TOpKind::PushS;
                break;
            case O::Load: scalar(TOpKind::LoadCell, TOpKind::LoadLocal); break;
            case O::Store:
                scalar(TOpKind::StoreCell, TOpKind::StoreLocal);
                break;
            case O::Inc: scalar(TOpKind::IncCell, TOpKind::IncLocal); break;
            case O::Dec: scalar(TOpKind::DecCell, TOpKind::DecLocal); break;
            case O::LoadX: array(TOpKind::LoadX, false); break;
            case O::StoreX: array(TOpKind::StoreX, false); break;
            case O::IncX: array(TOpKind::IncX, false); break;
            case O::DecX: array(TOpKind::DecX, false); break;
            case O::StoreStr: array(TOpKind::StoreStr, false); break;
            case O::FifoRead: array(TOpKind::FifoRead, true); break;
            case O::FifoWrite: array(TOpKind::FifoWrite, true); break;
            case O::Array: array(TOpKind::ArrayRef, false); break;
            case O::Neg: op.Op = TOpKind::Neg; break;
            case O::Not: op.Op = TOpKind::Not; break;
            case O::Add: op.Op = TOpKind::Add; break;
            case O::Sub: op.Op = TOpKind::Sub; break;
            case O::Mul: op.Op = TOpKind::Mul; break;
            case O::Div: op.Op = TOpKind::Div; break;
            case O::Pow: op.Op = TOpKind::Pow; break;
            case O::Eq: op.Op = TOpKind::Eq; break;
            case O::Ne: op.Op = TOpKind::Ne; break;
            case O::Lt: op.Op = TOpKind::Lt; break;
            case O::Gt: op.Op = TOpKind::Gt; break;
            case O::Le: op.Op = TOpKind::Le; break;
            case O::Ge: op.Op = TOpKind::Ge; break;
            case O::And: op.Op = TOpKind::And; break;
            case O::Or: op.Op = TOpKind::Or; break;
            case O::Xor: op.Op = TOpKind::Xor; break;
            // Jump targets are validated at load, so a jump can never leave the code.
            case O::Jump: op.Op = TOpKind::Jump; address(ins.A); break;
            case O::JumpZ: op.Op = TOpKind::JumpZ; address(ins.A); break;
            case O::Call:
                // Both the routine index and the argument count B must match a routine of the
                // image.
                if (ins.A < 0 || ins.A >= static_cast<int>(routineInfo_.size()) ||
                    routineInfo_[ins.A].Params != ins.B)
                    Refuse("appel de routine impossible" + where());
                op.Op = TOpKind::Call;
                break;
            // A is rewritten from the name's text index to an index into systemRoutines_. Each
            // SYSCALL site appends its own entry, even for a name already seen. Only the argument
            // count is checked here, not function or procedure.
            case O::SysCall: {
                if (ins.A < 0 || ins.A >= static_cast<int>(image_.Texts.size())) Refuse("routine sans nom" + where());
                const std::string& name = image_.Texts[static_cast<size_t>(ins.A)];
                const int index = routines.Find(name);
                if (index < 0) Refuse("routine système inconnue de l'ADwin virtuel : " + name);
                if (routines.At(index).Argc != ins.B)
                    Refuse("la routine système " + name + " prend " + std::to_string(routines.At(index).Argc) +
                           " argument(s), pas " + std::to_string(ins.B));
                op.Op = TOpKind::SysCall;
                op.A = static_cast<int32_t>(systemRoutines_.size());
                systemRoutines_.push_back(&routines.At(index));
                break;
            }
            case O::Pop: op.Op = TOpKind::Pop; break;
            case O::Return: op.Op = TOpKind::Return; break;
            case O::Stop: op.Op = TOpKind::Stop; break;
            case O::Leave: op.Op = TOpKind::Leave; break;
        }
        // The commonest storage gets its own instructions: no type test when running.
        if (op.Op == TOpKind::LoadCell)
            op.Op = op.Type == TCellType::Float ? TOpKind::LoadFloat : TOpKind::LoadLong;
        else if (op.Op == TOpKind::StoreCell && op.Type == TCellType::Long)
            op.Op = TOpKind::StoreLong;
        else if (op.Op == TOpKind::StoreCell && op.Type == TCellType::Float)
            op.Op = TOpKind::StoreFloat;
        code_.push_back(op);
    }
    // A flat list may end without LEAVE: running off its end is caught here once.
    code_.push_back(TOp{});
}

// Reads the cell as it now stands, so a value the process stores into PROCESSDELAY is seen by the
// next read.
int32_t TVirtualProcess::ProcessDelay() const { return cells_[static_cast<size_t>(processDelayCell_)].L; }

// The machine's clock plus the time spent in this section: with the machine at 1000 and Spend(250)
// called, this returns 1250.
int64_t TVirtualProcess::Now() const { return machine_.Now() + busy_; }

TArray* TVirtualProcess::Data(int n) { return machine_.Data(n); }

void TVirtualProcess::Fault(int code, const std::string& what) {
    // The first fault wins: later ones are ignored until ClearFault.
    if (faultCode_ != 0) return;
    faultCode_ = code;
    faultMessage_ = what;
}

std::string TVirtualProcess::Place(int pc) const {
    // Empty for any pc outside the image's code, including the trailing Leave added at its end. A
    // bad file index falls back to the process's source.
    if (pc < 0 || pc >= static_cast<int>(image_.Code.size())) return std::string();
    const adbasic::TInstruction& ins = image_.Code[static_cast<size_t>(pc)];
    std::string file = ins.File >= 0 && ins.File < static_cast<int>(image_.Files.size())
                           ? image_.Files[static_cast<size_t>(ins.File)]
                           : source_;
    return " (" + file + ", ligne " + std::to_string(ins.Line) + ")";
}

TRunEnd TVirtualProcess::FaultAt(int pc, int code, const std::string& what) {
    Fault(code, what);
    // When a routine already recorded a fault, its message is kept and only framed here with the
    // process number and this pc's place.
    faultMessage_ = "Processus " + std::to_string(number_) + " arrêté : " + faultMessage_ + Place(pc);
    return TRunEnd::Faulted;
}

TRunEnd TVirtualProcess::Run(TSection section) {
    // The time spent restarts at each section, so Now() begins at the machine's clock.
    busy_ = 0;
    const int entry = image_.Sections[static_cast<int>(section)];
    // An absent section ends as Left without running anything.
    if (entry < 0) return TRunEnd::Left;
    return Execute(entry);
}

}  // namespace pexaro::adwin
