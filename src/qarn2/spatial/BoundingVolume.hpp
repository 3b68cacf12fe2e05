#pragma once

#include <qarn2/core/BRep.hpp>
#include <qarn2/host/runtime/hqArray.hpp>
#include <qarn2/spatial/ConvexHullGraph.hpp>

#include <functional>

namespace qarn2::geom {

/// Computes convex hulls, in space and in the plane. It holds no state.
///
/// Lists of points and host matrices are stored column after column: all x, then all y, then all z.
class BoundingVolume {
public:
    using HostMatrix = std::shared_ptr<hqArray_tag>;

    /// The hull of a B-rep's surfaces, sampled with 24 points round a circle. They must depend on no
    /// parameter. Appends to the graph's lists and replaces its box.
    ///
    /// Vertices that differ by at most 10 ε max(1, s²) on each axis are merged, s being the largest magnitude
    /// of a coordinate. Returns false, and appends nothing, for a null B-rep and where the samples are not
    /// finite or enclose no volume. If only the merging leaves no volume, the box is still replaced.
    bool ConvexHull(std::shared_ptr<BRep> const& brep, ConvexHullGraph& graph) const;

    /// The same, and also gives the hull's points and its triangles, whose corners count from 1.
    bool ConvexHullWithArrays(std::shared_ptr<BRep> const& brep, ConvexHullGraph& graph,
                              HostMatrix& hullPoints, HostMatrix& facets) const;

    /// The same for samples that are ready.
    bool ConvexHullFromPoints(std::vector<double> const& samples, ConvexHullGraph& graph) const;

    /// Appends the two sides of the hull of points in the plane, as x, y, x, y and so on, ends included.
    /// `leftChain` runs from the top down on the side of smaller x, and `rightChain` from the bottom up on
    /// the other. A level top or bottom edge is part of neither, but the points inside other edges are;
    /// points in one line give only its two ends. The points are triangulated without constraints, so they
    /// may come in any number and order, in near-linear time. A coordinate that is not finite throws
    /// `HostError`.
    void Compute2DConvexHull(std::vector<double> const& points, std::vector<TracedValue<double>>& leftChain,
                             std::vector<TracedValue<double>>& rightChain) const;

    /// Appends the rows of `points` that `boundary` lists by their numbers, which count from 1.
    static void HullIndicesToPoints(hqArray_tag const& points, hqArray_tag const& boundary,
                                    std::vector<Vector2_T<Numeric>>& boundaryPoints);

    /// The position of the point whose y is best by `isBetter(candidate, best)`, or 0 without points.
    /// Where y is the same within rounding, x decides.
    static std::size_t FindExtremePoint(std::vector<Vector2_T<Numeric>> const& points,
                                        std::function<bool(double, double)> const& isBetter,
                                        bool tiesToSmallerX);

private:
    static bool fillGraph(std::vector<double> const& samples, ConvexHullGraph& graph, HostMatrix& hullPoints,
                          HostMatrix& facets);
    static void SampleSurfacePoints(BRep const& brep, std::vector<double>& samples);
    static bool Compute3DConvexHull(std::vector<double> const& samples, ConvexHullGraph& graph,
                                    HostMatrix& hullPoints, HostMatrix& facets);
    static void ComputeHullBoundingBox(hqArray_tag const& hullPoints, ConvexHullGraph& graph, double& scale);
    static bool MergeCoincidentVertices(hqArray_tag const& hullPoints, HostMatrix& keptPoints, double scale);
    static void StoreHullVertices(ConvexHullGraph& graph, hqArray_tag const& hullPoints);
    static void ComputeCornerVertices(ConvexHullGraph& graph, hqArray_tag const& hullPoints);
    static void ComputeVertexAdjacency(hqArray_tag const& facets, hqArray_tag const& hullPoints,
                                       ConvexHullGraph& graph);
};

} // namespace qarn2::geom
