#pragma once

#include <qarn2/core/PolygonSet.hpp>

namespace qarn2::geom::detail {

/// The counter-clockwise triangles inside a closed outline, as positions in its list of points. The outline
/// may be concave or a keyhole; of coincident points the first is used. One that crosses itself throws
/// `PolygonSet::BadVertexSequence`.
std::vector<PolygonSet::Face> triangulateOutline(std::vector<Vector2_T<Numeric>> const& outline);

/// The same for face i in its own plane: triangles of the set's vertices, counter-clockwise about the
/// face's normal.
std::vector<PolygonSet::Face> triangulateFace(PolygonSet const& set, std::size_t i);

} // namespace qarn2::geom::detail
