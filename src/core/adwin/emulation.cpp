/*
 * Runs the virtual ADwin's loaded processes headless until a cancel, the end of every process, an
 * event count or a time limit. Each pass advances the machine, drains every FIFO into a Data_n.raw
 * file through TFifoDrain, and reports a snapshot for every whole second passed. At the end,
 * running processes are stopped, FIFOs drained a last time and files closed. The result gathers
 * time, events, FIFO levels, files, pacing lag and process faults.
 */
#include "core/adwin/emulation.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include "core/adwin/pacing.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "core/samples/sau_file.h"

namespace pexaro::adwin {

std::string SingleText(float value) {
    char buffer[32];
    // to_chars without a format writes the shortest text that reads back as the same float.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Par_1 … Par_80 first, then FPar_1 … FPar_80, each only when non-zero.
std::vector<std::string> NonZeroParameterLines(TAdwinDevice& device) {
    std::vector<std::string> lines;
    for (int n = 1; n <= kParCount; ++n)
        if (const int32_t v = device.GetPar(n); v != 0) lines.push_back("Par_" + std::to_string(n) + "=" + std::to_string(v));
    for (int n = 1; n <= kParCount; ++n)
        if (const float v = device.GetFPar(n); v != 0.0f)
            lines.push_back("FPar_" + std::to_string(n) + "=" + SingleText(v));
    return lines;
}

// Takes every value waiting. Returns false for a missing array, a non-FIFO array, an empty FIFO or
// a failed read. LONG values are converted to float.
bool TakeFifo(TVirtualAdwin& machine, int array, std::vector<float>& values) {
    values.clear();
    TArray* a = machine.Data(array);
    if (a == nullptr || !a->Fifo || a->Count == 0) return false;
    if (a->IsFloat()) return machine.ReadFifoFloat(array, a->Count, values);
    std::vector<int32_t> longs;
    if (!machine.ReadFifoLong(array, a->Count, longs)) return false;
    values.assign(longs.begin(), longs.end());
    return true;
}

namespace {

// Takes what every FIFO holds, in order, and appends it to its record file.
class TFifoDrain {
public:
    TFifoDrain(TVirtualAdwin& machine, std::string dir) : machine_(machine), dir_(std::move(dir)) {}

    // Waiting is recorded before the take, so it shows how many values had piled up since the
    // previous drain; Taken accumulates over the run.
    void Drain() {
        for (int n = 1; n <= kDataCount; ++n) {
            TArray* a = machine_.Data(n);
            if (a == nullptr || !a->Fifo) continue;
            // A level is created for each FIFO seen, even an empty one, so Levels lists every FIFO
            // array.
            TFifoLevel& level = Level(n, *a);
            level.Waiting = a->Count;
            if (!TakeFifo(machine_, n, values_)) continue;
            level.Taken += static_cast<long long>(values_.size());
            Record(n, values_);
        }
    }

    // The map is keyed by array number, so levels come out in ascending array order.
    std::vector<TFifoLevel> Levels() const {
        std::vector<TFifoLevel> out;
        for (const auto& entry : levels_) out.push_back(entry.second);
        return out;
    }
    std::vector<std::string> Written() const { return written_; }

    // A stream left in a failed state after closing throws, naming its file.
    void Close() {
        for (auto& entry : files_) {
            entry.second->close();
            if (!*entry.second) Fail(entry.first);
        }
        files_.clear();
    }

private:
    TFifoLevel& Level(int n, const TArray& a) {
        TFifoLevel& level = levels_[n];
        level.Array = n;
        level.Size = a.Size();
        return level;
    }

    // A file is made only for a FIFO that gave values, so a run leaves no empty files.
    void Record(int n, const std::vector<float>& values) {
        // With no RecordDir, values are still taken from the FIFOs but not written.
        if (dir_.empty() || values.empty()) return;
        auto found = files_.find(n);
        if (found == files_.end()) {
            const std::string path = IncludeTrailingSlash(dir_) + "Data_" + std::to_string(n) + ".raw";
            // Each file is truncated when first opened in this drain; later values are appended
            // through the same open stream.
            auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
            if (!*file) throw EPexaro("Impossible de créer le fichier \"" + path + "\".");
            written_.push_back(path);
            found = files_.emplace(n, std::move(file)).first;
        }
        const std::string bytes = SauBytes(values.data(), values.size());
        found->second->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!*found->second) Fail(n);
    }

    void Fail(int n) {
        throw EPexaro("Impossible d'écrire le fichier \"" + IncludeTrailingSlash(dir_) + "Data_" + std::to_string(n) +
                      ".raw\" (disque plein ?).");
    }

    TVirtualAdwin& machine_;
    std::string dir_;
    std::map<int, TFifoLevel> levels_;
    std::map<int, std::unique_ptr<std::ofstream>> files_;
    std::vector<std::string> written_;
    std::vector<float> values_;
};

// Sum of the event counts of processes 1 … kProcessCount.
long long TotalEvents(const TVirtualAdwin& machine) {
    long long total = 0;
    for (int n = 1; n <= kProcessCount; ++n) total += machine.EventCount(n);
    return total;
}

// Reads the parameter cells directly, keeping only non-zero values, paired with their number.
TEmulationSecond Snapshot(TVirtualAdwin& machine, long long second, const std::vector<TFifoLevel>& fifos) {
    TEmulationSecond s;
    s.Second = second;
    for (int n = 1; n <= kParCount; ++n) {
        if (const int32_t v = machine.ParCell(n)->L; v != 0) s.Pars.emplace_back(n, v);
        if (const float f = machine.FParCell(n)->F; f != 0.0f) s.FPars.emplace_back(n, f);
    }
    s.Fifos = fifos;
    return s;
}

}  // namespace

TEmulationResult RunEmulation(TVirtualAdwin& machine, const TEmulationOptions& options, const TSecondSink& eachSecond,
                              const TCancelToken* cancel) {
    // The record directory is created before the run, so a failed creation throws before any
    // process advances.
    if (!options.RecordDir.empty()) ForceDirectories(options.RecordDir);
    const int64_t perSecond = machine.TicksPerSecond();
    const int64_t start = machine.Now();
    const long long startEvents = TotalEvents(machine);
    const bool byEvents = options.Events > 0;
    const double seconds = options.Duration > 0 ? options.Duration : kDefaultEmulationSeconds;
    // The end tick is capped at one year of ticks. For example, a Duration of 2 s at 1,000,000
    // ticks per second ends 2,000,000 ticks after start.
    const int64_t end = start + std::llround(std::min(seconds, 365.0 * 24 * 3600) * static_cast<double>(perSecond));
    // At least one tick. For example, a DrainPeriod of 0.1 s at 1,000,000 ticks per second gives a
    // slice of 100000.
    const int64_t slice = std::max<int64_t>(1, std::llround(options.DrainPeriod * static_cast<double>(perSecond)));
    // Events are run in blocks of about one drain period at the first process's pace.
    constexpr long long kEventBlock = 1000;

    TPacer pacer(options.RealTime);
    TFifoDrain drain(machine, options.RecordDir);
    long long nextSecond = 1;
    auto reportSeconds = [&] {
        while (machine.Now() - start >= nextSecond * perSecond) {
            if (eachSecond) eachSecond(Snapshot(machine, nextSecond, drain.Levels()));
            ++nextSecond;
        }
    };
    auto stopWanted = [&] {
        if (cancel != nullptr && cancel->Cancelled()) return true;
        if (!machine.AnyRunning()) return true;
        // In event mode the time limit is ignored, and in time mode the event count is ignored.
        return byEvents ? TotalEvents(machine) - startEvents >= options.Events : machine.Now() >= end;
    };

    while (!stopWanted()) {
        if (byEvents) {
            // Never asks for more events than remain: with 2500 left, blocks of 1000, 1000 and
            // then 500.
            const long long left = options.Events - (TotalEvents(machine) - startEvents);
            machine.RunEvents(std::min(left, kEventBlock));
            pacer.Advance(machine, machine.Now());
        } else {
            // The target is clamped to end, so a time-limited run stops exactly at its limit.
            pacer.Advance(machine, std::min(end, machine.Now() + slice));
        }
        drain.Drain();
        reportSeconds();
    }

    TEmulationResult result;
    // Read before the stop below, so Ended is true only when every process had stopped on its own.
    result.Ended = !machine.AnyRunning();
    for (int n = 1; n <= kProcessCount; ++n)
        if (machine.ProcessStatus(n) == 1) machine.StopProcess(n);
    // A last drain after stopping collects the values written since the previous pass, before the
    // files are closed.
    drain.Drain();
    drain.Close();
    result.Seconds = static_cast<double>(machine.Now() - start) / static_cast<double>(perSecond);
    result.Events = TotalEvents(machine) - startEvents;
    result.Fifos = drain.Levels();
    result.Written = drain.Written();
    result.LagNs = pacer.LagNs();
    // Faults are collected per process after the run, whether the processes stopped on their own
    // or were stopped here.
    for (int n = 1; n <= kProcessCount; ++n)
        if (TAdwinError fault = machine.ProcessFault(n); fault.Code != kErrNone) result.Faults.push_back(fault);
    return result;
}

}  // namespace pexaro::adwin
