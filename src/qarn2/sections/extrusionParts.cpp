/*
 * Supplies the pieces of a shape swept along z: the motions that put its caps in place, and for
 * each edge of a loop the corners from which its side face is made.
 */
#include <qarn2/sections/extrusionParts.hpp>

namespace qarn2::geom::detail {

Transform3_T<Traced> raisedTo(TracedValue<double> const& z) {
    return Transform3_T<Traced>(Vector3_T<Traced>(0.0, 0.0, z));
}

Transform3_T<Traced> facingDownAt(TracedValue<double> const& z) {
    using Axis = math3d::DirectedAxis;
    return {Quaternion_T<Traced>(Axis::PlusZ, Axis::MinusZ, Axis::PlusX, Axis::MinusX), {0.0, 0.0, z}};
}

PolygonalSurface ExtrudedEdge::sideFace(std::u16string const& name) const {
    Vector3_T<Traced> const along = topEnd - topStart;
    // The edge turned by -90 degrees about z: an edge along (2, 0, 0) gives (0, -2, 0). It is as
    // long as the edge, not a unit vector.
    Vector3_T<Traced> const normal(along.coord(1), -along.coord(0), 0.0);
    // Seen from the side the normal points to, this order is counter-clockwise.
    return {{topStart, bottomStart, bottomEnd, topEnd}, normal, name};
}

std::vector<ExtrudedEdge> extrudedEdges(TracedLoop const& loop, TracedValue<double> const& halfLength) {
    TracedValue<double> const top = halfLength, bottom = -halfLength;
    auto const at = [](Vector2_T<Traced> const& corner, TracedValue<double> const& z) {
        return Vector3_T<Traced>(corner.coord(0), corner.coord(1), z);
    };
    std::vector<ExtrudedEdge> edges;
    edges.reserve(loop.size());
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Vector2_T<Traced> const& start = loop[i];
        // The remainder closes the loop: of four corners, edge 3 runs from corner 3 to corner 0.
        Vector2_T<Traced> const& end = loop[(i + 1) % loop.size()];
        edges.push_back({at(start, top), at(end, top), at(start, bottom), at(end, bottom)});
    }
    return edges;
}

} // namespace qarn2::geom::detail
