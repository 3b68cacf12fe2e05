#pragma once

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::test {

inline std::shared_ptr<geom::BRep> triangulated(geom::Geometry const& geometry) {
    return geom::getTriangulatedBrepForMeshing(geometry.clone());
}

/// A B-rep with a mesh surface for each set.
inline geom::BRep meshBrep(std::vector<geom::PolygonSet> const& sets) {
    geom::BRep brep;
    for (auto const& set : sets)
        brep.addSurface(geom::MeshSurface(set));
    return brep;
}

/// Two triangles that cover y from 0 to `height` between these x.
inline geom::PolygonSet strip(double left, double right, double height = 1) {
    return {{{left, 0, 0}, {right, 0, 0}, {right, height, 0}, {left, height, 0}}, {{0, 1, 2}, {0, 2, 3}}};
}

/// While it lives, the host asks every mesher to stop.
struct PendingInterrupt {
    PendingInterrupt() { zqf_set_interrupt_pending(true); }
    ~PendingInterrupt() { zqf_set_interrupt_pending(false); }
};

} // namespace qarn2::test
