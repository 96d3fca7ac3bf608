#include "core/analysis/complexs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pexaro {
namespace {

TEST(Complexs, ArgumentCoversEveryQuadrantAndTheAxes) {
    const float pi = static_cast<float>(M_PI);
    struct Case {
        float re, im, argument;
    };
    const Case cases[] = {
        {0, 0, 0},                          // the complex zero
        {2, 0, 0},                          // a positive real
        {-2, 0, pi},                        // a negative real: π, never −π
        {0, 3, pi / 2},                     // |re| = |im| or smaller: the second branch
        {0, -3, -pi / 2},                   // plus π, then brought back below π
        {1, 1, pi / 4},                     // |re| = |im| takes the second branch
        {-1, 1, 3 * pi / 4},
        {-1, -1, -3 * pi / 4},
        {1, -1, -pi / 4},
        {-4, 0.001f, pi - 0.00025f},        // just above the negative real axis
        {-4, -0.001f, -pi + 0.00025f},      // just below it: reduced by 2π
        {1e-30f, 1e30f, pi / 2},            // no overflow of the ratio
    };
    for (const Case& c : cases) {
        const float a = Argument({c.re, c.im});
        EXPECT_NEAR(a, c.argument, 1e-6) << c.re << " " << c.im;
        EXPECT_GT(a, -pi) << c.re << " " << c.im;
        EXPECT_NEAR(a, std::atan2(c.im == 0 ? 0.0f : c.im, c.re), 1e-6) << c.re << " " << c.im;
    }
}

TEST(Complexs, ArithmeticAndModulus) {
    const TComplex a = MakeComplex(3, 4);
    const TComplex b = MakeComplex(-1, 2);
    struct Case {
        TComplex got;
        float re, im;
    };
    const Case cases[] = {
        {Add(a, b), 2, 6},
        {Subtract(a, b), 4, 2},
        {Multiply(a, b), -11, 2},
        {Scale(a, 0.5), 1.5f, 2},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.Re, c.re);
        EXPECT_FLOAT_EQ(c.got.Im, c.im);
    }
    EXPECT_FLOAT_EQ(Modulus(a), 5);
    EXPECT_FLOAT_EQ(Modulus({0, 0}), 0);
    // Squares beyond the single range are held in the wider intermediate.
    EXPECT_FLOAT_EQ(Modulus({3e30f, 4e30f}), 5e30f);
}

}  // namespace
}  // namespace pexaro
