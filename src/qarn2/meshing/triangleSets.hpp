#pragma once

/// The surfaces of a triangulated B-rep as sets of triangles.

#include <qarn2/core/BRepSurface.hpp>

namespace qarn2::geom::detail {

inline PolygonSet polygonsToMesh(BRepSurface const& surface) {
    constexpr int resolution = 24; // A mesh surface ignores it.
    return surface.polygonSet(BindingSet(), resolution);
}

/// Whether every face is three of the set's vertices. A mesh surface may hold anything.
inline bool isTriangleSet(PolygonSet const& set) {
    return std::all_of(set.faces().begin(), set.faces().end(), [&](PolygonSet::Face const& face) {
        return face.size() == 3 && std::max({face[0], face[1], face[2]}) < set.numVertices();
    });
}

} // namespace qarn2::geom::detail
