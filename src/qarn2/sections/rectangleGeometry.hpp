#pragma once

/// What the solid and the hollow rectangle share. Each is centred on the origin.

#include <qarn2/core/AlignedBoundingBox.hpp>
#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

inline Vector2_T<Traced> halfOf(Vector2_T<Traced> const& size) {
    return {0.5 * size.coord(0), 0.5 * size.coord(1)};
}

/// Counter-clockwise from (+x, +y).
inline TracedLoop rectangleVertices(Vector2_T<Traced> const& halfSize) {
    TracedValue<double> const x = halfSize.coord(0), y = halfSize.coord(1);
    return {{x, y}, {-x, y}, {-x, -y}, {x, -y}};
}

inline AlignedBoundingBox rectangleBox(Vector2_T<Traced> const& halfSize) {
    return {-halfSize, halfSize};
}

/// Twelve times the integrals of x² and y².
inline Vector2_T<Traced> rectangleMoments(Vector2_T<Traced> const& size) {
    TracedValue<double> const width = size.coord(0), height = size.coord(1), area = width * height;
    return {area * width * width, area * height * height};
}

} // namespace qarn2::geom::detail
