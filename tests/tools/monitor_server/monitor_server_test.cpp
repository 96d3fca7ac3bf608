// The monitor server's one-byte protocol, and the client's handshake with it:
// granted, refused, too slow, or nobody there.

#include "tools/monitor_server/monitor_server.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/process.h"
#include "core/monitor/permission_client.h"
#include "server_fixture.h"

namespace pexaro::monitor {
namespace {

// Runs `call` and gives the message of the EPexaro it throws, or "" when it throws none.
template <typename TCall>
std::string MessageOf(TCall call) {
    // Only EPexaro is caught; any other exception leaves MessageOf and fails the test.
    try {
        call();
    } catch (const EPexaro& e) {
        return e.what();
    }
    return "";
}

// Answer is driven directly, without a socket; '1' grants and '0' refuses. Only the holder's 'E'
// or 'D' frees the lock for the other client. Unknown bytes such as 'x' and '1' get '0'.
TEST(MonitorServerTest, OneClientHoldsTheLockAtATime) {
    TServerOptions options;
    options.Port = 0;
    // Port 0 lets the server take any free port, so the test never clashes with one in use.
    TMonitorServer server(options);
    const struct {
        char Command;
        const char* Client;
        char Answer;
    } steps[] = {
        {'C', "a", '1'}, {'A', "a", '1'}, {'C', "b", '1'}, {'A', "b", '1'},
        {'L', "a", '1'}, {'L', "a", '1'},  // the holder may ask again
        {'L', "b", '0'}, {'E', "b", '1'}, {'L', "b", '0'},  // b's release does not free a's lock
        {'E', "a", '1'}, {'L', "b", '1'}, {'L', "a", '0'},
        {'D', "b", '1'}, {'L', "a", '1'},  // disconnecting lets go too
        {'I', "a", '1'}, {'x', "a", '0'}, {'1', "a", '0'},
    };
    for (const auto& s : steps)
        EXPECT_EQ(server.Answer(s.Command, s.Client), s.Answer) << s.Command << " " << s.Client;
}

// With Refuse set, every command tried gets '0', including those a normal server always grants.
TEST(MonitorServerTest, RefusingServerRefusesEverything) {
    TServerOptions options;
    options.Port = 0;
    options.Refuse = true;
    TMonitorServer server(options);
    for (char c : {'C', 'A', 'L', 'E', 'I', 'D'}) EXPECT_EQ(server.Answer(c, "a"), '0') << c;
}

// The client's lock and release both succeed against a normal server. After Close, Ask throws with
// a French message instead of reconnecting.
TEST(PermissionClientTest, FullHandshakeWithTheServer) {
    test::TServerThread server;
    TPermissionClient client("127.0.0.1", server.Port());
    client.Open();
    EXPECT_TRUE(client.Ask(kCommandLock));
    EXPECT_TRUE(client.Ask(kCommandRelease));
    client.Close();
    EXPECT_EQ(MessageOf([&] { client.Ask(kCommandLock); }), "Erreur d'emission : le socket est fermé.");
}

// Three broken servers: one that refuses, one that answers only after 600 ms, and a port left by a
// server already stopped.
TEST(PermissionClientTest, FailuresGiveAFrenchMessageAndNeverHang) {
    TServerOptions refusing;
    refusing.Refuse = true;
    test::TServerThread refuser(refusing);
    TServerOptions slow;
    slow.DelayMs = 600;
    test::TServerThread late(slow);
    std::string gone;
    {
        test::TServerThread closed;
        // Leaving the block destroys the server thread and frees its port; gone keeps only the
        // number.
        gone = closed.Port();
    }
    EXPECT_EQ(MessageOf([&] { TPermissionClient("127.0.0.1", refuser.Port()).Open(); }),
              "Le serveur de monitoring (127.0.0.1:" + refuser.Port() + ") a refusé la connexion (commande 'C').");
    // The third argument is a reply timeout of 200 ms, shorter than the server's 600 ms delay. The
    // message shows it as 0,2 s, with a decimal comma.
    EXPECT_EQ(MessageOf([&] { TPermissionClient("127.0.0.1", late.Port(), 200).Open(); }),
              "Erreur de reception : le serveur de monitoring (127.0.0.1:" + late.Port() +
                  ") n'a pas répondu en 0,2 s à la commande 'C'.");
    const std::string nobody = MessageOf([&] { TPermissionClient("127.0.0.1", gone).Open(); });
    // Only the start and the part naming the address are checked.
    EXPECT_EQ(nobody.rfind("Erreur de reception 111 ", 0), 0u) << nobody;
    EXPECT_NE(nobody.find("aucun serveur de monitoring n'écoute sur 127.0.0.1:" + gone), std::string::npos) << nobody;
    // The port is checked in the constructor, before any Open. A word and 0 both get the same
    // range message.
    EXPECT_EQ(MessageOf([&] { TPermissionClient("127.0.0.1", "mille"); }),
              "Le port \"mille\" du serveur de monitoring n'est pas un numéro de port (1 à 65535).");
    EXPECT_EQ(MessageOf([&] { TPermissionClient("127.0.0.1", "0"); }),
              "Le port \"0\" du serveur de monitoring n'est pas un numéro de port (1 à 65535).");
    // A .invalid host name never resolves, so the constructor fails with the unknown-address
    // message.
    EXPECT_EQ(MessageOf([&] { TPermissionClient("serveur.invalid", "1000"); })
                  .rfind("Impossible de connecter le socket : l'adresse du serveur \"serveur.invalid\" est inconnue", 0),
              0u);
}

// Parse errors exit with 2, while an address that cannot be resolved exits with 1. The expected
// text may appear anywhere in the output.
TEST(MonitorServerProgramTest, RefusesWhatItCannotServe) {
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        const char* Expected;
    } cases[] = {
        // Usage errors are said in French, with the status of the other programs' usage errors.
        {{"--port", "70000"}, 2, "Ligne de commande incorrecte : --port : la valeur 70000 n'est pas comprise entre 1 et 65535"},
        {{"--port", "abc"}, 2, "Ligne de commande incorrecte : --port : la valeur abc n'est pas comprise entre 1 et 65535"},
        {{"--bind", "999.1.1.1", "--port", "1000"}, 1, "L'adresse \"999.1.1.1\" est inconnue"},
        {{"--delay", "-3"}, 2, "--delay : la valeur -3 n'est pas comprise entre 0 et 600000"},
        {{"--inconnue"}, 2, "argument(s) inattendu(s) : --inconnue"},
    };
    for (const auto& c : cases) {
        TChildProcess p = TChildProcess::Start(TProgramRun{PEXARO_MONITOR_SERVER, c.Arguments, "", true}, true);
        // The bound on the wait turns a program that started serving into a failure instead of a
        // hang.
        ASSERT_TRUE(p.Wait(10000));
        EXPECT_EQ(p.ExitStatus(), c.Status) << p.Output();
        EXPECT_NE(p.Output().find(c.Expected), std::string::npos) << p.Output();
    }
}

}  // namespace
}  // namespace pexaro::monitor
