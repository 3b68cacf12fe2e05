#pragma once

/// What the B-reps of all shapes that are swept along z have in common.

#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

/// The translation along z.
Transform3_T<Traced> raisedTo(TracedValue<double> const& z);

/// The half turn about y, and then that translation: it makes a bottom cap of a feature that faces +z.
Transform3_T<Traced> facingDownAt(TracedValue<double> const& z);

template <class FeatureType>
FeatureType moved(FeatureType feature, Transform3_T<Traced> const& motion) {
    feature.transform(motion);
    return feature;
}

/// One edge of a loop, from its start to its end, swept from z = -halfLength to z = +halfLength.
struct ExtrudedEdge {
    /// Faces to the right of the edge, which is outward for a counter-clockwise loop.
    PolygonalSurface sideFace(std::u16string const& name) const;

    Vector3_T<Traced> topStart, topEnd, bottomStart, bottomEnd;
};

/// Edge i starts at corner i.
std::vector<ExtrudedEdge> extrudedEdges(TracedLoop const& loop, TracedValue<double> const& halfLength);

} // namespace qarn2::geom::detail
