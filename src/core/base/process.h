#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pexaro {

// How an outside program (compiler, executor, script) is started: never with a
// terminal, standard input from /dev/null.
struct TProgramRun {
    std::string program;                // path, or a name looked up in PATH
    std::vector<std::string> arguments;
    std::string workingDirectory;       // empty: the current directory
    bool wait = true;
};

// A started child process that this object owns: it is waited for, or terminated
// and waited for, before the object goes, so no child outlives its owner unseen and
// none lingers as a zombie.
class TChildProcess {
public:
    // Starts the program; with captureOutput its standard output and error are
    // collected (the last kMaxOutput bytes are kept). Throws EPexaro in French when
    // the program cannot be started at all.
    static TChildProcess Start(const TProgramRun& run, bool captureOutput = false);

    TChildProcess(TChildProcess&& other) noexcept;
    TChildProcess& operator=(TChildProcess&& other) noexcept;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess();

    pid_t Pid() const { return pid_; }
    bool Finished() const { return finished_; }
    // Waits for the end; a negative timeout waits as long as it takes. False when
    // the time ran out and the program is still running.
    bool Wait(int timeoutMs = -1);
    // Asks the program to stop (SIGTERM), kills it after graceMs, and waits.
    void Terminate(int graceMs = 2000);
    // Gives up ownership: the program goes on alone and is reaped when it ends.
    void Detach();

    // Valid once finished: the exit code, or 128 + the signal that ended it.
    int ExitStatus() const { return status_; }
    bool Signalled() const { return signal_ != 0; }
    int Signal() const { return signal_; }
    const std::string& Output() const { return output_; }

    static constexpr size_t kMaxOutput = 1 << 20;

private:
    TChildProcess() = default;
    bool Poll(int timeoutMs);
    void ReadOutput();
    void Reaped(int rawStatus);
    void CloseOutput();

    pid_t pid_ = -1;
    int outputFd_ = -1;
    bool finished_ = false;
    int status_ = -1;
    int signal_ = 0;
    std::string output_;
};

// Starts a program. With wait, returns its exit status (128 + signal when killed);
// without, returns 0 once it is started and lets it run on its own. Throws EPexaro
// when it cannot be started at all.
int RunProgram(const TProgramRun& run);

// A text as one word of a POSIX shell command, whatever it holds: between single
// quotes, each single quote written '\''. Every script the workstation writes
// builds its words through this, so no name ever becomes shell code.
std::string ShellQuote(const std::string& text);

}  // namespace pexaro
