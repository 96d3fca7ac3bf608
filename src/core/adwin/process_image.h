#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pexaro::adbasic {

// The compiled form of one process, as the process file holds it (see FORMAT.md).
// Everything the virtual ADwin needs to run the process: the target, the
// variables, the routines, the four sections' entry points and a flat list of
// stack-machine instructions, each tied to the source line it comes from.

inline constexpr const char* kProcessMagic = "PEXARO-ADBASIC-PROCESS";
inline constexpr int kProcessFormatVersion = 1;

struct TGlobal {
    std::string Name;   // capitals; DATA_n for the arrays the PC sees; "$..." for the compiler's own
    std::string Type;   // LONG, FLOAT, SHORT or STRING
    long long Size = 0;  // 0 for a scalar, else the number of elements (indices 1 to Size)
    bool Fifo = false;
    std::string Place;  // memory placement (AT ...), empty when none
    bool operator==(const TGlobal& o) const {
        return Name == o.Name && Type == o.Type && Size == o.Size && Fifo == o.Fifo && Place == o.Place;
    }
};

struct TSystemEntry {
    std::string Kind;  // FUNCTION, SUB or VARIABLE
    std::string Name;
    int Params = 0;       // routines
    std::string Type;     // FUNCTION: its result, VARIABLE: its type, SUB: "-"
    long long Size = 0;   // VARIABLE: array size, 0 for a scalar
    bool operator==(const TSystemEntry& o) const {
        return Kind == o.Kind && Name == o.Name && Params == o.Params && Type == o.Type && Size == o.Size;
    }
};

struct TRoutineEntry {
    std::string Name;
    bool Function = false;
    std::string Result;  // FUNCTION: LONG or FLOAT; SUB: "-"
    int Params = 0;
    int Entry = 0;
    bool operator==(const TRoutineEntry& o) const {
        return Name == o.Name && Function == o.Function && Result == o.Result && Params == o.Params &&
               Entry == o.Entry;
    }
};

enum class TOpCode : uint8_t {
    PushL, PushF, PushS, Load, Store, LoadX, StoreX, StoreStr, FifoRead, FifoWrite, Array, Inc, Dec, IncX, DecX,
    Neg, Not, Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Jump, JumpZ, Call, SysCall, Pop,
    Return, Stop, Leave
};

// How the process file writes it: "PUSHL", "JUMPZ"...
const char* OpCodeName(TOpCode op);

// The storage an instruction names: Gi, Li, PAR_n, FPAR_n or SV:NAME.
enum class TRefKind : uint8_t { Global, Local, Par, FPar, System };

// An instruction is a few numbers; what does not fit in a number (a real, a
// string, a name) is kept once in the image's tables. A large program's code
// then takes less memory than its process file.
struct TInstruction {
    TOpCode Op = TOpCode::Leave;
    TRefKind Ref = TRefKind::Global;  // instructions naming storage
    // PUSHL: the value. PUSHF, PUSHS: index in Reals, Texts. Storage: its number,
    // or for SV: the index of its name in Texts. JUMP, JUMPZ: the address. CALL: the
    // routine. SYSCALL: the index of its name in Texts.
    int32_t A = 0;
    int32_t B = 0;  // CALL, SYSCALL: the number of arguments
    int32_t File = 0;
    int32_t Line = 0;
    bool operator==(const TInstruction& o) const {
        return Op == o.Op && Ref == o.Ref && A == o.A && B == o.B && File == o.File && Line == o.Line;
    }
};

struct TProcessImage {
    int Version = kProcessFormatVersion;
    std::string Source;
    std::string System;     // GOLD, GOLDII, PRO, PROII
    std::string Processor;  // T9, T11
    int Process = 1;
    std::vector<std::pair<std::string, std::string>> Options;  // from the source's header
    std::vector<std::string> Files;                           // sources, by index
    std::vector<TGlobal> Globals;
    std::vector<TSystemEntry> SystemEntries;  // the system routines and variables the program uses
    std::vector<TRoutineEntry> Routines;
    // Entry address of LOWINIT, INIT, EVENT, FINISH; -1 when the section is absent.
    int Sections[4] = {-1, -1, -1, -1};
    // Grown piece by piece: a program of millions of instructions is never copied
    // into a larger block.
    std::deque<TInstruction> Code;
    std::vector<double> Reals;       // PUSHF operands
    std::vector<std::string> Texts;  // PUSHS operands and the names of SV: and SYSCALL

    int Text(const std::string& text);  // its index in Texts, added when new
    int Real(double value);             // its index in Reals, added when new

    bool operator==(const TProcessImage& o) const;

private:
    std::unordered_map<std::string, int> textIndex_;
    std::unordered_map<uint64_t, int> realIndex_;
};

inline const char* const kSectionNames[4] = {"LOWINIT", "INIT", "EVENT", "FINISH"};

// A real as the process file writes it: the shortest decimal text that reads back
// the same, with a decimal point ("2.0", "-1500.0", "1e+09").
std::string RealText(double value);

// An instruction as the process file writes it, without its address and place:
// "JUMPZ 15", "SYSCALL P2_DAC 3".
std::string InstructionText(const TProcessImage& image, const TInstruction& instruction);

// Receives each instruction once it is final, in address order, with the image
// whose tables its operands refer to.
using TCodeSink = std::function<void(const TProcessImage& image, const TInstruction& instruction)>;

// The process file's text (UTF-8, LF line ends), whole or piece by piece.
using TTextWriter = std::function<void(const char*, size_t)>;
std::string WriteProcessImage(const TProcessImage& image);
void WriteProcessImage(const TProcessImage& image, const TTextWriter& write);
// The same in three parts, for code that is not held in the image: the lines up
// to "CODE count", each instruction's line ("12 JUMPZ 15 @2:40"), then the end.
void WriteProcessHeader(const TProcessImage& image, size_t codeCount, const TTextWriter& write);
void AppendInstructionLine(std::string& out, const TProcessImage& image, size_t address, const TInstruction& ins);
inline constexpr std::string_view kProcessEnd = "END\n";
// Reads it back; throws EPexaro with a French message naming the faulty line.
TProcessImage ReadProcessImage(const std::string& text);

}  // namespace pexaro::adbasic
