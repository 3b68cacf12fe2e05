/*
 * Describes a ring by expressions in its outer radius and thickness, with the inner radius worked
 * out anew at each use. The flat B-rep is one ring with two rims; the solid is two caps from
 * `addCap` and two cylinders, added in the order that fixes their indices. The beam properties
 * follow from the area distribution and are cached until a setter marks them stale.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/AnnularCircularSurface.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/sections/AnnularCircle.hpp>
#include <qarn2/sections/extrusionParts.hpp>
#include <qarn2/sections/sectionRecords.hpp>

namespace qarn2::geom {
namespace {

namespace ids = qv::geometry::closed2dgeometry;

/// The numbers in the names of rims and sides.
constexpr unsigned long outer = 1, inner = 2;

} // namespace

AnnularCircle::LumpedDistribution2 AnnularCircle::areaDistribution() const {
    TracedValue<double> const hole = innerRadius();
    TracedValue<double> const outerSquared = radius_ * radius_, innerSquared = hole * hole;
    TracedValue<double> const area = zqf_get_pi() * (outerSquared - innerSquared);
    // This is pi/4 * (R^4 - r^4), factored through the area. With radius 2 and thickness 1, the
    // area is 3 pi and the moment 3 pi * 5 / 4 = 15 pi / 4. Symmetry about the origin makes the
    // first moments and the product moment zero.
    TracedValue<double> const moment = area * (outerSquared + innerSquared) / 4.0;
    return {area, {}, {moment, moment}, 0.0};
}

AnnularCircle::GeometricProperties AnnularCircle::geometricProperties() const {
    return cachedProperties([this] { return detail::roundPropertiesOf(areaDistribution()); });
}

std::shared_ptr<BRep> AnnularCircle::brep_() const {
    auto brep = std::make_shared<BRep>();
    brep->addSurface(AnnularCircularSurface(radius_, thickness_, detail::messageString(ids::SurfaceName)));
    brep->addCurve(CircularCurve(radius_, detail::indexedMessageString(ids::CurveNameN, outer)));
    brep->addCurve(CircularCurve(innerRadius(), detail::indexedMessageString(ids::CurveNameN, inner)));
    return brep;
}

AlignedBoundingBox AnnularCircle::bBox_() const {
    // The thickness runs inward, so it has no effect on the box.
    return {{-radius_, -radius_, 0.0}, {radius_, radius_, 0.0}};
}

std::shared_ptr<BRep> AnnularCircle::symmetricallyExtrudedBrep(TracedValue<double> const& length) const {
    TracedValue<double> const halfLength = 0.5 * length;
    auto brep = std::make_shared<BRep>();
    addCap(*brep, ids::TopPrefix, detail::raisedTo(halfLength));
    // The bottom cap is turned over as well as lowered, so that it faces out of the solid.
    addCap(*brep, ids::BotPrefix, detail::facingDownAt(-halfLength));

    auto const sideName = [](unsigned long number) {
        return detail::prefixedIndexedName(ids::SidePrefix, ids::SurfaceNameN, number);
    };
    brep->addSurface(CylindricalSurface(radius_, length, sideName(outer)));
    CylindricalSurface bore(innerRadius(), length, sideName(inner));
    // The wall's material lies outside the bore, so the outward normal of the solid points to the
    // axis here.
    bore.outwardNormalDir(CylindricalSurface::TowardAxis);
    brep->addSurface(bore);
    return brep;
}

bool AnnularCircle::operator==(AnnularCircle const& other) const {
    return radius_.isOperationallyEqual(other.radius_) && thickness_.isOperationallyEqual(other.thickness_);
}

// One frame moves the ring and both rims, which keeps the edges on the cap. The outer rim goes in
// first, so the top cap's curves precede the bottom's, each as outer then inner.
void AnnularCircle::addCap(BRep& brep, char const* prefix, Transform3_T<Traced> const& frame) const {
    auto const rim = [&](TracedValue<double> const& radius, unsigned long number) {
        return detail::moved(
            CircularCurve(radius, detail::prefixedIndexedName(prefix, ids::CurveNameN, number)), frame);
    };
    brep.addSurface(detail::moved(
        AnnularCircularSurface(radius_, thickness_, detail::prefixedName(prefix, ids::SurfaceName)), frame));
    brep.addCurve(rim(radius_, outer));
    brep.addCurve(rim(innerRadius(), inner));
}

} // namespace qarn2::geom
