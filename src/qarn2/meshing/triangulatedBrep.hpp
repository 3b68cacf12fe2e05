#pragma once

#include <qarn2/core/BRep.hpp>
#include <qarn2/core/Geometry.hpp>

namespace qarn2::geom {

/// The geometry's B-rep with each surface replaced by a `MeshSurface` of triangles, at the geometry's
/// graphics resolution. Each keeps its index and, except that of a `GeneralPolygon`, its name and its
/// canonical point and direction. Surfaces that are meshes already stay as they are.
///
/// The geometry must depend on no parameter. Throws `Geometry::NotPolygonizable` for one without a B-rep,
/// `PolygonSet::BadVertexSequence` for a face that crosses itself, and `std::invalid_argument` for an empty
/// pointer.
std::shared_ptr<BRep> getTriangulatedBrep(std::shared_ptr<Geometry const> geometry);

/// The same, but spheres and general solids of revolution have resolutions of their own that suit meshing.
std::shared_ptr<BRep> getTriangulatedBrepForMeshing(std::shared_ptr<Geometry const> geometry);

} // namespace qarn2::geom
