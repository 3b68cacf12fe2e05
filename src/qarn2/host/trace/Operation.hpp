#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zq_math::comp_trace {

// The operations that C++ lacks, on plain values. They share their names with the traced ones, so that
// one template can serve both.

/// Unlike `std::min` and `std::max` these pass a NaN on from either side: a running bound that meets
/// one must not quietly forget the values before it.
inline double min(double a, double b) {
    return b < a || std::isnan(b) ? b : a;
}

inline double max(double a, double b) {
    return a < b || std::isnan(b) ? b : a;
}

inline bool all(bool a, bool b) {
    return a && b;
}

inline double ternary(bool condition, double a, double b) {
    return condition ? a : b;
}

/// The length of (x, y, z), also where its square would underflow or overflow.
inline double euclideanNorm(double x, double y, double z) {
    using Limits = std::numeric_limits<double>;
    double const square = x * x + y * y + z * z;
    bool const representable = square > Limits::min() / Limits::epsilon() && square <= Limits::max();
    return representable ? std::sqrt(square) : std::hypot(std::hypot(x, y), z);
}

namespace detail {

enum class Operation : std::uint8_t {
    Parameter,
    Negate,
    Sine,
    Cosine,
    Add,
    Subtract,
    Multiply,
    Divide,
    Minimum,
    Maximum,
    Less,
    LessEqual,
    Both,
    Choose,
    Norm,
};

/// The one definition of what each operation means, for folding and for evaluation alike.
/// Truth is 1 and falsehood 0; operands that the operation does not have are ignored.
[[gnu::always_inline]] inline double compute(Operation operation, double a, double b, double c) {
    switch (operation) {
    case Operation::Negate: return -a;
    case Operation::Sine: return std::sin(a);
    case Operation::Cosine: return std::cos(a);
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide: return a / b;
    case Operation::Minimum: return min(a, b);
    case Operation::Maximum: return max(a, b);
    case Operation::Less: return a < b;
    case Operation::LessEqual: return a <= b;
    case Operation::Both: return all(a != 0, b != 0);
    case Operation::Choose: return ternary(a != 0, b, c);
    case Operation::Norm: return euclideanNorm(a, b, c);
    case Operation::Parameter: break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace detail
} // namespace zq_math::comp_trace
