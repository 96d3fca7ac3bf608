/*
 * Records each call of the exchange loop's observer under one mutex, since the loop calls it from
 * its own thread while the test reads. Step wakes any thread waiting on Changed, then runs the
 * AfterStep hook outside the lock. The hook can therefore cancel the loop, set outputs or call
 * FailureText without blocking on the same non-recursive mutex.
 */
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/monitor/monitor_session.h"

namespace pexaro::test {

// Keeps what the exchange loop says, and lets a test act after a given step.
struct TRecordingMonitor : monitor::TMonitorObserver {
    // Guards every recorded field below while the loop runs.
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<int> Outputs;
    std::vector<std::vector<int32_t>> Steps;
    std::vector<double> Seconds;
    std::vector<std::string> Statuses, Failures;
    bool StartedCalled = false, EndedCalled = false;
    // Called on the loop's thread after each step, with its number from 1.
    std::function<void(size_t step)> AfterStep;

    void Started(const std::vector<int>& outputs) override {
        std::lock_guard<std::mutex> lock(Mutex);
        StartedCalled = true;
        Outputs = outputs;
    }
    void Step(double seconds, const std::vector<int32_t>& inputs) override {
        size_t n;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Steps.push_back(inputs);
            Seconds.push_back(seconds);
            // n includes this step, so the hook sees 1 for the first step.
            n = Steps.size();
        }
        Changed.notify_all();
        if (AfterStep) AfterStep(n);
    }
    void Status(const std::string& text) override {
        std::lock_guard<std::mutex> lock(Mutex);
        Statuses.push_back(text);
    }
    void Failed(const std::string& message) override {
        std::lock_guard<std::mutex> lock(Mutex);
        Failures.push_back(message);
    }
    void Ended() override {
        std::lock_guard<std::mutex> lock(Mutex);
        EndedCalled = true;
    }
    // Gives one line per failure; an empty result means no failure was reported.
    std::string FailureText() {
        std::lock_guard<std::mutex> lock(Mutex);
        std::string all;
        for (const std::string& f : Failures) all += f + "\n";
        return all;
    }
};

}  // namespace pexaro::test
