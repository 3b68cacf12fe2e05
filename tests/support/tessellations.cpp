/*
 * Generates meshes whose triangles follow chosen patterns, adds noise to meshes, and measures how
 * far two of them lie apart. Knurled, marchingTetrahedra, gridCube and ringedCylinder feed a
 * Builder, which merges equal points and turns each triangle towards a rough outward direction, so
 * they need not keep track of winding. Points merge by exact value, hence the index remainders
 * that send the last column round a cylinder back to the first. For measuring, hausdorff takes
 * points from each mesh with samplesOf and hands them to farthestFrom, which finds the nearest
 * triangle of the other mesh through distanceToTriangle.
 */
#include "tessellations.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <unordered_map>

namespace qarn2::test {
namespace {

constexpr double pi = 3.14159265358979323846;

Point3 minus(Point3 const& a, Point3 const& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(Point3 const& a, Point3 const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 cross(Point3 const& a, Point3 const& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

/// Collects triangles by their corners, merging equal points, and turns each to face along a hint.
class Builder {
public:
    unsigned node(Point3 const& p) {
        auto const [entry, isNew] = numbers_.emplace(p, static_cast<unsigned>(numbers_.size()));
        if (isNew)
            coordinates_.insert(coordinates_.end(), p.begin(), p.end());
        return entry->second;
    }

    void add(unsigned a, unsigned b, unsigned c, Point3 const& facing) {
        if (a == b || b == c || c == a)
            return;
        // The hint need not be the exact normal: it only has to lie within 90 degrees of the
        // wanted one. At exactly 90 degrees the given order stays.
        if (dot(cross(minus(at(b), at(a)), minus(at(c), at(a))), facing) < 0)
            std::swap(b, c);
        corners_.insert(corners_.end(), {a, b, c});
    }

    void add(Point3 const& a, Point3 const& b, Point3 const& c, Point3 const& facing) {
        // C++ leaves open in which order the three calls run, so nothing may rest on which corner
        // gets the lowest number. The points are numbered before the check for equal corners.
        add(node(a), node(b), node(c), facing);
    }

    Point3 at(unsigned node) const {
        return {coordinates_[3 * node], coordinates_[3 * node + 1], coordinates_[3 * node + 2]};
    }

    Surface surface() const {
        return {{3, coordinates_}, {3, corners_}, std::vector<unsigned>(corners_.size() / 3)};
    }

private:
    std::map<Point3, unsigned> numbers_;
    std::vector<double> coordinates_;
    std::vector<unsigned> corners_;
};

/// Joins two rings of nodes, given counter-clockwise from the same angle, by triangles that face along the
/// hint.
void zip(Builder& builder, std::vector<unsigned> const& outer, std::vector<unsigned> const& inner,
         Point3 const& facing) {
    // The angle of a node about the z axis, from 0 up to a full turn. The small tolerance keeps a
    // first node that rounding put just below zero at zero instead of a whole turn on. An index
    // past the end continues into the next turn, so the angles keep rising.
    auto const angle = [&](std::vector<unsigned> const& ring, std::size_t i) {
        Point3 const p = builder.at(ring[i % ring.size()]);
        double const a = std::atan2(p[1], p[0]);
        return (a < -1e-12 ? a + 2 * pi : a) + (i >= ring.size() ? 2 * pi : 0);
    };
    // Each pass adds one triangle and steps along the ring whose next node comes first by angle,
    // the outer one on a tie. With 16 outer and 8 inner nodes the first candidates are at 22.5 and
    // 45 degrees, so the outer ring goes first, and 24 triangles result. Once one ring is used up
    // the other supplies the rest, which keeps inner[j] within bounds below.
    for (std::size_t i = 0, j = 0; i < outer.size() || j < inner.size();) {
        bool const onOuter =
            j == inner.size() || (i < outer.size() && angle(outer, i + 1) <= angle(inner, j + 1));
        if (onOuter) {
            builder.add(outer[i], outer[(i + 1) % outer.size()], inner[j % inner.size()], facing);
            ++i;
        } else {
            builder.add(outer[i % outer.size()], inner[(j + 1) % inner.size()], inner[j], facing);
            ++j;
        }
    }
}

/// Fills a flat cap inside a ring by rings that halve their nodes as they shrink, each about as far in from
/// the last as its nodes are apart, down to a centre fan.
void addCap(Builder& builder, std::vector<unsigned> const& rim, double z, Point3 const& facing) {
    // The distance between rim nodes on a circle of radius 1, so the rim should have about that
    // radius.
    double const spacing = 2 * pi / static_cast<double>(rim.size());
    std::vector<unsigned> outer = rim;
    double factor = 1;
    // For a rim of 96, spacing is 0.065: a ring of 48 nodes goes at factor 0.88 and one of 24 at
    // 0.65. The next would be at 0.18, below the limit of 0.3, so the centre fan joins the 24. The
    // rim must divide by the stride for the picked nodes to be evenly spaced.
    for (std::size_t stride = 2; rim.size() % stride == 0 && rim.size() / stride >= 8; stride *= 2) {
        factor -= 0.9 * spacing * static_cast<double>(stride);
        if (factor < 0.3)
            break;
        std::vector<unsigned> ring;
        for (std::size_t i = 0; i < rim.size(); i += stride) {
            Point3 const p = builder.at(rim[i]);
            ring.push_back(builder.node({factor * p[0], factor * p[1], z}));
        }
        zip(builder, outer, ring, facing);
        outer = std::move(ring);
    }
    unsigned const centre = builder.node({0, 0, z});
    for (std::size_t i = 0; i < outer.size(); ++i)
        builder.add(outer[i], outer[(i + 1) % outer.size()], centre, facing);
}

// A triangle wave of period 1: 0 at whole numbers and 1 halfway between. Taking the floor makes it
// work for negative x too.
double wave(double x) {
    return 1 - 2 * std::abs(x - std::floor(x) - 0.5);
}

} // namespace

Surface knurled(double depth, int periods, int zperiods, int cells) {
    int const around = periods * cells, along = zperiods * cells;
    // The radius is 1 where s + t and s - t are both whole, and falls to 1 - depth along the two
    // families of valleys where either is a whole number and a half. Here s counts periods round
    // and t along the axis. The remainder makes column `around` equal column 0 exactly, which
    // closes the seam.
    auto const point = [&](int i, int j) {
        double const theta = 2 * pi * (i % around) / around, z = static_cast<double>(j) / along;
        double const s = static_cast<double>(i % around) / cells, t = static_cast<double>(j) / cells;
        double const r = 1 - depth * std::max(wave(s + t), wave(s - t));
        return Point3{r * std::cos(theta), r * std::sin(theta), z};
    };
    Builder builder;
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            unsigned const a = builder.node(point(i, j)), b = builder.node(point(i + 1, j)),
                           c = builder.node(point(i + 1, j + 1)), d = builder.node(point(i, j + 1));
            Point3 const p = point(i, j), facing{p[0], p[1], 0};
            // A valley s - t = k + 1/2 runs along the diagonal from a to c; any other cell is flat in (s, t).
            if (((i - j) % cells + cells) % cells == cells / 2) {
                builder.add(a, b, c, facing);
                builder.add(a, c, d, facing);
            } else {
                // The diagonal from b to d joins nodes of equal i + j, so the valleys of s + t run
                // along it. `cells` should be even for both families of valleys to pass through
                // nodes; then no cell holds one of each.
                builder.add(a, b, d, facing);
                builder.add(b, c, d, facing);
            }
        }
    for (int const j : {0, along}) {
        std::vector<unsigned> rim;
        // These are the wall's own end nodes, found again by value, so the cap shares them. They
        // start at angle zero and run counter-clockwise, as zip needs.
        for (int i = 0; i < around; ++i)
            rim.push_back(builder.node(point(i, j)));
        addCap(builder, rim, static_cast<double>(j) / along, {0, 0, j == 0 ? -1.0 : 1.0});
    }
    return builder.surface();
}

Surface marchingTetrahedra(std::function<double(Point3 const&)> const& field, Point3 const& low,
                           Point3 const& high, std::array<int, 3> cells) {
    auto const gridPoint = [&](std::array<int, 3> const& g) {
        Point3 p;
        for (int k = 0; k < 3; ++k)
            p[k] = low[k] + (high[k] - low[k]) * g[k] / cells[k];
        return p;
    };
    // Numbers the grid points with x running fastest. The same number serves as the index into
    // `values` and as half of the key of an edge.
    auto const key = [&](std::array<int, 3> const& g) {
        return (static_cast<std::uint64_t>(g[2]) * (cells[1] + 1) + g[1]) * (cells[0] + 1) + g[0];
    };
    std::vector<double> values(static_cast<std::size_t>(cells[0] + 1) * (cells[1] + 1) * (cells[2] + 1));
    for (int z = 0; z <= cells[2]; ++z)
        for (int y = 0; y <= cells[1]; ++y)
            for (int x = 0; x <= cells[0]; ++x)
                values[key({x, y, z})] = field(gridPoint({x, y, z}));

    Builder builder;
    // The node on each grid edge, by its two end numbers, lower first. Tetrahedra that share an
    // edge thus get the same node without searching for it again. The square of the number of grid
    // points must fit in 64 bits.
    std::unordered_map<std::uint64_t, unsigned> crossings;
    std::uint64_t const nodes = values.size();
    // The node where the field changes sign between two grid points, the first inside, the second outside.
    auto const crossing = [&](std::array<int, 3> const& in, std::array<int, 3> const& out) {
        std::uint64_t const a = key(in), b = key(out);
        auto const [entry, isNew] = crossings.emplace(std::min(a, b) * nodes + std::max(a, b), 0);
        if (!isNew)
            return entry->second;
        Point3 inside = gridPoint(in), outside = gridPoint(out);
        // Halves the segment until the midpoint rounds to one of its ends, which is as close as
        // doubles get to the change of sign. `inside` keeps a field value that is not above zero
        // and `outside` one that is, so the node returned lies just on the positive side.
        for (;;) {
            Point3 const middle{(inside[0] + outside[0]) / 2, (inside[1] + outside[1]) / 2,
                                (inside[2] + outside[2]) / 2};
            if (middle == inside || middle == outside)
                break;
            (field(middle) > 0 ? outside : inside) = middle;
        }
        return entry->second = builder.node(outside);
    };
    // Splits a cube into six tetrahedra round its diagonal from corner 0 to corner 7. In a
    // corner's number bit 0 is x, bit 1 y and bit 2 z, so {1, 3} goes (0,0,0), (1,0,0), (1,1,0),
    // (1,1,1). Neighbouring cubes split their common face along the same diagonal, without which
    // the surface would tear there.
    constexpr int paths[6][2] = {{1, 3}, {1, 5}, {2, 3}, {2, 6}, {4, 5}, {4, 6}};
    for (int z = 0; z < cells[2]; ++z)
        for (int y = 0; y < cells[1]; ++y)
            for (int x = 0; x < cells[0]; ++x)
                for (auto const& path : paths) {
                    std::array<std::array<int, 3>, 4> corners;
                    int const bits[4] = {0, path[0], path[1], 7};
                    for (int k = 0; k < 4; ++k)
                        corners[k] = {x + (bits[k] & 1), y + (bits[k] >> 1 & 1), z + (bits[k] >> 2 & 1)};
                    std::vector<std::array<int, 3>> in, out;
                    for (auto const& corner : corners)
                        (values[key(corner)] > 0 ? out : in).push_back(corner);
                    if (in.empty() || out.empty())
                        continue;
                    // From the mean of the inside corners to the mean of the outside ones, so the
                    // triangles face towards growing field values.
                    Point3 facing{};
                    for (auto const& corner : out)
                        for (int k = 0; k < 3; ++k)
                            facing[k] += gridPoint(corner)[k] / static_cast<double>(out.size());
                    for (auto const& corner : in)
                        for (int k = 0; k < 3; ++k)
                            facing[k] -= gridPoint(corner)[k] / static_cast<double>(in.size());
                    if (in.size() == 2) {
                        // Two corners on each side cut the tetrahedron in a quadrilateral.
                        // Successive crossings share one corner, so a, b, c, d go round it;
                        // exchanging c and d would make the two triangles overlap.
                        unsigned const a = crossing(in[0], out[0]), b = crossing(in[0], out[1]),
                                       c = crossing(in[1], out[1]), d = crossing(in[1], out[0]);
                        builder.add(a, b, c, facing);
                        builder.add(a, c, d, facing);
                    } else {
                        auto const& lone = in.size() == 1 ? in : out;
                        auto const& others = in.size() == 1 ? out : in;
                        unsigned ends[3];
                        // One corner stands alone, and the cut is a triangle across its three
                        // edges. Crossing takes the inside point first, so the arguments change
                        // places when the lone corner is outside.
                        for (int k = 0; k < 3; ++k)
                            ends[k] =
                                in.size() == 1 ? crossing(lone[0], others[k]) : crossing(others[k], lone[0]);
                        builder.add(ends[0], ends[1], ends[2], facing);
                    }
                }
    return builder.surface();
}

Surface torusGrid(double major, double minor, int around, int across) {
    return revolve({regularPolygon(across, minor, {major, 0})}, 1, around);
}

// Within the half-plane through p and the axis, the tube is a circle round (major, 0). With major
// 1 and minor 0.3, the point (1.5, 0, 0) is 0.5 from that centre and so 0.2 from the surface.
double torusDistance(double major, double minor, Point3 const& p) {
    return std::abs(std::hypot(std::hypot(p[0], p[1]) - major, p[2]) - minor);
}

Surface gridCube(int cells, bool alternate) {
    Builder builder;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            Point3 facing{};
            facing[axis] = side == 0 ? -1 : 1;
            // Sides of the cube share the nodes on their common edges, because 0 / cells and cells
            // / cells are exactly the 0 and 1 that `side` gives.
            auto const point = [&](int i, int j) {
                Point3 p;
                p[axis] = side;
                p[(axis + 1) % 3] = static_cast<double>(i) / cells;
                p[(axis + 2) % 3] = static_cast<double>(j) / cells;
                return builder.node(p);
            };
            for (int i = 0; i < cells; ++i)
                for (int j = 0; j < cells; ++j) {
                    // Numbered in this order, round the square.
                    unsigned const q[4] = {point(i, j), point(i + 1, j), point(i + 1, j + 1),
                                           point(i, j + 1)};
                    // With one diagonal throughout, each node within a side has six edges.
                    // Alternating them like a chessboard gives nodes with eight and four edges in
                    // turn.
                    if (!alternate || (i + j) % 2 == 0) {
                        builder.add(q[0], q[1], q[2], facing);
                        builder.add(q[0], q[2], q[3], facing);
                    } else {
                        builder.add(q[0], q[1], q[3], facing);
                        builder.add(q[1], q[2], q[3], facing);
                    }
                }
        }
    return builder.surface();
}

Surface ringedCylinder(int around, int along) {
    Builder builder;
    auto const point = [&](double r, int i, double z) {
        double const theta = 2 * pi * (i % around) / around;
        return builder.node({r * std::cos(theta), r * std::sin(theta), z});
    };
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            double const theta = 2 * pi * i / around, z = static_cast<double>(j) / along,
                         z1 = static_cast<double>(j + 1) / along;
            Point3 const facing{std::cos(theta), std::sin(theta), 0};
            builder.add(point(1, i, z), point(1, i + 1, z), point(1, i + 1, z1), facing);
            builder.add(point(1, i, z), point(1, i + 1, z1), point(1, i, z1), facing);
        }
    for (int const cap : {0, 1}) {
        Point3 const facing{0, 0, cap == 0 ? -1.0 : 1.0};
        // Ring 0 has radius exactly 1, so it picks up the end nodes of the wall. Each ring has as
        // many nodes as the rim, so the triangles narrow towards the centre: with 60 round, the
        // nodes are 0.105 apart at the rim and half that at radius 0.5.
        for (int ring = 0; ring + 1 < along; ++ring) {
            double const r = 1 - static_cast<double>(ring) / along,
                         inner = 1 - static_cast<double>(ring + 1) / along;
            for (int i = 0; i < around; ++i) {
                builder.add(point(r, i, cap), point(r, i + 1, cap), point(inner, i + 1, cap), facing);
                builder.add(point(r, i, cap), point(inner, i + 1, cap), point(inner, i, cap), facing);
            }
        }
        unsigned const centre = builder.node({0, 0, static_cast<double>(cap)});
        double const last = 1.0 / along;
        for (int i = 0; i < around; ++i)
            builder.add(point(last, i, cap), point(last, i + 1, cap), centre, facing);
    }
    return builder.surface();
}

Surface sampledField(int columns, int rows, double width, double depth,
                     std::function<double(double, double)> const& height, double deviation, unsigned seed) {
    std::mt19937 random(seed);
    // The distribution requires a positive deviation, so 1 stands in for zero here, and the loop
    // below then draws nothing.
    std::normal_distribution<double> noise(0, deviation > 0 ? deviation : 1);
    std::vector<double> coordinates;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // There must be at least two columns and two rows, or this divides by zero.
            double const x = width * i / (columns - 1), y = depth * j / (rows - 1);
            coordinates.insert(coordinates.end(), {x, y, height(x, y) + (deviation > 0 ? noise(random) : 0)});
        }
    std::vector<unsigned> corners;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            auto const at = [&](int di, int dj) {
                return static_cast<unsigned>((j + dj) * columns + i + di);
            };
            // Both triangles run counter-clockwise seen from above and share the diagonal from (0,
            // 0) to (1, 1).
            corners.insert(corners.end(), {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)});
        }
    return {{3, coordinates}, {3, corners}, std::vector<unsigned>(corners.size() / 3)};
}

Surface scanned(Surface surface, double deviation, std::uint64_t seed) {
    std::vector<Point3> normals(surface.positions.cols());
    auto const at = [&](unsigned node) {
        return Point3{surface.positions(0, node), surface.positions(1, node), surface.positions(2, node)};
    };
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t) {
        Point3 const a = at(surface.triangles(0, t));
        Point3 n = cross(minus(at(surface.triangles(1, t)), a), minus(at(surface.triangles(2, t)), a));
        // Dividing by the length gives each triangle the same weight in its nodes' normals
        // whatever its size, unlike in roughened. A triangle without area yields NaN, and the test
        // `length > 0` below then leaves its corners in place.
        double const length = std::sqrt(dot(n, n));
        for (unsigned const corner :
             {surface.triangles(0, t), surface.triangles(1, t), surface.triangles(2, t)})
            for (int axis = 0; axis < 3; ++axis)
                normals[corner][axis] += n[axis] / length;
    }
    std::mt19937_64 random(seed);
    // The top 53 bits as a fraction from 0 up to but not including 1. The standard fixes the
    // numbers of this generator but not those of std::normal_distribution, so the draws are made
    // by hand.
    auto const uniform = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    surface.positions = surface.positions.copy();
    for (std::size_t node = 0; node < normals.size(); ++node) {
        // The Box-Muller transform makes one normal draw from two uniform ones, so each node uses
        // up two numbers, moved or not. The lower limit keeps the logarithm finite when u comes
        // out as zero.
        double const u = std::max(uniform(), 1e-300), v = uniform();
        double const offset = deviation * std::sqrt(-2 * std::log(u)) * std::cos(2 * pi * v);
        Point3 const& n = normals[node];
        double const length = std::sqrt(dot(n, n));
        for (int axis = 0; axis < 3 && length > 0; ++axis)
            surface.positions(axis, node) += offset * n[axis] / length;
    }
    return surface;
}

Surface roughenedAlongZ(Surface surface, double deviation, std::function<bool(Point3 const&)> const& pick,
                        unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, deviation > 0 ? deviation : 1);
    surface.positions = surface.positions.copy();
    for (std::size_t node = 0; node < surface.positions.cols(); ++node) {
        // Drawn before `pick` is asked, so a node gets the same offset whichever others are
        // picked.
        double const offset = noise(random);
        if (pick({surface.positions(0, node), surface.positions(1, node), surface.positions(2, node)}))
            surface.positions(2, node) += offset;
    }
    return surface;
}

double meanSpacing(Surface const& surface) {
    // Averages over the sides of triangles, so an edge between two triangles counts twice and one
    // on a rim once. There must be at least one triangle.
    double sum = 0;
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t)
        for (int k = 0; k < 3; ++k) {
            unsigned const a = surface.triangles(k, t), b = surface.triangles((k + 1) % 3, t);
            sum += std::hypot(surface.positions(0, a) - surface.positions(0, b),
                              surface.positions(1, a) - surface.positions(1, b),
                              surface.positions(2, a) - surface.positions(2, b));
        }
    return sum / static_cast<double>(3 * surface.triangles.cols());
}

// If p projects into the triangle the distance is that to its plane, otherwise that to the nearest
// side. For corners (0,0,0), (1,0,0), (0,1,0), the point (0.25, 0.25, 2) gives 2, and (2, 0, 0)
// gives 1 from the corner (1,0,0). A triangle without area never counts as inside, which avoids
// dividing by a zero normal.
double distanceToTriangle(Point3 const& p, Point3 const& a, Point3 const& b, Point3 const& c) {
    Point3 const corners[3] = {a, b, c};
    Point3 const normal = cross(minus(b, a), minus(c, a));
    bool inside = dot(normal, normal) > 0;
    double toSides = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        Point3 const side = minus(corners[(k + 1) % 3], corners[k]), offset = minus(p, corners[k]);
        inside = inside && dot(cross(side, offset), normal) >= 0;
        double const length = dot(side, side);
        // Clamping keeps the nearest point on the side itself instead of on its extension. A side
        // of no length stands for its single point.
        double const along = length > 0 ? std::clamp(dot(offset, side) / length, 0.0, 1.0) : 0;
        Point3 const gap{offset[0] - along * side[0], offset[1] - along * side[1],
                         offset[2] - along * side[2]};
        toSides = std::min(toSides, std::sqrt(dot(gap, gap)));
    }
    return inside ? std::abs(dot(minus(p, a), normal)) / std::sqrt(dot(normal, normal)) : toSides;
}

std::vector<Point3> samplesOf(meshkit::dense2D<double> const& positions,
                              meshkit::dense2D<unsigned> const& triangles) {
    std::vector<Point3> samples;
    auto const at = [&](unsigned node) {
        return Point3{positions(0, node), positions(1, node), positions(2, node)};
    };
    for (std::size_t t = 0; t < triangles.cols(); ++t) {
        Point3 const p[3] = {at(triangles(0, t)), at(triangles(1, t)), at(triangles(2, t))};
        // Five points for each triangle: its first corner, its centroid and, below, the middles of
        // its sides.
        samples.insert(samples.end(), {p[0],
                                       {(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                                        (p[0][2] + p[1][2] + p[2][2]) / 3}});
        for (int k = 0; k < 3; ++k)
            samples.push_back({(p[k][0] + p[(k + 1) % 3][0]) / 2, (p[k][1] + p[(k + 1) % 3][1]) / 2,
                               (p[k][2] + p[(k + 1) % 3][2]) / 2});
    }
    return samples;
}

double farthestFrom(std::vector<Point3> const& points, meshkit::dense2D<double> const& positions,
                    meshkit::dense2D<unsigned> const& triangles) {
    // The triangles are filed in a grid of cubes by their boxes, and each point searches the cubes in
    // growing shells round its own until no nearer triangle can lie beyond them.
    std::vector<std::array<Point3, 3>> corners(triangles.cols());
    // The box starts inside out and becomes finite through the nodes, so there must be at least
    // one triangle.
    Point3 low{}, high{};
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::numeric_limits<double>::infinity();
        high[axis] = -low[axis];
    }
    for (std::size_t t = 0; t < triangles.cols(); ++t)
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis) {
                double const x = corners[t][k][axis] = positions(axis, triangles(k, t));
                low[axis] = std::min(low[axis], x);
                high[axis] = std::max(high[axis], x);
            }
    // Cubes about twice as wide as a typical triangle, and at most 128 along the box's longest side.
    double area = 0;
    for (auto const& [a, b, c] : corners) {
        Point3 const n = cross(minus(b, a), minus(c, a));
        area += std::sqrt(dot(n, n)) / 2;
    }
    double const longest = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // The smallest positive double keeps the width above zero when all nodes coincide.
    double const width =
        std::max({2 * std::sqrt(area / static_cast<double>(std::max<std::size_t>(corners.size(), 1))),
                  longest / 128, std::numeric_limits<double>::min()});
    std::array<long, 3> counts{};
    // The extra cube takes in the upper end of the box: an extent of 1 at width 0.25 gives 5
    // cubes, and x = high falls in number 4.
    for (int axis = 0; axis < 3; ++axis)
        counts[axis] = static_cast<long>((high[axis] - low[axis]) / width) + 1;
    // Points outside the box are put in the nearest border cube. They lie farther still from the
    // other cubes, so the limit on shells below holds for them too.
    auto const cubeOf = [&](double x, int axis) {
        return std::clamp(static_cast<long>(std::floor((x - low[axis]) / width)), 0L, counts[axis] - 1);
    };
    auto const index = [&](long i, long j, long k) {
        return static_cast<std::size_t>((k * counts[1] + j) * counts[0] + i);
    };
    std::vector<std::vector<unsigned>> cubes(static_cast<std::size_t>(counts[0] * counts[1] * counts[2]));
    for (std::size_t t = 0; t < corners.size(); ++t) {
        std::array<long, 3> from{}, to{};
        for (int axis = 0; axis < 3; ++axis) {
            auto const [least, most] =
                std::minmax({corners[t][0][axis], corners[t][1][axis], corners[t][2][axis]});
            from[axis] = cubeOf(least, axis);
            to[axis] = cubeOf(most, axis);
        }
        // A triangle goes into each cube that its box touches, so whichever of its points is
        // nearest, a cube holding that point lists it.
        for (long k = from[2]; k <= to[2]; ++k)
            for (long j = from[1]; j <= to[1]; ++j)
                for (long i = from[0]; i <= to[0]; ++i)
                    cubes[index(i, j, k)].push_back(static_cast<unsigned>(t));
    }
    double farthest = 0;
    for (Point3 const& p : points) {
        std::array<long, 3> const at{cubeOf(p[0], 0), cubeOf(p[1], 1), cubeOf(p[2], 2)};
        double nearest = std::numeric_limits<double>::infinity();
        long const most = std::max({counts[0], counts[1], counts[2]});
        // A point may lie at the very border of its cube, so shell 1 can touch it, and shell s is
        // at least (s - 1) widths away. At width 1, a triangle found 0.5 away in shell 0 still
        // leaves shell 1 to search, and shell 2 ends the loop. `most` shells reach the whole grid
        // from any cube.
        for (long shell = 0; shell <= most; ++shell) {
            // Triangles in cubes beyond this shell lie at least this far away.
            if (shell > 0 && (static_cast<double>(shell) - 1) * width >= nearest)
                break;
            for (long k = at[2] - shell; k <= at[2] + shell; ++k)
                for (long j = at[1] - shell; j <= at[1] + shell; ++j)
                    for (long i = at[0] - shell; i <= at[0] + shell; ++i) {
                        // Cubes nearer than the shell have been searched already. Those outside
                        // the grid must be skipped before index() is used.
                        if (std::max({std::abs(i - at[0]), std::abs(j - at[1]), std::abs(k - at[2])}) !=
                                shell ||
                            i < 0 || j < 0 || k < 0 || i >= counts[0] || j >= counts[1] || k >= counts[2])
                            continue;
                        for (unsigned const t : cubes[index(i, j, k)]) {
                            // The squared distance from p to the triangle's box, which is never
                            // more than that to the triangle. Boxes no nearer than the best so far
                            // are passed over without the costlier exact test.
                            double gap = 0;
                            for (int axis = 0; axis < 3; ++axis) {
                                auto const [least, most] = std::minmax(
                                    {corners[t][0][axis], corners[t][1][axis], corners[t][2][axis]});
                                double const outside = std::max({least - p[axis], p[axis] - most, 0.0});
                                gap += outside * outside;
                            }
                            if (gap < nearest * nearest)
                                nearest = std::min(nearest, distanceToTriangle(p, corners[t][0],
                                                                               corners[t][1], corners[t][2]));
                        }
                    }
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

double hausdorff(meshkit::dense2D<double> const& positions, meshkit::dense2D<unsigned> const& triangles,
                 meshkit::dense2D<double> const& otherPositions,
                 meshkit::dense2D<unsigned> const& otherTriangles) {
    // Both directions are needed: a mesh that covers just half of the other is at distance zero
    // from it one way but not the other way. As the distances are taken at samples, the result can
    // fall short of the true maximum between them.
    return std::max(farthestFrom(samplesOf(positions, triangles), otherPositions, otherTriangles),
                    farthestFrom(samplesOf(otherPositions, otherTriangles), positions, triangles));
}

} // namespace qarn2::test
