/*
 * Keeps a polygon's loops as evaluated constants in fixed directions and derives area, properties,
 * box and B-reps from them. Each loop given to a constructor or setter passes through
 * validatedBoundary, is turned the right way and is stored as traced values again. Setting or
 * adding a loop also raises the inherited propertiesStale flag. The direction rule matters later,
 * since area relies on the holes' signs.
 */
#include <qarn2/core/boxAround.hpp>
#include <qarn2/sections/GeneralPolygon.hpp>
#include <qarn2/sections/loops.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {
namespace {

using zq_math::comp_trace::traceable;

detail::NumericLoop validatedBoundary(detail::TracedLoop const& loop) {
    if (!detail::isUsableBoundary(loop))
        throw GeneralPolygon::InvalidIndividualBoundary();
    return numericize(loop, BindingSet());
}

} // namespace

GeneralPolygon::GeneralPolygon(Loop const& outer) {
    setOuterBoundary(outer);
}

GeneralPolygon::GeneralPolygon(Loop const& outer, std::vector<Loop> const& holes) : GeneralPolygon(outer) {
    setInnerBoundaries(holes);
}

GeneralPolygon::GeneralPolygon(std::vector<Loop> const& loops) {
    if (loops.empty())
        throw InvalidIndividualBoundary();
    setOuterBoundary(loops.front());
    for (std::size_t i = 1; i < loops.size(); ++i)
        addInnerBoundary(loops[i]);
}

void GeneralPolygon::setOuterBoundary(Loop const& outer) {
    // The whole right side runs before the assignment, so a refused loop leaves both the old
    // boundary and the flag as they were.
    outerBoundary = traceable(detail::makeCcw(validatedBoundary(outer)));
    propertiesStale = true;
}

void GeneralPolygon::addInnerBoundary(Loop const& hole) {
    innerBoundaries.push_back(traceable(detail::makeCw(validatedBoundary(hole))));
    propertiesStale = true;
}

void GeneralPolygon::setInnerBoundaries(std::vector<Loop> const& holes) {
    // The argument may be this polygon's own list, which is about to be emptied.
    std::vector<Loop> const given = holes;
    resetInnerBoundaries();
    for (Loop const& hole : given)
        addInnerBoundary(hole);
}

void GeneralPolygon::resetInnerBoundaries() {
    setDimension(innerBoundaries, {});
}

TracedValue<double> GeneralPolygon::area() const {
    TracedValue<double> sum = detail::signedArea(outerBoundary);
    // Holes run clockwise, so their signed areas are negative and adding them subtracts. The
    // default square has area 2, and a square hole of side 0.5 adds -0.25, which gives 1.75.
    for (Loop const& hole : innerBoundaries)
        sum += detail::signedArea(hole);
    return sum;
}

GeneralPolygon::LumpedDistribution2 GeneralPolygon::areaDistribution() const {
    return detail::distributionOf(geometricProperties());
}

GeneralPolygon::GeometricProperties GeneralPolygon::geometricProperties() const {
    return cachedProperties([this] { return geometricProperties_(outerBoundary, innerBoundaries, 0); });
}

std::shared_ptr<BRep> GeneralPolygon::brep_() const {
    return Closed2DGeometry::brep_(outerBoundary, innerBoundaries);
}

AlignedBoundingBox GeneralPolygon::bBox_() const {
    // The holes are left out, since holes that lie inside cannot widen the box.
    return detail::boxAround(outerBoundary);
}

std::shared_ptr<BRep> GeneralPolygon::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    return symmetricallyExtrudedBrep_(outerBoundary, innerBoundaries, length);
}

bool GeneralPolygon::operator==(GeneralPolygon const& other) const {
    auto const sameLoop = [](Loop const& a, Loop const& b) { return isOperationallyEqual(a, b); };
    // This form of std::equal takes both ends, so polygons with different numbers of holes compare
    // unequal instead of reading past the shorter list.
    return sameLoop(outerBoundary, other.outerBoundary) &&
           std::equal(innerBoundaries.begin(), innerBoundaries.end(), other.innerBoundaries.begin(),
                      other.innerBoundaries.end(), sameLoop);
}

} // namespace qarn2::geom
