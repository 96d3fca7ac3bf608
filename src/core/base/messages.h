#pragma once

#include <functional>
#include <string>

namespace pexaro {

// A progress line of long work (generation, compilation, later runs and exports),
// with the look the page gives it.
enum class TMessageStyle {
    Title,        // centred, bold, 12 points, red
    TrialType,    // bold, underlined, 10 points
    Detail,       // 8 points, regular
    Error,        // bold, 10 points, red
    Plain,
    Failure,      // 8 points, regular, red
    FailureLine,  // 8 points, bold, red: a line of the compiler's error file
    Success,      // 8 points, regular, green
};

struct TMessage {
    std::string Text;
    TMessageStyle Style = TMessageStyle::Plain;
};

using TMessageSink = std::function<void(const TMessage&)>;

}  // namespace pexaro
