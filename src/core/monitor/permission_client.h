#pragma once

#include <string>

namespace pexaro::monitor {

// The monitor server's commands: one byte each, in a datagram of its own,
// answered by one byte, '1' when granted.
inline constexpr char kCommandConnect = 'C';
inline constexpr char kCommandAttach = 'A';
inline constexpr char kCommandLock = 'L';
inline constexpr char kCommandRelease = 'E';
inline constexpr char kCommandInterrupt = 'I';
inline constexpr char kCommandDisconnect = 'D';
inline constexpr char kGranted = '1';
inline constexpr char kRefused = '0';

// How long an answer is awaited before the server counts as silent.
inline constexpr int kAnswerTimeoutMs = 2000;

// The UDP link with the monitor server of network mode. Every failure throws
// EPexaro with a French message; no read waits longer than the timeout.
class TPermissionClient {
public:
    // Creates the socket and connects it to host:port (a name or an address;
    // the port as the settings hold it, text).
    TPermissionClient(const std::string& host, const std::string& port, int timeoutMs = kAnswerTimeoutMs);
    ~TPermissionClient();
    TPermissionClient(const TPermissionClient&) = delete;
    TPermissionClient& operator=(const TPermissionClient&) = delete;

    // Sends the command and reads the answer: true when granted.
    bool Ask(char command);
    // 'C', then 'A' when granted: throws when the server refuses either.
    void Open();
    // 'I', then 'D' when granted; the socket is shut down and closed in any case.
    void Close();
    std::string Where() const { return where_; }

private:
    void CloseSocket();

    int socket_ = -1;
    int timeoutMs_;
    std::string where_;  // "host:port", for messages
};

}  // namespace pexaro::monitor
