#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// A solid ball, centred on the origin.
class Sphere : public detail::ConcreteGeometry<Sphere, SolidGeometry> {
public:
    Sphere() = default;
    explicit Sphere(TracedValue<double> radius) : radius_(std::move(radius)) {}

    TracedValue<double> radius() const { return radius_; }
    void radius(TracedValue<double> radius) { radius_ = std::move(radius); }

    /// One surface, and no curves or points.
    std::shared_ptr<BRep> brep() const override;
    /// A level of subdivision, which gives 320 triangles.
    int graphicsResolution() const override { return 2; }
    AlignedBoundingBox bBox() const override;
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Sphere const& other) const { return radius_.isOperationallyEqual(other.radius_); }

private:
    TracedValue<double> radius_ = 1.0;
};

} // namespace qarn2::geom
