#include "measure.hpp"

#include <qarn2/geom.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <support/meshResults.hpp>
#include <support/standardGeometries.hpp>

#include <numeric>

namespace qarn2::bench {
namespace {

using namespace geom;

void prepare(BrepMesher& mesher, test::MeshRequest const& request) {
    mesher.trackedGeomFaceIds.assign(request.trackedFaces.begin(), request.trackedFaces.end());
    mesher.setHmax(request.hmax);
}

/// The time of the kit's two meshers alone, on the input that `generateBrepMesh` gives them.
double mesherSeconds(BRep const& brep, test::MeshRequest const& request) {
    BrepSurfaceMesher surface(brep, 0);
    prepare(surface, request);
    surface.setupKitMesherInput();
    BrepVolumeMesher volume(brep, 0);
    prepare(volume, request);
    volume.GenerateSurfaceMesh();
    volume.setTetMesherControls();
    return seconds([&] { surface.generateBoundaryMesh() && volume.generateVolumeMesh(); }, 1);
}

/// The time of the kit's tools that find the boundary, add the mid-edge nodes and measure the elements.
double toolSeconds(BrepMeshResult const& linearMesh, bool linear) {
    auto positions = test::positionsOf(linearMesh);
    auto tetrahedra = test::elementsOf(linearMesh);
    return seconds(
        [&] {
            meshkit::dense2D<unsigned> neighbours;
            meshkit::dense1D<double> qualities;
            meshkit::tools::get_neighbors(tetrahedra, meshkit::tetrahedron4, false, neighbours);
            if (!linear)
                meshkit::tools3d::convert_TH4(positions, tetrahedra, 1, 0, 0, {}, {});
            meshkit::tools::shape_qualities(positions, tetrahedra, meshkit::tetrahedron4, qualities);
        },
        1);
}

/// "over_kit" is what the call takes beyond the kit's own time, as a fraction of that. "over_meshers" is the
/// same where the kit's tools count against the call.
void meshWithEverything(std::string const& name, std::string const& solid, double hmax, bool linear) {
    once("meshing/" + name + (linear ? "/linear" : "/quadratic"), [=](auto& counters) {
        auto const brep = getTriangulatedBrepForMeshing(test::standardGeometry(solid));
        test::MeshRequest request{true, true, std::vector<int>(brep->numSurfaces()), {0, 0, 1, 1, 0, 0}};
        std::iota(request.trackedFaces.begin(), request.trackedFaces.end(), 0);
        request.hmax = hmax;

        BrepMeshResult linearMesh;
        test::generateMesh(*brep, request, linearMesh);
        request.linear = linear;

        double whole = std::numeric_limits<double>::infinity(), meshers = whole, tools = whole;
        for (int run = 0; run < 3; ++run) {
            BrepMeshResult result;
            whole = std::min(whole, seconds([&] { test::generateMesh(*brep, request, result); }, 1));
            meshers = std::min(meshers, mesherSeconds(*brep, request));
            tools = std::min(tools, toolSeconds(linearMesh, linear));
        }
        counters["tetrahedra"] = linearMesh.numElements;
        counters["over_kit"] = whole / (meshers + tools) - 1;
        counters["over_meshers"] = whole / meshers - 1;
        return whole;
    });
}

QARN2_BENCHMARKS(meshing) {
    for (bool const linear : {true, false}) {
        for (std::string const& solid : test::standardSolidNames())
            meshWithEverything(solid, solid, 0, linear);
        meshWithEverything("fine_brick", "brick", 0.01 * std::sqrt(3.0), linear);
    }
}

} // namespace
} // namespace qarn2::bench
