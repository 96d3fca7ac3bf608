/*
 * Builds the channel information table from the experiment document and checks it.
 * BuildChannelInfo walks analog, digital, internal and serial channels in that order, appending
 * rows through TRowWriter. TRowWriter numbers the data indexes from the process's base and derives
 * each divisor from FEG. SamplingStepProblems reads the divisor column back to find channels
 * sampled faster than FEG. IndexOfName serves lookups from a map rebuilt whenever the row count
 * has changed.
 */
#include "core/model/channel_info.h"

#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/model/root.h"

namespace pexaro {

namespace {

// Polhemus and Bird give six streams per sensor; CODAmotion gives three per marker.
const char* const kPolhemusAxes[] = {"_X", "_Y", "_Z", "_THETAX", "_THETAY", "_THETAZ"};
const char* const kCodaAxes[] = {"_X", "_Y", "_Z"};

// Appends rows column by column; every row gets all columns but Number.
class TRowWriter {
public:
    // The first row of a process gets index base + 1, and each further row gets the next one.
    TRowWriter(TInfoCanaux& info, int base, int feg) : info_(info), next_(base + 1), feg_(feg) {}

    std::string Divisor(double frequency, const std::string& channel) const {
        if (frequency == 0) throw EPexaro("La fréquence du canal \"" + channel + "\" manque (0 Hz).");
        // The negated test also rejects NaN, for which every comparison is false.
        if (!(frequency > 0))
            throw EPexaro("La fréquence du canal \"" + channel + "\" (" + FloatToStr(frequency) +
                          ") doit être strictement positive.");
        // Half-even rounding of FEG / frequency: FEG 1000 at 400 Hz gives 2.5, so "2". At 3000 Hz
        // it gives 0.33, so "0", which SamplingStepProblems reports.
        return IntToStr(RoundHalfEven(feg_ / frequency));
    }

    void Row(const std::string& name, const std::string& divisor, const char* valueType, const char* direction,
             const char* internalKind, const char* propagate, const char* isSerial, const char* isArray,
             const std::string& arrayInfo, int bufferSize) {
        // Every column but Number gets one entry per row, so these columns stay the same length as
        // Name.
        info_.Name.push_back(name);
        info_.Index.push_back(IntToStr(next_++));
        info_.Divisor.push_back(divisor);
        info_.ValueType.push_back(valueType);
        info_.Direction.push_back(direction);
        info_.InternalKind.push_back(internalKind);
        info_.Propagate.push_back(propagate);
        info_.IsSerial.push_back(isSerial);
        info_.IsArray.push_back(isArray);
        info_.ArrayInfo.push_back(arrayInfo);
        info_.BufferSize.push_back(IntToStr(bufferSize));
    }

    template <class TChannel>
    void Hardware(const TChannel& c, const std::string& divisor, const char* valueType, const char* direction) {
        Row(c.NOM(), divisor, valueType, direction, "", "0", "0", "0", "0", c.TAILLETAMPON());
        // Only hardware rows fill Number. They are written before any other row, so Number[i]
        // still belongs to row i.
        info_.Number.push_back(IntToStr(c.NUMERO()));
    }

private:
    TInfoCanaux& info_;
    int next_;
    double feg_;
};

}  // namespace

int TInfoCanaux::IndexOfName(const std::string& name) const {
    // The map is rebuilt only when the row count differs from the one it was built for.
    if (indexed_ != Name.size()) {
        rows_.clear();
        // emplace leaves an existing key alone, so a repeated name keeps its first row.
        for (size_t i = 0; i < Name.size(); ++i) rows_.emplace(Name[i], static_cast<int>(i));  // the first one stays
        indexed_ = Name.size();
    }
    const auto it = rows_.find(name);
    return it == rows_.end() ? -1 : it->second;
}

bool IsParameterNumber(double number) {
    // For example, 3 passes while 3.5, 0 and 65 fail. NaN fails every comparison and so is
    // refused.
    return number >= 1 && number <= kMaxParameterNumber && number == std::floor(number);
}

std::vector<std::string> SamplingStepProblems(int feg, const TInfoCanaux& info) {
    std::vector<std::string> problems;
    // Without a valid FEG every divisor is meaningless, so no per-channel messages follow.
    if (feg < 1) {
        problems.push_back("La fréquence d'échantillonnage globale (FEG) vaut " + IntToStr(feg) +
                           " Hz : elle doit être d'au moins 1 Hz.");
        return problems;
    }
    for (size_t i = 0; i < info.Name.size(); ++i) {
        // An array's element rows repeat its own row.
        if (info.IsArray[i] == "1" && EndsWith(info.Name[i], "]")) continue;
        // Divisors are written by IntToStr: below 1 is "0" or a minus sign.
        const std::string& d = info.Divisor[i];
        if (d.empty() || d == "0" || d[0] == '-')
            problems.push_back("Le canal \"" + info.Name[i] + "\" a un pas d'échantillonnage nul : sa fréquence dépasse "
                               "la FEG (" + IntToStr(feg) + " Hz).");
    }
    return problems;
}

std::vector<std::string> SerialStreamSuffixes(const std::string& device, int sensors) {
    std::vector<std::string> out;
    if (device == "Polhemus" || device == "Bird") {
        // Polhemus with 2 sensors gives "_C1_X" … "_C1_THETAZ", "_C2_X" … "_C2_THETAZ", then
        // "_TEMPS", 13 in all. Bird suffixes carry no sensor number.
        for (int c = 1; c <= sensors; ++c)
            for (const char* axis : kPolhemusAxes)
                out.push_back(device == "Polhemus" ? "_C" + IntToStr(c) + axis : std::string(axis));
        out.push_back("_TEMPS");
    } else if (device == "SummaGrid IV") {
        // The sensor count plays no part for this device.
        out = {"_X", "_Y", "_BOUTON1", "_BOUTON2", "_BOUTON3", "_TEMPS"};
    } else if (device == "CODAmotion" || device == "CODAmotion (CAN)") {
        // CODAmotion gives 3 × sensors position streams, then "_FRAMEID".
        for (int c = 1; c <= sensors; ++c)
            for (const char* axis : kCodaAxes) out.push_back("_C" + IntToStr(c) + axis);
        out.push_back("_FRAMEID");
    }
    return out;
}

bool IsIntegerStream(const std::string& device, const std::string& suffix) {
    return device == "SummaGrid IV" && StartsWith(suffix, "_BOUTON");
}

TInfoCanaux TXMLROOTType::BuildChannelInfo(int nbProcess, int numProcess) const {
    TInfoCanaux info;
    const int feg = EXPERIENCE().FEG();
    // Each process gets an equal integer share of 80 indexes. With 4 processes, process 2 has base
    // 20 and starts at index 21; with 3 processes the share is 26. A count of 0 or less is taken
    // as 1.
    const int base = (80 / (nbProcess > 0 ? nbProcess : 1)) * (numProcess - 1);
    TRowWriter rows(info, base, feg);

    for (TXMLEANType c : EAN()) rows.Hardware(c, rows.Divisor(c.FE(), c.NOM()), "float", "in");
    for (TXMLSANType c : SAN()) rows.Hardware(c, rows.Divisor(c.FE(), c.NOM()), "float", "out");
    const bool digital = !ENUM().Empty() || !SNUM().Empty();
    // All digital channels share the CTRLESNUM frequency. It is read only when some digital
    // channel exists; otherwise the loops below are empty.
    const double digitalFe = digital ? CTRLESNUM().FE() : 0;
    for (TXMLENUMType c : ENUM()) rows.Hardware(c, rows.Divisor(digitalFe, c.NOM()), "int", "in");
    for (TXMLSNUMType c : SNUM()) rows.Hardware(c, rows.Divisor(digitalFe, c.NOM()), "int", "out");

    for (TXMLCANINTType c : CANINT()) {
        const std::string name = c.NOM();
        const bool pure = c.GENRE() == "PUR";
        // A parameter is read and written at its number in the process's table.
        if (!pure && !IsParameterNumber(c.FENUMPAR()))
            throw EPexaro("Le numéro du paramètre \"" + name + "\" (" + FloatToStr(c.FENUMPAR()) +
                          ") doit être un entier entre 1 et " + IntToStr(kMaxParameterNumber) + ".");
        // For a pure channel FENUMPAR holds its frequency; for a parameter it holds its number,
        // and the divisor is fixed at "1".
        const std::string divisor = pure ? rows.Divisor(c.FENUMPAR(), name) : std::string("1");
        const char* valueType = c.FORMAT() == "Flottant" ? "float" : "int";
        const char* kind = pure ? "PUR" : "PARAM";
        const char* propagate = (!pure && c.PROPAG() == 1) ? "1" : "0";
        const int size = c.TAILLE();
        const int buffer = c.TAILLETAMPON();
        if (size > 1) {
            // With TAILLE 3, "A" gives four rows: "A" with ArrayInfo "3", then "A[1]" to "A[3]"
            // with "1" to "3", all with IsArray "1".
            rows.Row(name, divisor, valueType, "canint", kind, propagate, "0", "1", IntToStr(size), buffer);
            for (int k = 1; k <= size; ++k)
                rows.Row(name + "[" + IntToStr(k) + "]", divisor, valueType, "canint", kind, propagate, "0", "1",
                         IntToStr(k), buffer);
        } else {
            rows.Row(name, divisor, valueType, "canint", kind, propagate, "0", "0", "0", buffer);
        }
    }

    for (TXMLPSERIEType port : PSERIE()) {
        const std::string device = port.SYSTEME();
        // Probing with one sensor skips devices that give no stream, so their sensor count is
        // never checked.
        if (SerialStreamSuffixes(device, 1).empty()) continue;
        const std::string name = port.NOM();
        const int sensors = port.NBCAPTEURS();
        if (sensors < 1 || sensors > kMaxSerialSensors)
            throw EPexaro("Le nombre de capteurs du port série \"" + name + "\" (" + IntToStr(sensors) +
                          ") doit être compris entre 1 et " + IntToStr(kMaxSerialSensors) + ".");
        const std::vector<std::string> suffixes = SerialStreamSuffixes(device, sensors);
        // One divisor serves every stream of the port, all sampled at its FREQUENCE.
        const std::string divisor = rows.Divisor(port.FREQUENCE(), name);
        const int buffer = port.TAILLETAMPON();
        for (const auto& suffix : suffixes)
            rows.Row(name + suffix, divisor, IsIntegerStream(device, suffix) ? "int" : "float", "in", "", "0", "1",
                     "0", "0", buffer);
    }
    return info;
}

}  // namespace pexaro
