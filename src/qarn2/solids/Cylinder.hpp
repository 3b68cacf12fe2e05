#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// A solid circular cylinder about the z axis, centred on the origin.
class Cylinder : public detail::ConcreteGeometry<Cylinder, SolidGeometry> {
public:
    Cylinder() = default;
    Cylinder(TracedValue<double> radius, TracedValue<double> length)
        : radius_(std::move(radius)), length_(std::move(length)) {}

    TracedValue<double> radius() const { return radius_; }
    void radius(TracedValue<double> radius) { radius_ = std::move(radius); }
    TracedValue<double> length() const { return length_; }
    void length(TracedValue<double> length) { length_ = std::move(length); }

    /// Surfaces: top disk, side, bottom disk. Curves: top rim, bottom rim. Callers rely on this order.
    /// The canonical length of every one of them is the cylinder's length.
    std::shared_ptr<BRep> brep() const override;
    /// The number of points round a circle.
    int graphicsResolution() const override { return 64; }
    AlignedBoundingBox bBox() const override;
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Cylinder const& other) const;

private:
    TracedValue<double> radius_ = 1.0;
    TracedValue<double> length_ = 1.0;
};

} // namespace qarn2::geom
