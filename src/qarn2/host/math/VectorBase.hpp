#pragma once

#include <qarn2/host/trace/TracedValue.hpp>

#include <array>

namespace math3d {

using zq_math::comp_trace::Numeric;
using zq_math::comp_trace::Traced;

namespace detail {

/// What `Vector2_T` and `Vector3_T` share, over `Traced` or `Numeric` coordinates. An operation that makes
/// sense for only one kind of coordinate does not compile for the other.
template <template <class> class V, class Tag, int N>
class VectorBase {
public:
    using Scalar = typename Tag::Scalar;
    using Boolean = typename Tag::Boolean;
    using Vector = V<Tag>;

    /// Coordinate 0 is x, 1 is y and 2 is z. Throws `std::out_of_range`.
    Scalar coord(int i) const { return coords_.at(i); }
    void coord(int i, Scalar value) { coords_.at(i) = std::move(value); }

    Vector operator+() const { return self(); }
    Vector operator-() const {
        return generate([&](int i) { return -coords_[i]; });
    }
    Vector operator+(Vector const& v) const {
        return generate([&](int i) { return coords_[i] + v.coords_[i]; });
    }
    Vector operator-(Vector const& v) const {
        return generate([&](int i) { return coords_[i] - v.coords_[i]; });
    }
    /// Coordinate by coordinate.
    Vector operator*(Vector const& v) const {
        return generate([&](int i) { return coords_[i] * v.coords_[i]; });
    }
    Vector operator*(Scalar const& s) const {
        return generate([&](int i) { return coords_[i] * s; });
    }
    friend Vector operator*(Scalar const& s, Vector const& v) { return v * s; }
    Vector operator/(Scalar const& s) const {
        return generate([&](int i) { return coords_[i] / s; });
    }

    Vector& operator+=(Vector const& v) { return self() = *this + v; }
    Vector& operator-=(Vector const& v) { return self() = *this - v; }
    Vector& operator*=(Vector const& v) { return self() = *this * v; }
    Vector& operator*=(Scalar const& s) { return self() = *this * s; }
    Vector& operator/=(Scalar const& s) { return self() = *this / s; }

    Scalar dot(Vector const& v) const {
        Scalar sum = coords_[0] * v.coords_[0] + coords_[1] * v.coords_[1];
        if constexpr (N == 3)
            sum += coords_[2] * v.coords_[2];
        return sum;
    }

    Scalar norm2() const { return dot(self()); }

    Scalar norm() const {
        return zq_math::comp_trace::euclideanNorm(coords_[0], coords_[1], N == 3 ? coords_[N - 1] : Scalar());
    }

    /// The direction of any vector, however short; the zero vector for the zero vector.
    Vector unit() const {
        Scalar const length = norm();
        return *this / zq_math::comp_trace::ternary(length <= 0.0, 1.0, length);
    }

    /// Shifts the coordinates cyclically: `roll(1)` of (x, y, z) is (z, x, y).
    Vector roll(int places) const {
        return generate([&](int i) { return coords_[(i - places % N + N) % N]; });
    }

    /// These hold when they hold for every coordinate.
    Boolean operator<=(Vector const& v) const {
        return everywhere([&](int i) { return coords_[i] <= v.coords_[i]; });
    }
    Boolean operator>=(Vector const& v) const { return v <= self(); }
    Boolean operator>(Vector const& v) const {
        return everywhere([&](int i) { return coords_[i] > v.coords_[i]; });
    }

    /// Numeric only. Equality is exact; `<` is lexicographic, so that vectors can be keys.
    bool operator==(Vector const& v) const { return coords_ == v.coords_; }
    bool operator!=(Vector const& v) const { return coords_ != v.coords_; }
    bool operator<(Vector const& v) const { return coords_ < v.coords_; }
    bool isFinite() const {
        return everywhere([&](int i) { return std::isfinite(coords_[i]); });
    }

    /// Traced only.
    bool isOperationallyEqual(Vector const& v) const {
        zq_math::comp_trace::Comparer comparer;
        return isOperationallyEqual(v, comparer);
    }
    bool isOperationallyEqual(Vector const& v, zq_math::comp_trace::Comparer& comparer) const {
        for (int i = 0; i < N; ++i)
            if (!coords_[i].isOperationallyEqual(v.coords_[i], comparer))
                return false;
        return true;
    }
    V<Numeric> evaluate(zq_math::comp_trace::Evaluator& evaluator) const {
        return generate<Numeric>([&](int i) { return coords_[i].evaluate(evaluator); });
    }

    /// The vector whose coordinate i is `coordinate(i)`.
    template <class ResultTag = Tag, class Function>
    static V<ResultTag> generate(Function const& coordinate) {
        if constexpr (N == 2)
            return {coordinate(0), coordinate(1)};
        else
            return {coordinate(0), coordinate(1), coordinate(2)};
    }

protected:
    VectorBase() = default;
    explicit VectorBase(std::array<Scalar, N> coords) : coords_(std::move(coords)) {}

    std::array<Scalar, N> coords_{};

private:
    Vector const& self() const { return static_cast<Vector const&>(*this); }
    Vector& self() { return static_cast<Vector&>(*this); }

    template <class Predicate>
    static Boolean everywhere(Predicate const& holds) {
        Boolean result = holds(0);
        for (int i = 1; i < N; ++i)
            result = zq_math::comp_trace::all(result, holds(i));
        return result;
    }
};

/// Evaluates a value of several traced coordinates, visiting what they share once.
template <class Value>
auto evaluate(Value const& value, zq_math::comp_trace::BindingSet const& bindings) {
    zq_math::comp_trace::Evaluator evaluator(bindings);
    return value.evaluate(evaluator);
}

} // namespace detail

/// The same vector, of traced constants.
template <template <class> class V, int N>
V<Traced> traceable(detail::VectorBase<V, Numeric, N> const& v) {
    return V<Traced>::generate([&](int i) { return v.coord(i); });
}

} // namespace math3d
