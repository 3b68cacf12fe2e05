#pragma once

#include <qarn2/core/AlignedBoundingBox.hpp>

namespace qarn2::geom::detail {

/// The box of traced points, as running `min` and `max` that start from the largest finite double.
/// Without points it is inverted.
AlignedBoundingBox boxAround(std::vector<Vector3_T<Traced>> const& points);

/// The same in x and y; z is 0.
AlignedBoundingBox boxAround(std::vector<Vector2_T<Traced>> const& points);

} // namespace qarn2::geom::detail
