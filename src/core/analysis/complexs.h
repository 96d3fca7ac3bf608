#pragma once

#include <cmath>

namespace pexaro {

// A complex number as the spectrum stores it: two single-precision floats, real
// part then imaginary part, the layout FFTW's fftwf_complex also has, so that a
// buffer of these is handed to the transform without a copy. Each operation works
// in double and stores singles: a product or a sum of squares of two floats is
// exact in double, so the only rounding is the final one.
struct TComplex {
    float Re = 0.0f;
    float Im = 0.0f;
};

inline TComplex MakeComplex(double re, double im) { return {static_cast<float>(re), static_cast<float>(im)}; }
inline TComplex Add(TComplex a, TComplex b) { return MakeComplex(double(a.Re) + b.Re, double(a.Im) + b.Im); }
inline TComplex Subtract(TComplex a, TComplex b) { return MakeComplex(double(a.Re) - b.Re, double(a.Im) - b.Im); }
inline TComplex Multiply(TComplex a, TComplex b) {
    return MakeComplex(double(a.Re) * b.Re - double(a.Im) * b.Im, double(a.Re) * b.Im + double(a.Im) * b.Re);
}
inline TComplex Scale(TComplex a, double factor) { return MakeComplex(a.Re * factor, a.Im * factor); }

// sqrt(re² + im²). Inline, as Argument: the spectrum calls both for each point.
inline float Modulus(TComplex z) {
    const double re = z.Re;
    const double im = z.Im;
    return static_cast<float>(std::sqrt(re * re + im * im));
}

// The argument in (−π, π]; 0 for the complex zero. Taken through the ratio of the
// smaller part to the larger, so that the tangent never grows without bound.
inline float Argument(TComplex z) {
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
    if (a > M_PI) a -= 2.0 * M_PI;
    return static_cast<float>(a);
}

}  // namespace pexaro
