/*
 * Describes a disk by expressions in its radius. The flat B-rep is the disk and its rim; the solid
 * is two caps, each with its rim, and one cylinder between them. The beam properties are derived
 * from the area distribution and cached until the radius is set again.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/sections/Circle.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::closed2dgeometry;

// Disk and rim share one frame, so the edge stays on the cap. Calling this for the top and then
// the bottom fixes the order of surfaces and curves.
void addCap(BRep& brep, TracedValue<double> const& radius, char const* prefix,
            Transform3_T<Traced> const& frame) {
    brep.addSurface(
        detail::moved(CircularSurface(radius, detail::prefixedName(prefix, ids::SurfaceName)), frame));
    brep.addCurve(detail::moved(CircularCurve(radius, detail::prefixedName(prefix, ids::CurveName)), frame));
}

} // namespace

Circle::LumpedDistribution2 Circle::areaDistribution() const {
    TracedValue<double> const radiusSquared = radius_ * radius_;
    TracedValue<double> const area = zqf_get_pi() * radiusSquared;
    // This is pi/4 * r^4: a radius of 2 gives an area of 4 pi and a moment of 4 pi * 4 / 4 = 4 pi.
    // The same value serves both axes.
    TracedValue<double> const moment = area * radiusSquared / 4.0;
    return {area, {}, {moment, moment}, 0.0};
}

Circle::GeometricProperties Circle::geometricProperties() const {
    return cachedProperties([this] { return detail::roundPropertiesOf(areaDistribution()); });
}

std::shared_ptr<BRep> Circle::brep_() const {
    auto brep = std::make_shared<BRep>();
    brep->addSurface(CircularSurface(radius_, detail::messageString(ids::SurfaceName)));
    brep->addCurve(CircularCurve(radius_, detail::messageString(ids::CurveName)));
    return brep;
}

AlignedBoundingBox Circle::bBox_() const {
    return {{-radius_, -radius_, 0.0}, {radius_, radius_, 0.0}};
}

std::shared_ptr<BRep> Circle::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    TracedValue<double> const halfLength = 0.5 * length;
    auto brep = std::make_shared<BRep>();
    addCap(*brep, radius_, ids::TopPrefix, detail::raisedTo(halfLength));
    // The caps sit at half the length either side of z = 0, so a length of 2 puts them at +1 and
    // -1. This one is turned to face down, out of the solid.
    addCap(*brep, radius_, ids::BotPrefix, detail::facingDownAt(-halfLength));
    // The side takes the full length and no frame, and goes in last, after both caps.
    brep->addSurface(
        CylindricalSurface(radius_, length, detail::prefixedName(ids::SidePrefix, ids::SurfaceName)));
    return brep;
}

} // namespace qarn2::geom
