#pragma once

#include <qarn2/host/meshkit/tetramesh.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>

namespace qarn2::geom {

/// Fills the volume that a triangulated B-rep encloses with tetrahedra, and leaves its cavities empty.
///
/// A `BrepSurfaceMesher` first remeshes the surface, which must be closed and must not cross itself. One with
/// an edge of a single facet is refused before that.
/// `generateMesh` does all the work. The operations from `initializeDerivedData` on are its steps.
class BrepVolumeMesher : public BrepMesher {
public:
    BrepVolumeMesher(std::shared_ptr<BRep const> brep, double param);
    BrepVolumeMesher(BRep const& brep, double param);

    bool generateMesh(std::shared_ptr<MBMesh>& mesh) override;

    /// Both are the size that the tetrahedra aim at.
    double activeHmax() const override { return tetMesher_.settings.target_size; }
    double activeHmin() const override { return tetMesher_.settings.target_size; }

    /// Forgets the last run.
    void initializeDerivedData();

    bool GenerateSurfaceMesh();
    void setTetMesherControls();

    /// Runs the tetrahedral mesher once, and tells whether its result is usable.
    bool generateVolumeMesh();

    /// Despite its name, true when the last run is usable.
    bool hasVolumeMeshFailure() const;

    /// Before a retry, remeshes the surface with smaller sizes. False at once unless `defaultMeshSize()`.
    bool GenerateDownsizedSurfaceMesh();

    /// Finds the faces of the tetrahedra that lie on the boundary, and those on each tracked face.
    bool buildMeshSidesets();

    void buildOutputTetMesh(std::shared_ptr<MBMesh>& mesh) const;

private:
    bool fillSurface();

    std::shared_ptr<BrepSurfaceMesher> surfaceMesher_;
    meshkit::tetramesh::mesher::data_type tetData_;
    meshkit::tetramesh::mesher tetMesher_;
    std::vector<MBMeshAssociativity::SideSet> sideSets_;
    MBMeshAssociativity::SideSet boundaryFaces_;
    FaceMap faceMap_;
    double surfaceHmax_ = 0;
};

} // namespace qarn2::geom
