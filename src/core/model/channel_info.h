#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace pexaro {

// The channel information table: one row per channel, in the order analog inputs,
// analog outputs, digital inputs, digital outputs, internal channels (an array gives
// a row for itself and one per element), serial data streams. Built on demand from
// the document and owned by the caller; never cached, since any edit may change it.
// Every column is text, as generators and plug-ins consume it.
class TInfoCanaux {
public:
    std::vector<std::string> Name;
    std::vector<std::string> Index;         // data index: base + 1, base + 2, ...
    std::vector<std::string> Divisor;       // round(FEG / frequency); 1 for a parameter
    std::vector<std::string> Number;        // NUMERO; rows for EAN, SAN, ENUM, SNUM only
    std::vector<std::string> ValueType;     // "float" or "int"
    std::vector<std::string> Direction;     // "in", "out" or "canint"
    std::vector<std::string> InternalKind;  // "PUR" or "PARAM" for internal channels, else empty
    std::vector<std::string> Propagate;     // "1" for a propagated parameter, else "0"
    std::vector<std::string> IsSerial;      // "1" for serial streams
    std::vector<std::string> IsArray;       // "1" for the rows of an internal array
    std::vector<std::string> ArrayInfo;     // array row: its size; element row: its 1-based index; else "0"
    std::vector<std::string> BufferSize;    // TAILLETAMPON

    int Count() const { return static_cast<int>(Name.size()); }
    // First row with exactly that name, or -1. Looked up in a map built at the
    // first call after rows were added: expansion asks once per channel mark.
    int IndexOfName(const std::string& name) const;

private:
    mutable std::unordered_map<std::string, int> rows_;
    mutable size_t indexed_ = 0;
};

// Parameters are numbered 1 to 64: their number indexes the process's table.
constexpr int kMaxParameterNumber = 64;
bool IsParameterNumber(double number);

// What makes a table unfit for a real-time program, in French, one message per
// fault: FEG below 1 Hz, or a channel whose step is below one event (its frequency
// is above FEG), on which the generated code would sample once and divide by zero.
std::vector<std::string> SamplingStepProblems(int feg, const TInfoCanaux& info);

// A serial device has 1 to 127 sensors or markers: a CAN message names its marker
// in 7 bits, and the generated code has lines for each.
constexpr int kMaxSerialSensors = 127;

// The data-stream suffixes of a serial device with the given number of sensors, in
// table order ("_C1_X", ..., "_TEMPS"); empty for a device that gives no stream.
std::vector<std::string> SerialStreamSuffixes(const std::string& device, int sensors);
// Whether a device's streams may be value type "int" (the SummaGrid IV buttons).
bool IsIntegerStream(const std::string& device, const std::string& suffix);

}  // namespace pexaro
