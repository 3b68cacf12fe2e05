/*
 * Drives the remesher from input to result. `setupKitMesherInput` fills `remeshData_` and the
 * settings, `remesh` runs the kit and, where allowed, retries with smaller sizes from a backup of
 * the input, and the result goes out either as an `MBMesh` or as plain arrays for the volume
 * mesher. The steps share `remeshData_`, which holds first the input and then the result, so their
 * order matters.
 */
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>

namespace qarn2::geom {
namespace {

/// As fractions of the diagonal of the B-rep's box.
constexpr double defaultMaxSize = 0.04;
constexpr double defaultMinSize = 0.02;
// `mayEncloseVolume` needs this below the merge tolerance. The largest coordinate is at least the
// diagonal over twice the root of 3, so that tolerance is at least about 4.3e-7 of the diagonal.
constexpr double coincidenceTolerance = 1e-7;

/// What each retry leaves of the sizes.
constexpr double maxSizeShrink = 0.9;
constexpr double minSizeShrink = 0.75;

constexpr int failureCodes[] = {-200, -199, -108, -107, -103, -102, -101, -100};

} // namespace

BrepSurfaceMesher::BrepSurfaceMesher(std::shared_ptr<BRep const> brep, double param)
    : BrepMesher(std::move(brep), param) {}

BrepSurfaceMesher::BrepSurfaceMesher(BRep const& brep, double param) : BrepMesher(brep, param) {}

bool BrepSurfaceMesher::generateMesh(std::shared_ptr<MBMesh>& mesh) {
    if (!setupKitMesherInput() || !remesh() || !buildSurfMeshAssociativity())
        return false;
    // Follows the associativity step, which works on the remesher's linear triangles. `mesh` is
    // written only after the last step that can return false.
    if (!isLinear() && meshkit::tools2d::convert_T3(remeshData_.positions, remeshData_.triangles, 1, 0) < 0)
        return false;
    buildOutputTriMesh(mesh);
    return true;
}

void BrepSurfaceMesher::setFaceHardPoints(std::vector<std::size_t> const& ids) {
    faceHardPoints_.insert(ids.begin(), ids.end());
}

void BrepSurfaceMesher::getFaceHardPoints(std::vector<std::size_t>& ids) const {
    ids.insert(ids.end(), faceHardPoints_.begin(), faceHardPoints_.end());
}

bool BrepSurfaceMesher::generateMeshForTet(meshkit::dense2D<double>& positions,
                                           meshkit::dense2D<unsigned>& triangles, double& activeSize,
                                           FaceMap& faceMap) {
    return setupKitMesherInput() && remeshForTet(positions, triangles, activeSize, faceMap);
}

bool BrepSurfaceMesher::remeshForTet(meshkit::dense2D<double>& positions,
                                     meshkit::dense2D<unsigned>& triangles, double& activeSize,
                                     FaceMap& faceMap) {
    return remesh() && handOverSurface(positions, triangles, activeSize, faceMap);
}

bool BrepSurfaceMesher::generateDownsizedMeshForTet(meshkit::dense2D<double>& positions,
                                                    meshkit::dense2D<unsigned>& triangles, double& activeSize,
                                                    FaceMap& faceMap) {
    return remeshSmaller() && handOverSurface(positions, triangles, activeSize, faceMap);
}

bool BrepSurfaceMesher::remesh() {
    // Taken before the first run, so that each retry starts from the input and not from a failed
    // result.
    backupKitMesherInput();
    return generateBoundaryMesh() || remeshSmaller();
}

bool BrepSurfaceMesher::remeshSmaller() {
    if (!defaultMeshSize())
        return false;
    // The error code is that of the run before, so it is read before `buildMesherInputFromCache`
    // clears the data. Sizes shrink on from where that run left them.
    for (int retry = 0; retry < maxRetries && !isTooLarge(remeshData_.error_code); ++retry) {
        adaptDefaultMeshSize();
        buildMesherInputFromCache();
        if (generateBoundaryMesh())
            return true;
    }
    return false;
}

bool BrepSurfaceMesher::handOverSurface(meshkit::dense2D<double>& positions,
                                        meshkit::dense2D<unsigned>& triangles, double& activeSize,
                                        FaceMap& faceMap) {
    // Goes first, as it drops unused nodes, and the arrays handed out must match the node numbers
    // in `faceMap`.
    if (!buildDiscreteRecoveryFacesTri(faceMap))
        return false;
    positions = remeshData_.positions;
    triangles = remeshData_.triangles;
    activeSize = activeHmax();
    return true;
}

bool BrepSurfaceMesher::setupKitMesherInput() {
    initializeDerivedData();
    if (!setDomainDefinition())
        return false;
    // Sizes and tolerances scale with `extent`, which `setDomainDefinition` has just had written.
    setSurfaceMeshSize();
    setRemesherControls();
    return true;
}

void BrepSurfaceMesher::initializeDerivedData() {
    remeshData_.clear();
    facetToSurface_.clear();
    faceElements_.clear();
    hardPointNodeMap_.clear();
    backupKitMesherInput();
}

void BrepSurfaceMesher::setSurfaceMeshSize() {
    auto& settings = remesher_.settings;
    // Each size falls back on its own: with a diagonal of 10 and only `hmax_` set, the smallest
    // size is 0.2.
    settings.min_size = hmin_ != 0 ? hmin_ : defaultMinSize * extent.norm();
    settings.max_size = hmax_ != 0 ? hmax_ : defaultMaxSize * extent.norm();
    settings.target_size = settings.max_size;
}

void BrepSurfaceMesher::setRemesherControls() {
    auto& settings = remesher_.settings;
    settings.gradation = gradation();
    settings.patch_angle = 35;
    settings.coincidence_tolerance = coincidenceTolerance * extent.norm();
    settings.chordal_error = -0.5;
    settings.optimize = true;
    settings.interrupt = pollHostInterrupt;
}

void BrepSurfaceMesher::backupKitMesherInput() {
    backupPositions_ = remeshData_.positions.copy();
    backupTriangles_ = remeshData_.triangles.copy();
    backupHardEdges_ = remeshData_.hard_edges.copy();
}

bool BrepSurfaceMesher::generateBoundaryMesh3P() {
    remesher_.run(remeshData_);
    return hasBoundaryMeshFailure();
}

bool BrepSurfaceMesher::hasBoundaryMeshFailure() const {
    // A code that is not listed counts as usable, whatever its sign.
    return std::count(std::begin(failureCodes), std::end(failureCodes), remeshData_.error_code) == 0;
}

void BrepSurfaceMesher::adaptDefaultMeshSize() {
    auto& settings = remesher_.settings;
    // The smallest size shrinks faster, so the range widens: from 0.02 and 0.04 of the diagonal,
    // three retries lead to about 0.0084 and 0.029.
    settings.min_size *= minSizeShrink;
    settings.max_size *= maxSizeShrink;
    settings.target_size = settings.max_size;
}

void BrepSurfaceMesher::buildMesherInputFromCache() {
    remeshData_.clear();
    remeshData_.positions = backupPositions_.copy();
    remeshData_.triangles = backupTriangles_.copy();
    remeshData_.hard_edges = backupHardEdges_.copy();
    // The backup holds no hard nodes, so they are set again from `faceHardPoints_`.
    imposeFaceHardPoints();
}

} // namespace qarn2::geom
