#include "core/analysis/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/analysis/ffts.h"
#include "core/base/error.h"

namespace pexaro {
namespace {

using TFactors = std::vector<size_t>;

TEST(TransformFactors, FollowTheRadixRuleAndTheUseOrder) {
    struct Case {
        size_t n;
        TFactors factors;  // in use order
    };
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {1000, {10, 10, 10}},
        {16, {4, 4}},                 // 8 × 2 becomes 4 × 4
        {128, {4, 4, 8}},             // 8, 8, 2: the last 8 and the 2 become 4, 4
        {12, {3, 4}},
        {7, {7}},
        {49, {7, 7}},                 // primes above 5 by trial division
        {7 * 1031, {1031, 7}},        // the largest found last, used first
        {1021 * 2, {1021, 2}},
        {1000000, {10, 10, 10, 10, 10, 10}},
        {1 << 20, {4, 8, 8, 8, 8, 8, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(TransformFactors(c.n), c.factors) << c.n;
}

TEST(Transform, RefusesLengthsWithAPrimeFactorAbove1021) {
    struct Case {
        size_t n;
        bool refused;
    };
    const Case cases[] = {{0, false}, {1, false}, {1021, false}, {1021 * 4, false}, {1031, true}, {7 * 1031, true},
                          {2 * 1031 * 1031, true}};
    for (const Case& c : cases) {
        if (!c.refused) {
            EXPECT_NO_THROW(CheckTransformLength(c.n)) << c.n;
            continue;
        }
        try {
            CheckTransformLength(c.n);
            ADD_FAILURE() << c.n << " accepted";
        } catch (const EPexaro& e) {
            EXPECT_STREQ(e.what(),
                         "Prime factor trop grand pour la FFT. Changez la valeur de cMaxPrimeFactor dans l'unité FFTs");
        }
    }
}

// The transform against the definition, in double, for lengths that exercise
// every kind of factor, in place and out of place, aligned or not.
TEST(Transform, MatchesTheDefinition) {
    for (size_t n : {1u, 2u, 3u, 5u, 7u, 16u, 30u, 97u, 1000u, 1021u}) {
        std::vector<TComplex> x(n + 1);
        for (size_t j = 0; j < n; ++j) {
            const double t = static_cast<double>(j);
            x[j] = MakeComplex(std::sin(0.37 * t) + 0.1 * t, std::cos(1.3 * t));
        }
        std::vector<TComplex> out(n + 1);
        Transform(x.data(), out.data(), n);
        // Unaligned by one element, and in place.
        std::vector<TComplex> shifted(x.begin(), x.begin() + static_cast<long>(n));
        shifted.insert(shifted.begin(), TComplex{});
        Transform(shifted.data() + 1, shifted.data() + 1, n);
        double norm = 0;
        for (size_t j = 0; j < n; ++j) norm += std::norm(std::complex<double>(x[j].Re, x[j].Im));
        for (size_t k = 0; k < n; ++k) {
            std::complex<double> sum = 0;
            for (size_t j = 0; j < n; ++j)
                sum += std::complex<double>(x[j].Re, x[j].Im) * std::polar(1.0, -2 * M_PI * double(j * k % n) / double(n));
            const double tolerance = 1e-5 * std::sqrt(norm * double(n)) + 1e-6;
            EXPECT_NEAR(out[k].Re, sum.real(), tolerance) << n << " " << k;
            EXPECT_NEAR(out[k].Im, sum.imag(), tolerance) << n << " " << k;
            EXPECT_NEAR(shifted[k + 1].Re, sum.real(), tolerance) << n << " " << k;
            EXPECT_NEAR(shifted[k + 1].Im, sum.imag(), tolerance) << n << " " << k;
        }
    }
}

// The real transform against the complex one, aligned or not, for odd and even
// lengths (the last stored number is X_(n/2), real for n even).
TEST(Transform, RealSamplesGiveTheFirstHalfOfTheComplexTransform) {
    for (size_t n : {1u, 2u, 3u, 16u, 97u, 1000u, 1021u}) {
        std::vector<TComplex> complex(n);
        std::vector<float> real(n + 1);
        for (size_t j = 0; j < n; ++j) {
            real[j + 1] = static_cast<float>(std::sin(0.37 * double(j)) + 0.01 * double(j));
            complex[j] = TComplex{real[j + 1], 0.0f};
        }
        std::vector<TComplex> expected(n);
        Transform(complex.data(), expected.data(), n);
        std::vector<float> unaligned(real);
        std::vector<TComplex> fromUnaligned(n / 2 + 2);
        RealTransform(unaligned.data() + 1, fromUnaligned.data() + 1, n);
        for (size_t k = 0; k <= n / 2; ++k) {
            const double tolerance = 1e-5 * double(n);
            EXPECT_NEAR(fromUnaligned[k + 1].Re, expected[k].Re, tolerance) << n << " " << k;
            EXPECT_NEAR(fromUnaligned[k + 1].Im, expected[k].Im, tolerance) << n << " " << k;
        }
    }
}

// Every point of the spectrum against the module and the argument of the complex
// transform: the negative half, taken from the positive one, included.
TEST(Spectrum, AgreesWithTheComplexTransformOnBothSides) {
    for (size_t n : {15u, 16u, 1000u}) {
        std::vector<float> x(n);
        std::vector<TComplex> complex(n), transformed(n);
        for (size_t j = 0; j < n; ++j) {
            x[j] = static_cast<float>(std::cos(0.9 * double(j)) + 0.3 * std::sin(2.1 * double(j)) + 0.2);
            complex[j] = TComplex{x[j], 0.0f};
        }
        Transform(complex.data(), transformed.data(), n);
        const double threshold = 1e-3;
        const TSpectrum s = ComputeSpectrum(x, double(n), threshold);
        for (size_t i = 0; i < n; ++i) {
            const long k = std::lround(s.Frequency[i] / s.Df);
            const TComplex z = transformed[static_cast<size_t>((k + long(n)) % long(n))];
            const float module = static_cast<float>(Modulus(z) / double(n));
            EXPECT_NEAR(s.Module[i], module, 1e-5) << n << " " << k;
            if (module < threshold * 0.99 || module > threshold * 1.01) {
                const double expected = module >= threshold ? Argument(z) : 0.0;
                // Angles compared on the circle: π and −π are the same phase.
                const double gap = std::remainder(double(s.Phase[i]) - expected, 2 * M_PI);
                EXPECT_NEAR(gap, 0.0, 1e-3) << n << " " << k;
            }
        }
    }
}

TEST(Spectrum, EdgeCases) {
    // A constant: everything at 0 Hz, where the phase is that of a positive real.
    const TSpectrum constant = ComputeSpectrum(std::vector<float>(1000, 2.0f), 1000.0, 1e-4);
    ASSERT_EQ(constant.Frequency.size(), 1000u);
    EXPECT_DOUBLE_EQ(constant.Df, 1.0);
    for (size_t i = 0; i < 1000; ++i) {
        const bool zero = constant.Frequency[i] == 0.0;
        EXPECT_NEAR(constant.Module[i], zero ? 2.0 : 0.0, 1e-6) << i;
        EXPECT_EQ(constant.Phase[i], 0.0f) << i;
    }
    // One point: one amplitude at 0 Hz, its absolute value.
    const TSpectrum one = ComputeSpectrum(std::vector<float>{-3.5f}, 50.0, 1e-4);
    ASSERT_EQ(one.Frequency.size(), 1u);
    EXPECT_EQ(one.Frequency[0], 0.0);
    EXPECT_FLOAT_EQ(one.Module[0], 3.5f);
    EXPECT_FLOAT_EQ(one.Phase[0], static_cast<float>(M_PI));  // a negative real
    // No point: nothing, and no division by zero.
    const TSpectrum none = ComputeSpectrum(std::vector<float>{}, 50.0, 1e-4);
    EXPECT_EQ(none.Points, 0u);
    EXPECT_TRUE(none.Frequency.empty());
    EXPECT_THROW(ComputeSpectrum(std::vector<float>(7 * 1031, 1.0f), 100.0, 1e-4), EPexaro);
}

TEST(Spectrum, FrequenciesRunFromMostNegativeToMostPositive) {
    struct Case {
        size_t n;
        double lowest, highest;  // in df
    };
    const Case cases[] = {{16, -7, 8}, {15, -7, 7}, {2, 0, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        const TSpectrum s = ComputeSpectrum(std::vector<float>(c.n, 1.0f), 2.0 * double(c.n), 1e-4);
        ASSERT_EQ(s.Frequency.size(), c.n);
        EXPECT_DOUBLE_EQ(s.Df, 2.0);
        EXPECT_DOUBLE_EQ(s.Frequency.front(), c.lowest * s.Df) << c.n;
        EXPECT_DOUBLE_EQ(s.Frequency.back(), c.highest * s.Df) << c.n;
        for (size_t i = 1; i < c.n; ++i) EXPECT_DOUBLE_EQ(s.Frequency[i] - s.Frequency[i - 1], s.Df) << c.n;
    }
}

TEST(Spectrum, ASineGivesTwoPeaksOfHalfItsAmplitude) {
    // Amplitude 3 at 5 × df, a cosine so the phases are 0 at both peaks; the
    // threshold keeps the noise's phase at 0.
    const size_t n = 1000;
    const double f = 500.0;
    std::vector<float> x(n);
    for (size_t j = 0; j < n; ++j) x[j] = static_cast<float>(3.0 * std::cos(2 * M_PI * 5 * double(j) / double(n) + 0.5));
    const TSpectrum s = ComputeSpectrum(x, f, 1e-3);
    for (size_t i = 0; i < n; ++i) {
        const double at = s.Frequency[i] / s.Df;
        if (std::fabs(std::fabs(at) - 5) < 1e-9) {
            EXPECT_NEAR(s.Module[i], 1.5, 1e-5) << at;
            EXPECT_NEAR(s.Phase[i], at > 0 ? 0.5 : -0.5, 1e-4) << at;
        } else {
            EXPECT_NEAR(s.Module[i], 0.0, 1e-5) << at;
            EXPECT_EQ(s.Phase[i], 0.0f) << at;
        }
    }
}

TEST(Spectrum, Caption) {
    TNumberFormat comma;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(SpectrumCaption("EAN1_S1_E1", 3000, 1000.0 / 3000, comma),
              "TFD de EAN1_S1_E1 - 3000 points - df = 0,333333333333333");
    EXPECT_EQ(SpectrumCaption("X", 1000, 1, TNumberFormat()), "TFD de X - 1000 points - df = 1");
    EXPECT_EQ(SpectrumThresholds().size(), 10u);
    EXPECT_EQ(SpectrumThresholds()[3], kDefaultThreshold);
}

}  // namespace
}  // namespace pexaro
