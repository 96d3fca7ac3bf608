#pragma once

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

#include "tools/monitor_server/monitor_server.h"

namespace pexaro::test {

// The monitor server on a free loopback port, answering on a thread of its own
// until the fixture goes or Stop is called.
class TServerThread {
public:
    explicit TServerThread(monitor::TServerOptions options = {}) {
        options.Port = 0;
        server_ = std::make_unique<monitor::TMonitorServer>(options);
        port_ = server_->Port();
        thread_ = std::thread([this] { server_->Serve(stop_, log_); });
    }
    ~TServerThread() { Stop(); }
    void Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        server_.reset();
    }
    std::string Port() const { return std::to_string(port_); }

private:
    std::unique_ptr<monitor::TMonitorServer> server_;
    std::atomic<bool> stop_{false};
    std::ostringstream log_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace pexaro::test
