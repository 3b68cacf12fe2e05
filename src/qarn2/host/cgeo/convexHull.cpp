#include <qarn2/host/cgeo/convexHull.hpp>
#include <qarn2/host/cgeo/triangleAdjacency.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <utility>

namespace qarn2::cgeo {
namespace {

using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_3;
using Points = std::vector<Point>;
using Numbers = std::vector<std::size_t>;

/// Four points that span space, the last of them below the triangle of the others.
std::optional<std::array<std::size_t, 4>> firstTetrahedron(Points const& points) {
    if (points.empty())
        return std::nullopt;
    auto const begin = points.begin(), end = points.end();
    auto a = std::min_element(begin, end), b = std::max_element(begin, end);
    auto const c = std::find_if(begin, end, [&](Point const& p) { return !CGAL::collinear(*a, *b, p); });
    if (c == end)
        return std::nullopt;
    auto const d = std::find_if(begin, end, [&](Point const& p) { return !CGAL::coplanar(*a, *b, *c, p); });
    if (d == end)
        return std::nullopt;
    if (CGAL::orientation(*a, *b, *c, *d) == CGAL::POSITIVE)
        std::swap(a, b);
    auto const number = [&](auto point) { return static_cast<std::size_t>(point - begin); };
    return {{number(a), number(b), number(c), number(d)}};
}

/// Grows a hull from a tetrahedron. Points inside a face or an edge of the final hull may remain its
/// vertices. Of repeated points it takes the first: they stay together and in order, and ties go to the
/// earlier one.
class Quickhull {
public:
    Quickhull(Points const& points, std::array<std::size_t, 4> const& tetrahedron)
        : points_(points), newFacetFrom_(points.size()) {
        auto const [a, b, c, d] = tetrahedron;
        facets_ = {
            {{a, b, c}, {1, 2, 3}}, {{d, c, b}, {0, 3, 2}}, {{d, a, c}, {0, 1, 3}}, {{d, b, a}, {0, 2, 1}}};
        Numbers all(points.size());
        std::iota(all.begin(), all.end(), 0);
        distribute(all, {0, 1, 2, 3});
        for (; !pending_.empty(); pending_.pop())
            if (!facets_[pending_.front()].above.empty())
                addFarthestPoint(pending_.front());
    }

    std::vector<Triangle> triangles() const {
        std::vector<Triangle> triangles;
        for (Facet const& facet : facets_)
            if (!facet.isRemoved)
                triangles.push_back(facet.corners);
        return triangles;
    }

private:
    struct Facet {
        Triangle corners;
        std::array<std::size_t, 3> neighbours; ///< Each is across the edge opposite that corner.
        Numbers above = {};                    ///< Points still outside. Each is listed by one facet.
        bool isRemoved = false;
    };

    /// An edge of a facet that stays, beside one that goes.
    struct HorizonEdge {
        std::size_t facet;
        std::size_t oppositeCorner;
    };

    bool sees(std::size_t point, Facet const& facet) const {
        auto const [a, b, c] = facet.corners;
        return CGAL::orientation(points_[a], points_[b], points_[c], points_[point]) == CGAL::POSITIVE;
    }

    /// Any point above the facet would be right, so rounding here can cost only time.
    std::size_t farthestAbove(Facet const& facet) const {
        auto const offset = [&](std::size_t point, int axis) {
            return static_cast<long double>(points_[point][axis]) - points_[facet.corners[0]][axis];
        };
        auto const [a, b, c] = facet.corners;
        std::array<long double, 3> normal;
        for (int i = 0; i < 3; ++i) {
            int const j = (i + 1) % 3, k = (i + 2) % 3;
            normal[i] = offset(b, j) * offset(c, k) - offset(b, k) * offset(c, j);
        }
        auto const height = [&](std::size_t p) {
            return normal[0] * offset(p, 0) + normal[1] * offset(p, 1) + normal[2] * offset(p, 2);
        };
        return *std::max_element(facet.above.begin(), facet.above.end(),
                                 [&](std::size_t p, std::size_t q) { return height(p) < height(q); });
    }

    void addFarthestPoint(std::size_t facet) {
        std::size_t const apex = farthestAbove(facets_[facet]);
        std::vector<HorizonEdge> horizon;
        Numbers orphans;
        for (std::size_t const removed : removeSeenFrom(apex, facet, horizon)) {
            Numbers const above = std::exchange(facets_[removed].above, {});
            std::remove_copy(above.begin(), above.end(), std::back_inserter(orphans), apex);
            vacant_.push_back(removed);
        }
        distribute(orphans, raiseCone(apex, horizon));
    }

    /// Removes and returns the facets that the point sees, starting at one of them, and lists their rim.
    Numbers removeSeenFrom(std::size_t point, std::size_t first, std::vector<HorizonEdge>& horizon) {
        Numbers removed{first};
        facets_[first].isRemoved = true;
        for (std::size_t i = 0; i < removed.size(); ++i)
            for (std::size_t const next : facets_[removed[i]].neighbours) {
                Facet& facet = facets_[next];
                if (facet.isRemoved)
                    continue;
                if (sees(point, facet)) {
                    facet.isRemoved = true;
                    removed.push_back(next);
                } else {
                    auto const back = std::find(facet.neighbours.begin(), facet.neighbours.end(), removed[i]);
                    horizon.push_back({next, static_cast<std::size_t>(back - facet.neighbours.begin())});
                }
            }
        return removed;
    }

    /// Joins the apex to each edge of the horizon, and returns the new facets.
    Numbers raiseCone(std::size_t apex, std::vector<HorizonEdge> const& horizon) {
        Numbers cone;
        for (auto const [kept, corner] : horizon) {
            std::size_t const from = facets_[kept].corners[(corner + 2) % 3];
            std::size_t const to = facets_[kept].corners[(corner + 1) % 3];
            cone.push_back(store({{apex, from, to}, {kept}}));
            facets_[kept].neighbours[corner] = newFacetFrom_[from] = cone.back();
        }
        for (std::size_t const facet : cone) {
            std::size_t const following = newFacetFrom_[facets_[facet].corners[2]];
            facets_[facet].neighbours[1] = following;
            facets_[following].neighbours[2] = facet;
        }
        return cone;
    }

    std::size_t store(Facet facet) {
        if (vacant_.empty()) {
            vacant_.push_back(facets_.size());
            facets_.emplace_back();
        }
        std::size_t const place = vacant_.back();
        vacant_.pop_back();
        facets_[place] = std::move(facet);
        return place;
    }

    /// Lists each point with the first of the facets that it sees. One that sees none is inside for good.
    void distribute(Numbers const& points, Numbers const& facets) {
        for (std::size_t const point : points) {
            auto const seen = std::find_if(facets.begin(), facets.end(),
                                           [&](std::size_t facet) { return sees(point, facets_[facet]); });
            if (seen == facets.end())
                continue;
            if (facets_[*seen].above.empty())
                pending_.push(*seen);
            facets_[*seen].above.push_back(point);
        }
    }

    Points const& points_;
    std::vector<Facet> facets_;
    Numbers vacant_;       // places of removed facets
    Numbers newFacetFrom_; // for each point of the horizon
    std::queue<std::size_t> pending_;
};

/// The true corners of each flat face of a triangulated hull, counter-clockwise.
std::vector<Numbers> flatFaces(Points const& points, std::vector<Triangle> const& triangles) {
    Numbers const facing = facingCorners(triangles);
    auto const next = [](std::size_t corner) { return corner - corner % 3 + (corner + 1) % 3; };
    auto const vertex = [&](std::size_t corner) { return triangles[corner / 3][corner % 3]; };

    // A corner stands for the edge opposite it, which starts at the next corner.
    std::vector<bool> isCrease(facing.size());
    std::vector<int> creasesAt(points.size());
    for (std::size_t edge = 0; edge < facing.size(); ++edge) {
        auto const [a, b, c] = triangles[edge / 3];
        isCrease[edge] = facing[edge] < edge
                             ? isCrease[facing[edge]]
                             : !CGAL::coplanar(points[a], points[b], points[c], points[vertex(facing[edge])]);
        creasesAt[vertex(next(edge))] += isCrease[edge];
    }

    std::vector<Numbers> faces;
    std::vector<bool> visited(facing.size());
    for (std::size_t first = 0; first < facing.size(); ++first) {
        if (visited[first] || !isCrease[first])
            continue;
        faces.emplace_back();
        for (std::size_t edge = first; !visited[edge];) {
            visited[edge] = true;
            if (creasesAt[vertex(next(edge))] >= 3)
                faces.back().push_back(vertex(next(edge)));
            for (edge = next(edge); !isCrease[edge];)
                edge = next(facing[edge]);
        }
    }
    return faces;
}

} // namespace

std::vector<Triangle> convexHull(std::vector<Point3> const& input) {
    Points points;
    for (auto const& [x, y, z] : input) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return {};
        points.emplace_back(x, y, z);
    }
    auto const tetrahedron = firstTetrahedron(points);
    if (!tetrahedron)
        return {};
    std::vector<Triangle> const triangles = Quickhull(points, *tetrahedron).triangles();

    std::vector<Triangle> facets;
    for (Numbers& corners : flatFaces(points, triangles)) {
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        for (std::size_t i = 2; i < corners.size(); ++i)
            facets.push_back({corners[0], corners[i - 1], corners[i]});
    }
    std::sort(facets.begin(), facets.end());
    return facets;
}

} // namespace qarn2::cgeo
