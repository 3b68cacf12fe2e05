#include "measure.hpp"

#include <qarn2/geom.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>
#include <support/standardGeometries.hpp>
#include <support/tessellations.hpp>

#include <chrono>
#include <map>
#include <numeric>
#include <random>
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

/// A smooth height field of n by n nodes, 100 units across, with heights from -1 to 1, and noise of this
/// standard deviation on them where asked.
GridSurface field(std::size_t n, double noise = 0) {
    std::mt19937 random(1);
    std::normal_distribution<double> deviation(0, noise);
    std::vector<TracedValue<double>> axis, heights;
    for (std::size_t i = 0; i < n; ++i)
        axis.push_back(100.0 * i / (n - 1));
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i)
            heights.push_back(std::sin(0.3 * axis[i].evaluate()) * std::cos(0.5 * axis[j].evaluate()) +
                              (noise > 0 ? deviation(random) : 0));
    return {axis, axis, heights};
}

std::shared_ptr<BRep> triangulatedField(std::size_t n, double& seconds, double noise = 0) {
    GridSurface const grid = field(n, noise);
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

/// The tetrahedra of the unit sphere centred on (x, 0, 0): their number, their worst quality, and how far the
/// nodes on its surface lie from radius 1 at most.
struct SphereMesh {
    double seconds = 0, tetrahedra = 0, worstQuality = 0, radiusDeviation = 0;
};

SphereMesh meshSphereAt(double x) {
    auto const brep = getTriangulatedBrepForMeshing(Sphere(1.0).clone());
    brep->transform(Transform3_T<Traced>(Vector3_T<Traced>(x, 0, 0)));
    SphereMesh sphere;
    BrepMeshResult mesh;
    sphere.seconds = bench::seconds([&] { mesh = meshOf(*brep, true); }, 1);
    sphere.tetrahedra = mesh.numElements;
    sphere.worstQuality = *std::min_element(mesh.elementQuality.begin(), mesh.elementQuality.end());
    auto const positions = test::positionsOf(mesh);
    auto const surface = test::boundaryOf(test::elementsOf(mesh));
    for (unsigned const* node = surface.data(); node != surface.data() + 3 * surface.cols(); ++node) {
        double const radius = std::hypot(positions(0, *node) - x, positions(1, *node), positions(2, *node));
        sphere.radiusDeviation = std::max(sphere.radiusDeviation, std::abs(radius - 1));
    }
    return sphere;
}

/// The unit sphere moved x along the x axis, beside the same sphere at the origin in the same run:
/// "tetrahedra_ratio" is the number of its tetrahedra over the centred one's, "worst_quality_change" its
/// worst quality less the centred one's, "radius_deviation" how far its surface nodes lie from radius 1 at
/// most, and "centred_radius_deviation" the same at the origin. A refusal is an answer, "meshed" 0.
double meshFarSphere(double x, benchmark::UserCounters& counters) {
    static SphereMesh const centred = meshSphereAt(0);
    counters["centred_radius_deviation"] = centred.radiusDeviation;
    SphereMesh far;
    try {
        far = meshSphereAt(x);
    } catch (std::runtime_error const&) {
        counters["meshed"] = 0;
        return 0;
    }
    counters["meshed"] = 1;
    counters["tetrahedra_ratio"] = far.tetrahedra / centred.tetrahedra;
    counters["worst_quality_change"] = far.worstQuality - centred.worstQuality;
    counters["radius_deviation"] = far.radiusDeviation;
    counters["vs_centred"] = far.seconds / centred.seconds;
    return far.seconds;
}

/// The globe of 100 bands from one smooth mesh surface, beside the same with noise of 0.2% of its radius on
/// its nodes, as a scanner leaves it, both at the default sizes. For triangles and for tetrahedra,
/// "<kind>_ratio" is the noisy globe's number of elements over the clean one's, "<kind>_vs_clean" its time
/// over the clean one's, and "worst_<kind>" its worst quality. "short_edges" is the fraction of its
/// triangles' edges under the minimum size.
double meshNoisyGlobe(benchmark::UserCounters& counters) {
    test::Surface const exact = test::globe(100);
    auto const clean = getTriangulatedBrepForMeshing(test::solidOf(exact));
    auto const noisy = getTriangulatedBrepForMeshing(test::solidOf(test::roughened(exact, 0.002)));
    double total = 0;
    for (bool const volume : {false, true}) {
        std::string const kind = volume ? "tetrahedra" : "triangles";
        BrepMeshResult fromClean, fromNoisy;
        double const cleanSeconds = bench::seconds([&] { fromClean = meshOf(*clean, volume); });
        double const noisySeconds = bench::seconds([&] { fromNoisy = meshOf(*noisy, volume); });
        counters[kind + "_ratio"] = static_cast<double>(fromNoisy.numElements) / fromClean.numElements;
        counters[kind + "_vs_clean"] = noisySeconds / cleanSeconds;
        counters["worst_" + kind] =
            *std::min_element(fromNoisy.elementQuality.begin(), fromNoisy.elementQuality.end());
        if (!volume) {
            std::size_t edges = 0, short_edges = 0;
            for (int t = 0; t < fromNoisy.numElements; ++t)
                for (int i = 0; i < 3; ++i) {
                    auto const node = [&](int k) {
                        return &fromNoisy.nodes[3 * static_cast<std::size_t>(fromNoisy.elements[3 * t + k])];
                    };
                    double const* a = node(i);
                    double const* b = node((i + 1) % 3);
                    ++edges;
                    short_edges += std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < fromNoisy.activeHmin;
                }
            counters["short_edges"] = static_cast<double>(short_edges) / edges;
        }
        total += noisySeconds;
    }
    return total;
}

/// The height fields of 316 and 1000 nodes a side with noise of 0.05 on their heights, a twentieth of their
/// amplitude. "nodes_vs_input_<n>" is the number of nodes of the mesh over that of the field, "growth" the
/// second mesh's time over the first's, for ten times the triangles, and "vs_smooth" the first's time over
/// that of the same field without noise.
double meshNoisyFields(benchmark::UserCounters& counters) {
    std::map<std::size_t, double> seconds;
    for (std::size_t const n : {316, 1000}) {
        double triangulating = 0;
        auto const brep = triangulatedField(n, triangulating, 0.05);
        BrepMeshResult mesh;
        seconds[n] = bench::seconds([&] { mesh = meshOf(*brep, false); }, 1);
        counters["nodes_vs_input_" + std::to_string(n)] = static_cast<double>(mesh.numNodes) / (n * n);
    }
    double triangulating = 0;
    auto const smooth = triangulatedField(316, triangulating);
    counters["growth"] = seconds[1000] / seconds[316];
    counters["vs_smooth"] = seconds[316] / bench::seconds([&] { meshOf(*smooth, false); }, 1);
    return seconds[1000];
}

/// The rod of radius 1e-3 and length 1 turned from z onto (1, 1, 1), beside the same rod along z, both as
/// triangles at a maximum size (0 for the default). "time_vs_along_z" and "peak_vs_along_z" are the
/// turned rod's time and peak memory over those of the rod along z.
double turnRod(double hmax, benchmark::UserCounters& counters) {
    auto const along = getTriangulatedBrepForMeshing(Cylinder(1e-3, 1.0).clone());
    auto const turned = getTriangulatedBrepForMeshing(Cylinder(1e-3, 1.0).clone());
    double const angle = std::acos(1 / std::sqrt(3.0)), s = std::sin(angle / 2) / std::sqrt(2.0);
    turned->transform(Transform3_T<Traced>(Quaternion_T<Traced>(std::cos(angle / 2), -s, s, 0), {0, 0, 0}));
    double seconds[2], peak[2];
    for (int const i : {0, 1})
        peak[i] = bench::peakMegabytes(
            [&, i] { seconds[i] = bench::seconds([&] { meshOf(i == 0 ? *along : *turned, false, hmax); }); });
    counters["time_vs_along_z"] = seconds[1] / seconds[0];
    counters["peak_vs_along_z"] = peak[1] / peak[0];
    counters["peak_MB"] = peak[1];
    return seconds[1];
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

double shareShorterThan(BrepMeshResult const& mesh, double length) {
    std::size_t edges = 0, shorter = 0;
    for (int t = 0; t < mesh.numElements; ++t)
        for (int i = 0; i < 3; ++i) {
            auto const node = [&](int k) {
                return &mesh.nodes[3 * static_cast<std::size_t>(mesh.elements[3 * t + k])];
            };
            double const *a = node(i), *b = node((i + 1) % 3);
            ++edges;
            shorter += std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < length;
        }
    return static_cast<double>(shorter) / static_cast<double>(edges);
}

double worstOf(BrepMeshResult const& mesh) {
    return *std::min_element(mesh.elementQuality.begin(), mesh.elementQuality.end());
}

/// The torus of radii 1 and 0.4 by marching tetrahedra on a grid of 150 by 150 by 50, full of slivers, beside
/// the same torus as a grid of 200 by 80 quadrilaterals and as a grid of about as many facets as the
/// marching one. For triangles and tetrahedra: "<kind>_vs_grid", the elements over the coarse grid's;
/// "<kind>_time_vs_grid", the time over that of the grid of as many facets; "worst_<kind>"; and
/// "<kind>_far_vs_origin", the elements of the marching torus turned and moved 1e6 from the origin over
/// those of it turned at the origin. "short_edges_vs_grid" is the share of the triangles' edges under the
/// minimum over the coarse grid's.
double meshMarchingTorus(benchmark::UserCounters& counters) {
    auto const field = [](test::Point3 const& p) {
        return std::hypot(std::hypot(p[0], p[1]) - 1, p[2]) - 0.4;
    };
    double const offset = 0.0123 * 0.02;
    test::Surface const marching =
        test::marchingTetrahedra(field, {-1.5 + offset, -1.5 + offset, -0.5 + offset},
                                 {1.5 + offset, 1.5 + offset, 0.5 + offset}, {150, 150, 50});
    auto const across = static_cast<int>(std::sqrt(static_cast<double>(marching.triangles.cols()) / 2 / 2.5));
    BRep const grid = test::brepOf(test::torusGrid(1, 0.4, 200, 80)),
               fine = test::brepOf(test::torusGrid(1, 0.4, static_cast<int>(2.5 * across), across)),
               atOrigin = test::brepOf(marching), turned = test::brepOf(test::moved(marching, 0.7)),
               far = test::brepOf(test::moved(marching, 0.7, 1, {1e6, -1e6, 1e6}));
    double total = 0;
    for (bool const volume : {false, true}) {
        std::string const kind = volume ? "tetrahedra" : "triangles";
        BrepMeshResult fromGrid = meshOf(grid, volume), fromMarching, fromFar;
        double const fineSeconds = bench::seconds([&] { meshOf(fine, volume); }, 1);
        double const marchingSeconds = bench::seconds([&] { fromMarching = meshOf(atOrigin, volume); }, 1);
        fromFar = meshOf(far, volume);
        double const turnedElements = meshOf(turned, volume).numElements;
        counters[kind + "_vs_grid"] = static_cast<double>(fromMarching.numElements) / fromGrid.numElements;
        counters[kind + "_time_vs_grid"] = marchingSeconds / fineSeconds;
        counters["worst_" + kind] = worstOf(fromMarching);
        counters[kind + "_far_vs_origin"] = fromFar.numElements / turnedElements;
        if (!volume)
            counters["short_edges_vs_grid"] = shareShorterThan(fromMarching, fromMarching.activeHmin) /
                                              shareShorterThan(fromGrid, fromGrid.activeHmin);
        total += marchingSeconds;
    }
    return total;
}

/// A sphere of 81,920 facets with noise along its normals of `level` times its spacing, beside the same
/// without noise. "triangles_vs_clean" and "time_vs_clean" compare the noisy sphere's triangles with the
/// clean one's, "triangles_vs_input" with the input's facets; "worst_triangles" and, at three spacings,
/// "worst_tetrahedra" are their worst qualities.
double meshNoisySphere(double level, benchmark::UserCounters& counters) {
    test::Surface const sphere = test::icosphere(6);
    test::Surface const noisy = test::roughened(sphere, level * test::meanSpacing(sphere));
    BRep const clean = test::brepOf(sphere), rough = test::brepOf(noisy);
    BrepMeshResult fromClean, fromNoisy;
    double const cleanSeconds = bench::seconds([&] { fromClean = meshOf(clean, false); }, 1);
    double const noisySeconds = bench::seconds([&] { fromNoisy = meshOf(rough, false); }, 1);
    counters["triangles_vs_clean"] = static_cast<double>(fromNoisy.numElements) / fromClean.numElements;
    counters["triangles_vs_input"] = static_cast<double>(fromNoisy.numElements) / noisy.triangles.cols();
    counters["time_vs_clean"] = noisySeconds / cleanSeconds;
    counters["worst_triangles"] = worstOf(fromNoisy);
    if (level >= 3)
        counters["worst_tetrahedra"] = worstOf(meshOf(rough, true));
    return noisySeconds;
}

/// A knurled cylinder 0.02 deep, 60 periods round and 10 along, each a grid of 4 by 4 cells, exact: the
/// mesh's two-sided Hausdorff distance from it by brute force over the depth ("hausdorff_vs_depth"), its
/// volume's relative error, and its triangles over the input's facets.
double meshKnurl(benchmark::UserCounters& counters) {
    test::Surface const knurl = test::knurled(0.02, 60, 10);
    BrepMeshResult mesh;
    double const seconds = bench::seconds([&] { mesh = meshOf(test::brepOf(knurl), false); }, 1);
    meshkit::dense2D<double> const positions = test::positionsOf(mesh);
    meshkit::dense2D<unsigned> const triangles = test::elementsOf(mesh);
    counters["hausdorff_vs_depth"] =
        test::hausdorff(positions, triangles, knurl.positions, knurl.triangles) / 0.02;
    counters["volume_error"] = test::measureSurface(positions, triangles).volume /
                                   test::measureSurface(knurl.positions, knurl.triangles).volume -
                               1;
    counters["triangles_vs_input"] = static_cast<double>(mesh.numElements) / knurl.triangles.cols();
    return seconds;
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
    for (double const x : {1e5, 1e6}) {
        std::ostringstream name;
        name << "meshing/sphere_far_away/" << x;
        bench::once(name.str(), [x](auto& counters) { return meshFarSphere(x, counters); });
    }
    bench::once("meshing/noisy_globe", meshNoisyGlobe);
    bench::once("meshing/noisy_height_fields", meshNoisyFields);
    bench::once("meshing/tessellations/knurl", meshKnurl);
    bench::once("meshing/tessellations/marching_torus", meshMarchingTorus);
    for (double const level : {0.5, 1.0, 3.0}) {
        std::ostringstream name;
        name << "meshing/tessellations/noisy_sphere/" << level;
        bench::once(name.str(), [level](auto& counters) { return meshNoisySphere(level, counters); });
    }
    for (double const hmax : {0.004, 0.002, 0.001, 0.0}) {
        std::ostringstream name;
        name << "meshing/turned_rod/";
        if (hmax > 0)
            name << hmax;
        else
            name << "default";
        bench::once(name.str(), [hmax](auto& counters) { return turnRod(hmax, counters); });
    }
    bench::once("meshing/slender/bar", meshSlenderBar);
    bench::once("meshing/slender/i_section", meshSlenderISection);
    bench::once("meshing/interrupted_field", interruptField);
}

} // namespace
} // namespace qarn2::bench
