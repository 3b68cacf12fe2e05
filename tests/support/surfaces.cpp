/*
 * Makes triangle meshes of simple shapes from planar loops or formulas, and altered copies of
 * them. RegionTriangulator turns loops into the triangles of a flat region or of a solid's caps;
 * sweep adds the walls, and extrude and revolve differ in the place function they hand it.
 * SurfaceBuilder merges points by exact equality, so a mesh closes only where neighbours compute a
 * shared point with the same arithmetic. Winding carries the orientation: outer loops run
 * counter-clockwise and holes clockwise, which turns the normals outwards.
 */
#include "surfaces.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace qarn2::test {
namespace {

using Point2 = std::array<double, 2>;
using Point3 = std::array<double, 3>;
using Edge = std::pair<unsigned, unsigned>;
using Triangle = std::array<unsigned, 3>;

constexpr double pi = 3.14159265358979323846;

/// Loops that turn by less than this at a point, in radians, sweep one smooth face there.
constexpr double smoothTurn = 10 * pi / 180;

/// Collects triangles by their corners, merges equal points and drops triangles that then have no area.
class SurfaceBuilder {
public:
    void add(Point3 const& a, Point3 const& b, Point3 const& c, unsigned face) {
        // Dropping the triangle before its points are numbered keeps nodes that no triangle uses
        // out of the mesh.
        if (a == b || b == c || c == a)
            return;
        for (Point3 const& point : {a, b, c}) {
            auto const [entry, isNew] = numbers_.emplace(point, numbers_.size());
            if (isNew)
                coordinates_.insert(coordinates_.end(), point.begin(), point.end());
            corners_.push_back(entry->second);
        }
        faces_.push_back(face);
    }

    Surface surface() const { return {{3, coordinates_}, {3, corners_}, faces_}; }

private:
    // Node numbers by point, in order of first use. Keys match by exact value, with -0.0 equal to
    // 0.0, so points one rounding step apart stay two nodes.
    std::map<Point3, unsigned> numbers_;
    std::vector<double> coordinates_;
    std::vector<unsigned> corners_, faces_;
};

double distance(Point2 const& a, Point2 const& b) {
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

/// 1 if c lies left of the line from a to b, -1 if right, and 0 if on it to within rounding.
int side(Point2 const& a, Point2 const& b, Point2 const& c) {
    double const left = (b[0] - a[0]) * (c[1] - a[1]), right = (b[1] - a[1]) * (c[0] - a[0]);
    // The margin scales with the two products, so the answer does not depend on the size of the
    // shape.
    double const margin = 1e-12 * (std::abs(left) + std::abs(right));
    return (left - right > margin) - (right - left > margin);
}

/// Triangulates the region within loops greedily: diagonals are added shortest first unless they cross an
/// edge.
class RegionTriangulator {
public:
    explicit RegionTriangulator(std::vector<PlanarLoop> const& loops) {
        for (PlanarLoop const& loop : loops) {
            unsigned const first = points_.size();
            points_.insert(points_.end(), loop.begin(), loop.end());
            for (unsigned i = 0; i < loop.size(); ++i)
                outline_.emplace_back(first + i, first + (i + 1) % loop.size());
        }
        // The outline goes in before any diagonal is tried, so no diagonal can cut across it.
        // Edges are stored with the lower point number first, the form in which triangles() looks
        // them up.
        for (auto const& [a, b] : outline_)
            edges_.insert(std::minmax(a, b));
        std::multimap<double, Edge> diagonals;
        for (unsigned b = 0; b < points_.size(); ++b)
            for (unsigned a = 0; a < b; ++a)
                diagonals.emplace(distance(points_[a], points_[b]), Edge(a, b));
        // In a unit square numbered round from 0, the diagonals 0-2 and 1-3 are equally long. The
        // multimap keeps equal keys in order of insertion, so 0-2 is taken, and 1-3 then crosses
        // it and is refused.
        for (auto const& [length, diagonal] : diagonals)
            if (isFree(points_[diagonal.first], points_[diagonal.second]))
                edges_.insert(diagonal);
    }

    std::vector<std::array<Point2, 3>> triangles() const {
        std::vector<std::array<Point2, 3>> result;
        // Taking a < b < c finds each triple of joined points once. A triple may still lie in a
        // hole or enclose smaller triangles, so it must also hold no point strictly within it and
        // have its centroid inside the outline.
        for (auto const& [a, b] : edges_)
            for (unsigned c = b + 1; c < points_.size(); ++c) {
                if (!edges_.count({a, c}) || !edges_.count({b, c}))
                    continue;
                std::array<Point2, 3> corners{points_[a], points_[b], points_[c]};
                if (side(corners[0], corners[1], corners[2]) < 0)
                    std::swap(corners[1], corners[2]);
                if (isEmpty(corners) && isInside({(corners[0][0] + corners[1][0] + corners[2][0]) / 3,
                                                  (corners[0][1] + corners[1][1] + corners[2][1]) / 3}))
                    result.push_back(corners);
            }
        return result;
    }

private:
    bool isFree(Point2 const& a, Point2 const& b) const {
        // Each segment must have its ends strictly on opposite sides of the other, so edges that
        // merely share an end do not cross.
        for (auto const& [i, j] : edges_)
            if (side(a, b, points_[i]) * side(a, b, points_[j]) < 0 &&
                side(points_[i], points_[j], a) * side(points_[i], points_[j], b) < 0)
                return false;
        // A segment through a third point would overlap the shorter edges to that point. The point
        // lies between the ends if it is nearer to both than they are to each other.
        return std::none_of(points_.begin(), points_.end(), [&](Point2 const& p) {
            return side(a, b, p) == 0 && std::max(distance(a, p), distance(b, p)) < distance(a, b);
        });
    }

    bool isEmpty(std::array<Point2, 3> const& t) const {
        return std::none_of(points_.begin(), points_.end(), [&](Point2 const& p) {
            return side(t[0], t[1], p) > 0 && side(t[1], t[2], p) > 0 && side(t[2], t[0], p) > 0;
        });
    }

    // Counts the outline edges that a ray from p towards +x crosses; an odd number means inside,
    // so holes need no special case. The unequal test on the heights skips level edges, which
    // would divide by zero, and counts a corner level with p once where the outline passes through
    // it.
    bool isInside(Point2 const& p) const {
        bool inside = false;
        for (auto const& [i, j] : outline_) {
            Point2 const &a = points_[i], &b = points_[j];
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < a[0] + (p[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0]))
                inside = !inside;
        }
        return inside;
    }

    std::vector<Point2> points_;
    std::vector<Edge> outline_;
    std::set<Edge> edges_;
};

// Compares the dot product of the sides before and after point i with its value at a turn of
// `smoothTurn`. A regular polygon of 64 points turns by 5.6 degrees at each and has no corners; a
// rectangle has four.
bool isCorner(PlanarLoop const& loop, std::size_t i) {
    Point2 const &a = loop[(i + loop.size() - 1) % loop.size()], &b = loop[i],
                 &c = loop[(i + 1) % loop.size()];
    double const along = (b[0] - a[0]) * (c[0] - b[0]) + (b[1] - a[1]) * (c[1] - b[1]);
    return along < std::cos(smoothTurn) * distance(a, b) * distance(b, c);
}

/// Sweeps the loops through `place(point, step)`, which must carry them along the normal of their plane.
template <class Place>
Surface sweep(std::vector<PlanarLoop> const& loops, int steps, bool capped, Place place) {
    SurfaceBuilder builder;
    unsigned face = 0;
    if (capped) {
        // The triangles come counter-clockwise and so face the way the sweep goes. That is
        // outwards at the far end; at the start two corners are exchanged to face back.
        for (auto const& [a, b, c] : RegionTriangulator(loops).triangles()) {
            builder.add(place(a, 0), place(c, 0), place(b, 0), 0);
            builder.add(place(a, steps), place(b, steps), place(c, steps), 1);
        }
        face = 2;
    }
    for (PlanarLoop const& loop : loops) {
        // Each loop starts a new face, and so does each corner after its first point. A capped
        // rectangle gets walls 2 to 5, a capped circle of 64 points just wall 2.
        for (std::size_t i = 0; i < loop.size(); ++i) {
            face += i > 0 && isCorner(loop, i);
            Point2 const &a = loop[i], &b = loop[(i + 1) % loop.size()];
            for (int step = 0; step < steps; ++step) {
                builder.add(place(a, step), place(b, step), place(b, step + 1), face);
                builder.add(place(a, step), place(b, step + 1), place(a, step + 1), face);
            }
        }
        ++face;
    }
    return builder.surface();
}

// The sum is the same in either order, rounding included, so two triangles that share an edge get
// the same midpoint and the builder merges it. Opposite points are not allowed, as their sum has
// no length.
Point3 unitSum(Point3 const& a, Point3 const& b) {
    Point3 const sum{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
    double const length = std::hypot(sum[0], sum[1], sum[2]);
    return {sum[0] / length, sum[1] / length, sum[2] / length};
}

void addSubdivided(SurfaceBuilder& builder, std::array<Point3, 3> const& corners, int level) {
    auto const& [a, b, c] = corners;
    if (level == 0)
        return builder.add(a, b, c, 0);
    Point3 const ab = unitSum(a, b), bc = unitSum(b, c), ca = unitSum(c, a);
    for (std::array<Point3, 3> const& child : {std::array{a, ab, ca}, {ab, b, bc}, {c, ca, bc}, {ab, bc, ca}})
        addSubdivided(builder, child, level - 1);
}

PlanarLoop rectangle(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

} // namespace

double Surface::diagonal() const {
    Point3 extent{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // There must be at least one node to start from.
        double low = positions(axis, 0), high = low;
        for (std::size_t node = 0; node < positions.cols(); ++node) {
            low = std::min(low, positions(axis, node));
            high = std::max(high, positions(axis, node));
        }
        extent[axis] = high - low;
    }
    return std::hypot(extent[0], extent[1], extent[2]);
}

meshkit::dense2D<unsigned> Surface::faceOutlines() const {
    // Directed sides with their face. Neighbours within a face run along their common side in
    // opposite directions, so a side whose reverse is missing from its face lies on the outline.
    std::set<Triangle> sides;
    for (std::size_t t = 0; t < triangles.cols(); ++t)
        for (std::size_t i = 0; i < 3; ++i)
            sides.insert({faces[t], triangles(i, t), triangles((i + 1) % 3, t)});
    std::vector<unsigned> ends;
    for (auto const& [face, from, to] : sides)
        if (!sides.count({face, to, from}))
            ends.insert(ends.end(), {from, to});
    return {2, std::move(ends)};
}

Surface flatRegion(std::vector<PlanarLoop> const& loops) {
    SurfaceBuilder builder;
    for (auto const& [a, b, c] : RegionTriangulator(loops).triangles())
        builder.add({a[0], a[1], 0}, {b[0], b[1], 0}, {c[0], c[1], 0}, 0);
    return builder.surface();
}

Surface extrude(std::vector<PlanarLoop> const& loops, double length) {
    return sweep(loops, 1, true, [&](Point2 const& p, int step) {
        return Point3{p[0], p[1], step * length};
    });
}

Surface revolve(std::vector<PlanarLoop> const& loops, double turns, int steps) {
    bool const partial = turns < 1;
    int const count = static_cast<int>(std::ceil(turns * steps));
    return sweep(loops, count, partial, [&](Point2 const& p, int step) {
        // A full turn brings the last step back to angle zero through the remainder, so its points
        // equal the first exactly and the ring closes. A quarter turn at 180 steps takes 45 steps
        // of 2 degrees. The angle is negative because the normal of a loop drawn counter-clockwise
        // in (r, z) points towards -y at angle zero.
        double const angle = -2 * pi * turns * (partial ? step : step % count) / count;
        return Point3{p[0] * std::cos(angle), p[0] * std::sin(angle), p[1]};
    });
}

Surface icosphere(int level, Point3 radii) {
    auto const ring = [](int k) {
        // Even k lie on the upper ring and odd k on the lower, each 36 degrees on from the last.
        // The remainder makes ring(10) equal ring(0) exactly.
        double const height = 1 / std::sqrt(5.0), angle = k % 10 * pi / 5;
        return Point3{2 * height * std::cos(angle), 2 * height * std::sin(angle), k % 2 ? -height : height};
    };
    SurfaceBuilder builder;
    // Each pass adds one triangle at either pole and two between the rings, 20 in all. Level 3
    // splits each into 64, which makes 1280.
    for (int k = 0; k < 10; k += 2) {
        addSubdivided(builder, {Point3{0, 0, 1}, ring(k), ring(k + 2)}, level);
        addSubdivided(builder, {Point3{0, 0, -1}, ring(k + 3), ring(k + 1)}, level);
        addSubdivided(builder, {ring(k), ring(k + 1), ring(k + 2)}, level);
        addSubdivided(builder, {ring(k + 1), ring(k + 3), ring(k + 2)}, level);
    }
    Surface sphere = builder.surface();
    for (std::size_t node = 0; node < sphere.positions.cols(); ++node)
        for (std::size_t axis = 0; axis < 3; ++axis)
            sphere.positions(axis, node) *= radii[axis];
    return sphere;
}

Surface globe(int bands) {
    PlanarLoop meridian;
    for (int band = 0; band <= bands; ++band) {
        double const angle = pi * band / bands;
        // The sine of pi is not quite zero in floating point, so r is set to zero at the poles;
        // otherwise a tiny ring would stand there instead of one node. Four bands give 26 nodes
        // and 48 triangles.
        meridian.push_back({band == 0 || band == bands ? 0 : std::sin(angle), -std::cos(angle)});
    }
    return revolve({meridian}, 1, 2 * bands);
}

Surface heightField(int side) {
    std::vector<double> coordinates;
    std::vector<unsigned> corners;
    auto const add = [&](double x, double y, double z) {
        coordinates.insert(coordinates.end(), {x, y, z});
        return static_cast<unsigned>(coordinates.size() / 3 - 1);
    };
    // `side` must be at least 2. Grid nodes come first, row by row, so that (i, j) is node j *
    // side + i, and the middles follow.
    auto const spacing = 100.0 / (side - 1);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            add(i * spacing, j * spacing, std::sin(0.3 * i * spacing) * std::cos(0.5 * j * spacing));
    for (int j = 1; j < side; ++j)
        for (int i = 1; i < side; ++i) {
            unsigned const square[] = {unsigned((j - 1) * side + i - 1), unsigned((j - 1) * side + i),
                                       unsigned(j * side + i), unsigned(j * side + i - 1)};
            double height = 0;
            for (unsigned const corner : square)
                height += coordinates[3 * corner + 2] / 4;
            unsigned const middle = add((i - 0.5) * spacing, (j - 0.5) * spacing, height);
            for (int k = 0; k < 4; ++k)
                corners.insert(corners.end(), {square[k], square[(k + 1) % 4], middle});
        }
    return {{3, coordinates}, {3, corners}, std::vector<unsigned>(corners.size() / 3)};
}

Surface roughened(Surface surface, double deviation, unsigned seed) {
    std::vector<Point3> normals(surface.positions.cols());
    auto const at = [&](unsigned node) {
        return Point3{surface.positions(0, node), surface.positions(1, node), surface.positions(2, node)};
    };
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t) {
        Point3 const a = at(surface.triangles(0, t)), b = at(surface.triangles(1, t)),
                     c = at(surface.triangles(2, t));
        Point3 const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // Twice as long as the triangle's area, so large triangles weigh more in a node's normal.
        Point3 const area{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (std::size_t corner = 0; corner < 3; ++corner)
            for (std::size_t axis = 0; axis < 3; ++axis)
                normals[surface.triangles(corner, t)][axis] += area[axis];
    }
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, deviation);
    surface.positions = surface.positions.copy();
    for (std::size_t node = 0; node < normals.size(); ++node) {
        Point3 const& n = normals[node];
        double const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Drawn even for a node without a normal, which ties each draw to the node's number.
        double const offset = noise(random);
        for (std::size_t axis = 0; axis < 3 && length > 0; ++axis)
            surface.positions(axis, node) += offset * n[axis] / length;
    }
    return surface;
}

Surface moved(Surface surface, double angle, double scale, Point3 shift) {
    constexpr Point3 axis{2.0 / 7, 3.0 / 7, 6.0 / 7};
    auto const old = surface.positions;
    surface.positions = old.copy();
    for (std::size_t node = 0; node < old.cols(); ++node) {
        double const along = axis[0] * old(0, node) + axis[1] * old(1, node) + axis[2] * old(2, node);
        for (std::size_t i = 0; i < 3; ++i) {
            std::size_t const j = (i + 1) % 3, k = (i + 2) % 3;
            // Rodrigues' rotation formula for one coordinate, which needs a unit axis: 4 + 9 + 36
            // = 49. It reads all three old coordinates, so the new ones must go to a separate
            // copy.
            double const turned = std::cos(angle) * old(i, node) + (1 - std::cos(angle)) * along * axis[i] +
                                  std::sin(angle) * (axis[j] * old(k, node) - axis[k] * old(j, node));
            surface.positions(i, node) = scale * turned + shift[i];
        }
    }
    return surface;
}

Surface joined(Surface const& first, Surface const& second) {
    std::vector<double> coordinates;
    std::vector<unsigned> corners, faces;
    for (Surface const* part : {&first, &second}) {
        unsigned const firstNode = coordinates.size() / 3;
        // Both offsets are taken before the part is added. A second brick after a first, which has
        // 8 nodes and faces 0 to 5, starts at node 8 and face 6. Nodes at the same place in both
        // parts stay separate.
        unsigned const firstFace = faces.empty() ? 0 : *std::max_element(faces.begin(), faces.end()) + 1;
        std::copy_n(part->positions.data(), 3 * part->positions.cols(), std::back_inserter(coordinates));
        for (std::size_t t = 0; t < part->triangles.cols(); ++t) {
            for (std::size_t i = 0; i < 3; ++i)
                corners.push_back(firstNode + part->triangles(i, t));
            faces.push_back(firstFace + part->faces[t]);
        }
    }
    return {{3, std::move(coordinates)}, {3, std::move(corners)}, std::move(faces)};
}

Surface insideOut(Surface surface) {
    surface.triangles = surface.triangles.copy();
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t)
        std::swap(surface.triangles(1, t), surface.triangles(2, t));
    return surface;
}

std::vector<std::string> const& standardSolidNames() {
    static std::vector<std::string> const names{"brick", "cylinder", "sphere", "cone",
                                                "torus", "tube",     "i_beam", "plate"};
    return names;
}

Surface standardSolid(std::string const& name) {
    if (name == "brick")
        return extrude({rectangle(0, 0, 1, 1)}, 1);
    if (name == "cylinder")
        return extrude({regularPolygon(64, 1)}, 1);
    if (name == "sphere")
        return icosphere(3);
    if (name == "cone")
        return revolve({{{0, 0}, {1, 0}, {0, 2}}});
    if (name == "torus")
        return revolve({regularPolygon(48, 0.3, {1, 0})});
    if (name == "tube")
        return extrude({regularPolygon(64, 1), reversed(regularPolygon(64, 0.9))}, 1);
    if (name == "i_beam") {
        PlanarLoop section{{-0.1, -0.3}, {0.1, -0.3}, {0.1, -0.28}, {0.01, -0.28}, {0.01, 0.28}, {0.1, 0.28}};
        // The second half of the section is the first turned by 180 degrees about the origin,
        // which keeps the loop counter-clockwise. The bound is a fixed 6 because the section grows
        // meanwhile.
        for (std::size_t i = 0; i < 6; ++i)
            section.push_back({-section[i][0], -section[i][1]});
        return extrude({section}, 1);
    }
    if (name == "plate")
        return extrude({rectangle(-1, -0.5, 1, 0.5), reversed(rectangle(-0.7, -0.2, -0.3, 0.2)),
                        reversed(rectangle(0.3, -0.2, 0.7, 0.2))},
                       0.1);
    throw std::invalid_argument("no standard solid is called " + name);
}

} // namespace qarn2::test
