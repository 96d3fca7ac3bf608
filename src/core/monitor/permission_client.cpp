/*
 * Talks to the monitor server over a connected UDP socket. The constructor resolves and connects;
 * Ask sends one command byte and waits up to the timeout for one answer byte. Open and Close chain
 * the commands that start and end a session. Errors become EPexaro with a French message. socket_
 * at -1 marks a closed link, which Ask refuses and CloseSocket skips.
 */
#include "core/monitor/permission_client.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro::monitor {

namespace {

// The code, as the messages have always given it, then what it means.
std::string Reason(int code) { return IntToStr(code) + " : " + SystemErrorText(code); }

// A connected datagram socket hears of a closed port on its next send or read.
[[noreturn]] void Failed(const std::string& what, int code, const std::string& where) {
    // A refused port is named plainly instead of by its system text.
    if (code == ECONNREFUSED)
        throw EPexaro(what + " " + IntToStr(code) + " : aucun serveur de monitoring n'écoute sur " + where +
                      " (serveur arrêté ou autre port).");
    throw EPexaro(what + " " + Reason(code));
}

}  // namespace

TPermissionClient::TPermissionClient(const std::string& host, const std::string& port, int timeoutMs)
    : timeoutMs_(timeoutMs), where_(host + ":" + port) {
    int number = 0;
    if (!TryStrToInt(port, number) || number < 1 || number > 65535)
        throw EPexaro("Le port \"" + port + "\" du serveur de monitoring n'est pas un numéro de port (1 à 65535).");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The parsed number, formatted again, goes to getaddrinfo rather than the text as typed.
    const std::string service = IntToStr(number);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || found == nullptr)
        throw EPexaro("Impossible de connecter le socket : l'adresse du serveur \"" + host + "\" est inconnue (" +
                      gai_strerror(rc) + ").");
    // Only the first address found is tried.
    socket_ = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (socket_ < 0) {
        const int code = errno;
        freeaddrinfo(found);
        throw EPexaro("Impossible de créer le socket " + Reason(code));
    }
    const int rc = ::connect(socket_, found->ai_addr, found->ai_addrlen);
    // errno is saved before freeaddrinfo can change it.
    const int code = errno;
    freeaddrinfo(found);
    if (rc != 0) {
        CloseSocket();
        throw EPexaro("Impossible de connecter le socket " + Reason(code));
    }
}

TPermissionClient::~TPermissionClient() { CloseSocket(); }

void TPermissionClient::CloseSocket() {
    if (socket_ < 0) return;
    ::close(socket_);
    socket_ = -1;
}

bool TPermissionClient::Ask(char command) {
    if (socket_ < 0) throw EPexaro("Erreur d'emission : le socket est fermé.");
    if (::send(socket_, &command, 1, 0) != 1) Failed("Erreur d'emission", errno, where_);
    pollfd p{socket_, POLLIN, 0};
    // poll bounds the wait, since recv alone would block until a datagram came.
    const int ready = ::poll(&p, 1, timeoutMs_);
    if (ready < 0) Failed("Erreur de reception", errno, where_);
    if (ready == 0)
        throw EPexaro("Erreur de reception : le serveur de monitoring (" + where_ + ") n'a pas répondu en " +
                      FloatToStr(timeoutMs_ / 1000.0, ',') + " s à la commande '" + std::string(1, command) + "'.");
    char answer = 0;
    const ssize_t got = ::recv(socket_, &answer, 1, 0);
    if (got < 0) Failed("Erreur de reception", errno, where_);
    // Anything but exactly one byte equal to '1' counts as refused, an empty datagram included.
    return got == 1 && answer == kGranted;
}

void TPermissionClient::Open() {
    for (char command : {kCommandConnect, kCommandAttach})
        if (!Ask(command))
            throw EPexaro("Le serveur de monitoring (" + where_ + ") a refusé la connexion (commande '" +
                          std::string(1, command) + "').");
}

void TPermissionClient::Close() {
    struct TCloser {
        TPermissionClient& c;
        // Closes the socket on every way out of Close, a throwing Ask included.
        ~TCloser() { c.CloseSocket(); }
    } closer{*this};
    // The && chain stops at the first refusal: a refused 'I' skips both 'D' and the shutdown.
    // ENOTCONN from shutdown is not reported.
    if (Ask(kCommandInterrupt) && Ask(kCommandDisconnect) && ::shutdown(socket_, SHUT_RDWR) != 0 && errno != ENOTCONN)
        throw EPexaro("Impossible liberer socket " + Reason(errno));
}

}  // namespace pexaro::monitor
