/*
 * Builds the boundary of a cylinder and gives its box, volume and moments in closed form, straight
 * from the radius and the length. The boundary starts from one disk and one rim, each of which is
 * copied to both ends, with a curved side between the disks. Nothing is cached, so each call
 * follows the current radius and length.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/solids/Cylinder.hpp>

namespace qarn2::geom {
namespace {

/// A copy of the disk or the rim, moved to one end and named.
template <class Circular>
Circular endFeature(Circular feature, Transform3_T<Traced> const& end, std::u16string const& name) {
    feature.transform(end);
    feature.name(name);
    return feature;
}

} // namespace

std::shared_ptr<BRep> Cylinder::brep() const {
    namespace ids = qv::geometry::cylinder;
    auto const halfLength = 0.5 * length_;
    auto const top = detail::raisedTo(halfLength);
    auto const bottom = detail::facingDownAt(-halfLength);

    // Each text once, in this order.
    auto const lengthName = detail::messageString(ids::Length);
    auto const topSurfaceName = detail::messageString(ids::TopSurfaceName);
    auto const bottomSurfaceName = detail::messageString(ids::BottomSurfaceName);
    auto const sideSurfaceName = detail::messageString(ids::SideSurfaceName);
    auto const topCurveName = detail::messageString(ids::TopCurveName);
    auto const bottomCurveName = detail::messageString(ids::BottomCurveName);

    auto result = std::make_shared<BRep>();
    CircularSurface disk(radius_);
    // Set before the disk is copied, so that both ends carry the same canonical length under the
    // same name.
    disk.setCanonicalLength(length_, lengthName);
    result->addSurface(endFeature(disk, top, topSurfaceName));
    result->addSurface(CylindricalSurface(radius_, length_, sideSurfaceName));
    result->addSurface(endFeature(disk, bottom, bottomSurfaceName));

    CircularCurve rim(radius_);
    rim.setCanonicalLength(length_, lengthName);
    result->addCurve(endFeature(rim, top, topCurveName));
    result->addCurve(endFeature(rim, bottom, bottomCurveName));
    return result;
}

AlignedBoundingBox Cylinder::bBox() const {
    auto const diameter = radius_ * 2.0;
    return AlignedBoundingBox(Vector3_T<Traced>(diameter, diameter, length_));
}

LumpedDistribution<Traced> Cylinder::volumeDistribution() const {
    auto const square = radius_ * radius_;
    auto const volume = length_ * zqf_get_pi() * square;
    // The means of x², y² and z² over the solid. Radius 2 and length 6 give 1, 1 and 3; times the
    // volume of 24π, the second moments are 24π, 24π and 72π.
    Vector3_T<Traced> const meanSquares(0.25 * square, 0.25 * square, 1.0 / 12 * length_ * length_);
    // The empty braces stand for the first moments and the products, which vanish because the
    // solid is symmetric about the origin.
    return {volume, {}, meanSquares * volume, {}};
}

bool Cylinder::operator==(Cylinder const& other) const {
    return radius_.isOperationallyEqual(other.radius_) && length_.isOperationallyEqual(other.length_);
}

} // namespace qarn2::geom
