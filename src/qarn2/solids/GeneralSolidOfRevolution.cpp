/*
 * Keeps a profile of (r, z) points and derives the convex hull and the box of the solid it sweeps.
 * A profile passed to a constructor or to the setter goes through the same check before it is
 * stored. The hull is computed on plain numbers, while the box is built from traced values.
 */
#include <qarn2/core/boxAround.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/sections/loops.hpp>
#include <qarn2/solids/GeneralSolidOfRevolution.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>

namespace qarn2::geom {

GeneralSolidOfRevolution::GeneralSolidOfRevolution(std::vector<Vector2_T<Traced>> const& profile) {
    crossSection(profile);
}

GeneralSolidOfRevolution::GeneralSolidOfRevolution(std::vector<Vector2_T<Traced>> const& profile,
                                                   double angle)
    : ConcreteGeometry(angle) {
    crossSection(profile);
}

void GeneralSolidOfRevolution::crossSection(std::vector<Vector2_T<Traced>> const& profile) {
    if (!detail::isUsableBoundary(profile))
        throw InvalidCrossSection();
    profile_ = profile;
}

void GeneralSolidOfRevolution::crossSectionConvexHull(std::vector<TracedValue<double>>& firstChain,
                                                      std::vector<TracedValue<double>>& secondChain,
                                                      TracedValue<double>& radius) const {
    auto const points = numericize(profile_, BindingSet());
    double largestR = 0;
    double largestZ = 0;
    for (auto const& point : points) {
        largestR = std::max(largestR, point.coord(0));
        largestZ = std::max(largestZ, point.coord(1));
    }
    // The two maxima may come from different points, so the radius can exceed the distance of
    // every vertex from the origin: (3, 0) and (0, 4) give 5.
    radius = zqf_sqrt(largestR * largestR + largestZ * largestZ);
    BoundingVolume().Compute2DConvexHull(detail::loopToColumnMajor(points), firstChain, secondChain);
}

AlignedBoundingBox GeneralSolidOfRevolution::bBox() const {
    AlignedBoundingBox const profileBox = detail::boxAround(profile_);
    auto const inner = profileBox.minCorner(0);
    auto const outer = profileBox.maxCorner(0);
    // The sweep reaches equally far to both sides of the +x direction. The larger of the angle and
    // its negative is its magnitude, so a negative angle gives the same box.
    auto const halfAngle = 0.5 * max(angle(), -angle());

    // Over the sweep the cosine runs from this value up to 1, and the sine as far down as up. Both radii meet
    // both ends of the range, since nothing keeps a profile on one side of the axis.
    auto const lowestCosine = cos(min(zqf_get_pi(), halfAngle));
    // The sine peaks at a quarter turn and the cosine is lowest at a half turn, hence the two
    // different limits. Without them, a wider sweep would pass the extreme and shrink the box
    // again.
    auto const highestSine = sin(min(0.5 * zqf_get_pi(), halfAngle));
    auto const innerEnd = inner * lowestCosine;
    auto const outerEnd = outer * lowestCosine;
    auto const halfWidth = max(outer, -inner) * highestSine;
    // With r from 1 to 2 and an angle of π, the cosine is 0 and the sine 1, so x runs from 0 to 2
    // and y from -2 to 2.
    return {{min(inner, min(innerEnd, outerEnd)), -halfWidth, profileBox.minCorner(1)},
            {max(outer, max(innerEnd, outerEnd)), halfWidth, profileBox.maxCorner(1)}};
}

bool GeneralSolidOfRevolution::operator==(GeneralSolidOfRevolution const& other) const {
    return SolidOfRevolution::operator==(other) && isOperationallyEqual(profile_, other.profile_);
}

} // namespace qarn2::geom
