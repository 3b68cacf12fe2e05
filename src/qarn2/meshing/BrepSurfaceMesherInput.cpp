/// The steps of `BrepSurfaceMesher` that turn the B-rep into the remesher's input.

#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>
#include <qarn2/meshing/kitArrays.hpp>
#include <qarn2/meshing/triangleSets.hpp>

namespace qarn2::geom {
namespace {

/// Of the largest coordinate, or absolute where that is below 1.
constexpr double mergeTolerance = 1.5e-6;

/// Merging may change the surface's area by this fraction. More means that the shape itself is as fine as the
/// tolerance, and a mesh of what is left would be of another body.
constexpr double largestAreaChange = 0.01;

constexpr std::size_t facetsPerExactMerge = 100000;

struct Box {
    Vector3_T<Numeric> extent;
    double largestCoordinate = 0;
};

Box boxOf(meshkit::dense2D<double> const& positions) {
    Box box;
    for (int axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::max();
        double high = -low;
        for (std::size_t node = 0; node < positions.cols(); ++node) {
            low = std::min(low, positions(axis, node));
            high = std::max(high, positions(axis, node));
        }
        box.extent.coord(axis, high - low);
        box.largestCoordinate = std::max({box.largestCoordinate, std::abs(low), std::abs(high)});
    }
    return box;
}

struct Facets {
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;

    double area() const {
        double sum = 0;
        for (std::size_t facet = 0; facet < triangles.cols(); ++facet) {
            auto const corner = [&](std::size_t k) {
                return detail::positionOf(positions, triangles(k, facet));
            };
            sum += (corner(1) - corner(0)).cross(corner(2) - corner(0)).norm() / 2;
        }
        return sum;
    }
};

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
    if (!mergeFacetData(merged.positions, merged.triangles, tolerance) ||
        std::abs(merged.area() / raw.area() - 1) > largestAreaChange ||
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

    std::vector<double> coordinates;
    std::vector<unsigned> corners;
    std::vector<std::size_t> facetToSurface;
    for (std::size_t surface = 0; surface < brep_->numSurfaces(); ++surface) {
        PolygonSet const polygons = detail::polygonsToMesh(brep_->surface(surface));
        if (!detail::isTriangleSet(polygons) || (polygons.numFaces() == 1 && polygons.numVertices() > 3))
            return false;
        std::size_t const firstVertex = coordinates.size() / 3;
        for (auto const& vertex : polygons.vertices())
            coordinates.insert(coordinates.end(), {vertex.coord(0), vertex.coord(1), vertex.coord(2)});
        for (PolygonSet::Face const& face : polygons.faces())
            for (std::size_t const vertex : face)
                corners.push_back(static_cast<unsigned>(firstVertex + vertex));
        facetToSurface.resize(corners.size() / 3, surface);
    }

    positions = {3, std::move(coordinates)};
    triangles = {3, std::move(corners)};
    facetToSurface_ = std::move(facetToSurface);
    Box const box = boxOf(positions);
    extent = box.extent;
    tolerance = mergeTolerance * std::max(box.largestCoordinate, 1.0);
    return true;
}

bool BrepSurfaceMesher::mergeFacetData(meshkit::dense2D<double>& positions,
                                       meshkit::dense2D<unsigned>& triangles, double tolerance) const {
    meshkit::dense1D<unsigned> indices;
    for (std::size_t first = 0; first < triangles.cols(); first += facetsPerExactMerge) {
        auto chunk = triangles.column_view(first, std::min(facetsPerExactMerge, triangles.cols() - first));
        if (meshkit::tools::merge(positions, chunk, indices, 0.0, 0) < 0)
            return false;
    }
    return meshkit::tools::merge(positions, triangles, indices, tolerance, 0) >= 0 &&
           meshkit::tools::simplify(positions, triangles, indices, 0) >= 0;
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
            getPolygonSetBoundary(detail::polygonsToMesh(brep_->surface(id)), 0,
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
