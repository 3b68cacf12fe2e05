#pragma once

#include <qarn2/core/BRep.hpp>
#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

#include <optional>

namespace qarn2::geom {

/// A solid given by its B-rep, and by its distribution where that is known. Nothing checks that the two
/// agree. Its box is not computed: both corners are at the origin.
class GenericGeometry : public detail::ConcreteGeometry<GenericGeometry, SolidGeometry> {
public:
    GenericGeometry() = default;
    explicit GenericGeometry(BRep const& brep) : brep_(brep) {}
    GenericGeometry(BRep const& brep, LumpedDistribution<Traced> const& distribution)
        : brep_(brep), distribution_(distribution) {}

    BRep const& data() const { return brep_; }
    bool hasPrecomputedVolumeDistribution() const { return distribution_.has_value(); }

    /// Scales the B-rep and the distribution about the origin. If a feature refuses the factor, nothing
    /// changes.
    void scale(TracedValue<double> const& factor);

    std::shared_ptr<BRep> brep() const override { return std::make_shared<BRep>(brep_); }
    /// The given distribution, or else the integral of the B-rep at resolution 0. That is exact for polygons
    /// and meshes. An ellipsoidal surface counts as its icosahedron, and other curved surfaces throw
    /// `BRepSurface::InvalidResolution`.
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(GenericGeometry const& other) const;

private:
    BRep brep_;
    std::optional<LumpedDistribution<Traced>> distribution_;
};

} // namespace qarn2::geom
