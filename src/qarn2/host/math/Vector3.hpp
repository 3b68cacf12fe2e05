#pragma once

#include <qarn2/host/math/Vector2.hpp>

namespace math3d {

/// A vector in space, of `Traced` or `Numeric` coordinates. Its arithmetic is in `detail::VectorBase`.
template <class Tag>
class Vector3_T : public detail::VectorBase<Vector3_T, Tag, 3> {
public:
    using Scalar = typename Tag::Scalar;

    /// The unit vectors along x, y and z.
    static Vector3_T const I, J, K;

    /// The zero vector.
    Vector3_T() = default;
    Vector3_T(Scalar x, Scalar y, Scalar z)
        : Vector3_T::VectorBase({std::move(x), std::move(y), std::move(z)}) {}

    /// In the plane z = 0.
    Vector3_T(Vector2_T<Tag> const& v) : Vector3_T(v.coord(0), v.coord(1), 0.0) {}

    /// Numeric only: the value of a traced vector.
    Vector3_T(Vector3_T<Traced> const& v, zq_math::comp_trace::BindingSet const& bindings)
        : Vector3_T(detail::evaluate(v, bindings)) {}

    Vector3_T cross(Vector3_T const& v) const {
        auto const& a = this->coords_;
        auto const& b = v.coords_;
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    /// Writes a right-handed orthonormal basis whose third vector is the direction of this one. For +z it is
    /// (I, J, K). Follows Duff et al., "Building an orthonormal basis, revisited", 2017.
    void compOrthogonalBasis(Vector3_T& e1, Vector3_T& e2, Vector3_T& e3) const {
        Vector3_T const direction = this->unit();
        auto const& [x, y, z] = direction.coords_;
        Scalar const sign = zq_math::comp_trace::ternary(z < 0.0, -1.0, 1.0);
        Scalar const a = -1.0 / (sign + z);
        Scalar const b = x * y * a;
        e1 = {1.0 + sign * x * x * a, sign * b, -sign * x};
        e2 = {b, sign + y * y * a, -y};
        e3 = direction;
    }

    /// Numeric only: whether the two directions differ by at most `tolerance` radians. The zero vector is
    /// parallel to nothing.
    bool isParallel(Vector3_T const& other, double tolerance, bool oppositeCounts) const {
        if (*this == Vector3_T() || other == Vector3_T())
            return false;
        Vector3_T const a = this->unit();
        Vector3_T const b = other.unit();
        double const cosine = a.dot(b);
        return std::atan2(a.cross(b).norm(), oppositeCounts ? std::abs(cosine) : cosine) <= tolerance;
    }
};

// These live in the host library, which is initialised first, so a user's static initialisers may read them.
template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::I;
template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::J;
template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::K;
template <>
Vector3_T<Traced> const Vector3_T<Traced>::I;
template <>
Vector3_T<Traced> const Vector3_T<Traced>::J;
template <>
Vector3_T<Traced> const Vector3_T<Traced>::K;

} // namespace math3d
