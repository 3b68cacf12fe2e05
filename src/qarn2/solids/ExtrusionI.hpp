#pragma once

#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// The base of the prisms: a polygon in the xy plane, swept from z = -length/2 to z = +length/2.
class ExtrusionI : public SolidGeometry {
public:
    ExtrusionI() = default;
    explicit ExtrusionI(TracedValue<double> length) : length_(std::move(length)) {}

    TracedValue<double> length() const { return length_; }
    void length(TracedValue<double> length) { length_ = std::move(length); }

    /// Surfaces: the top, a side for each edge of the polygon, the bottom. For each vertex in turn there are
    /// a top, a bottom and a side curve, and a top and a bottom point. Callers rely on this order.
    ///
    /// Empty if the polygon has holes. Fewer than three vertices throw `PolygonalSurface::InvalidGeometry`.
    std::shared_ptr<BRep> brep() const override;
    AlignedBoundingBox bBox() const override;

    bool operator==(Geometry const& other) const override = 0;
    /// Compares only the lengths.
    bool operator==(ExtrusionI const& other) const { return length_.isOperationallyEqual(other.length_); }

    /// Writes the polygon. The outer loop runs counter-clockwise and lists each vertex once.
    virtual void getCrossSection_(std::vector<Vector2_T<Traced>>& outer,
                                  std::vector<std::vector<Vector2_T<Traced>>>& holes) const = 0;

private:
    TracedValue<double> length_ = 1.0;
};

} // namespace qarn2::geom
