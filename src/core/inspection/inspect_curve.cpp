#include "core/inspection/inspect_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Finite(double value) { return std::isfinite(value) ? value : kNaN; }

// NaN and the infinities are the floats whose exponent bits are all set. Counted on
// the bits into a 32-bit total (a block holds fewer than 2^32 values), so that the
// loop runs in vector registers.
size_t CountNonFinite(const float* values, size_t count) {
    uint32_t bad = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + i, sizeof bits);
        bad += (bits & 0x7F800000u) == 0x7F800000u;
    }
    return bad;
}

}  // namespace

TInspectCurve::TInspectCurve(const std::string& path, const std::string& channel, int frequency,
                             const TJobControl& control)
    : path_(path), fileName_(ExtractFileName(path)), channel_(channel), frequency_(frequency), rawMin_(kNaN),
      rawMax_(kNaN) {
    if (frequency <= 0) throw EPexaro("le canal \"" + channel + "\" a une fréquence d'échantillonnage nulle !");
    title_ = fileName_.substr(0, fileName_.find('.'));
    std::error_code sizeError;  // then the size is -1: no sample expected, progress follows what comes
    const auto fileBytes = static_cast<long long>(std::filesystem::file_size(path, sizeError));
    const auto expected = static_cast<size_t>(SauSampleCount(fileBytes));
    // Blocks that stay in the cache: the store copies each one and summarizes it, the
    // count of bad values reads it again from the cache, and nothing else looks at
    // the samples, so that loading costs little more than reading the file.
    ReadSauBlocks(
        path,
        [&](const float* values, size_t count) {
            control.CheckCancel();
            store_.Append(values, count);
            control.Step(store_.Count(), std::max(expected, store_.Count()), fileName_);
            nonFinite_ += CountNonFinite(values, count);
        },
        size_t{1} << 16);
    view_ = store_.View();
    count_ = view_.Count();
    std::error_code error;
    const auto bytes = static_cast<long long>(std::filesystem::file_size(path, error));
    if (!error && bytes > 4 * static_cast<long long>(count_)) ignoredBytes_ = bytes - 4 * static_cast<long long>(count_);
    // The store's summaries skip NaN but keep infinities: only a file holding an
    // infinity needs its finite range scanned.
    TMinMax range = view_.MinMax(0, count_);
    if (std::isinf(range.Min) || std::isinf(range.Max)) range = FiniteMinMax(0, count_);
    if (!std::isnan(range.Min)) {
        rawMin_ = range.Min;
        rawMax_ = range.Max;
    }
}

std::optional<TInspectCurve::TRange> TInspectCurve::ValueRange() const {
    if (std::isnan(rawMin_)) return std::nullopt;
    const double a = gain_ * rawMin_ + offset_;
    const double b = gain_ * rawMax_ + offset_;
    if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
    return TRange{std::min(a, b), std::max(a, b)};
}

TInspectCurve::TIndexRange TInspectCurve::IndicesBetween(double from, double to) const {
    if (count_ == 0 || std::isnan(from) || std::isnan(to) || to < from) return {};
    const double last = static_cast<double>(count_ - 1);
    const double first = std::floor(from * frequency_);
    const double end = std::ceil(to * frequency_);
    if (end < 0 || first > last) return {};
    const auto firstIndex = static_cast<size_t>(std::max(first, 0.0));
    const auto lastIndex = static_cast<size_t>(std::min(end, last));
    return {firstIndex, lastIndex - firstIndex + 1};
}

TMinMax TInspectCurve::FiniteMinMax(size_t first, size_t count) const {
    TSample lower = std::numeric_limits<TSample>::infinity();
    TSample upper = -lower;
    view_.ForEachSpan(first, count, [&](const TSampleSpan& span) {
        for (size_t i = 0; i < span.Size; ++i) {
            const TSample v = span.Data[i];
            if (!std::isfinite(v)) continue;
            lower = std::min(lower, v);
            upper = std::max(upper, v);
        }
    });
    if (lower > upper) {
        const TSample nan = std::numeric_limits<TSample>::quiet_NaN();
        return {nan, nan};
    }
    return {lower, upper};
}

bool TInspectCurve::PointsToDraw(double from, double to, size_t columns, std::vector<double>& x,
                                 std::vector<double>& y) const {
    x.clear();
    y.clear();
    const TIndexRange range = IndicesBetween(from, to);
    columns = std::max<size_t>(columns, 1);
    if (range.Count <= 2 * columns) {
        x.reserve(range.Count);
        y.reserve(range.Count);
        view_.ForEachSpan(range.First, range.Count, [&](const TSampleSpan& span) {
            for (size_t i = 0; i < span.Size; ++i) {
                x.push_back(Time(span.First + i));
                y.push_back(Finite(gain_ * span.Data[i] + offset_));
            }
        });
        return true;
    }
    const std::vector<TEnvelopeBucket> buckets = view_.Envelope(range.First, range.Count, columns);
    x.reserve(2 * buckets.size());
    y.reserve(2 * buckets.size());
    for (const TEnvelopeBucket& b : buckets) {
        TMinMax m{b.Min, b.Max};
        // The store's summaries skip NaN only: a bucket that holds an infinity is
        // looked at again, sample by sample (rare, and only for that bucket).
        if (std::isinf(m.Min) || std::isinf(m.Max)) m = FiniteMinMax(b.First, b.Count);
        const double low = Finite(gain_ * m.Min + offset_);
        const double high = Finite(gain_ * m.Max + offset_);
        const double t = Time(b.First);
        x.push_back(t);
        y.push_back(gain_ < 0 ? high : low);
        x.push_back(t);
        y.push_back(gain_ < 0 ? low : high);
    }
    // A column is drawn at its first sample: the last sample closes the line, so
    // that the curve reaches its true end.
    const size_t last = range.First + range.Count - 1;
    x.push_back(Time(last));
    y.push_back(Finite(Value(last)));
    return false;
}

std::string LoadNotes(const TInspectCurve& curve) {
    std::string notes;
    auto add = [&notes](const std::string& note) { notes += (notes.empty() ? "" : " ; ") + note; };
    const std::string file = "\"" + curve.FileName() + "\"";
    if (curve.Count() == 0) add("le fichier " + file + " ne contient aucun échantillon");
    if (curve.IgnoredBytes() == 1)
        add("le fichier " + file + " est tronqué : son dernier octet ne forme pas un échantillon et est ignoré");
    else if (curve.IgnoredBytes() > 1)
        add("le fichier " + file + " est tronqué : ses " + IntToStr(curve.IgnoredBytes()) +
            " derniers octets ne forment pas un échantillon et sont ignorés");
    if (curve.NonFiniteCount() > 0)
        add(IntToStr(static_cast<long long>(curve.NonFiniteCount())) + " échantillon(s) de " + file +
            " ne sont pas des nombres (NaN ou infini) et ne sont pas tracés");
    return notes;
}

}  // namespace pexaro
