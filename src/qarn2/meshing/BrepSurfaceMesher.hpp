#pragma once

#include <qarn2/host/meshkit/surf_remesh_t3.hpp>
#include <qarn2/meshing/BrepMesher.hpp>

namespace qarn2::geom {

/// Remeshes the surfaces of a triangulated B-rep, open or closed, into well-shaped triangles.
///
/// The triangles of all surfaces, the facets, are first joined by merging vertices that are closer than
/// 1.5e-6 times the largest coordinate, or than 1.5e-6 where that is more. Far from the origin, where the
/// largest coordinate exceeds the diagonal of the B-rep's box, the diagonal takes its place, so that the
/// distance keeps to the model's size wherever the model lies; a box that reaches the origin has no
/// coordinate larger than its diagonal. The distance is never less than 16 units in the last place of the
/// largest coordinate, so that the copies of a vertex that two surfaces compute apart are always joined. A
/// model whose details are as fine as that distance, beside its size or beside the rounding of its
/// coordinates, is not meshed where merging would change its area by more than 1%. Unless set, element sizes
/// lie between 0.02 and 0.04 of the diagonal of the B-rep's box.
///
/// `generateMesh` does all the work. The operations from `setupKitMesherInput` on are its steps.
class BrepSurfaceMesher : public BrepMesher {
public:
    BrepSurfaceMesher(std::shared_ptr<BRep const> brep, double param);
    BrepSurfaceMesher(BRep const& brep, double param);

    bool generateMesh(std::shared_ptr<MBMesh>& mesh) override;
    double activeHmax() const override { return remesher_.settings.max_size; }
    double activeHmin() const override { return remesher_.settings.min_size; }

    /// Adds to the vertices that must stay nodes. They are numbered as `mergeFacetData` leaves them, which is
    /// how `insertHardPointsInBRep` reports them. One that is out of range fails the run.
    void setFaceHardPoints(std::vector<std::size_t> const& ids);

    /// Appends them in ascending order.
    void getFaceHardPoints(std::vector<std::size_t>& ids) const;

    /// The linear surface that the volume mesher fills, and the largest element size in force. The triangles
    /// on tracked faces are added to `faceMap`. False leaves the arguments as they were.
    bool generateMeshForTet(meshkit::dense2D<double>& positions, meshkit::dense2D<unsigned>& triangles,
                            double& activeSize, FaceMap& faceMap);

    /// The same again, each time with smaller sizes. False at once unless `defaultMeshSize()`. A remeshing
    /// that fails for too many elements or runs out of memory is not tried again.
    bool generateDownsizedMeshForTet(meshkit::dense2D<double>& positions,
                                     meshkit::dense2D<unsigned>& triangles, double& activeSize,
                                     FaceMap& faceMap);

    /// `generateMeshForTet` after its first step, `setupKitMesherInput`, for a caller that looks at the input
    /// in between.
    bool remeshForTet(meshkit::dense2D<double>& positions, meshkit::dense2D<unsigned>& triangles,
                      double& activeSize, FaceMap& faceMap);

    /// After `setupKitMesherInput`: false where the merged facets provably enclose no volume. An edge has
    /// only one, and none of them is so flat that the remesher might drop it, which could close the gap. More
    /// than about ten million times the shape's size from the origin, where the remesher may join nodes that
    /// merging left apart, nothing is proved and the answer is true. In time linear in their number.
    bool mayEncloseVolume() const;

    /// Forgets the last run, and prepares the remesher's input and settings.
    bool setupKitMesherInput();
    void initializeDerivedData();

    /// Gives the remesher the merged facets, the hard nodes and the hard edges.
    bool setDomainDefinition();

    /// The vertices and facets of all surfaces in one numbering, and the tolerance for merging them. Writes
    /// `extent`. False, with nothing written, unless there are surfaces, all are meshes of triangles, and 32
    /// bits number their vertices.
    bool setupBRepFacetData(meshkit::dense2D<double>& positions, meshkit::dense2D<unsigned>& triangles,
                            double& tolerance);

    /// Merges nodes that are closer than the tolerance and drops unused ones. The rest keep their order, and
    /// so do the triangles.
    bool mergeFacetData(meshkit::dense2D<double>& positions, meshkit::dense2D<unsigned>& triangles,
                        double tolerance) const;

    void imposeFaceHardPoints();

    /// Makes hard edges of the outlines of the tracked faces, so that no element lies across one.
    void imposeRecoveryFaceBoundaries();

    /// Appends the outline, in merged node numbers, of the surface whose polygons are the remesher's input
    /// from `firstFacet` on. `firstVertex` has no effect.
    bool getPolygonSetBoundary(PolygonSet const& polygons, std::size_t firstVertex, std::size_t firstFacet,
                               std::vector<std::pair<std::size_t, std::size_t>>& edges) const;

    void setSurfaceMeshSize();
    void setRemesherControls();
    void backupKitMesherInput();

    /// These run the remesher once, and tell whether its result is usable.
    bool generateBoundaryMesh() { return generateBoundaryMesh3P(); }
    bool generateBoundaryMesh3P();

    /// Despite its name, true when the last run is usable.
    bool hasBoundaryMeshFailure() const;

    /// Before a retry, these shrink the sizes and restore the input.
    void adaptDefaultMeshSize();
    void buildMesherInputFromCache();

    /// Drops unused nodes, and finds the node of each hard point and the triangles on each tracked face.
    bool buildSurfMeshAssociativity();
    void buildHardPointAssociativity(meshkit::dense1D<unsigned, 32> const& newNodeNumbers);

    /// Appends for each of the remesher's patches the surface of its first facet. False where the patches'
    /// numbers have a gap.
    bool buildPatchIdToGeomFaceIdMap(std::vector<std::size_t>& patchSurfaces);
    void buildGeomFaceToElementMap(std::vector<std::size_t> const& patchSurfaces);

    /// For the volume mesher: drops unused nodes, and adds the triangles on tracked faces to `faceMap`.
    bool buildDiscreteRecoveryFacesTri(FaceMap& faceMap);
    void buildFEFacetToFaceMap(std::vector<std::size_t> const& patchSurfaces, FaceMap& faceMap);

    void buildOutputTriMesh(std::shared_ptr<MBMesh>& mesh) const;

private:
    bool remesh();
    bool remeshSmaller();
    bool handOverSurface(meshkit::dense2D<double>& positions, meshkit::dense2D<unsigned>& triangles,
                         double& activeSize, FaceMap& faceMap);

    meshkit::surf_remesh_t3::mesher::data_type remeshData_;
    meshkit::surf_remesh_t3::mesher remesher_;
    std::vector<std::size_t> facetToSurface_; ///< Ascending.
    std::vector<std::vector<int>> faceElements_;
    std::map<std::size_t, int> hardPointNodeMap_;
    meshkit::dense2D<double> backupPositions_;
    meshkit::dense2D<unsigned> backupTriangles_;
    meshkit::dense2D<unsigned> backupHardEdges_;
};

} // namespace qarn2::geom
