#include "meshingInputs.hpp"

#include <gtest/gtest.h>
#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>
#include <support/standardGeometries.hpp>
#include <support/tessellations.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <set>

// A user's tessellation stands for a shape: a modeller's export with fine sharp detail, marching tetrahedra
// full of slivers, or a scan with noise. Each is meshed at the default sizes and judged against the shape it
// stands for, by brute force.

namespace qarn2::test {
namespace {

using namespace geom;
using meshkit::dense2D;

constexpr double pi = 3.14159265358979323846;

/// A mesh as a surface: its triangles, or the faces of its tetrahedra that no other shares.
Surface surfaceOf(BrepMeshResult const& result, bool volumeMesh) {
    dense2D<unsigned> elements = elementsOf(result);
    dense2D<unsigned> triangles = volumeMesh ? boundaryOf(elements) : std::move(elements);
    std::vector<unsigned> faces(triangles.cols());
    return {positionsOf(result), std::move(triangles), std::move(faces)};
}

double worstQuality(BrepMeshResult const& result) {
    return *std::min_element(result.elementQuality.begin(), result.elementQuality.end());
}

/// The share of the surface's edges, each once, that are shorter than this.
double shareShorterThan(Surface const& surface, double length) {
    std::set<std::pair<unsigned, unsigned>> edges;
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t)
        for (int k = 0; k < 3; ++k)
            edges.insert(std::minmax(surface.triangles(k, t), surface.triangles((k + 1) % 3, t)));
    double shorter = 0;
    for (auto const& [a, b] : edges)
        shorter += std::hypot(surface.positions(0, a) - surface.positions(0, b),
                              surface.positions(1, a) - surface.positions(1, b),
                              surface.positions(2, a) - surface.positions(2, b)) < length;
    return shorter / static_cast<double>(edges.size());
}

Point3 nodeOf(Surface const& surface, unsigned node) {
    return {surface.positions(0, node), surface.positions(1, node), surface.positions(2, node)};
}

/// The largest distance of the samples of a surface from a shape that `distance` measures.
template <class Distance>
double farthestFromShape(Surface const& surface, Distance const& distance) {
    double farthest = 0;
    for (Point3 const& p : samplesOf(surface.positions, surface.triangles))
        farthest = std::max(farthest, distance(p));
    return farthest;
}

/// The volume that a closed surface bounds.
double volumeOf(Surface const& surface) {
    return measureSurface(surface.positions, surface.triangles).volume;
}

/// The unit normal of a triangle of a surface.
Point3 normalOf(Surface const& surface, std::size_t t) {
    Point3 const a = nodeOf(surface, surface.triangles(0, t)), b = nodeOf(surface, surface.triangles(1, t)),
                 c = nodeOf(surface, surface.triangles(2, t));
    Point3 const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Point3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double const length = std::hypot(n[0], n[1], n[2]);
    return {n[0] / length, n[1] / length, n[2] / length};
}

/// The share of the length of a right-angled edge that the mesh keeps sharp: the points along it, a
/// hundredth of its length apart, that lie within `reach` of a mesh edge that folds by more than 45 degrees
/// and runs within 30 degrees of it.
template <class Along>
double shareKeptSharp(Surface const& mesh, Along const& along, double reach) {
    std::map<std::pair<unsigned, unsigned>, std::size_t> sides;
    std::vector<std::pair<Point3, Point3>> sharp;
    for (std::size_t t = 0; t < mesh.triangles.cols(); ++t)
        for (int k = 0; k < 3; ++k) {
            unsigned const a = mesh.triangles(k, t), b = mesh.triangles((k + 1) % 3, t);
            auto const twin = sides.find({b, a});
            if (twin == sides.end()) {
                sides.emplace(std::pair(a, b), t);
                continue;
            }
            Point3 const n = normalOf(mesh, t), m = normalOf(mesh, twin->second);
            if (n[0] * m[0] + n[1] * m[1] + n[2] * m[2] < std::cos(pi / 4))
                sharp.emplace_back(nodeOf(mesh, a), nodeOf(mesh, b));
        }
    int kept = 0;
    constexpr int samples = 100;
    for (int i = 0; i < samples; ++i) {
        auto const [p, direction] = along((i + 0.5) / samples);
        kept += std::any_of(sharp.begin(), sharp.end(), [&](auto const& edge) {
            Point3 const side{edge.second[0] - edge.first[0], edge.second[1] - edge.first[1],
                              edge.second[2] - edge.first[2]};
            double const length = std::hypot(side[0], side[1], side[2]);
            Point3 const offset{p[0] - edge.first[0], p[1] - edge.first[1], p[2] - edge.first[2]};
            double const s = std::clamp((offset[0] * side[0] + offset[1] * side[1] + offset[2] * side[2]) /
                                            (length * length),
                                        0.0, 1.0);
            double const gap =
                std::hypot(offset[0] - s * side[0], offset[1] - s * side[1], offset[2] - s * side[2]);
            double const cosine =
                std::abs(side[0] * direction[0] + side[1] * direction[1] + side[2] * direction[2]) / length;
            return gap <= reach && cosine >= std::cos(pi / 6);
        });
    }
    return static_cast<double>(kept) / samples;
}

// A modeller's fine sharp detail is kept however fine: the knurl at the default sizes and below its period,
// and a ridge two spacings wide on a height field.
TEST(MeshedTessellation, KeepsCleanFineDetail) {
    double const depth = 0.02;
    Surface const knurl = knurled(depth, 60, 10);
    double const volume = volumeOf(knurl);
    for (double const hmax : {0.0, 0.06}) {
        SCOPED_TRACE(hmax);
        MeshRequest const request{false, true, {}, {}, false, hmax};
        BrepMeshResult result;
        ASSERT_TRUE(generateMesh(brepOf(knurl), request, result));
        Surface const mesh = surfaceOf(result, false);
        EXPECT_LE(hausdorff(mesh.positions, mesh.triangles, knurl.positions, knurl.triangles), 1e-9);
        EXPECT_NEAR(volumeOf(mesh) / volume, 1, 5e-4);
        EXPECT_GE(worstQuality(result), 0.1);
    }

    Surface const ridge =
        sampledField(201, 121, 100, 60, [](double x, double) { return x == 50 ? 5.0 : 0.0; });
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(brepOf(ridge), {false}, result));
    Surface const mesh = surfaceOf(result, false);
    EXPECT_LE(hausdorff(mesh.positions, mesh.triangles, ridge.positions, ridge.triangles), 1e-9);
}

/// Points of the torus, `around` by `across`, half a step off the grid's nodes.
std::vector<Point3> torusSamples(int around, int across) {
    std::vector<Point3> points;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            double const u = 2 * pi * (i + 0.5) / around, v = 2 * pi * (j + 0.5) / across,
                         r = 1 + 0.4 * std::cos(v);
            points.push_back({r * std::cos(u), r * std::sin(u), 0.4 * std::sin(v)});
        }
    return points;
}

double torusField(Point3 const& p) {
    return std::hypot(std::hypot(p[0], p[1]) - 1, p[2]) - 0.4;
}

/// Marching tetrahedra of the torus, its grid moved off the surface's symmetry so that no grid node lies on
/// it.
Surface marchingTorus(std::array<int, 3> cells) {
    Point3 const offset{0.0123 * 3.0 / cells[0], 0.0123 * 3.0 / cells[1], 0.0123 * 1.0 / cells[2]};
    return marchingTetrahedra(torusField, {-1.5 + offset[0], -1.5 + offset[1], -0.5 + offset[2]},
                              {1.5 + offset[0], 1.5 + offset[1], 0.5 + offset[2]}, cells);
}

class MeshedTessellations : public testing::TestWithParam<bool> {};

// The same torus as a grid and as marching tetrahedra, whose slivers have normals that turn by tens of
// degrees on a smooth surface, meshes alike, and as well turned and far from the origin.
TEST_P(MeshedTessellations, OfOneShapeMeshAlike) {
    bool const volumeMesh = GetParam();
    Surface const grid = torusGrid(1, 0.4, 200, 80), marching = marchingTorus({120, 120, 40});
    double const angle = 0.7, far = 1e6;
    Surface const moved = test::moved(marching, angle, 1, {far, -far, far});
    std::vector<Point3> const torus = torusSamples(200, 80);
    auto const errorOf = [&](Surface const& mesh) {
        return std::max(farthestFromShape(mesh, [](Point3 const& p) { return torusDistance(1, 0.4, p); }),
                        farthestFrom(torus, mesh.positions, mesh.triangles));
    };
    MeshRequest const request{volumeMesh, true, {}, {}, false};
    BrepMeshResult fromGrid;
    ASSERT_TRUE(generateMesh(brepOf(grid), request, fromGrid));
    Surface const gridMesh = surfaceOf(fromGrid, volumeMesh);
    double const gridError = errorOf(gridMesh);
    for (bool const isFar : {false, true}) {
        SCOPED_TRACE(isFar ? "far" : "at the origin");
        BrepMeshResult result;
        ASSERT_TRUE(generateMesh(brepOf(isFar ? moved : marching), request, result));
        EXPECT_NEAR(result.numElements, fromGrid.numElements, 0.2 * fromGrid.numElements);
        EXPECT_GE(worstQuality(result), volumeMesh ? 0.1 : 0.3);
        Surface mesh = surfaceOf(result, volumeMesh);
        // Where curvature holds the sizes at the minimum, about half of any mesh's edges are shorter.
        if (!volumeMesh) {
            EXPECT_LE(shareShorterThan(mesh, result.activeHmin),
                      shareShorterThan(gridMesh, result.activeHmin) + 0.05);
        }
        if (isFar) {
            for (std::size_t node = 0; node < mesh.positions.cols(); ++node)
                for (std::size_t axis = 0; axis < 3; ++axis)
                    mesh.positions(axis, node) -= (axis == 1 ? -far : far);
            mesh = test::moved(mesh, -angle);
        }
        EXPECT_LE(errorOf(mesh), 1.5 * gridError);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshedTessellations, testing::Bool(),
                         [](auto const& info) { return info.param ? "Tetrahedra" : "Triangles"; });

/// The largest angle at the origin that a side of the mesh spans.
double widestTurn(Surface const& mesh) {
    double widest = 0;
    for (std::size_t t = 0; t < mesh.triangles.cols(); ++t)
        for (int k = 0; k < 3; ++k) {
            Point3 const a = nodeOf(mesh, mesh.triangles(k, t)),
                         b = nodeOf(mesh, mesh.triangles((k + 1) % 3, t));
            double const cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) /
                                  (std::hypot(a[0], a[1], a[2]) * std::hypot(b[0], b[1], b[2]));
            widest = std::max(widest, std::acos(std::clamp(cosine, -1.0, 1.0)));
        }
    return widest;
}

// Noise of up to three spacings is read at its own scale: a noisy sphere meshes about as the clean one does,
// never more finely than its input, with good elements that lie as close to the sphere as the noise allows.
TEST(MeshedNoisyTessellation, ReadsNoiseAtItsOwnScale) {
    Surface const sphere = icosphere(6);
    double const spacing = meanSpacing(sphere);
    std::vector<Point3> points;
    Surface const finer = icosphere(4);
    for (std::size_t node = 0; node < finer.positions.cols(); ++node)
        points.push_back(nodeOf(finer, static_cast<unsigned>(node)));
    BrepMeshResult fromClean;
    ASSERT_TRUE(generateMesh(brepOf(sphere), {false}, fromClean));
    for (double const level : {0.5, 1.0, 3.0}) {
        SCOPED_TRACE(level);
        double const deviation = level * spacing;
        Surface const noisy = roughened(sphere, deviation);
        for (bool const volumeMesh : {false, true}) {
            if (volumeMesh && level < 3)
                continue;
            BrepMeshResult result;
            ASSERT_TRUE(generateMesh(brepOf(noisy), {volumeMesh, true, {}, {}, false}, result));
            EXPECT_GE(worstQuality(result), volumeMesh ? 0.1 : 0.3);
            Surface const mesh = surfaceOf(result, volumeMesh);
            if (!volumeMesh) {
                EXPECT_LE(result.numElements, noisy.triangles.cols());
                EXPECT_LE(result.numElements, (level <= 1 ? 1.5 : 2) * fromClean.numElements);
            }
            double const offSphere = farthestFromShape(
                mesh, [](Point3 const& p) { return std::abs(std::hypot(p[0], p[1], p[2]) - 1); });
            EXPECT_LE(offSphere, 4.5 * deviation);
            EXPECT_LE(farthestFrom(points, mesh.positions, mesh.triangles), 4.5 * deviation);
        }
    }
}

// However coarse the size asked, twelve elements to a turn hold under noise: here a ball of 3,968 facets
// with noise of one and a half spacings, meshed at a size of 1.25.
TEST(MeshedNoisyTessellation, KeepsTwelveElementsToATurn) {
    Surface const ball = globe(32);
    Surface const noisy = roughened(ball, 1.57 * meanSpacing(ball));
    MeshRequest request{false};
    request.hmax = 1.25;
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(brepOf(noisy), request, result));
    // Where the reading cannot tell shape from noise, the input's triangles are kept, and no more.
    EXPECT_LE(result.numElements, noisy.triangles.cols());
    EXPECT_LE(widestTurn(surfaceOf(result, false)), 1.5 * 2 * pi / 12);
    EXPECT_NEAR(volumeOf(surfaceOf(result, false)) / (4 * pi / 3), 1, 0.1);
}

/// A solid whose sharp edges a noisy scan of it should keep.
struct SharpSolid {
    std::string name;
    std::function<Surface()> surface;
    std::function<std::pair<Point3, Point3>(double, int)>
        edge; ///< a point at an arc of 0 to 1, and the way on
    int edges;
    double kept;         ///< the least share of their length kept sharp
    double worstQuality; ///< the least quality, 0 where none is promised
};

void PrintTo(SharpSolid const& solid, std::ostream* out) {
    *out << solid.name;
}

class MeshedNoisySharpSolid : public testing::TestWithParam<SharpSolid> {};

// Sharp edges that the noise does not hide stay sharp along most of their length, under noise of a third of
// the spacing from two kinds of scanner, and such noise makes the mesh hardly finer than without it.
TEST_P(MeshedNoisySharpSolid, KeepsTheEdgesThatTheNoiseDoesNotHide) {
    SharpSolid const& solid = GetParam();
    Surface const exact = solid.surface();
    BrepMeshResult clean;
    ASSERT_TRUE(generateMesh(brepOf(exact), {false}, clean));
    double const deviation = meanSpacing(exact) / 3;
    for (unsigned const seed : {1, 2, 3, 4})
        for (bool const otherScanner : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (otherScanner ? ", scanned" : ""));
            Surface const noisy =
                otherScanner ? scanned(exact, deviation, seed) : roughened(exact, deviation, seed);
            BrepMeshResult result;
            ASSERT_TRUE(generateMesh(brepOf(noisy), {false}, result));
            EXPECT_LE(result.numElements, 1.2 * clean.numElements);
            EXPECT_GE(worstQuality(result), solid.worstQuality);
            Surface const mesh = surfaceOf(result, false);
            double kept = 0;
            for (int edge = 0; edge < solid.edges; ++edge)
                kept += shareKeptSharp(
                            mesh, [&](double arc) { return solid.edge(arc, edge); },
                            0.25 * result.activeHmin + 3 * deviation) /
                        solid.edges;
            EXPECT_GE(kept, solid.kept);
        }
}

std::pair<Point3, Point3> cubeEdge(double arc, int edge) {
    int const axis = edge / 4, corner = edge % 4;
    Point3 p{}, direction{};
    p[axis] = arc - 0.5;
    p[(axis + 1) % 3] = (corner & 1) - 0.5;
    p[(axis + 2) % 3] = (corner >> 1) - 0.5;
    direction[axis] = 1;
    return {p, direction};
}

std::pair<Point3, Point3> rim(double arc, int edge) {
    double const angle = 2 * pi * arc;
    return {{std::cos(angle), std::sin(angle), static_cast<double>(edge)},
            {-std::sin(angle), std::cos(angle), 0}};
}

// Along a cube's edges and at its corners, where noise on two or three faces meets, the worst triangles may
// have as little as a tenth of the best quality.
INSTANTIATE_TEST_SUITE_P(
    All, MeshedNoisySharpSolid,
    testing::Values(SharpSolid{"cube",
                               [] {
                                   return moved(gridCube(50), 0, 1, {-0.5, -0.5, -0.5});
                               },
                               cubeEdge, 12, 0.8, 0.05},
                    SharpSolid{"cube_cut_one_way",
                               [] {
                                   return moved(gridCube(50, false), 0, 1, {-0.5, -0.5, -0.5});
                               },
                               cubeEdge, 12, 0.8, 0.05},
                    SharpSolid{"cylinder", [] { return ringedCylinder(200, 32); }, rim, 2, 0.9, 0.25}),
    [](auto const& info) { return info.param.name; });

// The outline of a clean face beside a noisy one stays where it is: the cube's top carries noise inside its
// outline only.
TEST(MeshedNoisyTessellation, KeepsTheOutlineOfACleanFace) {
    Surface const cube = gridCube(40);
    double const deviation = 0.004;
    Surface const noisy = roughenedAlongZ(cube, deviation, [](Point3 const& p) {
        return p[2] == 1 && p[0] > 0 && p[0] < 1 && p[1] > 0 && p[1] < 1;
    });
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(brepOf(noisy), {false}, result));
    Surface const mesh = surfaceOf(result, false);
    std::vector<Point3> outline;
    for (int i = 0; i <= 100; ++i)
        for (double const side : {0.0, 1.0}) {
            outline.push_back({i / 100.0, side, 1});
            outline.push_back({side, i / 100.0, 1});
        }
    EXPECT_LE(farthestFrom(outline, mesh.positions, mesh.triangles), deviation / 10);
}

// A height field's border and its corners stay under any noise along z, so its projected area is exact.
TEST(MeshedNoisyTessellation, KeepsTheBordersOfAField) {
    struct Case {
        int columns, rows;
        double width, depth, deviation, hmax;
        std::function<double(double, double)> height;
    };
    Case const cases[] = {
        {40, 80, 4, 9, 0.045, 0,
         [](double x, double y) { return 0.3 * std::sin(1.1 * x + 0.3) * std::cos(0.7 * y); }},
        {38, 6, 37, 5, 0.06, 10,
         [](double x, double y) { return 0.6 * std::sin(0.25 * x) + 0.2 * std::cos(0.6 * y); }},
    };
    for (auto const& [columns, rows, width, depth, deviation, hmax, height] : cases) {
        SCOPED_TRACE(columns);
        MeshRequest request{false};
        request.hmax = hmax;
        BrepMeshResult result;
        ASSERT_TRUE(generateMesh(brepOf(sampledField(columns, rows, width, depth, height, deviation)),
                                 request, result));
        Surface const mesh = surfaceOf(result, false);
        double area = 0;
        for (std::size_t t = 0; t < mesh.triangles.cols(); ++t) {
            Point3 const a = nodeOf(mesh, mesh.triangles(0, t)), b = nodeOf(mesh, mesh.triangles(1, t)),
                         c = nodeOf(mesh, mesh.triangles(2, t));
            area += ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
        }
        EXPECT_NEAR(area, width * depth, 1e-9 * width * depth);
        for (double const x : {0.0, width})
            for (double const y : {0.0, depth}) {
                bool found = false;
                for (std::size_t node = 0; node < mesh.positions.cols() && !found; ++node)
                    found = mesh.positions(0, node) == x && mesh.positions(1, node) == y;
                EXPECT_TRUE(found) << x << ", " << y;
            }
    }
}

} // namespace
} // namespace qarn2::test
