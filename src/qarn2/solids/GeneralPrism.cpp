/*
 * Handles a prism in one of two ways, depending on whether its polygon has holes. Without holes,
 * the base class builds the B-rep from the outer loop, and the volume is integrated. With holes, a
 * temporary `Extrusion` of the polygon supplies both results.
 */
#include <qarn2/solids/Extrusion.hpp>
#include <qarn2/solids/GeneralPrism.hpp>

namespace qarn2::geom {

GeneralPrism::GeneralPrism(std::vector<Vector2_T<Traced>> const& outer, TracedValue<double> length)
    : ConcreteGeometry(std::move(length)) {
    // Goes through the setter, so that a refused loop throws `InvalidCrossSection` from the
    // constructor too.
    crossSection(outer);
}

GeneralPrism::GeneralPrism(GeneralPolygon const& polygon, TracedValue<double> length)
    : ConcreteGeometry(std::move(length)), polygon_(polygon) {}

void GeneralPrism::crossSection(std::vector<Vector2_T<Traced>> const& outer) {
    try {
        polygon_.setOuterBoundary(outer);
    } catch (GeneralPolygon::InvalidIndividualBoundary const&) {
        throw InvalidCrossSection();
    }
}

std::shared_ptr<BRep> GeneralPrism::brep() const {
    return polygon_.innerBoundaries.empty() ? ExtrusionI::brep() : Extrusion(polygon_, length()).brep();
}

LumpedDistribution<Traced> GeneralPrism::volumeDistribution() const {
    if (!polygon_.innerBoundaries.empty())
        return Extrusion(polygon_, length()).volumeDistribution();

    // The prism is symmetric about z = 0, so whatever is odd in z is only rounding.
    auto distribution = ExtrusionI::volumeDistribution();
    auto const first = distribution.firstMoments();
    distribution.firstMoments({first.coord(0), first.coord(1), 0.0});
    // The third product is that of x and y, the only one without z, so it alone is kept.
    distribution.products({0.0, 0.0, distribution.products().coord(2)});
    return distribution;
}

bool GeneralPrism::operator==(GeneralPrism const& other) const {
    return ExtrusionI::operator==(other) && polygon_ == other.polygon_;
}

void GeneralPrism::getCrossSection_(std::vector<Vector2_T<Traced>>& outer,
                                    std::vector<std::vector<Vector2_T<Traced>>>& holes) const {
    outer = polygon_.outerBoundary;
    // The holes are passed on as well, because the base class tests them before it builds faces.
    holes = polygon_.innerBoundaries;
}

} // namespace qarn2::geom
