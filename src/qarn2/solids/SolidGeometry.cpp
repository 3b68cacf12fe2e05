/*
 * Supplies the defaults that solids inherit, working out both the mass distribution and the convex
 * hull from what `brep()` returns.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/solids/SolidGeometry.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>

namespace qarn2::geom {

LumpedDistribution<Traced> SolidGeometry::volumeDistribution() const {
    return brep()->volumeDistribution(volumeResolution_());
}

void SolidGeometry::ConvexHull(ConvexHullGraph& graph) const {
    BoundingVolume().ConvexHull(brep(), graph);
}

} // namespace qarn2::geom
