/*
 * Finds the convex hull of a solid and stores it as a graph that can be walked from vertex to
 * vertex. Surfaces are sampled into points and the host computes their hull, which gives the box
 * and the scale. If some vertices nearly coincide, they are merged and the hull is computed once
 * more. Then `fillGraph` appends the vertices, the box corners and the neighbours, so a failure
 * before that adds nothing to the lists. Host triangles count their corners from 1, the graph from
 * 0.
 */
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/host/cgeo/cgeo_CgalConvexHull3API.hpp>
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>
#include <qarn2/spatial/KDTreeIndex.hpp>

#include <algorithm>

namespace qarn2::geom {
namespace {

using HostMatrix = BoundingVolume::HostMatrix;
using Point = std::array<double, 3>;
using RowIndex = krl_kdtree::KDTreeIndex<krl_kdtree::L2, krl_kdtree::RowDataAccess<double>>;

constexpr int pointsPerCircle = 24;

/// An ellipsoid's resolution counts subdivisions. This many space its points much as 24 round a circle.
constexpr int ellipsoidLevel = 2;

// The same number means different things to different surfaces: 24 would ask an ellipsoid for 24
// levels of subdivision, where level 2 already gives 320 triangles.
int samplingResolution(BRepSurface const& surface) {
    return dynamic_cast<EllipsoidalSurface const*>(&surface) ? ellipsoidLevel : pointsPerCircle;
}

/// Leaves the matrices alone and returns false if there is no hull.
bool computeHostHull(std::vector<double> const& points, HostMatrix& hullPoints, HostMatrix& facets) {
    cgeo_CgalConvexHull3API hull(points.data(), points.size() / 3);
    hull.BuildConvexHull();
    // Tested before the matrices are replaced, so if the second hull fails after merging, the
    // caller's matrices still hold the first.
    if (hull.NumHullFacets() == 0)
        return false;
    hullPoints = hqArray_tag::doubleMatrix(hull.NumHullPoints(), 3);
    facets = hqArray_tag::doubleMatrix(hull.NumHullFacets(), 3);
    hull.GetHullPoints(hullPoints->data());
    hull.GetHullFacets(facets->data());
    return true;
}

RowIndex indexOfRows(hqArray_tag const& points) {
    RowIndex index({points.doubles().data(), points.rows(), 3, points.rows()}, 1, 1);
    index.buildTrees(0);
    return index;
}

/// The rows that remain when each in turn removes the later ones within the radius of it on every axis.
std::vector<std::size_t> separateRows(hqArray_tag const& points, double radius) {
    // Closeness does not chain. With radius 1 and rows at x = 0, 0.8 and 1.6, the first removes
    // the second, which then removes nothing itself, so the first and the third are kept.
    RowIndex const index = indexOfRows(points);
    std::vector<bool> visited(points.rows());
    std::vector<std::size_t> kept, nearby;
    for (std::size_t row = 0; row < points.rows(); ++row) {
        if (visited[row])
            continue;
        kept.push_back(row);
        Point low, high;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = points.at(row, axis) - radius;
            high[axis] = points.at(row, axis) + radius;
        }
        index.boxSearch(low.data(), high.data(), nearby);
        // The search also finds the row itself. Marking it does no harm, since the loop has
        // already passed it.
        for (std::size_t const other : nearby)
            visited[other] = true;
    }
    return kept;
}

/// The corner that follows a vertex in a triangle. All three count from 0.
int nextCorner(hqArray_tag const& facets, std::size_t triangle, std::size_t vertex) {
    // The vertex must belong to the triangle, as the search has no other end. For the triangle 5,
    // 2, 9 and vertex 8, which is 9 when counted from 1, the match is the last corner; the next
    // wraps round to 5, and 4 is returned.
    std::size_t corner = 0;
    while (facets.at(triangle, corner) != static_cast<double>(vertex + 1))
        ++corner;
    return static_cast<int>(facets.at(triangle, (corner + 1) % 3)) - 1;
}

} // namespace

bool BoundingVolume::ConvexHull(std::shared_ptr<BRep> const& brep, ConvexHullGraph& graph) const {
    HostMatrix hullPoints, facets;
    return ConvexHullWithArrays(brep, graph, hullPoints, facets);
}

bool BoundingVolume::ConvexHullWithArrays(std::shared_ptr<BRep> const& brep, ConvexHullGraph& graph,
                                          HostMatrix& hullPoints, HostMatrix& facets) const {
    if (!brep)
        return false;
    std::vector<double> samples;
    SampleSurfacePoints(*brep, samples);
    return fillGraph(samples, graph, hullPoints, facets);
}

bool BoundingVolume::ConvexHullFromPoints(std::vector<double> const& samples, ConvexHullGraph& graph) const {
    HostMatrix hullPoints, facets;
    return fillGraph(samples, graph, hullPoints, facets);
}

bool BoundingVolume::fillGraph(std::vector<double> const& samples, ConvexHullGraph& graph,
                               HostMatrix& hullPoints, HostMatrix& facets) {
    // This also sets the box that `ComputeCornerVertices` reads, so it has to come first.
    if (!Compute3DConvexHull(samples, graph, hullPoints, facets))
        return false;
    StoreHullVertices(graph, *hullPoints);
    ComputeCornerVertices(graph, *hullPoints);
    ComputeVertexAdjacency(*facets, *hullPoints, graph);
    return true;
}

void BoundingVolume::SampleSurfacePoints(BRep const& brep, std::vector<double>& samples) {
    std::vector<Vector3_T<Numeric>> points;
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i) {
        BRepSurface const& surface = brep.surface(i);
        PolygonSet const polygons = surface.polygonSet(BindingSet(), samplingResolution(surface));
        points.insert(points.end(), polygons.vertices().begin(), polygons.vertices().end());
    }
    // The points were gathered surface by surface and are now rearranged by column: (1, 2, 3) and
    // (4, 5, 6) become 1, 4, 2, 5, 3, 6.
    samples.reserve(3 * points.size());
    for (int axis = 0; axis < 3; ++axis)
        for (auto const& point : points)
            samples.push_back(point.coord(axis));
}

bool BoundingVolume::Compute3DConvexHull(std::vector<double> const& samples, ConvexHullGraph& graph,
                                         HostMatrix& hullPoints, HostMatrix& facets) {
    if (!computeHostHull(samples, hullPoints, facets))
        return false;
    double scale = 0;
    // Comes before the merging, which needs the scale. The box therefore also encloses vertices
    // that are merged away.
    ComputeHullBoundingBox(*hullPoints, graph, scale);
    HostMatrix keptPoints;
    if (!MergeCoincidentVertices(*hullPoints, keptPoints, scale))
        return true;
    // The merged points need new triangles, because the old ones refer to rows that have moved or
    // gone. The result is not merged again.
    return computeHostHull(keptPoints->doubles(), hullPoints, facets);
}

void BoundingVolume::ComputeHullBoundingBox(hqArray_tag const& hullPoints, ConvexHullGraph& graph,
                                            double& scale) {
    scale = 0;
    // The pointer moves on by one column per axis. There must be at least one row, as the extremes
    // are read without a check.
    double const* column = hullPoints.doubles().data();
    for (int axis = 0; axis < 3; ++axis, column += hullPoints.rows()) {
        auto const [low, high] = std::minmax_element(column, column + hullPoints.rows());
        graph.boxMin.coord(axis, *low);
        graph.boxMax.coord(axis, *high);
        scale = std::max({scale, std::abs(*low), std::abs(*high)});
    }
}

bool BoundingVolume::MergeCoincidentVertices(hqArray_tag const& hullPoints, HostMatrix& keptPoints,
                                             double scale) {
    // Grows with the square of the size: 100000 ε for a largest coordinate of 100, but never less
    // than 10 ε, however small the solid.
    double const radius = zqf_get_eps() * 10 * std::max(1.0, scale * scale);
    std::vector<std::size_t> const kept = separateRows(hullPoints, radius);
    if (kept.size() == hullPoints.rows())
        return false;
    std::vector<double> values;
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (std::size_t const row : kept)
            values.push_back(hullPoints.at(row, axis));
    keptPoints = hqArray_tag::doubleMatrix(std::move(values), 3);
    return true;
}

// Turns columns into rows, so the graph lists x, y and z of one vertex together, unlike the host
// matrix.
void BoundingVolume::StoreHullVertices(ConvexHullGraph& graph, hqArray_tag const& hullPoints) {
    graph.vertices.reserve(hullPoints.size());
    for (std::size_t row = 0; row < hullPoints.rows(); ++row)
        for (std::size_t axis = 0; axis < 3; ++axis)
            graph.vertices.emplace_back(hullPoints.at(row, axis));
}

void BoundingVolume::ComputeCornerVertices(ConvexHullGraph& graph, hqArray_tag const& hullPoints) {
    // The box was filled with plain numbers, so it evaluates without bindings.
    Vector3_T<Numeric> const low(graph.boxMin, BindingSet()), high(graph.boxMax, BindingSet());
    RowIndex const index = indexOfRows(hullPoints);
    std::vector<std::size_t> nearest;
    std::vector<double> distances;
    // The four corners at the top come first, then the four at the bottom, both counter-clockwise
    // seen from above and starting at the largest x and y. The corner with the smallest x, y and z
    // is thus the seventh of the eight.
    for (double const z : {high.coord(2), low.coord(2)})
        for (Point const& corner :
             {Point{high.coord(0), high.coord(1), z}, Point{low.coord(0), high.coord(1), z},
              Point{low.coord(0), low.coord(1), z}, Point{high.coord(0), low.coord(1), z}}) {
            index.knnSearch(corner.data(), 1, true, nearest, distances);
            graph.cornerVertices.emplace_back(nearest.empty() ? 0 : static_cast<int>(nearest.front()));
        }
}

void BoundingVolume::ComputeVertexAdjacency(hqArray_tag const& facets, hqArray_tag const& hullPoints,
                                            ConvexHullGraph& graph) {
    // Lists, for each vertex, the triangles that meet there. On a closed hull whose triangles all
    // turn the same way, an edge is shared by two triangles that run along it in opposite
    // directions, so taking the next corner in each triangle finds every neighbour once.
    HqArrayPtr const attachments(cgeo_OrphanTriRep(&facets, &hullPoints, 0).GetVertexAttachments(0));
    graph.adjacencyStart.reserve(hullPoints.rows());
    graph.adjacencyCount.reserve(hullPoints.rows());
    graph.adjacency.reserve(facets.size());
    for (std::size_t vertex = 0; vertex < hullPoints.rows(); ++vertex) {
        std::vector<double> const& triangles = attachments->cell(vertex).doubles();
        if (triangles.empty())
            continue;
        // Taken before the neighbours are appended, so start and count mark out this vertex's
        // stretch of the list. In a fresh graph, a tetrahedron has starts 0, 3, 6 and 9, a count
        // of 3 at each vertex, and 12 entries in all.
        graph.adjacencyStart.emplace_back(static_cast<int>(graph.adjacency.size()));
        graph.adjacencyCount.emplace_back(static_cast<int>(triangles.size()));
        for (double const triangle : triangles)
            graph.adjacency.emplace_back(nextCorner(facets, static_cast<std::size_t>(triangle) - 1, vertex));
    }
}

} // namespace qarn2::geom
