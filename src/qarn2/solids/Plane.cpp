/*
 * Builds the B-rep of a unit square at z = 0, centred on the origin, as one face and one outline.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/features/SegmentCurve.hpp>
#include <qarn2/solids/Plane.hpp>

namespace qarn2::geom {

std::shared_ptr<BRep> Plane::brep() const {
    std::vector<Vector3_T<Traced>> const corners{
        {0.5, 0.5, 0.0}, {-0.5, 0.5, 0.0}, {-0.5, -0.5, 0.0}, {0.5, -0.5, 0.0}};
    auto result = std::make_shared<BRep>();
    result->addSurface(PolygonalSurface(corners, Vector3_T<Traced>(), Vector3_T<Traced>::K));
    // Uses the same corners as the face, so the two coincide. The list does not repeat its first
    // corner, so the outline is marked as closed.
    result->addCurve(SegmentCurve(Polyline(numericize(corners, BindingSet()), true), {}));
    return result;
}

} // namespace qarn2::geom
