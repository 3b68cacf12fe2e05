#pragma once

#include <qarn2/sections/Closed2DGeometry.hpp>

namespace qarn2::geom::detail {

/// What the C-, I-, L- and T-sections share: each gives its outline, from which all but its box follows.
///
/// The box and the B-reps are expressions in the dimensions. The area, the distribution and the properties
/// are the host's numbers, and need dimensions that depend on no parameter.
///
/// Where a flange or leg is exactly as wide as the web or other leg is thick, two corners coincide. The side
/// face between them has no normal, and its `polygonSet` throws `PolygonSet::UndefinedNormal`.
class OutlineSection : public Closed2DGeometry {
public:
    /// Counter-clockwise if the dimensions describe a real section. The B-reps' features are numbered along
    /// it.
    virtual Loop generateCcwBoundary_() const = 0;

    LumpedDistribution2 areaDistribution() const override;
    GeometricProperties geometricProperties() const override;

    std::shared_ptr<BRep> brep_() const override;
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

protected:
    using Closed2DGeometry::Closed2DGeometry;

private:
    /// If so, the properties that the symmetry makes zero are exactly zero.
    virtual bool isSymmetricAboutYAxis_() const { return false; }
};

} // namespace qarn2::geom::detail
