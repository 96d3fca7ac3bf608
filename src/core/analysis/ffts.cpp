#include "core/analysis/ffts.h"

#include <fftw3.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

static_assert(sizeof(TComplex) == sizeof(fftwf_complex), "TComplex must have the layout of fftwf_complex");

std::vector<size_t> TransformFactors(size_t n) {
    std::vector<size_t> found;
    if (n == 0) return found;
    if (n == 1) return {1};
    for (size_t radix : {10, 8, 5, 4, 3, 2}) {
        while (n > 1 && n % radix == 0) {
            found.push_back(radix);
            n /= radix;
        }
    }
    // 8 × 2 goes as 4 × 4: the last 8 before a final 2.
    if (!found.empty() && found.back() == 2) {
        for (size_t i = found.size() - 1; i-- > 0;) {
            if (found[i] == 8) {
                found[i] = 4;
                found.back() = 4;
                break;
            }
        }
    }
    if (n > 1) {
        size_t bound = 1;
        while ((bound + 1) * (bound + 1) <= n) ++bound;
        for (size_t k = 2; k <= bound; ++k) {
            while (n % k == 0) {
                found.push_back(k);
                n /= k;
            }
        }
        if (n > 1) found.push_back(n);
    }
    return std::vector<size_t>(found.rbegin(), found.rend());
}

void CheckTransformLength(size_t n) {
    if (n == 0) return;
    const std::vector<size_t> factors = TransformFactors(n);
    if (factors.front() > kMaxPrimeFactor)
        throw EPexaro("Prime factor trop grand pour la FFT. Changez la valeur de cMaxPrimeFactor dans l'unité FFTs");
    if (factors.size() > kMaxFactors)
        throw EPexaro("La FFT de " + IntToStr(static_cast<long long>(n)) + " points demande " +
                      IntToStr(static_cast<long long>(factors.size())) + " facteurs, plus que les " +
                      IntToStr(static_cast<long long>(kMaxFactors)) + " qu'elle sait tenir.");
}

namespace {

// A plan for one length, in place or not, made on aligned buffers: it is then run
// on the caller's arrays when they are aligned the same way.
enum class TPlanKind { OutOfPlace, InPlace, Real };

struct TPlanKey {
    size_t Length;
    TPlanKind Kind;
    bool operator<(const TPlanKey& o) const { return std::tie(Length, Kind) < std::tie(o.Length, o.Kind); }
};

struct TBuffer {
    explicit TBuffer(size_t n) : Data(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n))) {
        if (Data == nullptr) throw EPexaro("Mémoire insuffisante pour la FFT de " + IntToStr(static_cast<long long>(n)) + " points.");
    }
    ~TBuffer() { fftwf_free(Data); }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;
    fftwf_complex* Data;
};

// FFTW's planner is not thread-safe, its execution is: only the planning is locked.
// The plans live as long as the program and are given back to FFTW at its end, so
// that nothing it allocated is left behind (the leak checker would say so).
struct TPlanCache {
    std::mutex Mutex;
    std::map<TPlanKey, fftwf_plan> Plans;
    ~TPlanCache() {
        for (auto& entry : Plans) fftwf_destroy_plan(entry.second);
        fftwf_cleanup();
    }
};
TPlanCache planCache;

fftwf_plan PlanFor(size_t n, TPlanKind kind) {
    const std::lock_guard<std::mutex> lock(planCache.Mutex);
    std::map<TPlanKey, fftwf_plan>& plans = planCache.Plans;
    auto found = plans.find({n, kind});
    if (found != plans.end()) return found->second;
    TBuffer in(n);
    TBuffer out(kind == TPlanKind::InPlace ? 1 : n);
    // FFTW_ESTIMATE: planning takes no measurement runs, so a new length costs
    // microseconds, not seconds, and never touches the caller's data.
    // FFTW_PRESERVE_INPUT: the caller's complex input is const, and copying it
    // would cost as much as the transform's own passes. The real input is the
    // caller's scratch copy: FFTW may work in it.
    fftwf_plan plan = nullptr;
    switch (kind) {
        case TPlanKind::OutOfPlace:
            plan = fftwf_plan_dft_1d(static_cast<int>(n), in.Data, out.Data, FFTW_FORWARD,
                                     FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
            break;
        case TPlanKind::InPlace:
            plan = fftwf_plan_dft_1d(static_cast<int>(n), in.Data, in.Data, FFTW_FORWARD, FFTW_ESTIMATE);
            break;
        case TPlanKind::Real:
            plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), reinterpret_cast<float*>(in.Data), out.Data,
                                         FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
            break;
    }
    if (plan == nullptr)
        throw EPexaro("La FFT de " + IntToStr(static_cast<long long>(n)) + " points n'a pas pu être préparée.");
    plans.emplace(TPlanKey{n, kind}, plan);
    return plan;
}

void CheckLength(size_t n) {
    CheckTransformLength(n);
    if (n > static_cast<size_t>(INT32_MAX))
        throw EPexaro("La FFT est limitée à " + IntToStr(INT32_MAX) + " points.");
}

bool Aligned(const void* p) { return fftwf_alignment_of(static_cast<float*>(const_cast<void*>(p))) == 0; }

fftwf_complex* Cast(TComplex* p) { return reinterpret_cast<fftwf_complex*>(p); }

}  // namespace

void Transform(const TComplex* in, TComplex* out, size_t n) {
    if (n == 0) return;
    CheckLength(n);
    const bool inPlace = in == out;
    auto* input = const_cast<TComplex*>(in);
    const bool aligned = Aligned(input) && Aligned(out);
    const fftwf_plan plan = PlanFor(n, inPlace || !aligned ? TPlanKind::InPlace : TPlanKind::OutOfPlace);
    if (aligned) {
        fftwf_execute_dft(plan, Cast(input), Cast(out));
        return;
    }
    // FFTW runs a plan only on arrays aligned as those it was made on.
    TBuffer work(n);
    std::memcpy(work.Data, in, sizeof(TComplex) * n);
    fftwf_execute_dft(plan, work.Data, work.Data);
    std::memcpy(static_cast<void*>(out), work.Data, sizeof(TComplex) * n);
}

void RealTransform(float* in, TComplex* out, size_t n) {
    if (n == 0) return;
    CheckLength(n);
    const fftwf_plan plan = PlanFor(n, TPlanKind::Real);
    const size_t half = n / 2 + 1;
    if (Aligned(in) && Aligned(out)) {
        fftwf_execute_dft_r2c(plan, in, Cast(out));
        return;
    }
    TBuffer input((n + 1) / 2);
    TBuffer output(half);
    std::memcpy(input.Data, in, sizeof(float) * n);
    fftwf_execute_dft_r2c(plan, reinterpret_cast<float*>(input.Data), output.Data);
    std::memcpy(static_cast<void*>(out), output.Data, sizeof(TComplex) * half);
}

}  // namespace pexaro
