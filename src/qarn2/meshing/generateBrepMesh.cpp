/*
 * Turns a B-rep into a mesh and copies the finished mesh into the caller's plain record. The entry
 * point checks its input, sets up a volume or a surface mesher and runs it, and the record is
 * written only once that has succeeded. Separate steps then fill their own fields from the mesher,
 * the mesh, its query object and its associativity. Graphics data is taken from a triangle mesh,
 * which for tetrahedra is first derived from the boundary.
 */
#include <qarn2/meshing/BrepVolumeMesher.hpp>
#include <qarn2/meshing/generateBrepMesh.hpp>

namespace qarn2::geom {
namespace {

// An empty list passes, so a call without hard points is valid. The whole triples let
// `recordHardPoints` step by three without a bounds check.
bool areFiniteTriples(std::vector<double> const& values) {
    return values.size() % 3 == 0 &&
           std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

/// The mesher works on a copy of the B-rep, which shares the numbers of its mesh surfaces.
std::unique_ptr<BrepMesher> makeMesher(BRep const& brep, bool volumeMesh, double param) {
    if (volumeMesh)
        return std::make_unique<BrepVolumeMesher>(brep, param);
    return std::make_unique<BrepSurfaceMesher>(brep, param);
}

// The comparison is false for NaN, which therefore becomes 0 like a negative number, while
// infinity passes through.
double positiveOrZero(double value) {
    return value > 0 ? value : 0;
}

void recordSizes(BrepMesher const& mesher, BrepMeshResult& result) {
    auto const& extent = mesher.extent;
    result.activeHmax = mesher.activeHmax();
    result.activeHmin = mesher.activeHmin();
    // A `param` of 12 and a box of 1 by 2 by 3 give 2. Without the test, a flat box and a `param`
    // of 0 would give 0/0, which is NaN.
    result.sizeRatio =
        mesher.param == 0 ? 0 : mesher.param / (extent.coord(0) * extent.coord(1) * extent.coord(2));
}

// The counts are overwritten but nodes and elements are appended, so after a second call on the
// same record the counts cover the last mesh only.
void recordMesh(MBMesh const& mesh, BrepMeshResult& result) {
    result.numNodes = static_cast<int>(mesh.numNodes());
    result.numElements = static_cast<int>(mesh.numElements());
    mesh.nodeAccessor()->toVector(result.nodes);
    mesh.elementAccessor(0)->toVector(result.elements);
    mesh.getMeshQuery()->elementQuality(result.elementQuality);
}

void recordTrackedFaces(MBMeshAssociativity const& associativity, BrepMeshResult& result) {
    std::size_t const count = associativity.numTrackedGeomFaces();
    if (count == 0)
        return;
    result.trackedFaceNodes.assign(count, {});
    std::vector<int> nodes;
    for (std::size_t k = 0; k < count; ++k) {
        associativity.getTrackedFaceNodes(associativity.trackedGeomFaceId(k), nodes);
        // Node 0 is stored as 1 here, whereas `result.elements` keeps counting from 0.
        for (int const node : nodes)
            result.trackedFaceNodes[k].push_back(node + 1);
    }
}

void recordHardPoints(MBMeshQuery const& query, std::vector<double> const& xyz, BrepMeshResult& result) {
    bool const isSurface = detail::isTriangle(query.elementShape());
    std::vector<double> nodes;
    for (std::size_t i = 0; i < xyz.size(); i += 3) {
        Vector3_T<Numeric> const point(xyz[i], xyz[i + 1], xyz[i + 2]);
        nodes.push_back(1 + (isSurface ? query.nearestNode(point) : query.nearestBoundaryNode(point)));
    }
    // Appended only after the loop, since `xyz` may be this very list and growing it earlier would
    // disturb the reading.
    result.hardPointNodes.insert(result.hardPointNodes.end(), nodes.begin(), nodes.end());
}

void recordGraphics(std::shared_ptr<MBMesh> mesh, BrepMeshResult& result) {
    if (!detail::isTriangle(mesh->getMeshQuery()->elementShape())) {
        std::vector<int> unused;
        mesh = mesh->getMeshQuery()->meshBoundary(unused);
    }
    // Tested after the boundary is taken, because quadratic tetrahedra have 6-node faces. Without
    // the split, mid-edge nodes would have no normals.
    if (mesh->getMeshQuery()->elementShape() == Tri6)
        mesh = mesh->getMeshQuery()->splitQuadraticTriangles();
    mesh->nodeAccessor()->toVector(result.graphicsNodes);
    mesh->getMeshQuery()->nodeNormals()->toVector(result.graphicsNormals);
}

} // namespace

bool generateBrepMesh(BRep const& brep, std::vector<int> const& trackedFaces,
                      std::vector<double> const& hardPoints, bool volumeMesh, bool linear, bool graphics,
                      BrepMeshResult* result, double param, double hmax, double hmin, double hgrad) {
    if (!result || !areFiniteTriples(hardPoints))
        return false;

    auto const mesher = makeMesher(brep, volumeMesh, param);
    mesher->setHmax(positiveOrZero(hmax));
    mesher->setHmin(positiveOrZero(hmin));
    mesher->setHgrad(positiveOrZero(hgrad));
    mesher->elementOrder = linear ? 1 : 2;
    mesher->trackedGeomFaceIds.assign(trackedFaces.begin(), trackedFaces.end());
    std::shared_ptr<MBMesh> mesh;
    if (!mesher->generateMesh(mesh))
        return false;

    // The hard points come first, because the caller may have passed one of the record's lists for them.
    recordHardPoints(*mesh->getMeshQuery(), hardPoints, *result);
    recordSizes(*mesher, *result);
    recordMesh(*mesh, *result);
    recordTrackedFaces(*mesh->getAssociativity(), *result);
    if (graphics)
        recordGraphics(mesh, *result);
    return true;
}

} // namespace qarn2::geom
