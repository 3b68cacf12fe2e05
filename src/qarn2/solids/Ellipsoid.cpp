/*
 * Builds the B-rep of an ellipsoid, a single surface with a marker point at each end of its three
 * axes, and gives its volume and moments in closed form.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/solids/Ellipsoid.hpp>
#include <qarn2/solids/axisEnds.hpp>

#include <algorithm>

namespace qarn2::geom {

std::shared_ptr<BRep> Ellipsoid::brep() const {
    namespace ids = qv::geometry::ellipsoid;
    std::array const nameIds{ids::PlusXPointName,  ids::MinusXPointName, ids::PlusYPointName,
                             ids::MinusYPointName, ids::PlusZPointName,  ids::MinusZPointName};
    auto const ends = detail::axisEnds(radii_);
    auto const directions = detail::axisDirections();

    auto result = std::make_shared<BRep>();
    result->addSurface(EllipsoidalSurface(radii_, detail::messageString(ids::SurfaceName)));
    // The points' names first, then the direction's for each point in turn.
    std::array<std::u16string, 6> names;
    std::transform(nameIds.begin(), nameIds.end(), names.begin(), detail::messageString);
    // Index i pairs an end, a name and a direction, so the list of name ids must keep the same
    // order as the two helper lists.
    for (std::size_t i = 0; i < ends.size(); ++i) {
        BRepPoint point(ends[i], names[i]);
        point.isVisible(false);
        point.setCanonicalDirection(directions[i], detail::messageString(ids::DirectionName));
        result->addPoint(point);
    }
    return result;
}

LumpedDistribution<Traced> Ellipsoid::volumeDistribution() const {
    auto const squares = radii_ * radii_;
    auto const volume = zqf_get_pi() * (4.0 / 3) * (radii_.coord(0) * radii_.coord(1) * radii_.coord(2));
    // The two rolls add up the squares of the other two radii for each axis, which makes these
    // moments of inertia, not the second moments that `Cylinder` passes. Radii 1, 2 and 3 give a
    // volume of 8π and moments of 20.8π, 16π and 8π.
    return {true, volume, {}, (squares.roll(-1) + squares.roll(1)) * (0.2 * volume), {}};
}

} // namespace qarn2::geom
