#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <ostream>
#include <string>

namespace pexaro::monitor {

struct TServerOptions {
    int Port = 1000;
    std::string Bind = "127.0.0.1";
    bool Refuse = false;  // answer '0' to everything
    int DelayMs = 0;      // wait that long before each answer
};

// The permission server of the monitor's network mode: answers each one-byte
// command with one byte. One client at a time holds the lock ('L' to 'E'); the
// others are refused until it lets go, disconnects ('D'), or has said nothing for
// kLockLeaseSeconds, so that a client that died does not keep the rig for ever.
class TMonitorServer {
public:
    static constexpr int kLockLeaseSeconds = 5;

    // Binds the socket; throws EPexaro with a French message when it cannot.
    explicit TMonitorServer(const TServerOptions& options);
    ~TMonitorServer();
    TMonitorServer(const TMonitorServer&) = delete;
    TMonitorServer& operator=(const TMonitorServer&) = delete;

    // The port bound (the one asked, or the system's choice for port 0).
    int Port() const { return port_; }
    // Answers datagrams until `stop` is set; each command and its answer is written to `log`.
    void Serve(const std::atomic<bool>& stop, std::ostream& log);
    // The answer to one command from `client`.
    char Answer(char command, const std::string& client);

private:
    using TClock = std::chrono::steady_clock;

    TServerOptions options_;
    int socket_ = -1;
    int port_ = 0;
    std::string holder_;
    TClock::time_point holderSeen_;
};

}  // namespace pexaro::monitor
