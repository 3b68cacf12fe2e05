/*
 * Verifies a convex-hull graph against the points it should enclose, without building a second
 * hull. The adjacency lists are validated first, because the later steps index vertices through
 * them. Then the vertices are matched with the points, the box and its named corners are compared,
 * and last each edge is tested for two facets that have all points on one side. The B-rep overload
 * samples the surfaces and hands the points to the same check.
 */
#include <qarn2/features/EllipsoidalSurface.hpp>

#include <support/hullChecks.hpp>

#include <algorithm>
#include <set>

namespace qarn2::test {
namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;
using Neighbours = std::vector<std::set<int>>;

// Fills `neighbours` with one set per vertex. After success each has at least three entries, all
// in range, none the vertex itself, and each edge is listed from both ends.
AssertionResult readNeighbours(geom::ConvexHullGraph const& graph, Neighbours& neighbours) {
    std::size_t const n = graph.vertices.size() / 3;
    auto const start = valuesOf(graph.adjacencyStart), count = valuesOf(graph.adjacencyCount);
    auto const adjacency = valuesOf(graph.adjacency);
    if (n < 4 || start.size() != n || count.size() != n)
        return AssertionFailure() << n << " vertices have " << start.size() << " lists of neighbours";
    // A closed triangulation of n vertices has 3n - 6 edges, and each appears in two lists: 4
    // vertices have 6 edges and 12 entries.
    if (adjacency.size() != 2 * (3 * n - 6))
        return AssertionFailure() << adjacency.size() << " ends of edges break Euler's formula for " << n;

    int next = 0;
    for (std::size_t v = 0; v < n; next += count[v++]) {
        // The lists must follow each other without gaps, so each start is the sum of the counts
        // before it. The bound is tested before iterators are formed from these numbers.
        if (start[v] != next || count[v] < 3 || std::size_t(next + count[v]) > adjacency.size())
            return AssertionFailure() << "the list of vertex " << v << " is misplaced";
        neighbours.emplace_back(adjacency.begin() + next, adjacency.begin() + next + count[v]);
        // The set drops duplicates, so a size below the count reveals a repeated neighbour.
        if (neighbours[v].size() != std::size_t(count[v]) || neighbours[v].count(int(v)))
            return AssertionFailure() << "vertex " << v << " lists itself or a neighbour twice";
    }
    // Needs a pass of its own, since the sets of later vertices do not exist during the first. A
    // negative index becomes huge in the conversion and fails the range test before it is used.
    for (std::size_t v = 0; v < n; ++v)
        for (int const w : neighbours[v])
            if (std::size_t(w) >= n || !neighbours[w].count(int(v)))
                return AssertionFailure() << "the edge from " << v << " to " << w << " has no way back";
    return AssertionSuccess();
}

/// Whether all points lie to one side of the triangle's plane. Rounding leaves the plane of a sliver
/// uncertain, so the slack is judged against the lengths of its sides and not against its area.
bool isSupporting(Vec3 const& a, Vec3 const& b, Vec3 const& c, std::vector<Vec3> const& points,
                  double slack) {
    Vec3 const normal = (b - a).cross(c - a);
    // For sides of 3 and 4 at a right angle the normal has length 12 and the limit is 12 times the
    // slack, so a point may stand out by just the slack.
    double const limit = slack * (b - a).norm() * (c - a).norm();
    auto const isAbove = [&](Vec3 const& p) { return normal.dot(p - a) > limit; };
    auto const isBelow = [&](Vec3 const& p) { return normal.dot(p - a) < -limit; };
    // Either side will do, because the order of the three corners says nothing about which way is
    // out.
    return std::none_of(points.begin(), points.end(), isAbove) ||
           std::none_of(points.begin(), points.end(), isBelow);
}

AssertionResult hasTwoFacetsAtEachEdge(std::vector<Vec3> const& vertices, Neighbours const& neighbours,
                                       std::vector<Vec3> const& points, double slack) {
    // Starting above `a` visits each edge once, from its lower end.
    for (int a = 0; a < int(vertices.size()); ++a)
        for (auto b = neighbours[a].upper_bound(a); b != neighbours[a].end(); ++b) {
            // A facet at the edge needs a third vertex adjacent to both ends. No vertex lists
            // itself, so `c` is neither end. More than two can pass where vertices are coplanar,
            // hence a lower bound and not an equality.
            auto const closesFacet = [&](int c) {
                return neighbours[*b].count(c) &&
                       isSupporting(vertices[a], vertices[*b], vertices[c], points, slack);
            };
            if (std::count_if(neighbours[a].begin(), neighbours[a].end(), closesFacet) < 2)
                return AssertionFailure() << "points lie outside the edge from " << a << " to " << *b;
        }
    return AssertionSuccess();
}

AssertionResult namesNearestVertices(geom::ConvexHullGraph const& graph, Vec3 const& low, Vec3 const& high) {
    auto const vertices = hullVertices(graph);
    auto const named = valuesOf(graph.cornerVertices);
    if (named.size() != 8)
        return AssertionFailure() << "the box has " << named.size() << " corners";
    // The characters stand for x, y and z, with + for the high side, so "-++" is low x, high y,
    // high z. The order has to be that of `cornerVertices`.
    char const* const sides[] = {"+++", "-++", "--+", "+-+", "++-", "-+-", "---", "+--"};
    for (int k = 0; k < 8; ++k) {
        Vec3 const corner = Vec3::generate([&](int i) { return (sides[k][i] == '+' ? high : low).coord(i); });
        int nearest = 0;
        // On a tie the later vertex wins: if 2 and 5 are equally near, the graph must name 5.
        for (int v = 0; v < int(vertices.size()); ++v)
            if ((vertices[v] - corner).norm2() <= (vertices[nearest] - corner).norm2())
                nearest = v;
        if (named[k] != nearest)
            return AssertionFailure() << "corner " << k << " names " << named[k] << ", not " << nearest;
    }
    return AssertionSuccess();
}

} // namespace

std::vector<Vec3> hullVertices(geom::ConvexHullGraph const& graph) {
    std::vector<double> const values = valuesOf(graph.vertices);
    std::vector<Vec3> vertices;
    // `at` throws if the number of coordinates is not a multiple of three.
    for (std::size_t i = 0; i < values.size(); i += 3)
        vertices.emplace_back(values[i], values.at(i + 1), values.at(i + 2));
    return vertices;
}

AssertionResult isHullOf(geom::ConvexHullGraph const& graph, std::vector<Vec3> const& points,
                         double tolerance) {
    Neighbours neighbours;
    if (auto result = readNeighbours(graph, neighbours); !result)
        return result;
    std::vector<Vec3> const vertices = hullVertices(graph);
    // Vertices are looked up exactly, without tolerance. Erasing each one found makes a second use
    // of the same point fail.
    std::set<Vec3> unused(points.begin(), points.end());
    for (Vec3 const& vertex : vertices)
        if (!unused.erase(vertex))
            return AssertionFailure() << "a vertex is repeated, or is none of the points";

    // An empty list of points cannot get here, as the graph has at least four vertices and the
    // first would have failed the lookup.
    Vec3 low = points.front(), high = low;
    for (Vec3 const& point : points) {
        low = Vec3::generate([&](int i) { return std::min(low.coord(i), point.coord(i)); });
        high = Vec3::generate([&](int i) { return std::max(high.coord(i), point.coord(i)); });
    }
    if (Vec3(graph.boxMin, {}) != low || Vec3(graph.boxMax, {}) != high)
        return AssertionFailure() << "the box is not that of the points";
    if (auto result = namesNearestVertices(graph, low, high); !result)
        return result;
    // Turns the relative tolerance into a length by the larger norm of the box's two extreme
    // corners.
    return hasTwoFacetsAtEachEdge(vertices, neighbours, points,
                                  tolerance * std::max(low.norm(), high.norm()));
}

AssertionResult isHullOf(geom::ConvexHullGraph const& graph, geom::BRep const& brep, double tolerance) {
    std::vector<Vec3> points;
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i) {
        bool const isEllipsoid = dynamic_cast<geom::EllipsoidalSurface const*>(&brep.surface(i));
        // Because the lookup of vertices is exact, these resolutions must yield the very points
        // from which the graph was built.
        geom::PolygonSet const polygons = brep.surface(i).polygonSet({}, isEllipsoid ? 2 : 24);
        points.insert(points.end(), polygons.vertices().begin(), polygons.vertices().end());
    }
    return isHullOf(graph, points, tolerance);
}

} // namespace qarn2::test
