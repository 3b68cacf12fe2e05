#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/solids/Cylinder.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::cylinder;

/// The disk or the rim at one end.
template <class Circular>
Circular endFeature(Cylinder const& cylinder, Transform3_T<Traced> const& end, char const* nameId) {
    Circular feature(cylinder.radius(), detail::messageString(nameId));
    feature.setCanonicalLength(cylinder.length(), detail::messageString(ids::Length));
    feature.transform(end);
    return feature;
}

} // namespace

std::shared_ptr<BRep> Cylinder::brep() const {
    auto const halfLength = 0.5 * length_;
    auto const top = detail::raisedTo(halfLength);
    auto const bottom = detail::facingDownAt(-halfLength);

    auto result = std::make_shared<BRep>();
    result->addSurface(endFeature<CircularSurface>(*this, top, ids::TopSurfaceName));
    result->addSurface(CylindricalSurface(radius_, length_, detail::messageString(ids::SideSurfaceName)));
    result->addSurface(endFeature<CircularSurface>(*this, bottom, ids::BottomSurfaceName));
    result->addCurve(endFeature<CircularCurve>(*this, top, ids::TopCurveName));
    result->addCurve(endFeature<CircularCurve>(*this, bottom, ids::BottomCurveName));
    return result;
}

AlignedBoundingBox Cylinder::bBox() const {
    auto const diameter = radius_ * 2.0;
    return AlignedBoundingBox(Vector3_T<Traced>(diameter, diameter, length_));
}

LumpedDistribution<Traced> Cylinder::volumeDistribution() const {
    auto const square = radius_ * radius_;
    auto const volume = length_ * zqf_get_pi() * square;
    Vector3_T<Traced> const meanSquares(0.25 * square, 0.25 * square, 1.0 / 12 * length_ * length_);
    return {volume, {}, meanSquares * volume, {}};
}

bool Cylinder::operator==(Cylinder const& other) const {
    return radius_.isOperationallyEqual(other.radius_) && length_.isOperationallyEqual(other.length_);
}

} // namespace qarn2::geom
