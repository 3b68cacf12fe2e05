#include "measure.hpp"

#include <qarn2/geom.hpp>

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
double kitSeconds(BRep const& brep, test::MeshRequest const& request) {
    BrepSurfaceMesher surface(brep, 0);
    prepare(surface, request);
    surface.setupKitMesherInput();
    BrepVolumeMesher volume(brep, 0);
    prepare(volume, request);
    volume.GenerateSurfaceMesh();
    volume.setTetMesherControls();
    return seconds([&] { surface.generateBoundaryMesh() && volume.generateVolumeMesh(); }, 1);
}

/// "added" is the time spent outside the kit's two meshers, over the time spent in them.
void meshWithEverything(std::string const& name, std::string const& solid, double hmax, bool linear) {
    once("meshing/" + name + (linear ? "/linear" : "/quadratic"), [=](auto& counters) {
        auto const brep = getTriangulatedBrepForMeshing(test::standardGeometry(solid));
        test::MeshRequest request{true, linear, std::vector<int>(brep->numSurfaces()), {0, 0, 1, 1, 0, 0}};
        std::iota(request.trackedFaces.begin(), request.trackedFaces.end(), 0);
        request.hmax = hmax;

        double whole = std::numeric_limits<double>::infinity(), kit = whole;
        for (int run = 0; run < 3; ++run) {
            BrepMeshResult result;
            whole = std::min(whole, seconds([&] { test::generateMesh(*brep, request, result); }, 1));
            kit = std::min(kit, kitSeconds(*brep, request));
            counters["tetrahedra"] = result.numElements;
        }
        counters["added"] = (whole - kit) / kit;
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
