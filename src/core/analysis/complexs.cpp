/*
 * Computes a complex number's modulus and argument from its float parts, working in double and
 * rounding once.
 */
#include "core/analysis/complexs.h"

#include <cmath>

namespace pexaro {

float Modulus(TComplex z) {
    const double re = z.Re;
    const double im = z.Im;
    return static_cast<float>(std::sqrt(re * re + im * im));
}

float Argument(TComplex z) {
    const double re = z.Re;
    const double im = z.Im;
    if (re == 0.0 && im == 0.0) return 0.0f;
    double a;
    if (std::fabs(re) > std::fabs(im)) {
        a = std::atan(im / re);
        if (re < 0.0) a += M_PI;
    } else {
        a = M_PI / 2.0 - std::atan(re / im);
        if (im < 0.0) a += M_PI;
    }
    // E.g. re = im = −1 takes the second branch: π/2 − π/4 + π = 5π/4, wrapped to −3π/4.
    if (a > M_PI) a -= 2.0 * M_PI;
    return static_cast<float>(a);
}

}  // namespace pexaro
