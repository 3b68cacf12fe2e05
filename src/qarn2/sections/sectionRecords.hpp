#pragma once

/// Conversions between a section's two records, which list the second moments in opposite orders.

#include <qarn2/sections/Closed2DGeometry.hpp>

namespace qarn2::geom::detail {

Closed2DGeometry::LumpedDistribution2 distributionOf(Closed2DGeometry::GeometricProperties const& properties);

/// The area, the centroid and the second moments are the distribution's. The rest are those of `others`.
Closed2DGeometry::GeometricProperties propertiesOf(Closed2DGeometry::LumpedDistribution2 const& distribution,
                                                   Closed2DGeometry::GeometricProperties others = {});

/// For a disk or a ring, which do not warp: their torsion constant is the polar moment.
Closed2DGeometry::GeometricProperties
roundPropertiesOf(Closed2DGeometry::LumpedDistribution2 const& distribution);

} // namespace qarn2::geom::detail
