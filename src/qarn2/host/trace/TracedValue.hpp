#pragma once

#include <qarn2/host/trace/Comparer.hpp>
#include <qarn2/host/trace/Evaluator.hpp>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zq_math::comp_trace {

/// A `double`, `int` or `bool` that may depend on named parameters, to be evaluated once they have values.
///
/// A constant allocates nothing, and an operation on constants gives a constant with the bits that doubles
/// give. Nothing else is simplified: for a parameter r, `r * 1` is not `r`. Expressions are immutable and
/// shared between copies, may be of any depth, and may be copied and evaluated from several threads at once.
template <class T>
class TracedValue {
public:
    /// The constant zero.
    constexpr TracedValue() = default;
    constexpr TracedValue(T constant) : expression_(constant) {}
    explicit TracedValue(detail::Expression expression) : expression_(std::move(expression)) {}

    /// The same name is the same parameter.
    static TracedValue parameter(std::string name) {
        static_assert(std::is_same_v<T, double>, "parameters are real numbers");
        return TracedValue(detail::Expression::parameter(std::move(name)));
    }

    /// Throws `UnboundParameter`.
    T evaluate(BindingSet const& bindings = {}) const {
        Evaluator evaluator(bindings);
        return evaluate(evaluator);
    }
    T evaluate(Evaluator& evaluator) const { return static_cast<T>(evaluator(expression_)); }

    /// Writes the value of a constant and returns true; leaves `value` alone otherwise.
    bool getConstant(T& value) const {
        if (expression_.node())
            return false;
        value = static_cast<T>(expression_.constant());
        return true;
    }

    /// Whether this is that constant, by `Comparer::sameConstant`.
    bool equalConstant(T value) const {
        return !expression_.node() &&
               Comparer::sameConstant(expression_.constant(), static_cast<double>(value));
    }

    /// Whether both are the same operations on the same parameters and constants, however they were built.
    /// Every value equals its copy, a NaN too, and constants are compared by `Comparer::sameConstant`.
    bool isOperationallyEqual(TracedValue const& other) const {
        return Comparer()(expression_, other.expression_);
    }
    bool isOperationallyEqual(TracedValue const& other, Comparer& comparer) const {
        return comparer(expression_, other.expression_);
    }

    detail::Expression const& expression() const { return expression_; }

private:
    detail::Expression expression_;
};

/// Selects traced coordinates in the host's vectors, transforms and distributions.
struct Traced {
    using Scalar = TracedValue<double>;
    using Boolean = TracedValue<bool>;
};

/// Selects plain doubles.
struct Numeric {
    using Scalar = double;
    using Boolean = bool;
};

namespace detail {

template <class Result, class... Operands>
[[gnu::always_inline]] inline TracedValue<Result> trace(Operation operation, Operands const&... operands) {
    return TracedValue<Result>(Expression::apply(operation, operands.expression()...));
}

} // namespace detail

inline TracedValue<double> operator+(TracedValue<double> const& a) {
    return a;
}

inline TracedValue<double> operator-(TracedValue<double> const& a) {
    return detail::trace<double>(detail::Operation::Negate, a);
}

inline TracedValue<double> operator+(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Add, a, b);
}

inline TracedValue<double> operator-(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Subtract, a, b);
}

inline TracedValue<double> operator*(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Multiply, a, b);
}

inline TracedValue<double> operator/(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Divide, a, b);
}

inline TracedValue<double>& operator+=(TracedValue<double>& a, TracedValue<double> const& b) {
    return a = a + b;
}

inline TracedValue<double>& operator-=(TracedValue<double>& a, TracedValue<double> const& b) {
    return a = a - b;
}

inline TracedValue<double>& operator*=(TracedValue<double>& a, TracedValue<double> const& b) {
    return a = a * b;
}

inline TracedValue<double>& operator/=(TracedValue<double>& a, TracedValue<double> const& b) {
    return a = a / b;
}

inline TracedValue<bool> operator<(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<bool>(detail::Operation::Less, a, b);
}

inline TracedValue<bool> operator<=(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<bool>(detail::Operation::LessEqual, a, b);
}

inline TracedValue<bool> operator>(TracedValue<double> const& a, TracedValue<double> const& b) {
    return b < a;
}

inline TracedValue<bool> operator>=(TracedValue<double> const& a, TracedValue<double> const& b) {
    return b <= a;
}

inline TracedValue<double> sin(TracedValue<double> const& a) {
    return detail::trace<double>(detail::Operation::Sine, a);
}

inline TracedValue<double> cos(TracedValue<double> const& a) {
    return detail::trace<double>(detail::Operation::Cosine, a);
}

inline TracedValue<double> min(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Minimum, a, b);
}

inline TracedValue<double> max(TracedValue<double> const& a, TracedValue<double> const& b) {
    return detail::trace<double>(detail::Operation::Maximum, a, b);
}

inline TracedValue<double> euclideanNorm(TracedValue<double> const& x, TracedValue<double> const& y,
                                         TracedValue<double> const& z) {
    return detail::trace<double>(detail::Operation::Norm, x, y, z);
}

inline TracedValue<bool> all(TracedValue<bool> const& a, TracedValue<bool> const& b) {
    return detail::trace<bool>(detail::Operation::Both, a, b);
}

/// `a` where the condition holds, else `b`. A constant condition picks its branch at once.
inline TracedValue<double> ternary(TracedValue<bool> const& condition, TracedValue<double> const& a,
                                   TracedValue<double> const& b) {
    if (bool holds = false; condition.getConstant(holds))
        return holds ? a : b;
    return detail::trace<double>(detail::Operation::Choose, condition, a, b);
}

inline TracedValue<double> traceable(double constant) {
    return constant;
}

/// Turns a list of numbers, or of numeric vectors, into traced constants.
template <class Number>
auto traceable(std::vector<Number> const& numbers) {
    std::vector<decltype(traceable(numbers.front()))> values;
    values.reserve(numbers.size());
    for (auto const& number : numbers)
        values.push_back(traceable(number));
    return values;
}

/// Evaluates a list of traced values, or of traced vectors. What they share is evaluated once.
template <class Value>
auto numericize(std::vector<Value> const& values, BindingSet const& bindings) {
    Evaluator evaluator(bindings);
    std::vector<decltype(values.front().evaluate(evaluator))> numbers;
    numbers.reserve(values.size());
    for (auto const& value : values)
        numbers.push_back(value.evaluate(evaluator));
    return numbers;
}

/// Compares two lists of traced values, or of traced vectors, position by position.
template <class Value>
bool isOperationallyEqual(std::vector<Value> const& a, std::vector<Value> const& b) {
    Comparer comparer;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](Value const& x, Value const& y) { return x.isOperationallyEqual(y, comparer); });
}

} // namespace zq_math::comp_trace
