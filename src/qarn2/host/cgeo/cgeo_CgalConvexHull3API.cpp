#include <qarn2/host/cgeo/cgeo_CgalConvexHull3API.hpp>
#include <qarn2/host/cgeo/columnMajor.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>

#include <algorithm>
#include <cmath>

using qarn2::cgeo::Triangle;

namespace {

using Coordinates = std::array<double, 3>;
using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Halfedge = Mesh::Halfedge_index;

bool isFinite(Coordinates const& point) {
    return std::all_of(point.begin(), point.end(), [](double x) { return std::isfinite(x); });
}

/// The input without repeats, which remembers where each point first occurred.
class DistinctPoints {
public:
    explicit DistinctPoints(std::vector<Coordinates> const& input) {
        for (Coordinates const& point : input)
            numbered_.emplace_back(point, numbered_.size());
        std::sort(numbered_.begin(), numbered_.end());
        auto const samePlace = [](auto const& a, auto const& b) { return a.first == b.first; };
        numbered_.erase(std::unique(numbered_.begin(), numbered_.end(), samePlace), numbered_.end());
    }

    std::vector<Point> points() const {
        std::vector<Point> points;
        for (auto const& [point, number] : numbered_)
            points.emplace_back(point[0], point[1], point[2]);
        return points;
    }

    std::size_t numberOf(Point const& point) const {
        Numbered const key{{point.x(), point.y(), point.z()}, 0};
        return std::lower_bound(numbered_.begin(), numbered_.end(), key)->second;
    }

private:
    using Numbered = std::pair<Coordinates, std::size_t>;
    std::vector<Numbered> numbered_;
};

bool spanSpace(std::vector<Point> const& points) {
    if (points.size() < 4)
        return false;
    auto const third = std::find_if(points.begin() + 2, points.end(), [&](Point const& p) {
        return !CGAL::collinear(points[0], points[1], p);
    });
    return std::any_of(third, points.end(),
                       [&](Point const& p) { return !CGAL::coplanar(points[0], points[1], *third, p); });
}

/// The corners of each flat face of a hull, counter-clockwise. How CGAL cuts such a face into triangles, and
/// which points inside it or its edges it keeps, depends on addresses in memory; the faces do not.
std::vector<std::vector<Point>> flatFaces(Mesh const& hull) {
    auto const head = [&](Halfedge h) { return hull.point(hull.target(h)); };
    std::vector<bool> isCrease(hull.num_edges());
    std::vector<int> creasesAt(hull.num_vertices());
    for (auto const edge : hull.edges()) {
        Halfedge const h = hull.halfedge(edge), back = hull.opposite(h);
        isCrease[edge] = !CGAL::coplanar(head(h), head(back), head(hull.next(h)), head(hull.next(back)));
        creasesAt[hull.target(h)] += isCrease[edge];
        creasesAt[hull.target(back)] += isCrease[edge];
    }

    std::vector<std::vector<Point>> faces;
    std::vector<bool> visited(hull.num_halfedges());
    for (Halfedge h : hull.halfedges()) {
        if (visited[h] || !isCrease[hull.edge(h)])
            continue;
        faces.emplace_back();
        while (!visited[h]) {
            visited[h] = true;
            if (creasesAt[hull.target(h)] >= 3)
                faces.back().push_back(head(h));
            for (h = hull.next(h); !isCrease[hull.edge(h)];)
                h = hull.next(hull.opposite(h));
        }
    }
    return faces;
}

/// The hull's facets, in the numbers of the input.
std::vector<Triangle> hullFacets(std::vector<Coordinates> const& input) {
    if (!std::all_of(input.begin(), input.end(), isFinite))
        return {};
    DistinctPoints const distinct(input);
    std::vector<Point> const points = distinct.points();
    if (!spanSpace(points))
        return {};
    Mesh hull;
    CGAL::convex_hull_3(points.begin(), points.end(), hull);

    std::vector<Triangle> facets;
    for (auto const& face : flatFaces(hull)) {
        std::vector<std::size_t> corners;
        for (Point const& corner : face)
            corners.push_back(distinct.numberOf(corner));
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        for (std::size_t i = 2; i < corners.size(); ++i)
            facets.push_back({corners[0], corners[i - 1], corners[i]});
    }
    std::sort(facets.begin(), facets.end());
    return facets;
}

} // namespace

cgeo_CgalConvexHull3API::cgeo_CgalConvexHull3API(double const* points, std::size_t count)
    : points_(qarn2::cgeo::readPoints<3>(points, count)) {}

void cgeo_CgalConvexHull3API::BuildConvexHull() {
    facets_ = hullFacets(points_);
    std::vector<bool> isCorner(points_.size());
    for (Triangle const& facet : facets_)
        for (std::size_t const corner : facet)
            isCorner[corner] = true;

    hullPoints_.clear();
    std::vector<std::size_t> rowOf(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (isCorner[i]) {
            rowOf[i] = hullPoints_.size();
            hullPoints_.push_back(points_[i]);
        }
    for (Triangle& facet : facets_)
        for (std::size_t& corner : facet)
            corner = rowOf[corner];
}

void cgeo_CgalConvexHull3API::GetHullPoints(double* points) const {
    qarn2::cgeo::writePoints(hullPoints_, points);
}

void cgeo_CgalConvexHull3API::GetHullFacets(double* facets) const {
    qarn2::cgeo::writeTriangles(facets_, facets);
}
