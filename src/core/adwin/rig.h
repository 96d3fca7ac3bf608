#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pexaro::adwin {

// What feeds one input of the virtual rig, as a function of the virtual time in
// seconds (0 when the system boots). Every source is deterministic: the same
// source read at the same time gives the same value, in whatever order and
// however often it is read.
struct TRigSource {
    enum class TKind { Constant, Sine, Square, Ramp, Noise, Replay, Wired };
    TKind Kind = TKind::Constant;

    // Constant: Value. Sine: Offset + Amplitude·sin(2π·Frequency·t + Phase°).
    // Square: High during the first DutyCycle % of each period, Low after.
    // Ramp: Start to End over Duration seconds, then End, or again from Start when Repeat.
    // Noise: uniform in Offset ± Amplitude, a new value Rate times a second, drawn
    // from a hash of (Seed, sample index).
    // Replay: Samples[floor(t·Rate)], then from the first again (Loop) or the last held.
    // Wired: what output Output of the same rig holds (analog output for an analog
    // input, digital line for a digital input).
    double Value = 0;
    double Frequency = 1;
    double Amplitude = 0;
    double Offset = 0;
    double Phase = 0;  // degrees
    double High = 1;
    double Low = 0;
    double DutyCycle = 50;  // percent
    double Start = 0;
    double End = 0;
    double Duration = 1;
    bool Repeat = false;
    uint64_t Seed = 0;
    double Rate = 1000;
    std::shared_ptr<const std::vector<float>> Samples;
    bool Loop = true;
    std::string File;  // the replayed file, for messages and the monitor
    int Output = 1;

    static TRigSource MakeConstant(double value);
    static TRigSource MakeSine(double frequency, double amplitude, double offset = 0, double phaseDegrees = 0);
    static TRigSource MakeSquare(double frequency, double high, double low, double dutyCyclePercent = 50);
    static TRigSource MakeRamp(double start, double end, double duration, bool repeat);
    static TRigSource MakeNoise(uint64_t seed, double amplitude, double offset, double rate);
    static TRigSource MakeReplay(std::vector<float> samples, double rate, bool loop, const std::string& file = "");
    static TRigSource MakeWired(int output);

    // The value at `seconds`, a wired source excepted (the rig reads its output).
    double At(double seconds) const;
};

// The bytes that arrive on one serial port: Rate of them per second from the
// boot, in the order of Bytes; after the last, the port stays silent, or the
// bytes come again from the first (Loop). Without bytes the port is silent.
struct TSerialStream {
    std::shared_ptr<const std::string> Bytes;
    double Rate = 11520;  // a 115200-baud line, ten bits a byte
    bool Loop = false;
    std::string File;  // the file the bytes come from, for messages

    // How many bytes have arrived by that virtual time.
    uint64_t ArrivedBy(double seconds) const;
    // The k-th byte to arrive (0-based), 0..255.
    int32_t Byte(uint64_t k) const;
};

// The rig file's name, beside the protocol document.
inline constexpr const char* kRigFileName = "BancVirtuel.ini";

// The virtual ADwin's wiring: what each input reads and where each output goes.
// One bank of each kind, whatever the system and its module numbers:
// analog inputs 1..16 and outputs 1..8 in volts, digital lines 1..32 (line n is
// the hardware's bit n − 1, as the workstation numbers them), counters 1..4.
// The system routines share it through std::shared_ptr; outputs are stored
// atomically, so a monitor may read them while a process runs on another thread.
// Sources are set before a run: changing one while a process reads it is a race.
class TVirtualRig {
public:
    static constexpr int kAnalogInputs = 16;
    static constexpr int kAnalogOutputs = 8;
    static constexpr int kDigitalLines = 32;
    static constexpr int kCounters = 4;
    static constexpr int kSerialPorts = 2;

    // Every input constant 0, counters still.
    TVirtualRig();
    TVirtualRig(const TVirtualRig& other);
    TVirtualRig& operator=(const TVirtualRig& other);

    // The rig without a file: analog input n reads a sine of 1 V at 0.5·(n + 1) Hz
    // (1 Hz for input 1 … 8.5 Hz for input 16), digital inputs 0, counters still.
    static TVirtualRig Default();
    // Reads a rig file ("BancVirtuel.ini", format in the help page banc_virtuel.html):
    // the default rig with the inputs and counters the file describes. Throws EPexaro
    // listing every problem with its line; nothing is half-applied.
    static TVirtualRig ReadFile(const std::string& path);

    // Sources. Numbers outside the bank and wired sources naming an output that
    // does not exist throw EPexaro.
    void SetAnalogSource(int n, TRigSource source);
    void SetDigitalSource(int n, TRigSource source);
    // Counts per second while the counter is enabled.
    void SetCounterRate(int n, double countsPerSecond);
    // What arrives on serial port n (the channel number of the serial calls).
    void SetSerialStream(int n, TSerialStream stream);
    // A silent stream for a port outside the bank.
    const TSerialStream& SerialStream(int n) const;
    const TRigSource& AnalogSource(int n) const;
    const TRigSource& DigitalSource(int n) const;
    double CounterRate(int n) const;

    // What input n reads at that virtual time; 0 V / false for a number outside the bank.
    double AnalogIn(int n, double seconds) const;
    // A digital source reads 1 when its value is at least 0.5.
    bool DigitalIn(int n, double seconds) const;

    // Outputs; a number outside the bank is ignored (and reads 0 V / false).
    void SetAnalogOut(int n, double volts);
    void SetDigitalOut(int n, bool on);
    // Every line at once, bit n − 1 for line n.
    void SetDigitalOuts(uint32_t lines);
    double AnalogOut(int n) const;
    bool DigitalOut(int n) const;
    std::array<double, kAnalogOutputs> AnalogOuts() const;
    // Bit n − 1 for line n.
    uint32_t DigitalOuts() const;
    // Every output back to 0 V / false.
    void ResetOutputs();

private:
    std::array<TRigSource, kAnalogInputs> analogIn_;
    std::array<TRigSource, kDigitalLines> digitalIn_;
    std::array<double, kCounters> counterRate_{};
    std::array<TSerialStream, kSerialPorts> serial_;
    std::array<std::atomic<double>, kAnalogOutputs> analogOut_;
    std::atomic<uint32_t> digitalOut_{0};
};

// The 16-bit digits of the ±10 V converters for a voltage: round(V·3276.8 + 32768)
// within 0..65535 (NaN reads 0 V), and the voltage of digits ((d − 32768)/3276.8, d
// taken within 0..65535).
int32_t VoltsToDigits16(double volts);
double Digits16ToVolts(int32_t digits);

}  // namespace pexaro::adwin
