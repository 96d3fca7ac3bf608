#include "core/simulation/simulation_channels.h"

#include <cstring>
#include <memory>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro {

std::vector<TSimulationChannel> SimulationChannels(TXMLROOTType root, const TInfoCanaux& info) {
    std::vector<TSimulationChannel> channels;
    for (int r = 0; r < info.Count(); ++r) {
        const auto row = static_cast<size_t>(r);
        const std::string& name = info.Name[row];
        if (info.IsArray[row] == "1" && name.find('[') == std::string::npos) continue;
        TSimulationChannel c;
        c.Name = name;
        c.DataIndex = StrToIntDef(info.Index[row], 0);
        c.Step = StrToIntDef(info.Divisor[row], 1);
        if (info.Direction[row] == "in") {
            c.Role = TSimulationChannel::TRole::Input;
        } else if (info.Direction[row] == "canint" && info.InternalKind[row] == "PARAM") {
            c.Role = TSimulationChannel::TRole::Parameter;
            for (TXMLCANINTType p : root.CANINT())
                if (p.NOM() == name || p.NOM() + "[1]" == name) {
                    c.Value = p.VALEUR();
                    break;
                }
        }
        channels.push_back(std::move(c));
    }
    return channels;
}

std::vector<double> ReadSimFile(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EPexaro& e) {
        throw EPexaro("Le fichier de simulation \"" + path + "\" ne peut pas être lu : " + e.what());
    }
    std::vector<double> values(bytes.size() / sizeof(double));
    // The file is little-endian, as this machine is.
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

void WriteSimFile(const std::string& path, const std::vector<double>& values) {
    std::string bytes(values.size() * sizeof(double), '\0');
    if (!values.empty()) std::memcpy(&bytes[0], values.data(), bytes.size());
    WriteFileAtomic(path, bytes);
}

TInputFeed SignalFeed(std::vector<double> values, int step, bool integer) {
    if (integer)
        for (double& v : values) v = v >= 1 ? 1 : 0;
    auto samples = std::make_shared<const std::vector<double>>(std::move(values));
    const long long s = step < 1 ? 1 : step;
    return [samples, s](long long index, double) {
        if ((index - 1) % s != 0) return 0.0;
        const auto k = static_cast<size_t>((index - 1) / s);
        return k < samples->size() ? (*samples)[k] : 0.0;
    };
}

}  // namespace pexaro
