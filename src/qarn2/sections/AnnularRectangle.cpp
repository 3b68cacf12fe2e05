/*
 * Describes a hollow rectangle, with its area and moments as the outer rectangle's less the
 * hole's. `WallLoops` supplies the corners for the rest: the host solves for torsion on the two
 * loops, while both B-reps take their faces from the joined keyhole and their edges from the
 * separate loops.
 */
#include <qarn2/sections/AnnularRectangle.hpp>
#include <qarn2/sections/loopBreps.hpp>
#include <qarn2/sections/rectangleGeometry.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {
namespace {

/// The outer loop counter-clockwise and the inner one clockwise, each from (+x, +y).
struct WallLoops {
    WallLoops(Vector2_T<Traced> const& size, Vector2_T<Traced> const& thickness)
        : outer(detail::rectangleVertices(detail::halfOf(size))),
          inner(detail::rectangleVertices(detail::halfOf(size) - thickness)) {
        // The first corner stays put and the other three are reversed, so 1, 2, 3, 4 becomes 1, 4,
        // 3, 2. The loop now runs clockwise, yet still starts opposite the outer loop's first
        // corner, where the keyhole crosses over.
        std::reverse(inner.begin() + 1, inner.end());
    }

    /// Round the outer loop, across to the inner one, round that and back.
    detail::TracedLoop keyhole() const {
        // Ten corners result: four and a repeat for each loop. The crossing is walked once each
        // way, so it encloses no area.
        detail::TracedLoop corners = outer;
        corners.push_back(outer.front());
        corners.insert(corners.end(), inner.begin(), inner.end());
        corners.push_back(inner.front());
        return corners;
    }

    detail::TracedLoop outer, inner;
};

} // namespace

AnnularRectangle::LumpedDistribution2 AnnularRectangle::areaDistribution() const {
    // A wall stands on both sides, hence twice the thickness. Size (4, 3) with thickness (0.5,
    // 0.5) leaves a hole of (3, 2) and an area of 12 - 6 = 6.
    Vector2_T<Traced> const hole = size_ - Vector2_T<Traced>(2.0, 2.0) * thickness_;
    TracedValue<double> const area = size_.coord(0) * size_.coord(1) - hole.coord(0) * hole.coord(1);
    return {area, {}, (detail::rectangleMoments(size_) - detail::rectangleMoments(hole)) / 12.0, 0.0};
}

AnnularRectangle::GeometricProperties AnnularRectangle::geometricProperties() const {
    return cachedProperties([this] {
        WallLoops const loops(size_, thickness_);
        GeometricProperties solved = geometricProperties_(loops.outer, {loops.inner}, 0);
        // Symmetry about both axes puts the centre of twist at the origin, so the host's numerical
        // answer for it is replaced.
        solved.tPoint = {};
        return detail::propertiesOf(areaDistribution(), solved);
    });
}

std::shared_ptr<BRep> AnnularRectangle::brep_() const {
    WallLoops const loops(size_, thickness_);
    return detail::flatBrep(loops.keyhole(), {loops.outer, loops.inner});
}

AlignedBoundingBox AnnularRectangle::bBox_() const {
    return detail::rectangleBox(detail::halfOf(size_));
}

std::shared_ptr<BRep> AnnularRectangle::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    WallLoops const loops(size_, thickness_);
    return detail::extrudedBrep(loops.keyhole(), {loops.outer, loops.inner}, length);
}

bool AnnularRectangle::operator==(AnnularRectangle const& other) const {
    return size_.isOperationallyEqual(other.size_) && thickness_.isOperationallyEqual(other.thickness_);
}

} // namespace qarn2::geom
