#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// A ring about the origin: the wall of a round tube. The radius is the outer one, and the thickness is
/// measured inward from it. Every property is an expression in the two.
class AnnularCircle : public detail::ConcreteSection<AnnularCircle> {
public:
    AnnularCircle() = default;
    AnnularCircle(TracedValue<double> const& radius, TracedValue<double> const& thickness,
                  Transform3_T<Traced> const& localToRef = {})
        : ConcreteSection(localToRef), radius_(radius), thickness_(thickness) {}

    TracedValue<double> const& radius() const { return radius_; }
    void radius(TracedValue<double> const& value) { setDimension(radius_, value); }

    TracedValue<double> const& thickness() const { return thickness_; }
    void thickness(TracedValue<double> const& value) { setDimension(thickness_, value); }

    int graphicsResolution() const override { return 64; }

    LumpedDistribution2 areaDistribution() const override;
    GeometricProperties geometricProperties() const override;

    /// The ring, its outer rim and its inner rim.
    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;

    /// Surfaces: top ring, bottom ring, outer side, inner side. Curves: the top ring's outer and inner rim,
    /// then the bottom ring's.
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    using ConcreteSection::operator==;
    bool operator==(AnnularCircle const& other) const;

private:
    TracedValue<double> innerRadius() const { return radius_ - thickness_; }
    void addCap(BRep& brep, char const* prefix, Transform3_T<Traced> const& frame) const;

    TracedValue<double> radius_ = 1.0;
    TracedValue<double> thickness_ = 0.1;
};

} // namespace qarn2::geom
