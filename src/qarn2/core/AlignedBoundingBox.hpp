#pragma once

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom {

/// An axis-aligned box with traced corners, so that unions and tests stay expressions in a shape's
/// parameters. The corners are stored as given, and the box includes its faces.
class AlignedBoundingBox {
public:
    AlignedBoundingBox(Vector3_T<Traced> const& min, Vector3_T<Traced> const& max) : min_(min), max_(max) {}

    /// Centred on the origin.
    explicit AlignedBoundingBox(Vector3_T<Traced> const& size) : min_(-size / 2.0), max_(size / 2.0) {}

    Vector3_T<Traced> const& minCorner() const { return min_; }
    Vector3_T<Traced> const& maxCorner() const { return max_; }
    TracedValue<double> minCorner(int axis) const { return min_.coord(axis); }
    TracedValue<double> maxCorner(int axis) const { return max_.coord(axis); }

    Vector3_T<Traced> dimensions() const { return max_ - min_; }
    TracedValue<double> diagonalLength() const { return dimensions().norm(); }

    /// The smallest box around both.
    AlignedBoundingBox operator+(AlignedBoundingBox const& other) const;

    TracedValue<bool> contains(Vector3_T<Traced> const& point) const;
    TracedValue<bool> contains(AlignedBoundingBox const& other) const;
    TracedValue<bool> overlaps(AlignedBoundingBox const& other) const;

private:
    Vector3_T<Traced> min_;
    Vector3_T<Traced> max_;
};

} // namespace qarn2::geom
