#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/meshing/generateBrepMesh.hpp>

#include <string>

namespace qarn2::test {

/// The arguments of `generateBrepMesh` besides the B-rep and the record.
struct MeshRequest {
    bool volumeMesh = true;
    bool linear = true;
    std::vector<int> trackedFaces{};
    std::vector<double> hardPoints{};
    bool graphics = true;
    double hmax = 0;
    double hmin = 0;
    double hgrad = 0;
    double param = 0;
};

bool generateMesh(geom::BRep const& brep, MeshRequest const& request, BrepMeshResult& result);

/// The nodes and the elements of a record that was empty before, as the mesh checks and measures take them.
meshkit::dense2D<double> positionsOf(BrepMeshResult const& result);
meshkit::dense2D<unsigned> elementsOf(BrepMeshResult const& result);

/// The first fault, in words, of a record that was empty before it answered the request; or an empty string.
///
/// The mesh must be conforming, positive, and closed where the B-rep is; its surface must lie on the B-rep
/// and face as that does; and mid-edge nodes, qualities, tracked faces, hard points and graphics must all be
/// right. Areas, the volume and the centroid may differ from the B-rep's by `shapeTolerance`, the last as a
/// fraction of the box's diagonal: rounding where faces are flat, and a few per cent where they are curved.
std::string meshResultFault(geom::BRep const& brep, MeshRequest const& request, BrepMeshResult const& result,
                            double shapeTolerance);

} // namespace qarn2::test
