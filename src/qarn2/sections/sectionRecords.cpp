/*
 * Translates between a record with centroid and one with first moments, swapping the second
 * moments on the way.
 */
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom::detail {

using GeometricProperties = Closed2DGeometry::GeometricProperties;
using LumpedDistribution2 = Closed2DGeometry::LumpedDistribution2;

LumpedDistribution2 distributionOf(GeometricProperties const& properties) {
    TracedValue<double> const& area = properties.area;
    Vector3_T<Traced> const& moments = properties.secondMoments;
    // Centroid times area gives the first moments: area 2 and centroid (3, 1) give (6, 2). The
    // properties list the integral of y² first, the distribution that of x², hence the exchanged
    // indices.
    return {area,
            {area * properties.centroid.coord(0), area * properties.centroid.coord(1)},
            {moments.coord(1), moments.coord(0)},
            moments.coord(2)};
}

GeometricProperties propertiesOf(LumpedDistribution2 const& distribution, GeometricProperties others) {
    Vector2_T<Traced> const& moments = distribution.secondMoments;
    others.area = distribution.area;
    // The inverse of the product above, so the area must not be zero.
    others.centroid = distribution.firstMoments / distribution.area;
    others.secondMoments = {moments.coord(1), moments.coord(0), distribution.productMoment};
    return others;
}

GeometricProperties roundPropertiesOf(LumpedDistribution2 const& distribution) {
    GeometricProperties properties = propertiesOf(distribution);
    properties.torsionConstant = distribution.secondMoments.coord(0) + distribution.secondMoments.coord(1);
    return properties;
}

} // namespace qarn2::geom::detail
