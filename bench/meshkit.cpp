/*
 * Measures the time, memory and mesh quality of surface remeshing, tetrahedral filling and the
 * mesh tools, and then of the search for self-crossings. In the first half a solid's surface
 * passes through remeshed, whose mesh and target size go on to filled. In the second half triangle
 * lists are built outside the clock and handed to crossingsSeconds. A failed mesher or check
 * throws, so a wrong result is not reported as a time.
 */
#include "measure.hpp"

#include <qarn2/geom.hpp>
#include <qarn2/host/meshkit/self_intersections.hpp>
#include <qarn2/host/meshkit/surf_remesh_t3.hpp>
#include <qarn2/host/meshkit/tetramesh.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/surfaces.hpp>

#include <chrono>
#include <cmath>
#include <stdexcept>

using namespace qarn2;
using namespace meshkit;

namespace {

using Mesh = tetramesh::mesher::data_type;

/// Element sizes as fractions of the diagonal. The fine one gives the brick over a million tetrahedra.
constexpr double standardSize = 0.04, fineSize = 0.01;

/// The surface mesh, and the target size for the volume.
std::pair<Mesh, double> remeshed(test::Surface const& solid, double fraction) {
    surf_remesh_t3::mesher remesher;
    // With a diagonal of 10 and a fraction of 0.04, the target and the maximum are both 0.4 and
    // the minimum is 0.2.
    remesher.settings.target_size = remesher.settings.max_size = fraction * solid.diagonal();
    remesher.settings.min_size = remesher.settings.max_size / 2;
    surf_remesh_t3::mesher::data_type surface;
    surface.positions = solid.positions;
    surface.triangles = solid.triangles;
    remesher.run(surface);
    // The remesher works in place and reports through error_code, so this test must come before
    // the arrays are read.
    if (surface.error_code != success)
        throw std::runtime_error("remeshing failed");
    // The tetrahedra are left empty for filled to supply. The target goes along so that the volume
    // is filled at the size used for the surface.
    return {{surface.positions, surface.triangles, {}}, remesher.settings.target_size};
}

// Takes the mesh by value because the mesher writes into its argument. The caller's surface stays
// unfilled and can be filled again in a repeated timing.
Mesh filled(Mesh mesh, double target) {
    tetramesh::mesher filler;
    filler.settings.target_size = target;
    filler.run(mesh);
    if (mesh.error_code != success)
        throw std::runtime_error("meshing failed");
    return mesh;
}

/// Surface and volume together.
Mesh meshOf(test::Surface const& solid, double fraction) {
    auto const [surface, target] = remeshed(solid, fraction);
    return filled(surface, target);
}

// The mesh kept from the memory measurement is the one that is checked and described in the
// counters. The returned time comes from meshing the solid again afterwards, so neither the checks
// nor the counters are in it.
double meshSolid(std::string const& name, double fraction, benchmark::UserCounters& counters) {
    test::Surface const solid = test::standardSolid(name);
    Mesh mesh;
    counters["peak_MB"] = bench::peakMegabytes([&] { mesh = meshOf(solid, fraction); });
    // An empty string means that no fault was found.
    if (auto const fault = test::fillingFault(mesh.positions, mesh.tetrahedra, mesh.triangles);
        !fault.empty())
        throw std::runtime_error(fault);

    auto const surface = test::measureSurface(mesh.positions, mesh.triangles);
    auto const volume = test::measureTetMesh(mesh.positions, mesh.tetrahedra);
    counters["tets"] = mesh.tetrahedra.cols();
    counters["min_angle"] = surface.smallestAngle;
    counters["mean_angle"] = surface.meanSmallestAngle;
    counters["min_dihedral"] = volume.smallestDihedral;
    counters["mean_quality"] = volume.meanQuality;
    // The volume is compared with the solid as given, before remeshing, so the ratio also shows
    // what remeshing added or cut away. A value of 1 means that the volume was kept.
    counters["volume_ratio"] = volume.volume / test::measureSurface(solid.positions, solid.triangles).volume;
    return bench::seconds([&] { meshOf(solid, fraction); });
}

double meshAllSolids(benchmark::UserCounters&) {
    double sum = 0;
    // Each solid is made in the lambda's capture, which is evaluated before bench::seconds is
    // entered, so only the meshing is timed. The result is the sum of separate timings.
    for (std::string const& name : test::standardSolidNames())
        sum += bench::seconds([solid = test::standardSolid(name)] { meshOf(solid, standardSize); });
    return sum;
}

/// All that a quadratic mesh with side sets and qualities needs of the tools.
double applyTools(benchmark::UserCounters& counters) {
    Mesh mesh;
    double const meshing = bench::seconds([&] { mesh = meshOf(test::standardSolid("brick"), fineSize); }, 1);
    double const applying = bench::seconds([&] {
        // This copies the mesh object, so the tools write into the copy's members and every run
        // begins with the mesh as it was made. The copying is part of the measured time.
        auto [positions, boundary, tetrahedra, code] = mesh;
        dense2D<unsigned> neighbours;
        dense1D<unsigned> codes;
        dense1D<double> qualities;
        unsigned divisor = 0;
        // A braced list is evaluated from left to right, so neighbours is filled before the next
        // two tools read it. All five tools run even if one fails, and one negative code is enough
        // to throw: 0, 0, -1, 0, 0 has the minimum -1.
        if (std::min({tools::get_neighbors(tetrahedra, tetrahedron4, false, neighbours),
                      tools::get_mesh_boundaries(tetrahedra, neighbours, tetrahedron4, boundary),
                      tools::get_mesh_bounding_elements(tetrahedra, neighbours, tetrahedron4, codes, divisor),
                      tools3d::convert_TH4(positions, tetrahedra, 1, 0, 0, {}, {}),
                      tools::shape_qualities(positions, tetrahedra, tetrahedron4, qualities)}) < 0)
            throw std::runtime_error("a tool failed");
    });
    counters["vs_meshing"] = applying / meshing;
    return applying;
}

/// Seconds per tetrahedron of the tetrahedral mesher alone, on a surface made beforehand.
double fillingSeconds(std::pair<Mesh, double> const& surface, Mesh& mesh) {
    // The mesh is an output: it keeps the last filling, whose tetrahedra are counted for the
    // division once the clock has stopped.
    double const seconds = bench::seconds([&] { mesh = filled(surface.first, surface.second); });
    return seconds / static_cast<double>(mesh.tetrahedra.cols());
}

/// A rod of unit length: nearly all its tetrahedra touch the surface, where a compact solid has few that do.
/// "per_tet_vs_fine_brick" is its time per tetrahedron over the fine brick's, both filled in this run.
double fillRod(double radius, benchmark::UserCounters& counters) {
    // Computed at the first call and kept, so later rods are compared with the same figure. The
    // brick is remeshed while the argument is evaluated, before fillingSeconds starts timing.
    static double const brickPerTet = [] {
        Mesh mesh;
        return fillingSeconds(remeshed(test::standardSolid("brick"), fineSize), mesh);
    }();
    // At a radius of 1e-3 the diagonal is close to 1, so the target size is about 0.04, some
    // twenty times the rod's thickness of 0.002.
    test::Surface const rod = test::extrude({test::regularPolygon(64, radius)}, 1);
    auto const surface = remeshed(rod, standardSize);
    Mesh mesh;
    // The surface is already made, so the peak is that of the filling alone.
    counters["peak_MB"] = bench::peakMegabytes([&] { mesh = filled(surface.first, surface.second); });
    if (auto const fault = test::fillingFault(mesh.positions, mesh.tetrahedra, mesh.triangles);
        !fault.empty())
        throw std::runtime_error(fault);

    double const perTet = fillingSeconds(surface, mesh);
    auto const volume = test::measureTetMesh(mesh.positions, mesh.tetrahedra);
    counters["tets"] = mesh.tetrahedra.cols();
    counters["us_per_tet"] = 1e6 * perTet;
    counters["per_tet_vs_fine_brick"] = perTet / brickPerTet;
    counters["min_dihedral"] = volume.smallestDihedral;
    counters["mean_quality"] = volume.meanQuality;
    // Unlike in meshSolid, the reference is the remeshed surface, so the ratio shows only what the
    // filling changed.
    counters["volume_ratio"] =
        volume.volume / test::measureSurface(surface.first.positions, surface.first.triangles).volume;
    // Multiplying by the count turns the time per tetrahedron back into the time of one filling: 2
    // microseconds for each of 100,000 tetrahedra is 0.2 seconds.
    return perTet * static_cast<double>(mesh.tetrahedra.cols());
}

} // namespace

QARN2_BENCHMARKS(meshkit) {
    // The name is captured by value, so the registered function owns its copy and does not depend
    // on the loop's reference.
    for (std::string const& name : test::standardSolidNames())
        bench::once("meshkit/" + name,
                    [name](auto& counters) { return meshSolid(name, standardSize, counters); });
    bench::once("meshkit/all_eight", meshAllSolids);
    bench::once("meshkit/fine_brick", [](auto& counters) { return meshSolid("brick", fineSize, counters); });
    bench::once("meshkit/tools_on_fine_brick", applyTools);
    bench::once("meshkit/rod_1e-3", [](auto& counters) { return fillRod(1e-3, counters); });
    bench::once("meshkit/rod_2e-4", [](auto& counters) { return fillRod(2e-4, counters); });
}

// The search for crossings, on what the surface remesher and the tetrahedral mesher give it.
namespace {

using meshkit::detail::triangle;
using meshkit::detail::vec3;

// Each triangle holds three indices into points, counted from 0.
struct Triangles {
    std::vector<vec3> points;
    std::vector<triangle> triangles;
};

// Meant only for surfaces that do not cross themselves: any crossing found throws, so a wrong
// answer cannot pass as a quick one. Each run has its own poller, made without a callback.
double crossingsSeconds(Triangles const& surface) {
    return bench::seconds([&] {
        meshkit::detail::poller poll;
        if (!meshkit::detail::self_intersections(surface.points, surface.triangles, poll).empty())
            throw std::runtime_error("a sound surface was found to cross itself");
    });
}

/// A height field 100 across with `side` by `side` nodes, as the library triangulates it for meshing.
struct Terrain {
    Triangles surface;
    double triangulating = 0; ///< seconds
};

Terrain terrain(std::size_t side, bool wavy) {
    std::vector<double> ticks;
    // The ticks run from 0 to 100 with both ends included, so side must be at least 2. With 316
    // nodes the spacing is 100 / 315, about 0.317.
    for (std::size_t i = 0; i < side; ++i)
        ticks.push_back(100.0 * static_cast<double>(i) / static_cast<double>(side - 1));
    // Stored row by row with x running fastest: the height at column i of row j has the index j *
    // side + i.
    std::vector<zq_math::comp_trace::TracedValue<double>> heights;
    for (double y : ticks)
        for (double x : ticks)
            heights.push_back(wavy ? std::sin(0.3 * x) * std::cos(0.5 * y) : 0);
    std::vector<zq_math::comp_trace::TracedValue<double>> const places(ticks.begin(), ticks.end());
    auto const grid = std::make_shared<geom::GridSurface>(places, places, heights);
    std::shared_ptr<geom::BRep> brep;
    Terrain made;
    // The result is assigned to a variable outside the lambda, so the last triangulation outlives
    // the timing and supplies the facets below.
    made.triangulating = bench::seconds([&] { brep = geom::getTriangulatedBrepForMeshing(grid); });
    geom::PolygonSet const facets = brep->surface(0).polygonSet({}, 24);
    // The vertices keep their order, because the faces refer to them by index.
    for (auto const& p : facets.vertices())
        made.surface.points.push_back({p.coord(0), p.coord(1), p.coord(2)});
    // Only the first three corners are read, so every face must be a triangle.
    for (auto const& face : facets.faces())
        made.surface.triangles.push_back(
            {static_cast<unsigned>(face[0]), static_cast<unsigned>(face[1]), static_cast<unsigned>(face[2])});
    return made;
}

/// The time against the library's own triangulation of the field, and how both grow with ten times the
/// triangles.
double crossingsOfTerrain(bool wavy, benchmark::UserCounters& counters) {
    // If each cell is split in two, these fields have 2 * 315 * 315 = 198,450 and 2 * 999 * 999 =
    // 1,996,002 triangles, a growth of about 10.06.
    Terrain const small = terrain(316, wavy), large = terrain(1000, wavy);
    double const smallSeconds = crossingsSeconds(small.surface);
    double largeSeconds = 0;
    // The timing runs inside the memory measurement, so the same searches give both numbers.
    double const megabytes = bench::peakMegabytes([&] { largeSeconds = crossingsSeconds(large.surface); });
    counters["triangles"] = static_cast<double>(large.surface.triangles.size());
    counters["vs_triangulating"] = largeSeconds / large.triangulating;
    counters["vs_triangulating_316"] = smallSeconds / small.triangulating;
    // To be read beside triangles_growth: equal values mean that the time is linear in the number
    // of triangles, and a larger one here that it grows faster.
    counters["growth"] = largeSeconds / smallSeconds;
    counters["triangles_growth"] = static_cast<double>(large.surface.triangles.size()) /
                                   static_cast<double>(small.surface.triangles.size());
    counters["peak_MB"] = megabytes;
    // A megabyte is taken as 1024 * 1024 bytes: 200 MB over 2,000,000 triangles is about 105 bytes
    // each.
    counters["bytes_per_triangle"] =
        megabytes * 1024 * 1024 / static_cast<double>(large.surface.triangles.size());
    return largeSeconds;
}

Triangles trianglesOf(dense2D<double> const& positions, dense2D<unsigned> const& triangles) {
    return {meshkit::detail::to_points(positions), meshkit::detail::to_elements<3>(triangles)};
}

/// The eight solids as the remesher receives them and as it leaves them, against the remeshing.
double crossingsOfStandardSolids(benchmark::UserCounters& counters) {
    // Both times are summed before they are divided, so solids that take longer weigh more in the
    // ratio.
    double searching = 0, remeshing = 0;
    for (std::string const& name : test::standardSolidNames()) {
        test::Surface const solid = test::standardSolid(name);
        surf_remesh_t3::mesher remesher;
        remesher.settings.target_size = remesher.settings.max_size = standardSize * solid.diagonal();
        remesher.settings.min_size = remesher.settings.max_size / 2;
        surf_remesh_t3::mesher::data_type surface;
        remeshing += bench::seconds([&] {
            // The data is reset in every run, since the remesher overwrites it and would otherwise
            // start with the last run's leftovers.
            surface = {};
            surface.positions = solid.positions;
            surface.triangles = solid.triangles;
            remesher.run(surface);
        });
        if (surface.error_code != success)
            throw std::runtime_error("remeshing failed");
        searching += crossingsSeconds(trianglesOf(solid.positions, solid.triangles)) +
                     crossingsSeconds(trianglesOf(surface.positions, surface.triangles));
    }
    counters["vs_remeshing"] = searching / remeshing;
    return searching;
}

/// The longest wait between asking a search of the large wavy field to stop and its stopping.
double interruptOfTerrain(benchmark::UserCounters& counters) {
    using Clock = std::chrono::steady_clock;
    // These are static so that the callback below can use them without capturing anything.
    static Clock::time_point askAt;
    static bool asked;
    Triangles const surface = terrain(1000, true).surface;
    // An uninterrupted search gives the scale for the requests: if it takes 0.5 seconds, the
    // fraction 0.1 asks for a stop after 50 ms.
    double const whole = crossingsSeconds(surface);
    double longest = 0;
    for (double const fraction : {0.02, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}) {
        asked = false;
        askAt = Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fraction * whole));
        // Once asked is true it stays true and the clock is no longer read. The wait is counted
        // from askAt and not from the first poll after it, so the gap between polls is included.
        meshkit::detail::poller poll([](double) { return asked = asked || Clock::now() >= askAt; });
        // A stopped search leaves by throwing, which is the expected outcome here and not an
        // error.
        try {
            meshkit::detail::self_intersections(surface.points, surface.triangles, poll);
        } catch (meshkit::detail::failure const&) {
        }
        // A search that ends before a poll sees the moment pass was never asked to stop, and adds
        // no wait.
        if (asked)
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - askAt).count());
    }
    counters["longest_wait_ms"] = 1000 * longest;
    return longest;
}

/// Thousands of triangles round one node, and a rod whose side triangles are a thousand times longer than
/// wide.
double crossingsOfFan(std::size_t count) {
    // The hub is point 0, so the rim points have the indices 1 to count.
    Triangles fan{{{0, 0, 0}}, {}};
    for (unsigned i = 0; i < count; ++i) {
        double const angle = 2 * meshkit::detail::pi * i / static_cast<double>(count);
        fan.points.push_back({std::cos(angle), std::sin(angle), 0});
        // The remainder closes the fan: with 10,000 triangles the last one is 0, 10000, 1.
        fan.triangles.push_back({0, 1 + i, 1 + static_cast<unsigned>((i + 1) % count)});
    }
    return crossingsSeconds(fan);
}

// An open tube of 2 * 62 * rings triangles, without end caps. A side is about 1.01e-6 wide, and
// 1e-3 long with 1,000 rings or 1e-4 with 10,000.
double crossingsOfRod(std::size_t rings) {
    constexpr unsigned sides = 62;
    Triangles rod;
    // The bound is included, because rings bands of triangles need rings + 1 circles of points.
    for (std::size_t k = 0; k <= rings; ++k)
        for (unsigned i = 0; i < sides; ++i) {
            double const angle = 2 * meshkit::detail::pi * i / sides;
            rod.points.push_back(
                {1e-5 * std::cos(angle), 1e-5 * std::sin(angle), static_cast<double>(k) / rings});
        }
    for (unsigned k = 0; k < rings; ++k)
        for (unsigned i = 0; i < sides; ++i) {
            // Here a and b are neighbours on circle k, and adding sides gives the points above
            // them. The remainder closes the circle: for k = 0 and i = 61, a is 61 and b is 0.
            unsigned const a = k * sides + i, b = k * sides + (i + 1) % sides;
            // Both triangles use the diagonal from a to b + sides, so together they cover the
            // quadrilateral without overlapping.
            rod.triangles.push_back({a, b, b + sides});
            rod.triangles.push_back({a, b + sides, a + sides});
        }
    return crossingsSeconds(rod);
}

} // namespace

QARN2_BENCHMARKS(selfIntersections) {
    bench::once("meshkit/self_intersections/flat_terrain",
                [](auto& counters) { return crossingsOfTerrain(false, counters); });
    bench::once("meshkit/self_intersections/wavy_terrain",
                [](auto& counters) { return crossingsOfTerrain(true, counters); });
    bench::once("meshkit/self_intersections/standard_solids", crossingsOfStandardSolids);
    bench::once("meshkit/self_intersections/interrupt", interruptOfTerrain);
    bench::growth("meshkit/self_intersections/fan", 10'000, 100'000, crossingsOfFan);
    bench::growth("meshkit/self_intersections/slender_rod", 1'000, 10'000, crossingsOfRod);
}
