/*
 * Simulates an ADwin system on the PC: ten process slots, the global Par/FPar parameters and the
 * DATA arrays, all driven by a tick clock. Boot clears everything; LoadProcess reads a process
 * image, checks its version, system, processor and number, and builds a TVirtualProcess, which
 * claims its arrays through BindData. StartProcess runs LowInit and Init and schedules the first
 * event; RunFor, RunUntil and RunEvents keep picking the running process with the earliest
 * NextEvent and run its Event section. Every failure goes through Fail, which records lastError_
 * and calls the handler; PC-side calls then give false or 0.
 */
#include "core/adwin/virtual_adwin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"

namespace pexaro::adwin {

namespace {

// Used only to build error messages about array declarations and types.
const char* TypeName(TCellType type) {
    switch (type) {
        case TCellType::Long: return "LONG";
        case TCellType::Float: return "FLOAT";
        case TCellType::Short: return "SHORT";
        case TCellType::String: return "STRING";
    }
    return "";
}

std::string DataName(int n) { return "DATA_" + std::to_string(n); }

}  // namespace

// The routine table is moved in and handed to each process as it is built at load.
TVirtualAdwin::TVirtualAdwin(adbasic::TTarget target, TRoutineTable routines, TMachineLimits limits)
    : target_(target), routines_(std::move(routines)), limits_(limits) {}

TVirtualAdwin::~TVirtualAdwin() = default;

// Ticks per second of the processor clock: 40 MHz for T9, 300 MHz for T11. Example: RunFor(0.001)
// on T9 advances 40,000 ticks.
int64_t TVirtualAdwin::TicksPerSecond() const {
    return target_.Processor == adbasic::TProcessor::T9 ? 40'000'000 : 300'000'000;
}

// A code outside the switch still gets a text, "Erreur inconnue" with its number, so a process
// fault with any code can be reported.
std::string TVirtualAdwin::ErrorText(int code) const {
    switch (code) {
        case kErrNone: return "Aucune erreur";
        case kErrNotBooted: return "Le système ADwin n'est pas démarré";
        case kErrProcessNumber: return "Numéro de processus hors limites (1 à 10)";
        case kErrProcessFile: return "Fichier de processus refusé";
        case kErrProcessNotLoaded: return "Processus non chargé";
        case kErrProcessRunning: return "Processus en cours d'exécution";
        case kErrParNumber: return "Numéro de paramètre global hors limites (1 à 80)";
        case kErrDataNumber: return "Tableau DATA inconnu";
        case kErrDataRange: return "Indices hors du tableau DATA";
        case kErrDataType: return "Type du tableau DATA différent";
        case kErrFifoCount: return "Nombre de valeurs du FIFO insuffisant";
        case kErrBootFile: return "Fichier de démarrage d'un autre processeur";
        case kErrDivisionByZero: return "Division par zéro";
        case kErrIndexRange: return "Indice hors limites";
        case kErrFifoEmpty: return "Lecture d'un FIFO vide";
        case kErrFifoFull: return "Écriture dans un FIFO plein";
        case kErrStackOverflow: return "Débordement de pile";
        case kErrStackUnderflow: return "Pile vide";
        case kErrEndlessEvent: return "Section sans fin";
        case kErrConversion: return "Conversion en entier impossible";
        case kErrProcessDelay: return "PROCESSDELAY invalide";
        case kErrRoutine: return "Échec d'une routine système";
    }
    return "Erreur inconnue " + std::to_string(code);
}

// Always gives false, so callers can write "return Fail(...)"; the handler is called only when one
// is set.
bool TVirtualAdwin::Fail(const std::string& function, int code, const std::string& message) {
    lastError_ = TAdwinError{function, code, message};
    if (handler_) handler_(lastError_);
    return false;
}

bool TVirtualAdwin::CheckBooted(const std::string& function) {
    if (booted_) return true;
    return Fail(function, kErrNotBooted, ErrorText(kErrNotBooted));
}

// The name is taken after the last '/' or '\\'; when there is none, find_last_of gives npos, npos
// + 1 wraps to 0 and the whole string is used. Example: "C:\\ADwin\\ADwin11.btl" becomes
// "ADWIN11.BTL".
bool TVirtualAdwin::Boot(const std::string& bootFile) {
    // The operating system file is named after its processor: "ADwin9.btl" for T9,
    // "ADwin11.btl" for T11. Another processor's file does not start the system.
    const std::string name = UpperCaseAscii(bootFile.substr(bootFile.find_last_of("/\\") + 1));
    const std::string own = std::string("ADWIN") + (target_.Processor == adbasic::TProcessor::T9 ? "9" : "11") + ".BTL";
    // Only a name shaped "ADWIN…BTL" that differs from this processor's own is refused; any other
    // name boots. Example: on T9, "ADwin11.btl" is refused, while "ADwin9.btl" and "os.bin" both
    // boot.
    if (StartsWith(name, "ADWIN") && EndsWith(name, ".BTL") && name != own) {
        // After a refused boot the system counts as not booted, so every later call fails with
        // kErrNotBooted until a good boot.
        booted_ = false;
        return Fail("Boot", kErrBootFile,
                    "Le fichier de démarrage \"" + bootFile + "\" n'est pas celui du processeur " +
                        adbasic::ProcessorName(target_.Processor));
    }
    // A boot starts the system afresh: no process, every parameter and array gone.
    processes_ = {};
    data_ = {};
    par_ = {};
    fpar_ = {};
    // The clock restarts at tick 0, so event times scheduled after this boot count from zero.
    now_ = 0;
    booted_ = true;
    return true;
}

// Maps a process number 1..kProcessCount to slot number − 1; for every failure it calls Fail and
// gives nullptr, so callers only test the pointer.
TVirtualProcess* TVirtualAdwin::LoadedProcess(const std::string& function, int process) {
    if (!CheckBooted(function)) return nullptr;
    if (process < 1 || process > kProcessCount) {
        Fail(function, kErrProcessNumber,
             "Numéro de processus hors limites : " + std::to_string(process) + " (1 à 10)");
        return nullptr;
    }
    TVirtualProcess* p = processes_[static_cast<size_t>(process - 1)].get();
    if (p == nullptr) Fail(function, kErrProcessNotLoaded, "Processus " + std::to_string(process) + " non chargé");
    return p;
}

// Read and parse errors, as well as lack of memory, come back as kErrProcessFile failures instead
// of exceptions.
bool TVirtualAdwin::LoadProcess(const std::string& processFile) {
    if (!CheckBooted("LoadProcess")) return false;
    adbasic::TProcessImage image;
    try {
        image = adbasic::ReadProcessImage(ReadFileBytes(processFile));
    } catch (const EPexaro& e) {
        return Fail("LoadProcess", kErrProcessFile,
                    "Le processus \"" + processFile + "\" ne peut pas être chargé : " + e.what());
    } catch (const std::bad_alloc&) {
        return Fail("LoadProcess", kErrProcessFile,
                    "Le processus \"" + processFile + "\" ne peut pas être chargé : mémoire insuffisante");
    }
    return LoadProcessImage(image, processFile);
}

bool TVirtualAdwin::LoadProcessImage(const adbasic::TProcessImage& image, const std::string& name) {
    const std::string function = "LoadProcess";
    if (!CheckBooted(function)) return false;
    auto refuse = [&](const std::string& why) {
        return Fail(function, kErrProcessFile, "Le processus \"" + name + "\" ne peut pas être chargé : " + why);
    };
    if (image.Version != adbasic::kProcessFormatVersion)
        return refuse("version de format " + std::to_string(image.Version) + " inconnue");
    // The image's system and processor strings must equal this target's codes. Example: an image
    // for "PROII" "T11" is refused on a Pro T9 system.
    if (image.System != adbasic::SystemCode(target_.System) ||
        image.Processor != adbasic::ProcessorName(target_.Processor))
        return refuse(std::string("compilé pour ") + image.System + " " + image.Processor + ", le système est " +
                      adbasic::SystemLabel(target_.System) + " " + adbasic::ProcessorName(target_.Processor));
    if (image.Process < 1 || image.Process > kProcessCount)
        return refuse("numéro de processus " + std::to_string(image.Process) + " hors limites (1 à 10)");
    // The slot comes from the process number stored in the image, not from the caller.
    auto& slot = processes_[static_cast<size_t>(image.Process - 1)];
    // A running process is refused with kErrProcessRunning and stays loaded as it is.
    if (slot && slot->Running)
        return Fail(function, kErrProcessRunning,
                    "Le processus " + std::to_string(image.Process) + " tourne : arrêtez-le avant d'en charger un autre");
    // The old process goes first, so that its DATA_n are free for the new one.
    slot.reset();
    try {
        // Building the process binds its DATA arrays through BindData, which may throw EPexaro;
        // because the slot was emptied first, a refused load leaves the slot empty and the old
        // process is gone.
        slot = std::make_unique<TVirtualProcess>(*this, image, routines_);
    } catch (const EPexaro& e) {
        slot.reset();
        return refuse(e.what());
    } catch (const std::bad_alloc&) {
        slot.reset();
        return refuse("mémoire insuffisante");
    }
    return true;
}

// Reuses the existing DATA_n when its type, size and FIFO flag all match, keeping its contents, so
// processes that declare it alike share one array. Otherwise it throws when another loaded process
// lists n among its arrays, and else replaces the array with a fresh one. The process numbered
// `process` is skipped in that search.
TArray* TVirtualAdwin::BindData(int n, TCellType type, long long size, bool fifo, int process) {
    auto& a = data_[static_cast<size_t>(n - 1)];
    if (a && a->Type == type && a->Size() == size && a->Fifo == fifo) return a.get();
    for (const auto& p : processes_) {
        if (!p || p->Number() == process) continue;
        for (int m : p->DataArrays())
            if (m == n)
                throw EPexaro(DataName(n) + " est déjà déclaré autrement par le processus " + std::to_string(p->Number()) +
                              " (" + TypeName(a->Type) + "[" + std::to_string(a->Size()) + "]" +
                              (a->Fifo ? " FIFO" : "") + ")");
    }
    a = std::make_unique<TArray>();
    a->Type = type;
    a->Fifo = fifo;
    // The new array has `size` cells, all zero.
    a->Cells.assign(static_cast<size_t>(size), TCell{0});
    return a.get();
}

// Starting a process that already runs changes nothing. Otherwise the fault is cleared and the
// event count restarts at 0. Then LowInit and Init run in that order; if either ends in any way
// other than Left, Finish handles it. The call still gives true, because any fault is reported
// through ReportFault.
bool TVirtualAdwin::StartProcess(int process) {
    TVirtualProcess* p = LoadedProcess("StartProcess", process);
    if (p == nullptr) return false;
    if (p->Running) return true;
    p->ClearFault();
    p->Running = true;
    p->Events = 0;
    for (TSection s : {TSection::LowInit, TSection::Init}) {
        const TRunEnd end = p->Run(s);
        if (end != TRunEnd::Left) {
            Finish(*p, end);
            return true;
        }
    }
    // Checked only after Init, since Init may set PROCESSDELAY.
    if (p->ProcessDelay() < 1) {
        p->Fault(kErrProcessDelay, "Processus " + std::to_string(process) + " arrêté : PROCESSDELAY = " +
                                       std::to_string(p->ProcessDelay()) + " (au moins 1)");
        Finish(*p, TRunEnd::Faulted);
        return true;
    }
    // The first event falls one delay after now. Example: now_ = 1000 and a delay of 40,000 give
    // NextEvent = 41,000.
    p->NextEvent = now_ + p->ProcessDelay();
    return true;
}

bool TVirtualAdwin::StopProcess(int process) {
    TVirtualProcess* p = LoadedProcess("StopProcess", process);
    if (p == nullptr) return false;
    // Stopping a process that is not running does nothing and still succeeds; otherwise Finish
    // runs its FINISH section.
    if (p->Running) Finish(*p, TRunEnd::Stopped);
    return true;
}

int TVirtualAdwin::ProcessStatus(int process) {
    // A process never loaded is simply not running: asking is no error.
    if (booted_ && process >= 1 && process <= kProcessCount && !processes_[static_cast<size_t>(process - 1)]) return 0;
    // Every other case goes through LoadedProcess, so a system that is not booted or a bad number
    // is reported as an error.
    TVirtualProcess* p = LoadedProcess("ProcessStatus", process);
    return p != nullptr && p->Running ? 1 : 0;
}

// Reports without calling Fail. A fault stays readable after the process stops, until the next
// StartProcess clears it; no process, or fault code 0, gives an empty TAdwinError.
TAdwinError TVirtualAdwin::ProcessFault(int process) const {
    if (process < 1 || process > kProcessCount) return {};
    const TVirtualProcess* p = processes_[static_cast<size_t>(process - 1)].get();
    if (p == nullptr || p->FaultCode() == 0) return {};
    return TAdwinError{"Processus " + std::to_string(process), p->FaultCode(), p->FaultMessage()};
}

// Like InstructionCount, it fails silently: a bad number or an empty slot gives 0.
long long TVirtualAdwin::EventCount(int process) const {
    if (process < 1 || process > kProcessCount) return 0;
    const TVirtualProcess* p = processes_[static_cast<size_t>(process - 1)].get();
    return p == nullptr ? 0 : p->Events;
}

long long TVirtualAdwin::InstructionCount(int process) const {
    if (process < 1 || process > kProcessCount) return 0;
    const TVirtualProcess* p = processes_[static_cast<size_t>(process - 1)].get();
    return p == nullptr ? 0 : p->Instructions;
}

// Running is cleared before FINISH runs. Only a fault raised inside FINISH is reported; a FINISH
// that ends otherwise is not looked at.
void TVirtualAdwin::Finish(TVirtualProcess& p, TRunEnd end) {
    p.Running = false;
    // A fault stops the process where it is: FINISH would run on half-done state.
    if (end == TRunEnd::Faulted) {
        ReportFault(p);
        return;
    }
    if (p.Run(TSection::Finish) == TRunEnd::Faulted) ReportFault(p);
}

void TVirtualAdwin::ReportFault(TVirtualProcess& p) {
    Fail("Processus " + std::to_string(p.Number()), p.FaultCode(), p.FaultMessage());
}

// Picks the running process with the smallest NextEvent; with the strict '<', a tie goes to the
// lowest process number.
TVirtualProcess* TVirtualAdwin::NextDue() {
    TVirtualProcess* next = nullptr;
    for (const auto& p : processes_)
        if (p && p->Running && (next == nullptr || p->NextEvent < next->NextEvent)) next = p.get();
    return next;
}

// The clock jumps to the event's own time, and the event is counted before its section runs.
void TVirtualAdwin::RunEvent(TVirtualProcess& p) {
    now_ = p.NextEvent;
    ++p.Events;
    const TRunEnd end = p.Run(TSection::Event);
    if (end != TRunEnd::Left) {
        Finish(p, end);
        return;
    }
    if (p.ProcessDelay() < 1) {
        p.Fault(kErrProcessDelay, "Processus " + std::to_string(p.Number()) + " arrêté : PROCESSDELAY = " +
                                      std::to_string(p.ProcessDelay()) + " (au moins 1)");
        Finish(p, TRunEnd::Faulted);
        return;
    }
    // An event that took longer than the delay delays the next one, as on the
    // processor, where events do not overlap.
    p.NextEvent = std::max(p.NextEvent + p.ProcessDelay(), now_ + p.Busy());
}

void TVirtualAdwin::RunFor(double seconds) {
    // "!(seconds > 0)" also turns away NaN, not only zero and negative values.
    if (!(seconds > 0)) return;
    // Beyond a year the clock would run past its range; no run lasts that long in one step.
    seconds = std::min(seconds, 365.0 * 24 * 3600);
    // Even at the cap, on T11 a year is about 9.5e15 ticks, far inside int64_t.
    RunUntil(now_ + std::llround(seconds * static_cast<double>(TicksPerSecond())));
}

// Events due exactly at `tick` still run. The clock then ends at `tick` even when no event ran,
// and a tick that is not later than now does nothing.
void TVirtualAdwin::RunUntil(int64_t tick) {
    if (tick <= now_) return;
    while (TVirtualProcess* p = NextDue()) {
        if (p->NextEvent > tick) break;
        RunEvent(*p);
    }
    now_ = tick;
}

bool TVirtualAdwin::AnyRunning() const {
    for (const auto& p : processes_)
        if (p && p->Running) return true;
    return false;
}

// Runs `count` events whatever their times, letting the clock follow them; it ends early when
// nothing runs, and a count of 0 or less does nothing.
void TVirtualAdwin::RunEvents(long long count) {
    for (long long i = 0; i < count; ++i) {
        TVirtualProcess* p = NextDue();
        if (p == nullptr) return;
        RunEvent(*p);
    }
}

// PC side: parameters.

int32_t TVirtualAdwin::GetPar(int index) {
    // The comma operator makes the call give 0 after Fail; indices run from 1 to kParCount.
    if (index < 1 || index > kParCount)
        return Fail("GetPar", kErrParNumber, "Par_" + std::to_string(index) + " n'existe pas (Par_1 à Par_80)"), 0;
    // Par_n and FPar_n are held in separate arrays, so setting one leaves the other unchanged.
    return par_[static_cast<size_t>(index - 1)].L;
}

bool TVirtualAdwin::SetPar(int index, int32_t value) {
    if (index < 1 || index > kParCount)
        return Fail("SetPar", kErrParNumber, "Par_" + std::to_string(index) + " n'existe pas (Par_1 à Par_80)");
    par_[static_cast<size_t>(index - 1)].L = value;
    return true;
}

float TVirtualAdwin::GetFPar(int index) {
    if (index < 1 || index > kParCount)
        return Fail("GetFPar", kErrParNumber, "FPar_" + std::to_string(index) + " n'existe pas (FPar_1 à FPar_80)"), 0.0f;
    return fpar_[static_cast<size_t>(index - 1)].F;
}

bool TVirtualAdwin::SetFPar(int index, float value) {
    if (index < 1 || index > kParCount)
        return Fail("SetFPar", kErrParNumber, "FPar_" + std::to_string(index) + " n'existe pas (FPar_1 à FPar_80)");
    fpar_[static_cast<size_t>(index - 1)].F = value;
    return true;
}

// PC side: arrays.

TArray* TVirtualAdwin::DataArray(const std::string& function, int array, bool fifo) {
    // Finds the array through AnyData, then requires its FIFO flag to match the call. A mismatch
    // is reported as kErrDataNumber, not as a type error.
    TArray* a = AnyData(function, array);
    if (a != nullptr && a->Fifo != fifo) {
        Fail(function, kErrDataNumber, DataName(array) + (fifo ? " n'est pas un FIFO" : " est un FIFO"));
        return nullptr;
    }
    return a;
}

TArray* TVirtualAdwin::AnyData(const std::string& function, int array) {
    if (!CheckBooted(function)) return nullptr;
    if (array < 1 || array > kDataCount) {
        Fail(function, kErrDataNumber, DataName(array) + " n'existe pas (DATA_1 à DATA_200)");
        return nullptr;
    }
    TArray* a = data_[static_cast<size_t>(array - 1)].get();
    if (a == nullptr) Fail(function, kErrDataNumber, DataName(array) + " n'est déclaré par aucun processus chargé");
    return a;
}

bool TVirtualAdwin::CheckRange(const std::string& function, int array, const TArray& a, long long first,
                               long long count) {
    // Written as "first − 1 ≤ Size − count" so that a large `first` cannot overflow. Example: Size
    // 100, count 10: first 91 gives 90 ≤ 90 and passes, first 92 fails; a count of 0 passes for
    // any first up to Size + 1.
    if (first >= 1 && count >= 0 && count <= a.Size() && first - 1 <= a.Size() - count) return true;
    return Fail(function, kErrDataRange,
                "Éléments " + std::to_string(first) + " à " + std::to_string(first + count - 1) + " hors de " +
                    DataName(array) + " (1 à " + std::to_string(a.Size()) + ")");
}

bool TVirtualAdwin::CheckType(const std::string& function, int array, const TArray& a, bool wantFloat) {
    // The test is only whether the array is FLOAT; every other cell type counts as the LONG side.
    if (a.IsFloat() == wantFloat) return true;
    return Fail(function, kErrDataType,
                DataName(array) + " est de type " + TypeName(a.Type) + ", pas " + (wantFloat ? "FLOAT" : "LONG"));
}

long long TVirtualAdwin::DataLength(int array) {
    // Works on FIFO and plain arrays alike; an unknown array gives 0 after Fail.
    TArray* a = AnyData("DataLength", array);
    return a == nullptr ? 0 : a->Size();
}

// Accepts only non-FIFO LONG-side arrays; `values` is resized to `count` and left as it was when
// any check fails.
bool TVirtualAdwin::GetDataLong(int array, long long first, long long count, std::vector<int32_t>& values) {
    TArray* a = DataArray("GetDataLong", array, false);
    if (a == nullptr || !CheckType("GetDataLong", array, *a, false) || !CheckRange("GetDataLong", array, *a, first, count))
        return false;
    values.resize(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) values[static_cast<size_t>(i)] = a->Cells[static_cast<size_t>(first - 1 + i)].L;
    return true;
}

bool TVirtualAdwin::GetDataFloat(int array, long long first, long long count, std::vector<float>& values) {
    TArray* a = DataArray("GetDataFloat", array, false);
    if (a == nullptr || !CheckType("GetDataFloat", array, *a, true) || !CheckRange("GetDataFloat", array, *a, first, count))
        return false;
    values.resize(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) values[static_cast<size_t>(i)] = a->Cells[static_cast<size_t>(first - 1 + i)].F;
    return true;
}

bool TVirtualAdwin::SetDataLong(int array, long long first, const std::vector<int32_t>& values) {
    const long long count = static_cast<long long>(values.size());
    TArray* a = DataArray("SetDataLong", array, false);
    if (a == nullptr || !CheckType("SetDataLong", array, *a, false) || !CheckRange("SetDataLong", array, *a, first, count))
        return false;
    for (long long i = 0; i < count; ++i) {
        int32_t v = values[static_cast<size_t>(i)];
        // Values written into a SHORT array pass through WrapShort, as on the processor side.
        if (a->Type == TCellType::Short) v = WrapShort(v);
        a->Cells[static_cast<size_t>(first - 1 + i)].L = v;
    }
    return true;
}

bool TVirtualAdwin::SetDataFloat(int array, long long first, const std::vector<float>& values) {
    const long long count = static_cast<long long>(values.size());
    TArray* a = DataArray("SetDataFloat", array, false);
    if (a == nullptr || !CheckType("SetDataFloat", array, *a, true) || !CheckRange("SetDataFloat", array, *a, first, count))
        return false;
    for (long long i = 0; i < count; ++i) a->Cells[static_cast<size_t>(first - 1 + i)].F = values[static_cast<size_t>(i)];
    return true;
}

// PC side: FIFOs.

long long TVirtualAdwin::FifoCount(int array) {
    // Like FifoFree, it gives 0 after Fail for an unknown array or one that is not a FIFO.
    TArray* a = DataArray("FifoCount", array, true);
    return a == nullptr ? 0 : a->Count;
}

long long TVirtualAdwin::FifoFree(int array) {
    TArray* a = DataArray("FifoFree", array, true);
    return a == nullptr ? 0 : a->Free();
}

namespace {

// Takes `count` oldest values out of the ring, in order.
template <typename T, typename Get>
void TakeOut(TArray& a, long long count, std::vector<T>& values, Get get) {
    // The caller has already checked count ≤ Count. Example: Size 4, Head 3, Count 2: reads cells
    // 3 then 0, leaving Head 1 and Count 0.
    values.resize(static_cast<size_t>(count));
    for (long long i = 0; i < count; ++i) {
        values[static_cast<size_t>(i)] = get(a.Cells[static_cast<size_t>(a.Head)]);
        if (++a.Head == a.Size()) a.Head = 0;
    }
    a.Count -= count;
}

template <typename T, typename Put>
void PutIn(TArray& a, const std::vector<T>& values, Put put) {
    for (const T& v : values) {
        long long tail = a.Head + a.Count;
        if (tail >= a.Size()) tail -= a.Size();
        put(a.Cells[static_cast<size_t>(tail)], v);
        ++a.Count;
    }
}

}  // namespace

bool TVirtualAdwin::ReadFifoLong(int array, long long count, std::vector<int32_t>& values) {
    TArray* a = DataArray("ReadFifoLong", array, true);
    if (a == nullptr || !CheckType("ReadFifoLong", array, *a, false)) return false;
    // A negative count, or one larger than what is stored, fails and takes nothing out.
    if (count < 0 || count > a->Count)
        return Fail("ReadFifoLong", kErrFifoCount, std::to_string(count) + " valeurs demandées, " +
                                                       std::to_string(a->Count) + " dans " + DataName(array));
    TakeOut(*a, count, values, [](const TCell& c) { return c.L; });
    return true;
}

bool TVirtualAdwin::ReadFifoFloat(int array, long long count, std::vector<float>& values) {
    TArray* a = DataArray("ReadFifoFloat", array, true);
    if (a == nullptr || !CheckType("ReadFifoFloat", array, *a, true)) return false;
    if (count < 0 || count > a->Count)
        return Fail("ReadFifoFloat", kErrFifoCount, std::to_string(count) + " valeurs demandées, " +
                                                        std::to_string(a->Count) + " dans " + DataName(array));
    TakeOut(*a, count, values, [](const TCell& c) { return c.F; });
    return true;
}

bool TVirtualAdwin::WriteFifoLong(int array, const std::vector<int32_t>& values) {
    TArray* a = DataArray("WriteFifoLong", array, true);
    if (a == nullptr || !CheckType("WriteFifoLong", array, *a, false)) return false;
    // All or nothing: when the values do not all fit, none are written.
    if (static_cast<long long>(values.size()) > a->Free())
        return Fail("WriteFifoLong", kErrFifoCount, std::to_string(values.size()) + " valeurs pour " +
                                                        std::to_string(a->Free()) + " places libres dans " + DataName(array));
    const bool isShort = a->Type == TCellType::Short;
    // isShort is captured by value, so each value written into a SHORT FIFO passes through
    // WrapShort.
    PutIn(*a, values, [isShort](TCell& c, int32_t v) { c.L = isShort ? WrapShort(v) : v; });
    return true;
}

bool TVirtualAdwin::WriteFifoFloat(int array, const std::vector<float>& values) {
    TArray* a = DataArray("WriteFifoFloat", array, true);
    if (a == nullptr || !CheckType("WriteFifoFloat", array, *a, true)) return false;
    if (static_cast<long long>(values.size()) > a->Free())
        return Fail("WriteFifoFloat", kErrFifoCount, std::to_string(values.size()) + " valeurs pour " +
                                                         std::to_string(a->Free()) + " places libres dans " + DataName(array));
    PutIn(*a, values, [](TCell& c, float v) { c.F = v; });
    return true;
}

}  // namespace pexaro::adwin
