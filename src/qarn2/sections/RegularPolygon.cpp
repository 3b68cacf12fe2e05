/*
 * Builds a regular polygon's results from its number of sides and its radius. Area and moments are
 * closed expressions, while the remaining properties come from a solve over the corners. The
 * corners are generated anew by vertices() for each use.
 */
#include <qarn2/core/boxAround.hpp>
#include <qarn2/sections/RegularPolygon.hpp>
#include <qarn2/sections/regularPolygonGeometry.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {

RegularPolygon::RegularPolygon(unsigned long numSides, TracedValue<double> const& radius) : radius_(radius) {
    // Goes through the setter so that the range check applies here too; this-> is needed because
    // the parameter hides the method's name.
    this->numSides(numSides);
}

void RegularPolygon::numSides(unsigned long value) {
    if (!detail::isAllowedNumSides(value))
        throw InvalidNumberOfSides();
    setDimension(numSides_, value);
}

RegularPolygon::LumpedDistribution2 RegularPolygon::areaDistribution() const {
    auto const [c, s, cosSum, sinSum] = detail::RegularPolygonCoefficients(numSides_);
    auto const n = static_cast<double>(numSides_);
    TracedValue<double> const radiusSquared = radius_ * radius_;
    // Sums the n triangles between the centre and the sides. Four sides at radius 1 give 4 · 0.5 =
    // 2, and each second moment below comes to 1/3.
    TracedValue<double> const area = s * (n * c) * radiusSquared;
    TracedValue<double> const factor = area * radiusSquared / (6.0 * n);
    double const xx = 3.0 * (c * c) * cosSum + s * s * sinSum;
    double const yy = 3.0 * (c * c) * sinSum + s * s * cosSum;
    return {area, {}, {factor * xx, factor * yy}, 0.0};
}

RegularPolygon::GeometricProperties RegularPolygon::geometricProperties() const {
    return cachedProperties(
        [this] { return detail::propertiesOf(areaDistribution(), geometricProperties_(vertices(), 0)); });
}

std::shared_ptr<BRep> RegularPolygon::brep_() const {
    return Closed2DGeometry::brep_(vertices());
}

AlignedBoundingBox RegularPolygon::bBox_() const {
    // Uses the actual corners, since the radius is not reached in every direction: a triangle of
    // radius 1 spans x from -0.5 to 1.
    return detail::boxAround(vertices());
}

std::shared_ptr<BRep> RegularPolygon::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    return symmetricallyExtrudedBrep_(vertices(), length);
}

bool RegularPolygon::operator==(RegularPolygon const& other) const {
    return numSides_ == other.numSides_ && radius_.isOperationallyEqual(other.radius_);
}

RegularPolygon::Loop RegularPolygon::vertices() const {
    return detail::regularPolygonVertices(numSides_, radius_);
}

} // namespace qarn2::geom
