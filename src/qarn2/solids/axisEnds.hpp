#pragma once

#include <qarn2/core/hostTypes.hpp>

#include <array>

namespace qarn2::geom::detail {

/// The points on the +x, -x, +y, -y, +z and -z axes, in that order, each as far out as that coordinate of
/// `reach`.
inline std::array<Vector3_T<Traced>, 6> axisEnds(Vector3_T<Traced> const& reach) {
    std::array<Vector3_T<Traced>, 6> ends;
    for (int axis = 0; axis < 3; ++axis) {
        ends[2 * axis].coord(axis, reach.coord(axis));
        ends[2 * axis + 1].coord(axis, -reach.coord(axis));
    }
    return ends;
}

/// The unit vectors towards those points.
inline std::array<Vector3_T<Traced>, 6> axisDirections() {
    using Vector = Vector3_T<Traced>;
    return {Vector::I, -Vector::I, Vector::J, -Vector::J, Vector::K, -Vector::K};
}

} // namespace qarn2::geom::detail
