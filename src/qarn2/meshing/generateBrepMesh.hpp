#pragma once

#include <qarn2/core/BRep.hpp>

namespace qarn2::geom {

/// A mesh in plain numbers, in the B-rep's units. Lists are appended to unless they say otherwise.
struct BrepMeshResult {
    int numNodes = 0; ///< Mid-edge nodes included.
    int numElements = 0;

    /// The element sizes that were in force. For tetrahedra both are the size aimed at.
    double activeHmax = 0;
    double activeHmin = 0;

    /// `param` over the volume of the B-rep's box; 0 where `param` is 0.
    double sizeRatio = 0;

    /// The x, y and z of each node.
    std::vector<double> nodes;

    /// The 3, 6, 4 or 10 nodes of each element, counted from 0. After the corners come the nodes on the
    /// edges 1-2, 2-0 and 0-1, and for a tetrahedron 0-3, 1-3 and 2-3.
    std::vector<double> elements;

    /// Replaced. Each element's inradius over its longest edge, scaled to 1 for the regular element.
    std::vector<double> elementQuality;

    /// Replaced where faces are tracked. The nodes on each, ascending and counted from 1.
    std::vector<std::vector<double>> trackedFaceNodes;

    /// For each hard point, the nearest node on the mesh's surface, counted from 1.
    std::vector<double> hardPointNodes;

    /// The x, y and z of each node on the mesh's surface, and of the unit normal there.
    std::vector<double> graphicsNodes;
    std::vector<double> graphicsNormals;
};

/// Meshes a triangulated B-rep, such as `getTriangulatedBrepForMeshing` gives, with tetrahedra if
/// `volumeMesh` and else with triangles.
///
/// `trackedFaces` are indices of surfaces, whose outlines the mesh keeps. `hardPoints` are triples of x, y
/// and z, which are only looked up in the finished mesh. `graphics` asks for the graphics nodes and normals.
///
/// `hmax` and `hmin` bound the element size and `hgrad` its growth. One that is positive is passed on as it
/// is, infinite too: `hmax` comes back as `activeHmax`, and for triangles `hmin` as `activeHmin`. An
/// infinite `hmax` leaves the size unbounded, so that a brick keeps only its corners; a minimum above the
/// maximum is lowered to it; and a gradation above 1 acts as 1. One that is 0, negative or NaN is chosen as
/// `BrepSurfaceMesher` does, and only while all three are so chosen is a failed run tried again with smaller
/// sizes. `param` only comes back in `sizeRatio`, which is NaN or infinite where `param` is.
///
/// False, with the record untouched, when `result` is null, a tracked face is not a surface of the B-rep,
/// `hardPoints` are not whole triples of finite numbers, no mesh can be made, or the host interrupts. No
/// other argument is refused. What evaluating a surface throws passes through.
extern "C" bool generateBrepMesh(BRep const& brep, std::vector<int> const& trackedFaces,
                                 std::vector<double> const& hardPoints, bool volumeMesh, bool linear,
                                 bool graphics, BrepMeshResult* result, double param, double hmax,
                                 double hmin, double hgrad);

} // namespace qarn2::geom

using qarn2::geom::BrepMeshResult;
using qarn2::geom::generateBrepMesh;
