/*
 * Runs a UDP permission server. The constructor resolves the bind address and binds a datagram
 * socket; Serve polls that socket and answers each datagram with one byte, which Answer chooses.
 * Answer keeps a single lock holder, keyed by the client's numeric address and port, and the time
 * it last heard from that holder. A holder that stays silent longer than the lease loses the lock
 * on the next command from any client.
 */
#include "tools/monitor_server/monitor_server.h"

#include <cerrno>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/monitor/permission_client.h"

namespace pexaro::monitor {

namespace {

std::string ClientName(const sockaddr_storage& from, socklen_t length) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&from), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "?";
    return std::string(host) + ":" + service;
}

}  // namespace

TMonitorServer::TMonitorServer(const TServerOptions& options) : options_(options) {
    // Port 0 passes this check; bind then lets the system choose a port, and Port() reports it.
    if (options.Port < 0 || options.Port > 65535)
        throw EPexaro("Le port " + IntToStr(options.Port) + " n'est pas un numéro de port (1 à 65535).");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = IntToStr(options.Port);
    // Only the first address getaddrinfo returns is used to create and bind the socket.
    if (const int rc = getaddrinfo(options.Bind.c_str(), service.c_str(), &hints, &found); rc != 0 || !found)
        throw EPexaro("L'adresse \"" + options.Bind + "\" est inconnue (" + gai_strerror(rc) + ").");
    socket_ = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const int rc = socket_ < 0 ? -1 : ::bind(socket_, found->ai_addr, found->ai_addrlen);
    // errno is saved before freeaddrinfo runs, so the message reports the error from socket or
    // bind.
    const int code = errno;
    freeaddrinfo(found);
    if (rc != 0)
        throw EPexaro("Impossible d'écouter sur " + options.Bind + ":" + service + " : " + SystemErrorText(code));
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
    // The bound address family decides which structure the port is read from; in both it is in
    // network byte order.
    port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

TMonitorServer::~TMonitorServer() {
    if (socket_ >= 0) ::close(socket_);
}

char TMonitorServer::Answer(char command, const std::string& client) {
    if (options_.Refuse) return kRefused;
    const TClock::time_point now = TClock::now();
    // The lease is checked on a command from any client: if the holder was last heard 6 s ago and
    // B sends a lock, the holder is cleared and B is granted.
    if (!holder_.empty() && now - holderSeen_ > std::chrono::seconds(kLockLeaseSeconds)) holder_.clear();
    // Any command from the holder renews its lease, not only a lock.
    if (client == holder_) holderSeen_ = now;
    switch (command) {
        case kCommandConnect:
        case kCommandAttach:
        case kCommandInterrupt:
            // These commands are granted to any client, whoever holds the lock.
            return kGranted;
        case kCommandLock:
            // A lock from the current holder is granted again and renews its lease.
            if (!holder_.empty() && holder_ != client) return kRefused;
            holder_ = client;
            holderSeen_ = now;
            return kGranted;
        case kCommandRelease:
        case kCommandDisconnect:
            // A release or disconnect from a client that does not hold the lock is still granted,
            // and the holder stays in place.
            if (holder_ == client) holder_.clear();
            return kGranted;
        default:
            return kRefused;
    }
}

void TMonitorServer::Serve(const std::atomic<bool>& stop, std::ostream& log) {
    while (!stop.load()) {
        pollfd p{socket_, POLLIN, 0};
        // The 100 ms timeout limits how long a stop request waits to be noticed; a poll error
        // simply starts the next round.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[64];
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        // A datagram longer than 64 bytes is cut short, but it still counts as more than one byte
        // and is refused.
        const ssize_t got = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got <= 0) continue;
        const std::string client = ClientName(from, length);
        // A command is one byte: a longer datagram is no command at all.
        const char answer = got == 1 ? Answer(buffer[0], client) : kRefused;
        // The delay blocks the whole loop, so every other client's answer and the stop check wait
        // as well.
        if (options_.DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.DelayMs));
        ::sendto(socket_, &answer, 1, 0, reinterpret_cast<sockaddr*>(&from), length);
        // A monitor asks twice per 10 ms step: only what changes something is told.
        const bool routine = got == 1 && (buffer[0] == kCommandLock || buffer[0] == kCommandRelease) &&
                             answer == kGranted;
        // Refusals, the other commands and malformed datagrams are logged; a datagram that is not
        // one byte shows as '?'.
        if (!routine)
            log << client << " : '" << (got == 1 ? std::string(1, buffer[0]) : "?") << "' -> '" << answer << "'"
            << std::endl;
    }
}

}  // namespace pexaro::monitor
