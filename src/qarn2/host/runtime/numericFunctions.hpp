#pragma once

/// The host's numeric functions on plain doubles.

#include <cmath>
#include <limits>

constexpr double zqf_get_pi() {
    return 3.141592653589793;
}

/// The distance from 1 to the next larger double.
constexpr double zqf_get_eps() {
    return std::numeric_limits<double>::epsilon();
}

inline double zqf_sin(double radians) {
    return std::sin(radians);
}

inline double zqf_cos(double radians) {
    return std::cos(radians);
}

inline double zqf_sqrt(double x) {
    return std::sqrt(x);
}
