/// The steps of `BrepSurfaceMesher` that relate the remesher's output to the B-rep.

#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>
#include <qarn2/meshing/faceTables.hpp>

namespace qarn2::geom {
namespace {

/// Calls `visit` with each triangle that lies on a tracked face, and the first position of that face.
template <class Visitor>
void forEachTrackedTriangle(meshkit::dense1D<unsigned> const& trianglePatches,
                            std::vector<std::size_t> const& patchSurfaces,
                            std::vector<std::size_t> const& trackedIds, Visitor const& visit) {
    // Of an id that is tracked twice, the first position gets the triangles: with ids 7, 4, 7,
    // those of surface 7 go to position 0 and position 2 gets none.
    auto const trackedFacePositions = detail::firstPositions(trackedIds);
    for (std::size_t triangle = 0; triangle < trianglePatches.size(); ++triangle) {
        auto const tracked = trackedFacePositions.find(patchSurfaces.at(trianglePatches[triangle]));
        if (tracked != trackedFacePositions.end())
            visit(triangle, tracked->second);
    }
}

} // namespace

// `simplify` has to come first, because it renumbers the nodes and the hard points are translated
// through its `newNodeNumbers`. The hard points are mapped even when no face is tracked.
// `buildOutputTriMesh` reads the tables filled here, so it has to run afterwards.
bool BrepSurfaceMesher::buildSurfMeshAssociativity() {
    meshkit::dense1D<unsigned> newNodeNumbers;
    if (meshkit::tools::simplify(remeshData_.positions, remeshData_.triangles, newNodeNumbers, 0) < 0)
        return false;
    buildHardPointAssociativity(newNodeNumbers);
    if (trackedGeomFaceIds.empty())
        return true;

    std::vector<std::size_t> patchSurfaces;
    if (!buildPatchIdToGeomFaceIdMap(patchSurfaces))
        return false;
    buildGeomFaceToElementMap(patchSurfaces);
    return true;
}

void BrepSurfaceMesher::buildHardPointAssociativity(meshkit::dense1D<unsigned, 32> const& newNodeNumbers) {
    // These ids are node numbers from before `simplify`. If the new numbers are 0, `no_index`, 1,
    // then the points 0, 1, 2 and 5 map to 0, -1, 1 and -1, the last because it lies past the end.
    for (std::size_t const id : faceHardPoints_) {
        bool const isKept = id < newNodeNumbers.size() && newNodeNumbers[id] != meshkit::no_index;
        hardPointNodeMap_.try_emplace(id, isKept ? static_cast<int>(newNodeNumbers[id]) : -1);
    }
}

// The first facet of a patch decides its surface, and several patches may share one. Facets
// without a patch are passed over.
bool BrepSurfaceMesher::buildPatchIdToGeomFaceIdMap(std::vector<std::size_t>& patchSurfaces) {
    std::map<unsigned, std::size_t> surfaceOfPatch;
    for (std::size_t facet = 0; facet < remeshData_.input_patches.size(); ++facet)
        if (unsigned const patch = remeshData_.input_patches[facet]; patch != meshkit::no_index)
            surfaceOfPatch.try_emplace(patch, facetToSurface_.at(facet));
    // The keys are distinct and sorted, so the largest is below their count just when they run
    // from 0 without a gap: 0, 1, 2 passes as 2 < 3, and 0, 2 fails as 2 >= 2. With a gap,
    // positions in `patchSurfaces`, which must come in empty, would no longer equal patch numbers.
    if (surfaceOfPatch.empty() || surfaceOfPatch.rbegin()->first >= surfaceOfPatch.size())
        return false;
    for (auto const& [patch, surface] : surfaceOfPatch)
        patchSurfaces.push_back(surface);
    return true;
}

void BrepSurfaceMesher::buildGeomFaceToElementMap(std::vector<std::size_t> const& patchSurfaces) {
    // Each tracked id gets a list, even one that stays empty, so that positions here match those
    // in `trackedGeomFaceIds`.
    faceElements_.assign(trackedGeomFaceIds.size(), {});
    forEachTrackedTriangle(remeshData_.output_patches, patchSurfaces, trackedGeomFaceIds,
                           [&](std::size_t triangle, std::size_t position) {
                               faceElements_[position].push_back(static_cast<int>(triangle));
                           });
}

// The keys of `faceMap` are made from node numbers, so they are taken after `simplify` has
// renumbered the nodes. Without tracked faces the map stays as it came.
bool BrepSurfaceMesher::buildDiscreteRecoveryFacesTri(FaceMap& faceMap) {
    meshkit::dense1D<unsigned> newNodeNumbers;
    if (meshkit::tools::simplify(remeshData_.positions, remeshData_.triangles, newNodeNumbers, 0) < 0)
        return false;
    if (trackedGeomFaceIds.empty())
        return true;

    std::vector<std::size_t> patchSurfaces;
    if (!buildPatchIdToGeomFaceIdMap(patchSurfaces))
        return false;
    buildFEFacetToFaceMap(patchSurfaces, faceMap);
    return true;
}

void BrepSurfaceMesher::buildFEFacetToFaceMap(std::vector<std::size_t> const& patchSurfaces,
                                              FaceMap& faceMap) {
    forEachTrackedTriangle(remeshData_.output_patches, patchSurfaces, trackedGeomFaceIds,
                           [&](std::size_t triangle, std::size_t position) {
                               faceMap.try_emplace(faceKey(remeshData_.triangles, triangle),
                                                   trackedGeomFaceIds[position]);
                           });
}

void BrepSurfaceMesher::buildOutputTriMesh(std::shared_ptr<MBMesh>& mesh) const {
    ElementShape const shape = isLinear() ? Tri3 : Tri6;
    auto const data = std::make_shared<MeshDataWrapper const>(remeshData_.positions, remeshData_.triangles);
    auto const associativity = std::make_shared<MBMeshAssociativity const>(
        trackedGeomFaceIds, faceElements_, hardPointNodeMap_, std::make_shared<NodeAccessor>(data),
        std::make_shared<ElementAccessor>(data, shape), shape);
    mesh = std::make_shared<MBMesh>(data, associativity, shape);
}

} // namespace qarn2::geom
