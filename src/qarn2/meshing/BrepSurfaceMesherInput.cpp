/// The steps of `BrepSurfaceMesher` that turn the B-rep into the remesher's input.

#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>
#include <qarn2/meshing/interruptPoll.hpp>
#include <qarn2/meshing/kitArrays.hpp>
#include <qarn2/meshing/triangleSets.hpp>

#include <numeric>

namespace qarn2::geom {
namespace {

/// Vertices closer than this fraction of a length, or than the fraction itself where that length is below 1,
/// are one.
constexpr double mergeFraction = 1.5e-6;

/// The copies of a seam vertex that two surfaces compute through placements of their own, turned and far from
/// the origin, lie up to 8 units in the last place of the largest coordinate apart. Twice that leaves a
/// margin, and more would weld the facets of a shape that such coordinates still hold.
constexpr double seamRounding = 16 * std::numeric_limits<double>::epsilon();

/// The remesher joins nodes that rounding may have moved apart, up to this many times the largest coordinate
/// apart, which far from the origin is more than the merge tolerance.
constexpr double remesherRounding = 512 * std::numeric_limits<double>::epsilon();

/// Merging may change the surface's area by this fraction. More means that the shape itself is as fine as the
/// tolerance, and a mesh of what is left would be of another body.
constexpr double largestAreaChange = 0.01;

constexpr std::size_t facetsPerExactMerge = 100000;

double fractionOf(double length) {
    return mergeFraction * std::max(length, 1.0);
}

/// The fraction of the largest coordinate, which for a box that reaches the origin is at most its diagonal.
/// Far from the origin that would outgrow the shape and weld its facets, so there the diagonal takes its
/// place, though the tolerance stays above the rounding that such coordinates leave between seams.
double mergeToleranceFor(double largestCoordinate, double diagonal) {
    return std::max(fractionOf(std::min(largestCoordinate, diagonal)), seamRounding * largestCoordinate);
}

/// Merging leaves a facet that it collapses with a corner twice.
bool isCollapsed(unsigned a, unsigned b, unsigned c) {
    return a == b || b == c || c == a;
}

struct Facets {
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;

    Vector3_T<Numeric> corner(std::size_t facet, std::size_t k) const {
        return detail::positionOf(positions, triangles(k, facet));
    }

    double area(std::size_t facet) const {
        return (corner(facet, 1) - corner(facet, 0)).cross(corner(facet, 2) - corner(facet, 0)).norm() / 2;
    }

    bool isCollapsed(std::size_t facet) const {
        return geom::isCollapsed(triangles(0, facet), triangles(1, facet), triangles(2, facet));
    }
};

/// By how much merging changed the facets' area, as a fraction of it. Only the facets that it moved are
/// measured twice, and where it left every node, none is measured.
double areaChange(Facets const& raw, Facets const& merged, detail::InterruptPoll& poll) {
    if (merged.positions.cols() == raw.positions.cols())
        return 0;
    auto const isMoved = [&](std::size_t facet) {
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t axis = 0; axis < 3; ++axis)
                if (raw.positions(axis, raw.triangles(k, facet)) !=
                    merged.positions(axis, merged.triangles(k, facet)))
                    return true;
        return false;
    };
    double change = 0;
    for (std::size_t facet = 0; facet < raw.triangles.cols() && !poll.isPending(); ++facet)
        if (isMoved(facet))
            change += merged.area(facet) - raw.area(facet);
    if (change == 0)
        return 0;
    double area = 0;
    for (std::size_t facet = 0; facet < raw.triangles.cols() && !poll.isPending(); ++facet)
        area += raw.area(facet);
    return change / area;
}

/// Whether some edge of the facets has only one of them. Facets with a corner repeated, which the remesher
/// drops, are left out.
bool hasBorderEdge(Facets const& facets, detail::InterruptPoll& poll) {
    auto const triangles = detail::packed(facets.triangles);
    std::size_t const numNodes = facets.positions.cols();
    if (3 * triangles.cols() >= meshkit::no_index)
        return false; // too many to number here; the remesher will judge
    auto const forEachEdge = [&](auto const& visit) {
        for (unsigned const *corners = triangles.data(), *end = corners + 3 * triangles.cols();
             corners != end && !poll.isPending(); corners += 3) {
            unsigned const a = corners[0], b = corners[1], c = corners[2];
            if (!isCollapsed(a, b, c)) {
                visit(std::min(a, b), std::max(a, b));
                visit(std::min(b, c), std::max(b, c));
                visit(std::min(c, a), std::max(c, a));
            }
        }
    };
    // Each edge is listed at its lower node, by its higher one: a counting sort without comparisons. The
    // edges of node i then lie from firstEdge[i] to firstEdge[i + 1].
    std::vector<unsigned> firstEdge(numNodes + 1);
    forEachEdge([&](unsigned low, unsigned) { ++firstEdge[low]; });
    std::partial_sum(firstEdge.begin(), firstEdge.end(), firstEdge.begin());
    std::vector<unsigned> higherEnds(firstEdge.back());
    forEachEdge([&](unsigned low, unsigned high) { higherEnds[--firstEdge[low]] = high; });

    std::vector<unsigned> uses(numNodes);
    for (std::size_t node = 0; node < numNodes && !poll.isPending(); ++node) {
        auto const first = higherEnds.begin() + firstEdge[node],
                   last = higherEnds.begin() + firstEdge[node + 1];
        std::for_each(first, last, [&](unsigned end) { ++uses[end]; });
        bool const isBorder = std::any_of(first, last, [&](unsigned end) { return uses[end] == 1; });
        std::for_each(first, last, [&](unsigned end) { uses[end] = 0; });
        if (isBorder)
            return true;
    }
    return false;
}

/// Whether a facet with three corners is no higher than the height over its longest side.
bool hasFacetNoHigherThan(double height, Facets const& facets, detail::InterruptPoll& poll) {
    for (std::size_t facet = 0; facet < facets.triangles.cols() && !poll.isPending(); ++facet) {
        if (facets.isCollapsed(facet))
            continue;
        auto const a = facets.corner(facet, 0), b = facets.corner(facet, 1), c = facets.corner(facet, 2);
        double const longest = std::max({(b - a).norm2(), (c - b).norm2(), (a - c).norm2()});
        if ((b - a).cross(c - a).norm2() <= height * height * longest)
            return true;
    }
    return false;
}

double largestCoordinate(meshkit::dense2D<double> const& positions) {
    auto const packed = detail::packed(positions);
    double const* const values = packed.data();
    return std::accumulate(values, values + 3 * positions.cols(), 0.0,
                           [](double largest, double value) { return std::max(largest, std::abs(value)); });
}

template <class Ids>
bool allBelow(Ids const& ids, std::size_t count) {
    return std::all_of(ids.begin(), ids.end(), [&](std::size_t id) { return id < count; });
}

} // namespace

bool BrepSurfaceMesher::setDomainDefinition() {
    Facets raw;
    double tolerance = 0;
    if (!allBelow(trackedGeomFaceIds, brep_->numSurfaces()) ||
        !setupBRepFacetData(raw.positions, raw.triangles, tolerance) || raw.triangles.empty())
        return false;

    Facets merged{raw.positions, raw.triangles.copy()};
    detail::InterruptPoll poll(pollHostInterrupt);
    if (!mergeFacetData(merged.positions, merged.triangles, tolerance) ||
        std::abs(areaChange(raw, merged, poll)) > largestAreaChange || poll.wasPending() ||
        !allBelow(faceHardPoints_, merged.positions.cols()))
        return false;

    remeshData_.clear(); // The patches of an earlier run do not fit these triangles.
    remeshData_.positions = merged.positions;
    remeshData_.triangles = merged.triangles;
    imposeFaceHardPoints();
    imposeRecoveryFaceBoundaries();
    return true;
}

bool BrepSurfaceMesher::setupBRepFacetData(meshkit::dense2D<double>& positions,
                                           meshkit::dense2D<unsigned>& triangles, double& tolerance) {
    if (!brep_->isTriangulated() || brep_->numSurfaces() == 0)
        return false;

    std::vector<detail::SurfacePolygons> surfaces;
    std::size_t numVertices = 0, numFacets = 0;
    for (std::size_t surface = 0; surface < brep_->numSurfaces(); ++surface) {
        PolygonSet const& polygons = surfaces.emplace_back(brep_->surface(surface)).polygons();
        if (polygons.numFaces() == 1 && polygons.numVertices() > 3)
            return false;
        numVertices += polygons.numVertices();
        numFacets += polygons.numFaces();
    }
    if (numVertices >= meshkit::no_index)
        return false;

    detail::InterruptPoll poll(pollHostInterrupt);
    std::vector<double> coordinates;
    std::vector<unsigned> corners;
    std::vector<std::size_t> facetToSurface;
    coordinates.reserve(3 * numVertices);
    corners.reserve(3 * numFacets);
    facetToSurface.reserve(numFacets);
    double low[3], high[3];
    std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::max());
    std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::max());
    for (std::size_t surface = 0; surface < surfaces.size(); ++surface) {
        PolygonSet const& polygons = surfaces[surface].polygons();
        std::size_t const firstVertex = coordinates.size() / 3;
        for (std::size_t i = 0; i < polygons.numVertices(); ++i) {
            if (poll.isPending())
                return false;
            auto const vertex = surfaces[surface].vertex(i);
            for (int axis = 0; axis < 3; ++axis) {
                coordinates.push_back(vertex.coord(axis));
                low[axis] = std::min(low[axis], vertex.coord(axis));
                high[axis] = std::max(high[axis], vertex.coord(axis));
            }
        }
        for (PolygonSet::Face const& face : polygons.faces()) {
            if (poll.isPending() || !detail::isTriangleFace(face, polygons.numVertices()))
                return false;
            for (std::size_t const vertex : face)
                corners.push_back(static_cast<unsigned>(firstVertex + vertex));
        }
        facetToSurface.resize(corners.size() / 3, surface);
    }

    positions = {3, std::move(coordinates)};
    triangles = {3, std::move(corners)};
    facetToSurface_ = std::move(facetToSurface);
    double largest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        extent.coord(axis, high[axis] - low[axis]);
        largest = std::max({largest, std::abs(low[axis]), std::abs(high[axis])});
    }
    tolerance = mergeToleranceFor(largest, extent.norm());
    return true;
}

bool BrepSurfaceMesher::mergeFacetData(meshkit::dense2D<double>& positions,
                                       meshkit::dense2D<unsigned>& triangles, double tolerance) const {
    meshkit::dense1D<unsigned> indices;
    for (std::size_t first = 0; first < triangles.cols(); first += facetsPerExactMerge) {
        auto chunk = triangles.column_view(first, std::min(facetsPerExactMerge, triangles.cols() - first));
        if (meshkit::tools::merge(positions, chunk, indices, 0.0, 0, pollHostInterrupt) < 0)
            return false;
    }
    return meshkit::tools::merge(positions, triangles, indices, tolerance, 0, pollHostInterrupt) >= 0 &&
           meshkit::tools::simplify(positions, triangles, indices, 0, pollHostInterrupt) >= 0;
}

bool BrepSurfaceMesher::mayEncloseVolume() const {
    Facets const facets{remeshData_.positions, remeshData_.triangles};
    double const largest = largestCoordinate(facets.positions);
    double const tolerance = mergeToleranceFor(largest, extent.norm());
    // The remesher keeps borders. Where its rounding is within the merge tolerance, as it is up to at least
    // ten million times the shape's size from the origin, it welds no nodes, since merging left none as
    // close, and it drops or flattens no facet higher than the tolerance, which is above its own coincidence
    // tolerance. Farther out it may weld a border shut.
    if (remesherRounding * largest > tolerance)
        return true;
    detail::InterruptPoll poll(pollHostInterrupt);
    bool const isOpen = hasBorderEdge(facets, poll) && !hasFacetNoHigherThan(tolerance, facets, poll);
    return !isOpen && !poll.wasPending();
}

void BrepSurfaceMesher::imposeFaceHardPoints() {
    remeshData_.hard_nodes =
        meshkit::dense1D<unsigned>(std::vector<unsigned>(faceHardPoints_.begin(), faceHardPoints_.end()));
}

void BrepSurfaceMesher::imposeRecoveryFaceBoundaries() {
    if (trackedGeomFaceIds.empty())
        return;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (std::size_t const id : trackedGeomFaceIds) {
        auto const [first, last] = std::equal_range(facetToSurface_.begin(), facetToSurface_.end(), id);
        // Only a surface that branches has no outline, and the remesher refuses that.
        if (first != last)
            getPolygonSetBoundary(detail::SurfacePolygons(brep_->surface(id)).polygons(), 0,
                                  first - facetToSurface_.begin(), edges);
    }

    remeshData_.hard_edges = meshkit::dense2D<unsigned>(2, edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        remeshData_.hard_edges(0, i) = static_cast<unsigned>(edges[i].first);
        remeshData_.hard_edges(1, i) = static_cast<unsigned>(edges[i].second);
    }
}

bool BrepSurfaceMesher::getPolygonSetBoundary(PolygonSet const& polygons, std::size_t, std::size_t firstFacet,
                                              std::vector<std::pair<std::size_t, std::size_t>>& edges) const {
    std::size_t const numFacets = remeshData_.triangles.cols();
    if (firstFacet > numFacets || polygons.numFaces() > numFacets - firstFacet)
        return false;
    auto const facets = remeshData_.triangles.column_view(firstFacet, polygons.numFaces());
    meshkit::dense2D<unsigned> neighbours, boundary;
    if (meshkit::tools::get_neighbors(facets, meshkit::triangle3, false, neighbours) < 0 ||
        meshkit::tools::get_mesh_boundaries(facets, neighbours, meshkit::triangle3, boundary) < 0)
        return false;
    for (std::size_t i = 0; i < boundary.cols(); ++i)
        edges.emplace_back(boundary(0, i), boundary(1, i));
    return true;
}

} // namespace qarn2::geom
