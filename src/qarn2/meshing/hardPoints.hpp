#pragma once

#include <qarn2/core/BRep.hpp>

namespace qarn2::geom {

/// Makes a point a vertex of the B-rep's first surface, a flat mesh of triangles such as that of a
/// cross-section, and gives in `node` its index, which `BrepSurfaceMesher::setFaceHardPoints` takes.
///
/// The point is located by its x and y. Within 0.001 of the diagonal of the surface's box it snaps to a
/// vertex or else to an edge. A surface that changes is replaced by a smooth mesh surface without a name.
/// Unused and repeated vertices are dropped where the mesher would otherwise know the point by another
/// number; indices that were given earlier stay valid.
///
/// False, with nothing changed, when there is no such surface or the point lies in none of its triangles.
bool insertHardPointsInBRep(std::shared_ptr<BRep>& brep, Vector3_T<Numeric> const& point, std::size_t& node);

/// A self-test. Inserts each triple of x, y and z in turn into the square with corners 1 from the origin on
/// the x and y axes, meshes it, and appends whether the point's node is within 0.005 of it on every axis.
extern "C" void testHardPoint(std::vector<double> const& xyz, std::vector<bool>& results);

} // namespace qarn2::geom

using qarn2::geom::testHardPoint;
