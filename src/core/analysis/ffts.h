#pragma once

#include <cstddef>
#include <vector>

#include "core/analysis/complexs.h"

namespace pexaro {

// The discrete Fourier transform of any length, through FFTW in single precision.
// The limits users know are kept around it: a length whose largest prime factor is
// above kMaxPrimeFactor is refused with the message they know, and a length whose
// factor list would exceed kMaxFactors is refused too.
constexpr size_t kMaxPrimeFactor = 1021;
constexpr size_t kMaxFactors = 20;

// The factors of n in the order the transform uses them: the radices 10, 8, 5, 4,
// 3, 2 taken as often as each divides, a final 2 after an 8 turned into 4 × 4,
// then the remaining primes; listed from the last found to the first. (1) for
// n = 1, empty for n = 0.
std::vector<size_t> TransformFactors(size_t n);

// Throws EPexaro when the transform refuses a length of n points.
void CheckTransformLength(size_t n);

// X_k = Σ x_j · e^(−2πi·jk/n), without normalisation. `in` and `out` hold n
// numbers and may be the same array. n = 0 does nothing. Plans are made once per
// length and kept; any thread may call this.
void Transform(const TComplex* in, TComplex* out, size_t n);

// The same transform of n real numbers, of which only X_0 … X_(n/2) are written to
// `out` (n/2 + 1 numbers): the others are their conjugates. Half the work of the
// complex transform. `in` is used as scratch space and left undefined. The length
// rules are those of Transform.
void RealTransform(float* in, TComplex* out, size_t n);

}  // namespace pexaro
