/*
 * Simulates a test bench for a virtual ADwin. Each analog and digital input is fed by a TRigSource
 * that computes its value from elapsed seconds alone, so the same time gives the same reading.
 * Outputs are atomics that the running process sets and other code reads back. A Wired source
 * loops one of those outputs into an input. Serial ports hand out bytes at a fixed rate. Setters
 * throw EPexaro for a channel number outside 1 to its count, while readers return 0, false or an
 * empty stream.
 */
#include "core/adwin/rig.h"

#include <algorithm>
#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro::adwin {

// ---------------------------------------------------------------------------
// Sources

TRigSource TRigSource::MakeConstant(double value) {
    // Each factory fills only the fields that At reads for its kind; the others keep their
    // defaults.
    TRigSource s;
    s.Kind = TKind::Constant;
    s.Value = value;
    return s;
}

// The phase is given in degrees; At converts it to radians.
TRigSource TRigSource::MakeSine(double frequency, double amplitude, double offset, double phaseDegrees) {
    TRigSource s;
    s.Kind = TKind::Sine;
    s.Frequency = frequency;
    s.Amplitude = amplitude;
    s.Offset = offset;
    s.Phase = phaseDegrees;
    return s;
}

// DutyCycle is a percentage: the output is High for that share at the start of each period and Low
// for the rest.
TRigSource TRigSource::MakeSquare(double frequency, double high, double low, double dutyCyclePercent) {
    TRigSource s;
    s.Kind = TKind::Square;
    s.Frequency = frequency;
    s.High = high;
    s.Low = low;
    s.DutyCycle = dutyCyclePercent;
    return s;
}

TRigSource TRigSource::MakeRamp(double start, double end, double duration, bool repeat) {
    TRigSource s;
    s.Kind = TKind::Ramp;
    s.Start = start;
    s.End = end;
    s.Duration = duration;
    s.Repeat = repeat;
    return s;
}

// Rate is in samples per second: each noise value holds for 1/Rate seconds.
TRigSource TRigSource::MakeNoise(uint64_t seed, double amplitude, double offset, double rate) {
    TRigSource s;
    s.Kind = TKind::Noise;
    s.Seed = seed;
    s.Amplitude = amplitude;
    s.Offset = offset;
    s.Rate = rate;
    return s;
}

// The samples are moved in and held behind a pointer to const, so nothing modifies them through
// the source.
TRigSource TRigSource::MakeReplay(std::vector<float> samples, double rate, bool loop, const std::string& file) {
    TRigSource s;
    s.Kind = TKind::Replay;
    s.Samples = std::make_shared<const std::vector<float>>(std::move(samples));
    s.Rate = rate;
    s.Loop = loop;
    s.File = file;
    return s;
}

// Output is the number of the output that is read back; the rig's setters check it against the
// matching output count.
TRigSource TRigSource::MakeWired(int output) {
    TRigSource s;
    s.Kind = TKind::Wired;
    s.Output = output;
    return s;
}

namespace {

// SplitMix64: a counter-based hash, so a noise sample depends only on its index.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The sample index at `rate` per second, within what an int64 holds.
int64_t SampleIndex(double seconds, double rate) {
    // Negative or NaN products give 0. The cap stays below the int64 limit so the cast cannot
    // overflow. Example: 2.5 s at 10 per second gives floor(25) = 25.
    const double i = std::floor(seconds * rate);
    if (!(i > 0)) return 0;
    return i >= 9.0e18 ? int64_t{9'000'000'000'000'000'000} : static_cast<int64_t>(i);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

double TRigSource::At(double t) const {
    // Negative or NaN times count as 0; the negated test also catches NaN.
    if (!(t > 0)) t = 0;
    switch (Kind) {
        case TKind::Constant: return Value;
        case TKind::Sine: {
            // The phase of the period is taken first: sin of a huge argument loses its digits.
            const double cycles = Frequency * t;
            // Example: Frequency 2 and t 1.3 give cycles 2.6 and turn 0.6, so the sine is taken at
            // 2π·0.6 plus the phase.
            const double turn = cycles - std::floor(cycles);
            return Offset + Amplitude * std::sin(2 * kPi * turn + Phase * kPi / 180);
        }
        case TKind::Square: {
            const double cycles = Frequency * t;
            const double turn = cycles - std::floor(cycles);
            // Example: with DutyCycle 25, turn 0.2 gives 20 < 25 and returns High; turn 0.3
            // returns Low.
            return turn * 100 < DutyCycle ? High : Low;
        }
        case TKind::Ramp: {
            double u = t;
            // Example: Start 0, End 10, Duration 4. At t 5 with Repeat, u becomes 1 and the result
            // is 2.5. Without Repeat, any t ≥ 4 returns 10.
            if (u >= Duration) {
                if (!Repeat) return End;
                u = std::fmod(u, Duration);
            }
            return Start + (End - Start) * (u / Duration);
        }
        case TKind::Noise: {
            // The index is hashed, XORed with the seed and hashed again, so different seeds give
            // unrelated values at the same index.
            const uint64_t h = Mix(Seed ^ Mix(static_cast<uint64_t>(SampleIndex(t, Rate))));
            // The top 53 bits scaled by 2^-53 give [0, 1). Then 2·unit − 1 spreads this over [−1,
            // 1), scaled by Amplitude around Offset.
            const double unit = static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
            return Offset + Amplitude * (2 * unit - 1);
        }
        case TKind::Replay: {
            if (!Samples || Samples->empty()) return 0;
            const uint64_t size = Samples->size();
            uint64_t i = static_cast<uint64_t>(SampleIndex(t, Rate));
            // Example: with 100 samples and index 250, looping gives sample 50, and without
            // looping the last sample, 99, is held.
            if (i >= size) i = Loop ? i % size : size - 1;
            return (*Samples)[static_cast<size_t>(i)];
        }
        // Wired inputs are resolved by the rig reading the output, so At itself gives 0.
        case TKind::Wired: return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The rig

TVirtualRig::TVirtualRig() {
    // Atomics are given an explicit starting value of zero.
    for (auto& o : analogOut_) o.store(0.0);
}

TVirtualRig::TVirtualRig(const TVirtualRig& other)
    : analogIn_(other.analogIn_), digitalIn_(other.digitalIn_), counterRate_(other.counterRate_), serial_(other.serial_) {
    // Atomics cannot be copied, so each output is loaded from the other rig and stored here.
    for (size_t i = 0; i < analogOut_.size(); ++i) analogOut_[i].store(other.analogOut_[i].load());
    digitalOut_.store(other.digitalOut_.load());
}

TVirtualRig& TVirtualRig::operator=(const TVirtualRig& other) {
    if (this == &other) return *this;
    analogIn_ = other.analogIn_;
    digitalIn_ = other.digitalIn_;
    counterRate_ = other.counterRate_;
    serial_ = other.serial_;
    for (size_t i = 0; i < analogOut_.size(); ++i) analogOut_[i].store(other.analogOut_[i].load());
    digitalOut_.store(other.digitalOut_.load());
    return *this;
}

TVirtualRig TVirtualRig::Default() {
    TVirtualRig rig;
    // Example: input 1 is a 1 Hz sine and input 2 a 1.5 Hz sine, both of amplitude 1.
    for (int n = 1; n <= kAnalogInputs; ++n) rig.analogIn_[n - 1] = TRigSource::MakeSine(0.5 * (n + 1), 1.0);
    return rig;
}

namespace {

// Channel numbers are 1-based, matching the ADwin's numbering.
void CheckNumber(int n, int count, const char* what) {
    if (n < 1 || n > count)
        throw EPexaro(std::string(what) + " " + std::to_string(n) + " n'existe pas sur le banc virtuel (1 à " +
                      std::to_string(count) + ").");
}

}  // namespace

void TVirtualRig::SetAnalogSource(int n, TRigSource source) {
    CheckNumber(n, kAnalogInputs, "L'entrée analogique");
    // A wired input must name an output that exists, checked against that output's own count.
    if (source.Kind == TRigSource::TKind::Wired) CheckNumber(source.Output, kAnalogOutputs, "La sortie analogique");
    analogIn_[static_cast<size_t>(n - 1)] = std::move(source);
}

void TVirtualRig::SetDigitalSource(int n, TRigSource source) {
    CheckNumber(n, kDigitalLines, "La voie numérique");
    if (source.Kind == TRigSource::TKind::Wired) CheckNumber(source.Output, kDigitalLines, "La voie numérique");
    digitalIn_[static_cast<size_t>(n - 1)] = std::move(source);
}

void TVirtualRig::SetCounterRate(int n, double countsPerSecond) {
    CheckNumber(n, kCounters, "Le compteur");
    // NaN or infinite rates are stored as 0.
    counterRate_[static_cast<size_t>(n - 1)] = std::isfinite(countsPerSecond) ? countsPerSecond : 0;
}

const TRigSource& TVirtualRig::AnalogSource(int n) const {
    CheckNumber(n, kAnalogInputs, "L'entrée analogique");
    return analogIn_[static_cast<size_t>(n - 1)];
}

const TRigSource& TVirtualRig::DigitalSource(int n) const {
    CheckNumber(n, kDigitalLines, "La voie numérique");
    return digitalIn_[static_cast<size_t>(n - 1)];
}

void TVirtualRig::SetSerialStream(int n, TSerialStream stream) {
    CheckNumber(n, kSerialPorts, "Le port série");
    serial_[static_cast<size_t>(n - 1)] = std::move(stream);
}

const TSerialStream& TVirtualRig::SerialStream(int n) const {
    // Unlike the setters, an unknown port returns a shared empty stream instead of throwing.
    static const TSerialStream silent;
    return n >= 1 && n <= kSerialPorts ? serial_[static_cast<size_t>(n - 1)] : silent;
}

uint64_t TSerialStream::ArrivedBy(double seconds) const {
    // Example: at Rate 100, 0.25 s gives 25 bytes. Without looping the count stops at the stream's
    // size. With looping it keeps growing, and Byte wraps it.
    if (!Bytes || Bytes->empty() || !(seconds > 0) || !(Rate > 0)) return 0;
    const double arrived = std::floor(seconds * Rate);
    const double size = static_cast<double>(Bytes->size());
    if (!Loop) return static_cast<uint64_t>(std::min(arrived, size));
    // Far beyond any run: the count stays exact in a double up to 2^53.
    return static_cast<uint64_t>(std::min(arrived, 9.0e15));
}

int32_t TSerialStream::Byte(uint64_t k) const {
    if (!Bytes || Bytes->empty()) return 0;
    // The modulo repeats the stream for a looped port. The unsigned char cast yields 0 to 255 even
    // where char is signed.
    return static_cast<unsigned char>((*Bytes)[static_cast<size_t>(k % Bytes->size())]);
}

double TVirtualRig::CounterRate(int n) const {
    return n >= 1 && n <= kCounters ? counterRate_[static_cast<size_t>(n - 1)] : 0;
}

double TVirtualRig::AnalogIn(int n, double seconds) const {
    if (n < 1 || n > kAnalogInputs) return 0;
    const TRigSource& s = analogIn_[static_cast<size_t>(n - 1)];
    // A wired input ignores time and returns the output's present voltage.
    if (s.Kind == TRigSource::TKind::Wired) return AnalogOut(s.Output);
    return s.At(seconds);
}

bool TVirtualRig::DigitalIn(int n, double seconds) const {
    if (n < 1 || n > kDigitalLines) return false;
    const TRigSource& s = digitalIn_[static_cast<size_t>(n - 1)];
    if (s.Kind == TRigSource::TKind::Wired) return DigitalOut(s.Output);
    // A source value of 0.5 or more reads as a high line.
    return s.At(seconds) >= 0.5;
}

void TVirtualRig::SetAnalogOut(int n, double volts) {
    if (n >= 1 && n <= kAnalogOutputs) analogOut_[static_cast<size_t>(n - 1)].store(volts);
}

void TVirtualRig::SetDigitalOut(int n, bool on) {
    if (n < 1 || n > kDigitalLines) return;
    // Line n is bit n−1. fetch_or and fetch_and change that one bit atomically, leaving concurrent
    // changes to other lines intact.
    const uint32_t bit = uint32_t{1} << (n - 1);
    if (on) digitalOut_.fetch_or(bit);
    else digitalOut_.fetch_and(~bit);
}

// Replaces all lines at once, one bit per line as in SetDigitalOut.
void TVirtualRig::SetDigitalOuts(uint32_t lines) { digitalOut_.store(lines); }

double TVirtualRig::AnalogOut(int n) const {
    return n >= 1 && n <= kAnalogOutputs ? analogOut_[static_cast<size_t>(n - 1)].load() : 0;
}

bool TVirtualRig::DigitalOut(int n) const {
    return n >= 1 && n <= kDigitalLines && ((digitalOut_.load() >> (n - 1)) & 1U) != 0;
}

std::array<double, TVirtualRig::kAnalogOutputs> TVirtualRig::AnalogOuts() const {
    std::array<double, kAnalogOutputs> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = analogOut_[i].load();
    return out;
}

uint32_t TVirtualRig::DigitalOuts() const { return digitalOut_.load(); }

void TVirtualRig::ResetOutputs() {
    for (auto& o : analogOut_) o.store(0.0);
    digitalOut_.store(0);
}

int32_t VoltsToDigits16(double volts) {
    if (std::isnan(volts)) volts = 0;
    // Maps −10 to +10 V onto 0 to 65535, at 3276.8 digits per volt with 0 V at 32768. Example: 1 V
    // gives 36044.8, which rounds to 36045. 10 V gives 65536, clamped to 65535.
    const double d = std::round(volts * 3276.8 + 32768.0);
    if (d <= 0) return 0;
    if (d >= 65535) return 65535;
    return static_cast<int32_t>(d);
}

double Digits16ToVolts(int32_t digits) {
    const int32_t d = digits < 0 ? 0 : digits > 65535 ? 65535 : digits;
    // Out-of-range digits are clamped first. 0 gives −10 V and 65535 gives about 9.9997 V.
    return (d - 32768) / 3276.8;
}

}  // namespace pexaro::adwin
