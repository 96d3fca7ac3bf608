/*
 * Starts outside programs with posix_spawnp in their own process group, with standard output and
 * error optionally sent into one non-blocking pipe, and follows them until they are reaped. Start
 * builds the argument vector and the spawn actions. Wait loops over Poll, which reads the pipe
 * through ReadOutput and reaps with a non-blocking waitpid through Reaped, then drains the last
 * output for at most 200 ms. Terminate signals the group and the program, going from SIGTERM to
 * SIGKILL. The destructor and move assignment call Terminate on a child still running, while
 * Detach hands the child to a detached reaper thread instead.
 */
#include "core/base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/base/error.h"

// Passed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace pexaro {

namespace {

using TClock = std::chrono::steady_clock;

// Reaps a program left to run on its own, so that it never lingers as a zombie.
void DetachReaper(pid_t pid) {
    // The thread holds only the pid, so it can outlive the TChildProcess; its waitpid blocks until
    // the program ends.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

// Clamped at 0 because poll takes a negative timeout as "wait forever".
int RemainingMs(TClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TChildProcess TChildProcess::Start(const TProgramRun& run, bool captureOutput) {
    std::vector<std::string> args;
    args.push_back(run.program);
    args.insert(args.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    // These pointers point into the strings of args, which must stay alive until posix_spawnp has
    // returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of any program started later; the child still gets the
    // write end through the dup2 actions.
    if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw EPexaro("Impossible de lancer le programme \"" + run.program + "\" : " + SystemErrorText(errno) + ".");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!run.workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.workingDirectory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    }
    // Its own process group: stopping a script stops what the script started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which is what lets Terminate signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent closes its write end at once, or read would never return 0 after the child and
    // what it started have closed theirs.
    if (captureOutput) ::close(pipeFds[1]);
    if (rc != 0) {
        if (captureOutput) ::close(pipeFds[0]);
        throw EPexaro("Impossible de lancer le programme \"" + run.program + "\" : " + SystemErrorText(rc) + ".");
    }
    TChildProcess child;
    child.pid_ = pid;
    child.outputFd_ = captureOutput ? pipeFds[0] : -1;
    // Non-blocking, so that ReadOutput reads until nothing is left and then returns instead of
    // stalling.
    if (child.outputFd_ >= 0) ::fcntl(child.outputFd_, F_SETFL, ::fcntl(child.outputFd_, F_GETFL) | O_NONBLOCK);
    return child;
}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept { *this = std::move(other); }

TChildProcess& TChildProcess::operator=(TChildProcess&& other) noexcept {
    if (this != &other) {
        if (pid_ > 0 && !finished_) Terminate();
        CloseOutput();
        pid_ = other.pid_;
        outputFd_ = other.outputFd_;
        finished_ = other.finished_;
        status_ = other.status_;
        signal_ = other.signal_;
        output_ = std::move(other.output_);
        other.pid_ = -1;
        other.outputFd_ = -1;
        // The moved-from object is left with pid -1 and no pipe, so its destructor neither signals
        // nor closes anything.
        other.finished_ = true;
    }
    return *this;
}

TChildProcess::~TChildProcess() {
    if (pid_ > 0 && !finished_) Terminate();
    CloseOutput();
}

void TChildProcess::CloseOutput() {
    if (outputFd_ >= 0) ::close(outputFd_);
    outputFd_ = -1;
}

void TChildProcess::ReadOutput() {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<size_t>(n));
            // A program that prints without end must not fill the memory: the
            // end of its output is what explains how it stopped.
            if (output_.size() > 2 * kMaxOutput) output_.erase(0, output_.size() - kMaxOutput);
            continue;
        }
        // 0 is end of file, so the pipe is closed; any other error, such as nothing to read yet,
        // ends this read.
        if (n == 0) CloseOutput();
        if (n < 0 && errno == EINTR) continue;
        return;
    }
}

void TChildProcess::Reaped(int rawStatus) {
    finished_ = true;
    if (WIFEXITED(rawStatus)) {
        status_ = WEXITSTATUS(rawStatus);
    } else if (WIFSIGNALED(rawStatus)) {
        signal_ = WTERMSIG(rawStatus);
        // The shell's convention: a program killed by SIGKILL (9) reports 137.
        status_ = 128 + signal_;
    }
}

// One step of waiting: reads what the program printed, then reaps it if it ended.
bool TChildProcess::Poll(int timeoutMs) {
    if (outputFd_ >= 0) {
        pollfd p{outputFd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) > 0) ReadOutput();
    } else if (timeoutMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    int raw = 0;
    const pid_t r = ::waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
        Reaped(raw);
    } else if (r < 0 && errno != EINTR) {
        finished_ = true;  // reaped elsewhere: nothing left to wait for
    }
    return finished_;
}

bool TChildProcess::Wait(int timeoutMs) {
    if (pid_ <= 0) return true;
    // With a negative timeout the deadline is never consulted.
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (!finished_) {
        if (timeoutMs < 0 && outputFd_ < 0) {
            // Nothing to read any more: wait for the end itself.
            int raw = 0;
            pid_t r;
            while ((r = ::waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
            }
            if (r == pid_)
                Reaped(raw);
            else
                finished_ = true;
            break;
        }
        // While output comes, wait on it; once it ended, check often for the end.
        const int slice = outputFd_ >= 0 ? 50 : 5;
        // With a finite timeout the slice is cut to the time left: with 30 ms left, Poll waits 30
        // ms, not 50.
        if (Poll(timeoutMs < 0 ? slice : std::min(slice, RemainingMs(deadline)))) break;
        // The pipe stays open here, so that a later Wait can go on reading it.
        if (timeoutMs >= 0 && RemainingMs(deadline) == 0) return false;
    }
    // What the program printed last; a grandchild that keeps the pipe open must not
    // hold its parent's end up.
    const auto drainEnd = TClock::now() + std::chrono::milliseconds(200);
    while (outputFd_ >= 0 && RemainingMs(drainEnd) > 0) {
        pollfd p{outputFd_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(drainEnd)) <= 0) break;
        ReadOutput();
    }
    CloseOutput();
    return true;
}

void TChildProcess::Terminate(int graceMs) {
    if (pid_ <= 0 || finished_) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    if (Wait(graceMs)) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // No timeout after SIGKILL: it waits until the program is reaped.
    Wait();
}

void TChildProcess::Detach() {
    // finished_ set to true keeps the destructor from terminating the program that now runs on
    // alone.
    if (pid_ > 0 && !finished_) DetachReaper(pid_);
    CloseOutput();
    pid_ = -1;
    finished_ = true;
}

int RunProgram(const TProgramRun& run) {
    TChildProcess child = TChildProcess::Start(run);
    if (!run.wait) {
        child.Detach();
        return 0;
    }
    child.Wait();
    return child.ExitStatus();
}

std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // For example, it's becomes 'it'\''s': close the quote, an escaped quote, then reopen.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace pexaro
