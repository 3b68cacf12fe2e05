#include "measure.hpp"

#include <qarn2/geom.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>
#include <support/standardGeometries.hpp>

#include <chrono>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <thread>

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

/// A mesh at the default sizes, linear and without extras, which must be made.
BrepMeshResult meshOf(BRep const& brep, bool volumeMesh, double hmax = 0) {
    BrepMeshResult result;
    if (!generateBrepMesh(brep, {}, {}, volumeMesh, true, false, &result, 0, hmax, 0, 0))
        throw std::runtime_error("a mesh that should be made was not");
    return result;
}

/// A smooth height field of n by n nodes, 100 units across.
GridSurface field(std::size_t n) {
    std::vector<TracedValue<double>> axis, heights;
    for (std::size_t i = 0; i < n; ++i)
        axis.push_back(100.0 * i / (n - 1));
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i)
            heights.push_back(std::sin(0.3 * axis[i].evaluate()) * std::cos(0.5 * axis[j].evaluate()));
    return {axis, axis, heights};
}

std::shared_ptr<BRep> triangulatedField(std::size_t n, double& seconds) {
    GridSurface const grid = field(n);
    std::shared_ptr<BRep> brep;
    seconds = bench::seconds([&] { brep = getTriangulatedBrepForMeshing(grid.clone()); });
    return brep;
}

/// "316_vs_triangles" and "1000_vs_triangles": the time of the surface mesh over that of the field's
/// triangles, for 316 and 1000 nodes a side. "growth": the second mesh's time over the first's, for ten times
/// the triangles. "peak_MB" and "triangles" are those of the second.
double meshFields(benchmark::UserCounters& counters) {
    std::map<std::size_t, double> seconds;
    for (std::size_t const n : {316, 1000}) {
        double triangulating = 0;
        auto const brep = triangulatedField(n, triangulating);
        BrepMeshResult mesh;
        counters["peak_MB"] = bench::peakMegabytes(
            [&] { seconds[n] = bench::seconds([&] { mesh = meshOf(*brep, false); }, 1); });
        counters[std::to_string(n) + "_vs_triangles"] = seconds[n] / triangulating;
        counters["triangles"] = mesh.numElements;
    }
    counters["growth"] = seconds[1000] / seconds[316];
    return seconds[1000];
}

/// The open field of 316 nodes a side asked for tetrahedra: the refusal's time over that of its surface mesh.
double refuseOpenField(benchmark::UserCounters& counters) {
    double triangulating = 0;
    auto const brep = triangulatedField(316, triangulating);
    double const meshing = bench::seconds([&] { meshOf(*brep, false); }, 1);
    BrepMeshResult result;
    bool refused = false;
    double refusing = 0;
    counters["peak_MB"] = bench::peakMegabytes([&] {
        refusing = bench::seconds(
            [&] { refused = !generateBrepMesh(*brep, {}, {}, true, true, false, &result, 0, 0, 0, 0); });
    });
    if (!refused)
        throw std::runtime_error("an open surface was filled");
    counters["vs_surface_mesh"] = refusing / meshing;
    counters["vs_triangles"] = refusing / triangulating;
    return refusing;
}

/// The unit brick at a hundredth of its diagonal, measured once for all rods.
std::pair<double, double> const& fineBrick() {
    static auto const secondsAndTets = [] {
        auto const brep = getTriangulatedBrepForMeshing(Brick().clone());
        BrepMeshResult mesh;
        double const seconds = bench::seconds([&] { mesh = meshOf(*brep, true, 0.01 * std::sqrt(3.0)); }, 1);
        return std::pair(seconds, static_cast<double>(mesh.numElements));
    }();
    return secondsAndTets;
}

/// A rod of length 1 and radius r, filled at the default sizes. "vs_brick" is its time over the fine brick's,
/// and "per_element" its time per tetrahedron over the brick's. A refusal is an answer, "meshed" 0.
double meshRod(double radius, benchmark::UserCounters& counters) {
    auto const [brickSeconds, brickTets] = fineBrick();
    auto const brep = getTriangulatedBrepForMeshing(Cylinder(radius, 1.0).clone());
    BrepMeshResult mesh;
    bool meshed = false;
    double seconds = 0;
    counters["peak_MB"] = bench::peakMegabytes([&] {
        seconds = bench::seconds(
            [&] { meshed = generateBrepMesh(*brep, {}, {}, true, true, false, &mesh, 0, 0, 0, 0); }, 1);
    });
    counters["meshed"] = meshed;
    counters["tetrahedra"] = mesh.numElements;
    counters["vs_brick"] = seconds / brickSeconds;
    if (meshed)
        counters["per_element"] = seconds / mesh.numElements / (brickSeconds / brickTets);
    return seconds;
}

/// The time of tetrahedra at the default sizes, and the mesh.
std::pair<double, BrepMeshResult> timedTetrahedra(std::shared_ptr<Geometry const> const& solid) {
    auto const brep = getTriangulatedBrepForMeshing(solid);
    BrepMeshResult mesh;
    double const seconds = bench::seconds([&] { mesh = meshOf(*brep, true); });
    return {seconds, mesh};
}

/// Notes the smallest angle of a tetrahedral mesh's triangles and its smallest dihedral angle, where they are
/// smaller than those noted already.
void noteWorstAngles(BrepMeshResult const& mesh, benchmark::UserCounters& counters) {
    auto const positions = test::positionsOf(mesh);
    auto const tetrahedra = test::elementsOf(mesh);
    for (auto const& [name, angle] :
         {std::pair("min_angle", test::measureSurface(positions, test::boundaryOf(tetrahedra)).smallestAngle),
          std::pair("min_dihedral", test::measureTetMesh(positions, tetrahedra).smallestDihedral)})
        counters[name] =
            counters.find(name) == counters.end() ? angle : std::min(counters[name].value, angle);
}

/// A square bar 1000 long, 0.98, 1 and 1.02 wide, filled at the default sizes: "min_angle" and "min_dihedral"
/// are the smallest of the three, and "vs_unit_brick" the time of the one 1 wide over the unit brick's.
double meshSlenderBar(benchmark::UserCounters& counters) {
    double barSeconds = 0;
    for (double const width : {0.98, 1.0, 1.02}) {
        auto const [seconds, mesh] =
            timedTetrahedra(std::make_shared<Brick>(Vector3_T<Traced>(1000, width, width)));
        noteWorstAngles(mesh, counters);
        if (width == 1.0) {
            barSeconds = seconds;
            counters["tetrahedra"] = mesh.numElements;
        }
    }
    counters["vs_unit_brick"] = barSeconds / timedTetrahedra(std::make_shared<Brick>()).first;
    return barSeconds;
}

/// The standard I-beam extruded to 50 times its depth, filled at the default sizes: its smallest angles and
/// mean quality, and "vs_i_beam" its time over that of the standard one, as long as it is deep.
double meshSlenderISection(benchmark::UserCounters& counters) {
    auto const [seconds, mesh] = timedTetrahedra(std::make_shared<Extrusion>(IShape(), 30.0));
    noteWorstAngles(mesh, counters);
    counters["mean_quality"] =
        test::measureTetMesh(test::positionsOf(mesh), test::elementsOf(mesh)).meanQuality;
    counters["tetrahedra"] = mesh.numElements;
    counters["vs_i_beam"] = seconds / timedTetrahedra(test::standardGeometry("i_beam")).first;
    return seconds;
}

/// A field of about 1.4 million triangles, interrupted from another thread at moments spread over its
/// surface mesh: "after_T" is how long the mesher ran on after the flag was set T seconds into the run.
double interruptField(benchmark::UserCounters& counters) {
    double triangulating = 0;
    auto const brep = triangulatedField(593, triangulating);
    double worst = 0;
    for (double const delay : {0.01, 0.03, 0.1, 0.3, 1.0, 3.0}) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point flagged;
        std::thread interrupter([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            flagged = Clock::now();
            zqf_set_interrupt_pending(true);
        });
        BrepMeshResult result;
        bool const meshed = generateBrepMesh(*brep, {}, {}, false, true, false, &result, 0, 0, 0, 0);
        auto const returned = Clock::now();
        interrupter.join();
        zqf_set_interrupt_pending(false);
        if (returned < flagged)
            continue; // done before the flag
        if (meshed)
            throw std::runtime_error("an interrupted run reported a mesh");
        double const latency = std::chrono::duration<double>(returned - flagged).count();
        std::ostringstream name;
        name << "after_" << delay << "s";
        counters[name.str()] = latency;
        worst = std::max(worst, latency);
    }
    counters["worst"] = worst;
    return worst;
}

QARN2_BENCHMARKS(meshing) {
    for (bool const linear : {true, false}) {
        for (std::string const& solid : test::standardSolidNames())
            meshWithEverything(solid, solid, 0, linear);
        meshWithEverything("fine_brick", "brick", 0.01 * std::sqrt(3.0), linear);
    }
    bench::once("meshing/height_fields", meshFields);
    bench::once("meshing/open_field_for_tetrahedra", refuseOpenField);
    for (double const radius : {1e-3, 2e-4, 1e-4, 5e-5, 2e-5, 1e-5}) {
        std::ostringstream name;
        name << "meshing/rod/" << radius;
        bench::once(name.str(), [radius](auto& counters) { return meshRod(radius, counters); });
    }
    bench::once("meshing/slender/bar", meshSlenderBar);
    bench::once("meshing/slender/i_section", meshSlenderISection);
    bench::once("meshing/interrupted_field", interruptField);
}

} // namespace
} // namespace qarn2::bench
