#pragma once

#include <memory>
#include <vector>

#include "core/adwin/rig.h"
#include "core/model/root.h"
#include "core/simulation/stepper.h"

namespace pexaro {

// Feeds the inputs of a run from the virtual rig, as the real-time program reads
// them at the same step: its first event comes one period of FEG after its start,
// so step k reads the rig at k / FEG seconds. An analog input takes its rig input
// (its NUMERO) through the 16-bit converter, held within the range of its gain and
// scaled to its physical units by its two points (AMIN, UMIN) and (AMAX, UMAX); a
// digital input reads its rig line as 0 or 1. Inputs that already have a
// feed keep it; a wired rig input reads 0 here, having no output to follow.
void FeedFromRig(std::vector<TSimulationChannel>& channels, TXMLROOTType root,
                 std::shared_ptr<const adwin::TVirtualRig> rig);

// The physical value of `volts` read through the converter by an analog input of
// that gain code and those two points, as the program's reading routine computes it.
double AnalogInputValue(double volts, int gainCode, double amin, double amax, double umin, double umax);

// The value of one step of the converter (20 V / 65536) in the input's units.
double ConverterStep(int gainCode, double amin, double amax, double umin, double umax);

}  // namespace pexaro
