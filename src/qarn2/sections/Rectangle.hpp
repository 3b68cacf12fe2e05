#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// A rectangle about the origin, whose size is its width along x and its height along y. Its corners count
/// counter-clockwise from (+x, +y). Every property is an expression in the size.
class Rectangle : public detail::ConcreteSection<Rectangle> {
public:
    Rectangle() = default;
    explicit Rectangle(Vector2_T<Traced> const& size) : size_(size) {}
    Rectangle(Vector2_T<Traced> const& size, Transform3_T<Traced> const& localToRef)
        : ConcreteSection(localToRef), size_(size) {}

    Vector2_T<Traced> const& size() const { return size_; }
    void size(Vector2_T<Traced> const& value) { setDimension(size_, value); }

    LumpedDistribution2 areaDistribution() const override;

    /// The torsion constant is a truncated series. It is low by 1e-8 for a square, and by up to 1e-3 for the
    /// thinnest strip.
    GeometricProperties geometricProperties() const override;

    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    using ConcreteSection::operator==;
    bool operator==(Rectangle const& other) const { return size_.isOperationallyEqual(other.size_); }

private:
    Vector2_T<Traced> size_{1.0, 1.0};
};

} // namespace qarn2::geom
