#include "measure.hpp"

#include <qarn2/host/meshkit/surf_remesh_t3.hpp>
#include <qarn2/host/meshkit/tetramesh.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/surfaces.hpp>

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
    remesher.settings.target_size = remesher.settings.max_size = fraction * solid.diagonal();
    remesher.settings.min_size = remesher.settings.max_size / 2;
    surf_remesh_t3::mesher::data_type surface;
    surface.positions = solid.positions;
    surface.triangles = solid.triangles;
    remesher.run(surface);
    if (surface.error_code != success)
        throw std::runtime_error("remeshing failed");
    return {{surface.positions, surface.triangles, {}}, remesher.settings.target_size};
}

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

double meshSolid(std::string const& name, double fraction, benchmark::UserCounters& counters) {
    test::Surface const solid = test::standardSolid(name);
    Mesh mesh;
    counters["peak_MB"] = bench::peakMegabytes([&] { mesh = meshOf(solid, fraction); });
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
    counters["volume_ratio"] = volume.volume / test::measureSurface(solid.positions, solid.triangles).volume;
    return bench::seconds([&] { meshOf(solid, fraction); });
}

double meshAllSolids(benchmark::UserCounters&) {
    double sum = 0;
    for (std::string const& name : test::standardSolidNames())
        sum += bench::seconds([solid = test::standardSolid(name)] { meshOf(solid, standardSize); });
    return sum;
}

/// All that a quadratic mesh with side sets and qualities needs of the tools.
double applyTools(benchmark::UserCounters& counters) {
    Mesh mesh;
    double const meshing = bench::seconds([&] { mesh = meshOf(test::standardSolid("brick"), fineSize); }, 1);
    double const applying = bench::seconds([&] {
        auto [positions, boundary, tetrahedra, code] = mesh;
        dense2D<unsigned> neighbours;
        dense1D<unsigned> codes;
        dense1D<double> qualities;
        unsigned divisor = 0;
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
    double const seconds = bench::seconds([&] { mesh = filled(surface.first, surface.second); });
    return seconds / static_cast<double>(mesh.tetrahedra.cols());
}

/// A rod of unit length: nearly all its tetrahedra touch the surface, where a compact solid has few that do.
/// "per_tet_vs_fine_brick" is its time per tetrahedron over the fine brick's, both filled in this run.
double fillRod(double radius, benchmark::UserCounters& counters) {
    static double const brickPerTet = [] {
        Mesh mesh;
        return fillingSeconds(remeshed(test::standardSolid("brick"), fineSize), mesh);
    }();
    test::Surface const rod = test::extrude({test::regularPolygon(64, radius)}, 1);
    auto const surface = remeshed(rod, standardSize);
    Mesh mesh;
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
    counters["volume_ratio"] =
        volume.volume / test::measureSurface(surface.first.positions, surface.first.triangles).volume;
    return perTet * static_cast<double>(mesh.tetrahedra.cols());
}

} // namespace

QARN2_BENCHMARKS(meshkit) {
    for (std::string const& name : test::standardSolidNames())
        bench::once("meshkit/" + name,
                    [name](auto& counters) { return meshSolid(name, standardSize, counters); });
    bench::once("meshkit/all_eight", meshAllSolids);
    bench::once("meshkit/fine_brick", [](auto& counters) { return meshSolid("brick", fineSize, counters); });
    bench::once("meshkit/tools_on_fine_brick", applyTools);
    bench::once("meshkit/rod_1e-3", [](auto& counters) { return fillRod(1e-3, counters); });
    bench::once("meshkit/rod_2e-4", [](auto& counters) { return fillRod(2e-4, counters); });
}
