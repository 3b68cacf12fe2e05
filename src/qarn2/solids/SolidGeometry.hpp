#pragma once

#include <qarn2/core/Geometry.hpp>

namespace qarn2::geom {

struct ConvexHullGraph;

/// A shape with a volume.
///
/// Unless a solid says otherwise, its dimensions are stored as given: zero and negative values are not
/// rejected, and flow into its box and its distribution with their signs.
class SolidGeometry : public Geometry {
public:
    /// The mass distribution at unit density, about the origin of the solid's frame. Unless overridden, it is
    /// integrated over the B-rep, which must then depend on no parameter.
    virtual LumpedDistribution<Traced> volumeDistribution() const;
    /// The resolution at which the B-rep is integrated.
    virtual int volumeResolution_() const { return 0; }

    /// Adds the convex hull of points sampled from the B-rep to the graph. The B-rep must depend on no
    /// parameter. A solid that is too flat to have a hull adds no vertices. What a surface throws passes out,
    /// such as `PolygonSet::UndefinedNormal` for a radius of 0, and leaves the graph as it was.
    void ConvexHull(ConvexHullGraph& graph) const;
};

} // namespace qarn2::geom
