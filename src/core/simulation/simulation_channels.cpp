/*
 * Builds the run's channel list from the rows of the channel table, and wraps signal samples into
 * feeds indexed by step.
 */
#include "core/simulation/simulation_channels.h"

#include <cstring>
#include <memory>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/simulation/generator.h"

namespace pexaro {

std::vector<TSimulationChannel> SimulationChannels(TXMLROOTType root, const TInfoCanaux& info) {
    std::vector<TSimulationChannel> channels;
    for (int r = 0; r < info.Count(); ++r) {
        const auto row = static_cast<size_t>(r);
        const std::string& name = info.Name[row];
        // A whole-array row (IsArray "1" with no bracket in its name) is skipped, while its
        // element rows, named with "[", are kept.
        if (info.IsArray[row] == "1" && name.find('[') == std::string::npos) continue;
        TSimulationChannel c;
        c.Name = name;
        // An index that does not parse becomes 0, and a divisor that does not parse becomes 1.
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

TInputFeed SignalFeed(std::vector<double> values, int step, bool integer) {
    if (integer)
        for (double& v : values) v = v >= 1 ? 1 : 0;
    // The samples are held by a shared pointer, so copies of the feed share one vector.
    auto samples = std::make_shared<const std::vector<double>>(std::move(values));
    return [samples, step](long long index, double) { return SampleAtStep(*samples, step, index); };
}

}  // namespace pexaro
