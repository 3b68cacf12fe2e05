/*
 * Remeshes the surface of a B-rep, fills it with tetrahedra and ties their outer faces back to the
 * tracked surfaces. The steps hand their results on through `tetData_`: the surface step puts
 * nodes and triangles there, and the tetrahedral mesher works on the same object. `faceMap_` is
 * filled together with the surface and read once the tetrahedra exist, so the two must always stem
 * from the same remeshing. If filling fails, both are cleared and the surface is remeshed with
 * smaller sizes before the next attempt.
 */
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/BrepVolumeMesher.hpp>
#include <qarn2/meshing/faceTables.hpp>
#include <qarn2/meshing/interruptPoll.hpp>
#include <qarn2/meshing/triangleSets.hpp>

#include <optional>

namespace qarn2::geom {
namespace {

/// By the facets' winding, as the meshers see it. Surfaces that they would refuse are left out.
double enclosedVolume(BRep const& brep, detail::InterruptPoll& poll) {
    double volume = 0;
    std::optional<Vector3_T<Numeric>> apex;
    for (std::size_t surface = 0; surface < brep.numSurfaces(); ++surface) {
        detail::SurfacePolygons const polygons(brep.surface(surface));
        if (!detail::isTriangleSet(polygons.polygons()))
            continue;
        for (PolygonSet::Face const& face : polygons.polygons().faces()) {
            // The 0 makes `hasTooManyElements` answer false, so `generateMesh` has to ask
            // `wasPending` after it to notice the interrupt.
            if (poll.isPending())
                return 0;
            if (!apex)
                apex = polygons.vertex(face[0]);
            auto const corner = [&](int k) { return polygons.vertex(face[k]) - *apex; };
            // Adds the signed volume of the tetrahedron between the apex and the facet: corners at
            // (1,0,0), (0,1,0) and (0,0,1) from the apex give 1/6. Over a closed surface the parts
            // outside cancel, whatever the apex. Facets wound inwards make the sum negative, hence
            // the `abs` at the end.
            volume += corner(0).cross(corner(1)).dot(corner(2)) / 6;
        }
    }
    return std::abs(volume);
}

/// Whether there would be more tetrahedra than an `int` can number. The kit would refuse them too, but only
/// after the surface had been meshed at that size, which takes minutes.
bool hasTooManyElements(BRep const& brep, double size, detail::InterruptPoll& poll) {
    constexpr double fewestPerCube = 4; // half of what regular tetrahedra would need
    // A volume of 1 at size 0.001 gives 4e9, above the 2147483647 of an `int`, and is refused;
    // size 0.01 gives 4e6 and passes. A size of 0 sets no limit here.
    return size > 0 &&
           fewestPerCube * enclosedVolume(brep, poll) / size / size / size > std::numeric_limits<int>::max();
}

} // namespace

BrepVolumeMesher::BrepVolumeMesher(std::shared_ptr<BRep const> brep, double param)
    : BrepMesher(std::move(brep), param) {}

BrepVolumeMesher::BrepVolumeMesher(BRep const& brep, double param) : BrepMesher(brep, param) {}

bool BrepVolumeMesher::generateMesh(std::shared_ptr<MBMesh>& mesh) {
    detail::InterruptPoll poll(pollHostInterrupt);
    if (!brep_->isTriangulated() || hasTooManyElements(*brep_, hmax_, poll) || poll.wasPending())
        return false;
    initializeDerivedData();
    if (!GenerateSurfaceMesh())
        return false;

    bool filled = fillSurface();
    // The error code is read before `GenerateDownsizedSurfaceMesh` clears it. A remeshing that
    // fails uses up one retry like a failed filling, so with `maxRetries` at 2 the volume is
    // filled at most three times.
    for (int retry = 0; !filled && retry < maxRetries && !isTooLarge(tetData_.error_code); ++retry)
        filled = GenerateDownsizedSurfaceMesh() && fillSurface();
    if (!filled || !buildMeshSidesets())
        return false;

    // Comes after `buildMeshSidesets`, which treats the elements as 4-node tetrahedra. `mesh` is
    // assigned only after this, so a run that fails leaves the caller's pointer alone.
    if (!isLinear() &&
        (meshkit::tools3d::convert_TH4(tetData_.positions, tetData_.tetrahedra, 1, 0, 0, {}, {}) < 0 ||
         pollHostInterrupt(0)))
        return false;
    buildOutputTetMesh(mesh);
    return true;
}

void BrepVolumeMesher::initializeDerivedData() {
    tetMesher_ = {};
    tetData_.clear();
    sideSets_.clear();
    boundaryFaces_.clear();
    faceMap_.clear();
}

bool BrepVolumeMesher::GenerateSurfaceMesh() {
    surfaceMesher_ = std::make_shared<BrepSurfaceMesher>(brep_, param);
    surfaceMesher_->trackedGeomFaceIds = trackedGeomFaceIds;
    surfaceMesher_->setHmax(hmax_);
    surfaceMesher_->setHmin(hmin_);
    surfaceMesher_->setHgrad(hgrad_);
    // An open surface is refused before it is remeshed, which takes far longer than finding it open.
    bool const meshed =
        surfaceMesher_->setupKitMesherInput() && surfaceMesher_->mayEncloseVolume() &&
        surfaceMesher_->remeshForTet(tetData_.positions, tetData_.triangles, surfaceHmax_, faceMap_);
    extent = surfaceMesher_->extent;
    return meshed;
}

// The controls are set before each attempt, because without an `hmax_` the target is
// `surfaceHmax_`, which belongs to the latest remeshing.
bool BrepVolumeMesher::fillSurface() {
    setTetMesherControls();
    return generateVolumeMesh();
}

void BrepVolumeMesher::setTetMesherControls() {
    auto& settings = tetMesher_.settings;
    settings.target_size = hmax_ != 0 ? hmax_ : surfaceHmax_;
    settings.gradation = gradation();
    settings.boundary_nodes_only = false;
    settings.interrupt = pollHostInterrupt;
}

bool BrepVolumeMesher::generateVolumeMesh() {
    tetMesher_.run(tetData_);
    return hasVolumeMeshFailure();
}

// Codes -200, -199 and -109 to -100 make the result unusable. Any other passes, negative ones
// included: -105 gives false, while 0 and -110 give true.
bool BrepVolumeMesher::hasVolumeMeshFailure() const {
    int const code = tetData_.error_code;
    return !(code == -200 || code == -199 || (code >= -109 && code <= -100));
}

// The old map has to go with the old surface, since its keys are node numbers of that surface. The
// mesher kept by `GenerateSurfaceMesh` is used again, and without one this returns false.
bool BrepVolumeMesher::GenerateDownsizedSurfaceMesh() {
    tetData_.clear();
    faceMap_.clear();
    return surfaceMesher_ && surfaceMesher_->generateDownsizedMeshForTet(
                                 tetData_.positions, tetData_.triangles, surfaceHmax_, faceMap_);
}

bool BrepVolumeMesher::buildMeshSidesets() {
    auto const& tetrahedra = tetData_.tetrahedra;
    constexpr auto type = meshkit::tetrahedron4;
    meshkit::dense2D<unsigned> neighbours, boundary;
    meshkit::dense1D<unsigned> codes;
    unsigned divisor = 0;
    // These tools do not poll the interrupt, so it is asked between them.
    if (meshkit::tools::get_neighbors(tetrahedra, type, false, neighbours) < 0 || pollHostInterrupt(0) ||
        meshkit::tools::get_mesh_boundaries(tetrahedra, neighbours, type, boundary) < 0 ||
        meshkit::tools::get_mesh_bounding_elements(tetrahedra, neighbours, type, codes, divisor) < 0 ||
        pollHostInterrupt(0))
        return false;

    auto const trackedFacePositions = detail::firstPositions(trackedGeomFaceIds);
    sideSets_.assign(trackedGeomFaceIds.size(), {});
    boundaryFaces_.clear();
    boundaryFaces_.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A code packs the element and its face: with a divisor of 4, code 14 is face 2 of element
        // 3. Column `i` of `boundary` holds the nodes of the same face. A face on no tracked
        // surface still enters `boundaryFaces_`, but no side set.
        auto const side = boundaryFaces_.emplace_back(codes[i] / divisor, codes[i] % divisor);
        // The tetrahedral mesher keeps the surface's triangles and the numbers of their nodes.
        if (auto const tracked = faceMap_.find(faceKey(boundary, i)); tracked != faceMap_.end())
            sideSets_[trackedFacePositions.at(tracked->second)].push_back(side);
    }
    return true;
}

void BrepVolumeMesher::buildOutputTetMesh(std::shared_ptr<MBMesh>& mesh) const {
    ElementShape const shape = isLinear() ? Tet4 : Tet10;
    auto const data = std::make_shared<MeshDataWrapper const>(tetData_.positions, tetData_.tetrahedra);
    auto const associativity = std::make_shared<MBMeshAssociativity const>(
        trackedGeomFaceIds, sideSets_, std::make_shared<NodeAccessor>(data),
        std::make_shared<ElementAccessor>(data, shape), shape);
    mesh = std::make_shared<MBMesh>(data, associativity, boundaryFaces_, shape);
}

} // namespace qarn2::geom
