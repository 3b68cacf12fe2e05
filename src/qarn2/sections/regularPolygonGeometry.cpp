#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/sections/regularPolygonGeometry.hpp>

namespace qarn2::geom::detail {

TracedLoop regularPolygonVertices(unsigned long numSides, TracedValue<double> const& radius) {
    TracedLoop vertices;
    vertices.reserve(numSides);
    for (Vector2_T<Numeric> const& direction : circlePoints(numSides, 1.0))
        vertices.emplace_back(radius * direction.coord(0), radius * direction.coord(1));
    return vertices;
}

RegularPolygonCoefficients::RegularPolygonCoefficients(unsigned long numSides) {
    double const halfStep = zqf_get_pi() / static_cast<double>(numSides);
    cos = zqf_cos(halfStep);
    sin = zqf_sin(halfStep);

    // Each side makes a triangle with the centre, whose moments depend on the direction of the side's middle.
    for (unsigned long k = 0; k < numSides; ++k) {
        double const direction = static_cast<double>(2 * k + 1) * halfStep;
        cosSum += zqf_cos(direction) * zqf_cos(direction);
        sinSum += zqf_sin(direction) * zqf_sin(direction);
    }
}

} // namespace qarn2::geom::detail
