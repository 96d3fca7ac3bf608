// The exchange loop in network mode: each step asked of the server, and a server
// that refuses, stops or falls silent ends the loop with a message instead of a hang.

#include "core/monitor/monitor_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/monitor/permission_client.h"
#include "core/monitor/monitor_fixture.h"
#include "core/monitor/session_fixture.h"
#include "core/monitor/virtual_monitor.h"
#include "server_fixture.h"

namespace pexaro::monitor {
namespace {

// A wired ADwin system with a virtual clock, and its demo request switched to network mode on
// loopback. Each test supplies the port of its own server.
class NetworkSessionTest : public ::testing::Test {
protected:
    NetworkSessionTest()
        : adwin_(SystemTraits("ADWINPRO II")), clock_(*adwin_.Device, false), request_(adwin_.DemoRequest()) {
        request_.Network = true;
        request_.Server = "127.0.0.1";
    }
    // Runs the loop to its end; fails the test if it is still asked to stop after 100 steps.
    void Run() {
        TMonitorSession session(*adwin_.Device, clock_, request_, seen_);
        // AfterStep is installed after the session is built and before Run, and receives the step
        // count. Cancelling at 100 steps makes a loop that ignores its test's own stop fail
        // instead of running forever.
        seen_.AfterStep = [&](size_t step) {
            if (OnStep) OnStep(step);
            if (step >= 100) stop_.Cancel();
        };
        session.Run(stop_);
        // However the loop ends, the ended notice must have been sent and ProcessStatus(1) must
        // read 0.
        EXPECT_TRUE(seen_.EndedCalled);
        EXPECT_EQ(adwin_.Device->ProcessStatus(1), 0);
    }

    test::TWiredAdwin adwin_;
    TVirtualMonitorClock clock_;
    TMonitorRequest request_;
    test::TRecordingMonitor seen_;
    TCancelToken stop_;
    std::function<void(size_t)> OnStep;
};

TEST_F(NetworkSessionTest, ExchangesWhileTheServerGrantsThem) {
    test::TServerThread server;
    request_.Port = server.Port();
    OnStep = [&](size_t step) {
        if (step == 5) stop_.Cancel();
    };
    Run();
    EXPECT_EQ(seen_.FailureText(), "");
    EXPECT_TRUE(seen_.StartedCalled);
    // Cancelling during step 5 leaves exactly 5 steps, so the cancel is seen before a sixth
    // exchange.
    EXPECT_EQ(seen_.Steps.size(), 5u);
}

TEST_F(NetworkSessionTest, WaitsWhileAnotherMonitorHoldsTheRig) {
    test::TServerThread server;
    request_.Port = server.Port();
    // This client takes the lock first on the same server, so the session has to wait for it.
    TPermissionClient other("127.0.0.1", server.Port());
    other.Open();
    ASSERT_TRUE(other.Ask(kCommandLock));
    // The other monitor lets go once this one has been kept waiting.
    std::thread release([&] {
        // Polls up to 500 times 10 ms, 5 s in all, for a status starting with "En attente". It
        // then checks that no step ran while the lock was held, and closes to let the lock go.
        for (int i = 0; i < 500; ++i) {
            {
                // The mutex guards the recorder's lists, which the session fills on the main
                // thread while this thread reads them.
                std::lock_guard<std::mutex> lock(seen_.Mutex);
                if (!seen_.Statuses.empty() && seen_.Statuses.back().rfind("En attente", 0) == 0) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        {
            std::lock_guard<std::mutex> lock(seen_.Mutex);
            EXPECT_TRUE(seen_.Steps.empty());
        }
        other.Close();
    });
    OnStep = [&](size_t step) {
        if (step == 3) stop_.Cancel();
    };
    Run();
    release.join();
    EXPECT_EQ(seen_.FailureText(), "");
    EXPECT_EQ(seen_.Steps.size(), 3u);
    EXPECT_NE(std::find(seen_.Statuses.begin(), seen_.Statuses.end(),
                        "En attente de l'autorisation du serveur de monitoring 127.0.0.1:" + server.Port() + "..."),
              seen_.Statuses.end());
}

TEST_F(NetworkSessionTest, AServerThatGoesAwayStopsTheLoopWithAMessage) {
    auto server = std::make_unique<test::TServerThread>();
    request_.Port = server->Port();
    OnStep = [&](size_t step) {
        // Resetting the pointer stops the server during step 3. The next request finds nobody
        // listening, which allows at most one more step.
        if (step == 3) server.reset();
    };
    Run();
    EXPECT_LE(seen_.Steps.size(), 4u);
    EXPECT_NE(seen_.FailureText().find("aucun serveur de monitoring n'écoute sur 127.0.0.1:" + request_.Port),
              std::string::npos)
        << seen_.FailureText();
}

TEST_F(NetworkSessionTest, RefusedOrSilentServersEndTheLoopBeforeAnyExchange) {
    TServerOptions refusing;
    refusing.Refuse = true;
    TServerOptions silent;
    // 2500 ms is longer than the session waits for a reply, which the expected message shows as 2
    // s.
    silent.DelayMs = 2500;
    for (const TServerOptions& options : {refusing, silent}) {
        test::TServerThread server(options);
        request_.Port = server.Port();
        // The same recorder serves both servers, so the failures of the first pass are cleared
        // before the second.
        seen_.Failures.clear();
        Run();
        EXPECT_FALSE(seen_.StartedCalled);
        EXPECT_TRUE(seen_.Steps.empty());
        ASSERT_EQ(seen_.Failures.size(), 1u);
        EXPECT_EQ(seen_.Failures[0],
                  options.Refuse ? "Le serveur de monitoring (127.0.0.1:" + request_.Port +
                                       ") a refusé la connexion (commande 'C')."
                                 : "Erreur de reception : le serveur de monitoring (127.0.0.1:" + request_.Port +
                                       ") n'a pas répondu en 2 s à la commande 'C'.");
    }
}

}  // namespace
}  // namespace pexaro::monitor
