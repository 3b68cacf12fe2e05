#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// A solid ellipsoid, centred on the origin. Its radii are the semi-axes along x, y and z.
class Ellipsoid : public detail::ConcreteGeometry<Ellipsoid, SolidGeometry> {
public:
    Ellipsoid() = default;
    explicit Ellipsoid(Vector3_T<Traced> const& radii) : radii_(radii) {}

    Vector3_T<Traced> const& radii() const { return radii_; }
    void radii(Vector3_T<Traced> const& radii) { radii_ = radii; }

    /// One surface, and invisible points at the +x, -x, +y, -y, +z and -z ends, whose canonical directions
    /// point outward. Callers rely on this order.
    std::shared_ptr<BRep> brep() const override;
    /// A level of subdivision, which gives 320 triangles.
    int graphicsResolution() const override { return 2; }
    AlignedBoundingBox bBox() const override { return AlignedBoundingBox(radii_ * 2.0); }
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Ellipsoid const& other) const { return radii_.isOperationallyEqual(other.radii_); }

private:
    Vector3_T<Traced> radii_{1.0, 1.0, 1.0};
};

} // namespace qarn2::geom
