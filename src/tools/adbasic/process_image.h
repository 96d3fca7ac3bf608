#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pexaro::adbasic {

// The compiled form of one process, as the process file holds it (see FORMAT.md).
// Everything a later emulator needs to run the process: the target, the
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

struct TInstruction {
    std::string Op;
    std::vector<std::string> Operands;  // strings are kept without their quotes
    int File = 0;
    int Line = 0;
    bool operator==(const TInstruction& o) const {
        return Op == o.Op && Operands == o.Operands && File == o.File && Line == o.Line;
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
    std::vector<TInstruction> Code;

    bool operator==(const TProcessImage& o) const;
};

inline const char* const kSectionNames[4] = {"LOWINIT", "INIT", "EVENT", "FINISH"};

// The process file's text (UTF-8, LF line ends).
std::string WriteProcessImage(const TProcessImage& image);
// Reads it back; throws EPexaro with a French message naming the faulty line.
TProcessImage ReadProcessImage(const std::string& text);

}  // namespace pexaro::adbasic
