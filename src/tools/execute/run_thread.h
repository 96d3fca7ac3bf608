#pragma once

#include <thread>

#include "core/execution/executor.h"
#include "core/settings/settings.h"

namespace pexaro::execute {

class TExecuteForm;

// The run on a thread of its own. Every observer call, and how the run ended,
// is handed to the window's event loop as a copy: the run never touches a widget
// and never waits for the window.
class TRunThread {
public:
    TRunThread(TExecuteForm* form, TRunRequest request, TSettings settings, TRunOptions options, TRunControl& control);
    // Waits for the run; whoever owns it asks it to stop first.
    ~TRunThread();

private:
    std::thread thread_;
};

}  // namespace pexaro::execute
