/*
 * Checks the number of sides, computes the prism's volume and second moments by closed formulas,
 * and hands the base a polygon without holes as its cross-section.
 */
#include <qarn2/sections/regularPolygonGeometry.hpp>
#include <qarn2/solids/RegularPrism.hpp>

namespace qarn2::geom {

RegularPrism::RegularPrism(unsigned long numSides, TracedValue<double> radius, TracedValue<double> length)
    : ConcreteGeometry(std::move(length)), radius_(std::move(radius)) {
    // Goes through the setter so that a count out of range throws from the constructor too.
    this->numSides(numSides);
}

void RegularPrism::numSides(unsigned long count) {
    if (!detail::isAllowedNumSides(count))
        throw InvalidNumberSides();
    numSides_ = count;
}

LumpedDistribution<Traced> RegularPrism::volumeDistribution() const {
    auto const [c, s, cosSum, sinSum] = detail::RegularPolygonCoefficients(numSides_);
    auto const n = static_cast<double>(numSides_);
    auto const square = radius_ * radius_;
    auto const volume = n * square * c * s * length();
    auto const factor = volume / (6 * n) * square;
    // A triangle from the axis to one side has a second moment in proportion to 3c² along its
    // middle line and to s² across it; the two sums turn these onto x and y. With 4 sides, radius
    // 1 and length 1, the volume is 2, `factor` is 1/12 and `xx` is 4, which gives 1/3.
    double const cSquared = c * c, sSquared = s * s;
    double const xx = 3 * cosSum * cSquared + sSquared * sinSum;
    double const yy = 3 * sinSum * cSquared + sSquared * cosSum;
    return {volume, {}, {factor * xx, factor * yy, volume / 12.0 * (length() * length())}, {}};
}

bool RegularPrism::operator==(RegularPrism const& other) const {
    return ExtrusionI::operator==(other) && numSides_ == other.numSides_ &&
           radius_.isOperationallyEqual(other.radius_);
}

void RegularPrism::getCrossSection_(std::vector<Vector2_T<Traced>>& outer,
                                    std::vector<std::vector<Vector2_T<Traced>>>& holes) const {
    outer = detail::regularPolygonVertices(numSides_, radius_);
    holes.clear();
}

} // namespace qarn2::geom
