#pragma once

#include <qarn2/host/math/Vector3.hpp>

namespace math3d {

enum class DirectedAxis { PlusX, MinusX, PlusY, MinusY, PlusZ, MinusZ };

namespace detail {
std::array<double, 4> quaternionBetween(DirectedAxis from1, DirectedAxis to1, DirectedAxis from2,
                                        DirectedAxis to2);
}

/// A rotation. The turn by an angle a about the unit axis u has the scalar part cos(a/2) and the vector part
/// u sin(a/2); any non-zero multiple of that is the same rotation. Composing multiplies the lengths, so those
/// in a long chain should be near 1.
template <class Tag>
class Quaternion_T {
public:
    using Scalar = typename Tag::Scalar;

    /// No rotation.
    Quaternion_T() = default;
    Quaternion_T(Scalar w, Vector3_T<Tag> vector) : scalar_(std::move(w)), vector_(std::move(vector)) {}
    Quaternion_T(Scalar w, Scalar x, Scalar y, Scalar z)
        : scalar_(std::move(w)), vector_(std::move(x), std::move(y), std::move(z)) {}

    /// The rotation that takes `from1` to `to1` and `from2` to `to2`. Throws `qarn2::HostError` unless both
    /// pairs of axes are perpendicular.
    Quaternion_T(DirectedAxis from1, DirectedAxis to1, DirectedAxis from2, DirectedAxis to2) {
        auto const [w, x, y, z] = detail::quaternionBetween(from1, to1, from2, to2);
        *this = {w, x, y, z};
    }

    Scalar const& scalar() const { return scalar_; }
    Vector3_T<Tag> const& vector() const { return vector_; }

    /// The rotation by `first` and then by this one.
    Quaternion_T compose(Quaternion_T const& first) const {
        return {scalar_ * first.scalar_ - vector_.dot(first.vector_),
                first.vector_ * scalar_ + vector_ * first.scalar_ + vector_.cross(first.vector_)};
    }

    Vector3_T<Tag> rotate(Vector3_T<Tag> const& v) const {
        Vector3_T<Tag> const t = vector_.cross(v) * (2.0 / (scalar_ * scalar_ + vector_.norm2()));
        return v + t * scalar_ + vector_.cross(t);
    }

private:
    Scalar scalar_ = 1.0;
    Vector3_T<Tag> vector_;
};

} // namespace math3d
