/*
 * Turns a time on a curve into a marker position and formats what the markers show. SampleNearTime
 * maps a time to a sample index, and MarkerTime clamps a click to the curve's span. MarkerNumber
 * renders one number with 7 significant digits and the chosen decimal separator. MarkerLabel and
 * MarkerPanelText build their texts from MarkerNumber.
 */
#include "core/inspection/markers.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace pexaro {

std::optional<size_t> SampleNearTime(double t, double frequency, size_t count) {
    if (count == 0 || !std::isfinite(t) || !std::isfinite(frequency) || frequency <= 0) return std::nullopt;
    // Sample k lies at k / f: |k / f - t| < 1 / f holds for k in (t f - 1, t f + 1),
    // whose first integer is floor(t f) (0 for t f in (-1, 0)).
    const double position = t * frequency;
    // With f = 1000 and count = 100: t = 0.0123 gives position 12.3 and sample 12; t = -0.0005
    // gives -0.5 and sample 0; t = 0.1 gives 100 and none.
    if (position <= -1.0 || position >= static_cast<double>(count)) return std::nullopt;
    return position < 0 ? size_t{0} : static_cast<size_t>(std::floor(position));
}

double MarkerTime(double t, double frequency, size_t count) {
    // With count 100 at 1000 Hz the last sample lies at 0.099 s, so a click at 0.2 s marks 0.099
    // and one at -1 marks 0. An infinite t is clamped the same way.
    if (count == 0 || !std::isfinite(frequency) || frequency <= 0 || std::isnan(t)) return 0.0;
    const double last = static_cast<double>(count - 1) / frequency;
    return std::clamp(t, 0.0, last);
}

std::string MarkerNumber(double value, const TNumberFormat& format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Both zeros compare equal to 0, so -0 never prints as "-0".
    if (value == 0) return "0";  // -0 too
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    std::string result(text, error == std::errc() ? end : text);
    std::replace(result.begin(), result.end(), '.', format.DecimalSeparator);
    return result;
}

std::string MarkerLabel(const TMarker& marker, const TNumberFormat& format) {
    return "(" + MarkerNumber(marker.Value, format) + "," + MarkerNumber(marker.Time, format) + ")";
}

std::string MarkerPanelText(const std::string& title, const TMarker& m1, const TMarker& m2,
                            const TNumberFormat& format) {
    // Unplaced markers count as 0.0, so with only M2 placed, dA and dt are M2's own value and
    // time.
    auto value = [](const TMarker& m) { return m.Placed ? m.Value : 0.0; };
    auto time = [](const TMarker& m) { return m.Placed ? m.Time : 0.0; };
    return title + " - dA = " + MarkerNumber(value(m2) - value(m1), format) +
           " - dt = " + MarkerNumber(time(m2) - time(m1), format);
}

}  // namespace pexaro
