#pragma once

#include <string>
#include <vector>

#include "core/model/channel_info.h"
#include "core/model/root.h"
#include "core/simulation/sim_file.h"
#include "core/simulation/stepper.h"

namespace pexaro {

// The channels a run exchanges with the library, in the order of the channel
// table: an input for every row of direction "in", a parameter for every internal
// parameter (its value in the document), an output for every other row. The row
// of a whole internal array is left out: its elements are there.
std::vector<TSimulationChannel> SimulationChannels(TXMLROOTType root, const TInfoCanaux& info);

// A signal generator's value at each step of a channel sampled every `step`
// steps: sample k at step 1 + k × step, 0 between its steps and after its last
// sample. An integer channel reads 1 for a sample of at least 1, else 0.
TInputFeed SignalFeed(std::vector<double> values, int step, bool integer);

}  // namespace pexaro
