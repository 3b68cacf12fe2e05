/*
 * Describes a ball by its radius alone, with a single ellipsoidal surface, a cube as its box and a
 * closed formula for the distribution in place of an integral over the B-rep.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/solids/Sphere.hpp>

namespace qarn2::geom {

std::shared_ptr<BRep> Sphere::brep() const {
    auto result = std::make_shared<BRep>();
    result->addSurface(EllipsoidalSurface(radius_, detail::messageString(qv::geometry::sphere::SurfaceName)));
    return result;
}

AlignedBoundingBox Sphere::bBox() const {
    auto const diameter = radius_ * 2.0;
    return AlignedBoundingBox(Vector3_T<Traced>(diameter, diameter, diameter));
}

LumpedDistribution<Traced> Sphere::volumeDistribution() const {
    auto const square = radius_ * radius_;
    auto const volume = zqf_get_pi() * (4.0 / 3) * (square * radius_);
    // The factor 0.4 gives the moment of inertia about a diameter, twice the integral of x².
    // Radius 1 gives a volume of about 4.19 and moments of about 1.68.
    return {true, volume, {}, Vector3_T<Traced>(1.0, 1.0, 1.0) * (0.4 * volume * square), {}};
}

} // namespace qarn2::geom
