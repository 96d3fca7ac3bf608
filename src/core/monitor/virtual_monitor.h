#pragma once

#include <memory>
#include <string>

#include "core/adwin/pacing.h"
#include "core/adwin/virtual_adwin.h"
#include "core/monitor/protocol.h"

namespace pexaro::monitor {

// The virtual ADwin's clock for the monitor: an answer is awaited event by event
// (at most a second of virtual time), and the steps are paced to the wall clock
// in a window, as fast as possible in tests.
class TVirtualMonitorClock : public TMonitorClock {
public:
    TVirtualMonitorClock(adwin::TVirtualAdwin& machine, bool realTime);
    bool AwaitAnswer(long long attempt) override;
    void WaitUntil(double seconds) override;

private:
    adwin::TVirtualAdwin& machine_;
    adwin::TPacer pacer_;
    bool started_ = false;
    int64_t origin_ = 0;
    int64_t waitStart_ = 0;
};

// A virtual ADwin of that system type on the rig of the experiment directory
// ("BancVirtuel.ini" there, else the default rig); throws EPexaro when the rig
// file is refused.
std::unique_ptr<adwin::TVirtualAdwin> MakeVirtualDevice(const TSystemTraits& system, const std::string& experimentDir);

}  // namespace pexaro::monitor
