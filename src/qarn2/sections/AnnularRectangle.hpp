#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// A hollow rectangle about the origin. The size is the outer one. The thickness in x is that of the left and
/// right walls, and the thickness in y that of the top and bottom ones.
///
/// Corners 1 to 4 are the outer ones, counter-clockwise from (+x, +y), and 5 to 8 the inner ones, clockwise
/// from there. The face and the caps are keyhole polygons, so that both B-reps stay expressions.
class AnnularRectangle : public detail::ConcreteSection<AnnularRectangle> {
public:
    AnnularRectangle() = default;
    AnnularRectangle(Vector2_T<Traced> const& size, Vector2_T<Traced> const& thickness,
                     Transform3_T<Traced> const& localToRef = {})
        : ConcreteSection(localToRef), size_(size), thickness_(thickness) {}

    Vector2_T<Traced> const& size() const { return size_; }
    void size(Vector2_T<Traced> const& value) { setDimension(size_, value); }

    Vector2_T<Traced> const& thickness() const { return thickness_; }
    void thickness(Vector2_T<Traced> const& value) { setDimension(thickness_, value); }

    /// An expression in the dimensions.
    LumpedDistribution2 areaDistribution() const override;

    /// The host solves for the torsion, so the dimensions must depend on no parameter.
    GeometricProperties geometricProperties() const override;

    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    using ConcreteSection::operator==;
    bool operator==(AnnularRectangle const& other) const;

private:
    Vector2_T<Traced> size_{1.0, 1.0};
    Vector2_T<Traced> thickness_{0.1, 0.1};
};

} // namespace qarn2::geom
