#pragma once

#include <qarn2/host/math/VectorBase.hpp>

namespace math3d {

/// A vector in the plane, of `Traced` or `Numeric` coordinates. Its arithmetic is in `detail::VectorBase`.
template <class Tag>
class Vector2_T : public detail::VectorBase<Vector2_T, Tag, 2> {
public:
    using Scalar = typename Tag::Scalar;

    /// The zero vector.
    Vector2_T() = default;
    Vector2_T(Scalar x, Scalar y) : Vector2_T::VectorBase({std::move(x), std::move(y)}) {}

    /// Numeric only: the value of a traced vector.
    Vector2_T(Vector2_T<Traced> const& v, zq_math::comp_trace::BindingSet const& bindings)
        : Vector2_T(detail::evaluate(v, bindings)) {}

    /// The z coordinate of the cross product.
    Scalar cross(Vector2_T const& v) const {
        return this->coords_[0] * v.coords_[1] - this->coords_[1] * v.coords_[0];
    }
};

} // namespace math3d
