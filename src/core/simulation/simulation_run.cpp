#include "core/simulation/simulation_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

namespace {

struct TSample {
    int32_t Channel;
    int32_t Index;
    double Value;
};

// Half a second of a thousand channels at 1 kHz, or many seconds of a usual run.
constexpr uint64_t kRingSize = uint64_t(1) << 16;

// How long the reader sleeps when the ring was empty: a window's curves follow
// within that, and the ring holds far more than what comes in meanwhile.
constexpr long kReaderNapMicroseconds = 500;

// Steps between two publications of the ring's head (a power of two).
constexpr long long kPublishedSteps = 64;

// The inputs and parameters a run can be told of while it goes on: as many as the
// two arrays have slots.
constexpr size_t kMaxInputs = 2 * kSimulationArraySize;

enum : int32_t { kRun = 0, kPause = 1, kStop = 2 };
enum : int32_t { kLoading = 0, kReady = 1, kLoadFailed = 2, kFinished = 3, kStopped = 4 };
enum : int32_t { kNoAnswer = 0, kAbort = 1, kRetry = 2 };

void Nap(long microseconds) {
    const timespec t{0, microseconds * 1000};
    ::nanosleep(&t, nullptr);
}

void CopyText(char* to, size_t size, const std::string& text) {
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

int32_t LoadInt(const int32_t& value) { return __atomic_load_n(&value, __ATOMIC_RELAXED); }

const char* SignalText(int signal) {
    switch (signal) {
        case SIGSEGV: return " (violation d'accès mémoire)";
        case SIGBUS: return " (erreur de bus)";
        case SIGFPE: return " (erreur arithmétique)";
        case SIGILL: return " (instruction illégale)";
        case SIGABRT: return " (abandon)";
        case SIGKILL: return " (tué)";
        default: return "";
    }
}

}  // namespace

// What the run and its stepping process share. Only address-free atomics and
// plain data: it is the same memory in both processes.
struct TSimulationRun::TShared {
    TExchange Exchange;
    std::atomic<int32_t> Command{kPause};
    std::atomic<int32_t> PausedAt{0};  // 1 while the steps wait between two of them
    std::atomic<int32_t> Phase{kLoading};
    char Message[1024] = {};
    std::atomic<int32_t> ErrorPending{0};
    int32_t ErrorSegment = 0;
    char ErrorText[1024] = {};
    std::atomic<int32_t> Answer{kNoAnswer};
    // Each input's value and whether it follows its feed, by its rank among the
    // inputs; Changes counts the writes, and the steps look at it once a step.
    struct TInputSetting {
        double Value;
        int32_t UseFeed;
    };
    TInputSetting Inputs[kMaxInputs] = {};
    alignas(64) std::atomic<uint32_t> Changes{0};
    alignas(64) std::atomic<uint64_t> Head{0};
    alignas(64) std::atomic<uint64_t> Tail{0};
    // The head as of the last step, on a line of its own that the reader looks at
    // only once the stepping process has ended: a crash loses no published step.
    alignas(64) std::atomic<uint64_t> Written{0};
    alignas(64) TSample Ring[kRingSize];
};

TSimulationRun::TSimulationRun(std::string libraryPath, double feg, std::vector<TSimulationChannel> channels,
                               TSimulationHooks hooks, TSimulationOptions options)
    : path_(std::move(libraryPath)),
      feg_(feg),
      channels_(std::move(channels)),
      hooks_(std::move(hooks)),
      options_(std::move(options)) {}

TSimulationRun::~TSimulationRun() {
    if (pid_ > 0 && !ended_) Stop();
    if (reader_.joinable()) reader_.join();
    if (shared_) {
        shared_->~TShared();
        ::munmap(shared_, sizeof(TShared));
    }
}

std::string TSimulationRun::Load() {
    if (shared_) throw EPexaro("La simulation est déjà chargée.");
    CheckSimulationChannels(channels_, feg_);
    void* memory = ::mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw EPexaro("Mémoire partagée de la simulation indisponible : " + SystemErrorText(errno));
    shared_ = new (memory) TShared();
    {
        size_t n = 0;
        for (const TSimulationChannel& ch : channels_)
            if (ch.Role != TSimulationChannel::TRole::Output && n < kMaxInputs)
                shared_->Inputs[n++] = {ch.Value, ch.UseFeed ? 1 : 0};
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        ended_ = true;
        throw EPexaro("Impossible de lancer la simulation : " + SystemErrorText(errno));
    }
    if (pid_ == 0) {
        // The stepping process never outlives the workstation.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(0);
        // Nothing of this process may return into the caller's code: it is a copy.
        try {
            Child();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::llround(options_.LoadSeconds * 1000));
    while (shared_->Phase.load() == kLoading) {
        // A library whose initialisation never ends must not hold the caller.
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            ended_ = true;
            return "Impossible de Charger : " + path_ + " (son chargement ne se termine pas)";
        }
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            ended_ = true;
            std::string message = "Impossible de Charger : " + path_;
            if (WIFSIGNALED(status))
                message += " (arrêt brutal au chargement : signal " + IntToStr(WTERMSIG(status)) +
                           SignalText(WTERMSIG(status)) + ")";
            return message;
        }
        Nap(1000);
    }
    const std::string message = shared_->Message;
    if (shared_->Phase.load() == kLoadFailed) {
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ended_ = true;
        return message;
    }
    loaded_ = true;
    reader_ = std::thread([this] { Reader(); });
    return message;
}

void TSimulationRun::Child() {
    TShared& sh = *shared_;
    if (!options_.WorkingDirectory.empty() && ::chdir(options_.WorkingDirectory.c_str()) != 0) {
        CopyText(sh.Message, sizeof sh.Message,
                 "Impossible de Charger : " + path_ + " (répertoire \"" + options_.WorkingDirectory + "\" inaccessible)");
        sh.Phase = kLoadFailed;
        return;
    }
    TSimulationLibrary library(path_);
    CopyText(sh.Message, sizeof sh.Message, library.Message());
    if (!library.Loaded()) {
        sh.Phase = kLoadFailed;
        return;
    }
    // The ring's ends as this side knows them: the reader learns of new samples a
    // batch of steps at a time, and the other end is read again only when the ring
    // looks full, so the two processes do not fight over those cache lines at
    // every sample.
    uint64_t head = 0, tail = 0;
    const auto publish = [&sh, &head] { sh.Head.store(head, std::memory_order_release); };
    const auto stopNow = [&sh, &publish] {
        publish();
        sh.Phase = kStopped;
        ::_exit(0);
    };
    TStepSinks sinks;
    sinks.Sample = [&sh, &head, &tail, &publish, &stopNow](int channel, int32_t index, double value) {
        if (head - tail >= kRingSize) {
            publish();
            while (head - (tail = sh.Tail.load(std::memory_order_acquire)) >= kRingSize) {
                if (sh.Command.load(std::memory_order_relaxed) == kStop) stopNow();
                Nap(100);
            }
        }
        sh.Ring[head & (kRingSize - 1)] = TSample{channel, index, value};
        ++head;
    };
    sinks.Error = [&sh, &publish, &stopNow](TSimulationSegment segment, const std::string& message) {
        publish();
        sh.ErrorSegment = static_cast<int32_t>(segment);
        CopyText(sh.ErrorText, sizeof sh.ErrorText, message);
        sh.Answer = kNoAnswer;
        sh.ErrorPending.store(1);
        while (sh.Answer.load() == kNoAnswer) {
            if (sh.Command.load() == kStop) stopNow();
            Nap(1000);
        }
        sh.ErrorPending.store(0);
        return sh.Answer.load() == kAbort;
    };
    TSimulationStepper stepper(library, feg_, channels_, sh.Exchange, sinks);
    sh.Phase = kReady;
    long long steps = 0;
    uint32_t seenChanges = 0;
    // Real time: the clock and the step count it is measured from, again after a pause.
    using TPaceClock = std::chrono::steady_clock;
    TPaceClock::time_point paceStart = TPaceClock::now();
    long long paceSteps = 0;
    for (;;) {
        const uint32_t changes = sh.Changes.load(std::memory_order_acquire);
        if (changes != seenChanges) {
            seenChanges = changes;
            for (size_t n = 0; n < stepper.InputCount() && n < kMaxInputs; ++n)
                stepper.SetInput(n, sh.Inputs[n].Value, sh.Inputs[n].UseFeed != 0);
        }
        const int32_t command = sh.Command.load(std::memory_order_relaxed);
        if (command == kStop) stopNow();
        if (command == kPause) {
            publish();
            sh.PausedAt.store(1);
            while (sh.Command.load() == kPause) Nap(100);
            sh.PausedAt.store(0);
            paceStart = TPaceClock::now();
            paceSteps = 0;
            continue;
        }
        if (options_.RealTime) {
            const auto due = paceStart + std::chrono::duration_cast<TPaceClock::duration>(
                                             std::chrono::duration<double>(static_cast<double>(paceSteps) / feg_));
            const auto now = TPaceClock::now();
            if (due > now) {
                publish();
                const long wait = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(due - now).count());
                // Short naps: a pause or a stop is seen within a few milliseconds.
                Nap(std::min(wait, 5000L));
                continue;
            }
            ++paceSteps;
        }
        ++steps;
        stepper.Step(options_.MaxSteps > 0 && steps >= options_.MaxSteps);
        if (stepper.Ended()) {
            publish();
            sh.Phase = kFinished;
            return;
        }
        sh.Written.store(head, std::memory_order_relaxed);
        if ((steps & (kPublishedSteps - 1)) == 0) publish();
    }
}

bool TSimulationRun::DrainRing(std::vector<TSimulationBlock>& blocks) {
    TShared& sh = *shared_;
    const uint64_t head = sh.Head.load(std::memory_order_acquire);
    uint64_t tail = sh.Tail.load(std::memory_order_relaxed);
    if (head == tail) return false;
    std::vector<int> open(channels_.size(), -1);  // per channel, its block of this drain
    for (; tail != head; ++tail) {
        const TSample s = sh.Ring[tail & (kRingSize - 1)];
        if (s.Channel < 0 || static_cast<size_t>(s.Channel) >= channels_.size()) continue;
        int& b = open[static_cast<size_t>(s.Channel)];
        const int step = channels_[static_cast<size_t>(s.Channel)].Step;
        if (b >= 0) {
            TSimulationBlock& block = blocks[static_cast<size_t>(b)];
            if (block.FirstIndex + static_cast<int64_t>(block.Values.size()) * step == s.Index) {
                block.Values.push_back(s.Value);
                continue;
            }
        }
        b = static_cast<int>(blocks.size());
        blocks.push_back(TSimulationBlock{s.Channel, s.Index, {s.Value}});
    }
    sh.Tail.store(tail, std::memory_order_release);
    return true;
}

void TSimulationRun::Reader() {
    TShared& sh = *shared_;
    std::vector<TSimulationBlock> blocks;
    const auto deliver = [&] {
        blocks.clear();
        while (DrainRing(blocks)) {
        }
        if (!blocks.empty() && hooks_.Samples) hooks_.Samples(blocks);
    };
    int status = 0;
    for (;;) {
        blocks.clear();
        const bool drained = DrainRing(blocks);
        if (!blocks.empty() && hooks_.Samples) hooks_.Samples(blocks);
        if (sh.ErrorPending.load() == 1 && sh.Answer.load() == kNoAnswer) {
            const auto segment = static_cast<TSimulationSegment>(sh.ErrorSegment);
            const bool abort = hooks_.Error ? hooks_.Error(segment, sh.ErrorText) : true;
            sh.Answer.store(abort ? kAbort : kRetry);
        }
        if (::waitpid(pid_, &status, WNOHANG) == pid_) break;
        if (!drained) Nap(kReaderNapMicroseconds);
    }
    // The process is gone: everything it wrote is there to read.
    const uint64_t written = sh.Written.load();
    if (written > sh.Head.load()) sh.Head.store(written);
    deliver();
    TSimulationEnd end;
    end.Index = LoadInt(sh.Exchange.Index);
    const int32_t phase = sh.Phase.load();
    if (phase == kFinished) {
        end.Reason = TSimulationEnd::TReason::Finished;
    } else if (phase == kStopped || (stopKilled_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        end.Reason = TSimulationEnd::TReason::Stopped;
    } else {
        end.Reason = TSimulationEnd::TReason::Crashed;
        end.Message = WIFSIGNALED(status)
                          ? "La simulation s'est arrêtée brutalement au pas " + IntToStr(end.Index) + " : signal " +
                                IntToStr(WTERMSIG(status)) + SignalText(WTERMSIG(status)) + "."
                          : "La bibliothèque de simulation a mis fin à son processus au pas " + IntToStr(end.Index) +
                                " (code " + IntToStr(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").";
    }
    pid_ = -1;
    {
        std::lock_guard<std::mutex> lock(endLock_);
        ended_ = true;
    }
    endCv_.notify_all();
    if (hooks_.Ended) hooks_.Ended(end);
}

void TSimulationRun::Start() {
    if (!loaded_ || ended_) return;
    shared_->Command.store(kRun);
}

void TSimulationRun::Pause() {
    if (!loaded_ || ended_) return;
    shared_->Command.store(kPause);
    // A step caught in an endless loop never reaches the pause: not waited for beyond two seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!ended_ && shared_->PausedAt.load() == 0 && std::chrono::steady_clock::now() < limit) Nap(200);
}

bool TSimulationRun::Paused() const { return shared_ && !ended_ && shared_->PausedAt.load() == 1; }

void TSimulationRun::Stop() {
    if (!loaded_) return;
    if (!ended_) {
        shared_->Command.store(kStop);
        if (!Wait(1000)) {
            stopKilled_ = true;
            const pid_t pid = pid_;
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    }
    Wait();
}

bool TSimulationRun::Wait(int timeoutMs) {
    {
        std::unique_lock<std::mutex> lock(endLock_);
        const auto ended = [this] { return ended_.load(); };
        if (timeoutMs < 0)
            endCv_.wait(lock, ended);
        else if (!endCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
            return false;
    }
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
    return true;
}

void TSimulationRun::SetInput(int channel, double value, bool useFeed) {
    if (channel < 0 || static_cast<size_t>(channel) >= channels_.size() ||
        channels_[static_cast<size_t>(channel)].Role == TSimulationChannel::TRole::Output)
        throw EPexaro("Seules les entrées et les paramètres de la simulation reçoivent une valeur.");
    TSimulationChannel& ch = channels_[static_cast<size_t>(channel)];
    if (!shared_) {
        ch.Value = value;
        ch.UseFeed = useFeed;
        return;
    }
    size_t n = 0;
    for (int c = 0; c < channel; ++c)
        if (channels_[static_cast<size_t>(c)].Role != TSimulationChannel::TRole::Output) ++n;
    if (n >= kMaxInputs) return;
    std::lock_guard<std::mutex> lock(inputLock_);
    // A double is written whole on this machine; the count, released after it,
    // tells the steps to read the settings again.
    __atomic_store(&shared_->Inputs[n].Value, &value, __ATOMIC_RELAXED);
    __atomic_store_n(&shared_->Inputs[n].UseFeed, useFeed ? 1 : 0, __ATOMIC_RELAXED);
    shared_->Changes.fetch_add(1, std::memory_order_release);
}

int32_t TSimulationRun::Index() const { return shared_ ? LoadInt(shared_->Exchange.Index) : 1; }
int32_t TSimulationRun::State() const { return shared_ ? LoadInt(shared_->Exchange.State) : kStateStopped; }
double TSimulationRun::Time() const { return (Index() - 1) / feg_; }

double TSimulationRun::Data(int index) const {
    if (!shared_ || index < 1 || index > kSimulationArraySize) return 0;
    // Read whole, never torn, while the steps may be writing it.
    const double* data = shared_->Exchange.Data.data() + (index - 1);
    double value;
    __atomic_load(data, &value, __ATOMIC_RELAXED);
    return value;
}

}  // namespace pexaro
