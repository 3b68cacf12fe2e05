/*
 * Finds the tetrahedra that stand in the way of a missing edge or facet, the places where they
 * cross it, and what a tetrahedron costs while the simplex is being recovered. All of this rests
 * on one piercing test, which tries a missing edge against a tetrahedron's faces and a missing
 * facet against its edges. The obstacles are gathered first, and the crossings are then computed
 * from that list.
 */
#include <qarn2/host/meshkit/tetra/missing_simplex.hpp>
#include <qarn2/host/meshkit/tetra/predicates.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

namespace meshkit::detail::tetra {
namespace {

/// Nearly flat tetrahedra cost about as much as obstacles, since they hinder every later step.
double shape_cost(double distortion) {
    // A distortion of 100 costs 0.02 at the lower rate and 0.08 at the higher one.
    return (distortion > nearly_flat_distortion ? 0.04 : 0.01) * std::log10(distortion);
}

} // namespace

bool missing_simplex::is_recovered() const {
    return is_edge() ? mesh_.find_edge(nodes_[0], nodes_[1]) != no_index
                     : !facets_->faces(mesh_, facet_).empty();
}

/// Calls visit(segment's ends, triangle's corners) for each piercing of simplex and tetrahedron until it is
/// true.
template <class Visit>
bool missing_simplex::any_piercing(tetrahedron const& nodes, Visit const& visit) const {
    // Simplex and tetrahedron that merely meet at a shared node, or at a node on the facet, do not
    // pierce each other.
    auto const test = [&](unsigned from, unsigned to, triangle const& face) {
        if (is_edge() ? std::any_of(face.begin(), face.end(),
                                    [&](unsigned node) { return node == from || node == to; })
                      : facets_->lies_on(from, facet_) || facets_->lies_on(to, facet_))
            return false;
        auto const [p, a, b, c] = mesh_.corners(mesh_.point(from), face);
        return pierces(p, mesh_.point(to), a, b, c) && visit(p, mesh_.point(to), a, b, c);
    };
    if (is_edge())
        return std::any_of(tet_face_corners.begin(), tet_face_corners.end(), [&](triangle const& corners) {
            return test(nodes_[0], nodes_[1], {nodes[corners[0]], nodes[corners[1]], nodes[corners[2]]});
        });
    return std::any_of(tet_edges.begin(), tet_edges.end(),
                       [&](tetrahedron const& edge) { return test(nodes[edge[0]], nodes[edge[1]], nodes_); });
}

bool missing_simplex::is_blocked_by(tetrahedron const& nodes) const {
    return any_piercing(nodes, [](auto const&...) { return true; });
}

std::vector<unsigned> missing_simplex::obstacles(index_set& seen) const {
    std::vector<unsigned> found;
    auto const look_at = [&](unsigned tet) {
        if (seen.insert(tet) && is_blocked_by(mesh_.nodes(tet)))
            found.push_back(tet);
    };
    seen.clear();
    cavity ball;
    // An edge is followed from its first end alone, while a facet is searched from every node on
    // it.
    for (unsigned node : is_edge() ? std::vector{nodes_[0]} : facets_->nodes(facet_)) {
        mesh_.find_ball(node, ball);
        std::for_each(ball.tets.begin(), ball.tets.end(), look_at);
    }
    // The list grows while it is read, hence the index. Only neighbours of obstacles are looked
    // at, so the search stays close to the simplex.
    for (std::size_t i = 0; i < found.size(); ++i)
        for (unsigned corner = 0; corner < 4; ++corner)
            if (unsigned const beyond = mesh_.across(4 * found[i] + corner); beyond != no_index)
                look_at(beyond / 4);
    return found;
}

std::vector<missing_simplex::crossing>
missing_simplex::crossings(std::vector<unsigned> const& obstacles) const {
    // Nearer the border than this, a crossing is one of rounding only.
    constexpr double least_centrality = 1e-9;
    std::vector<crossing> found;
    for (unsigned tet : obstacles)
        any_piercing(mesh_.nodes(tet), [&](vec3 const& p, vec3 const& q, vec3 const& a, vec3 const& b,
                                           vec3 const& c) {
            vec3 const normal = area_normal(a, b, c);
            // The share of the way from p to q at which the plane is met. If rounding makes the
            // divisor 0, the range check below drops the crossing.
            double const along = dot(normal, a - p) / dot(normal, q - p);
            vec3 const x = p + along * (q - p);
            // For an edge this is at most 0.5, at its middle: a crossing a quarter of the way
            // along has 0.25. For a facet it is at most a third, at the centroid.
            double const centrality =
                is_edge() ? std::min(along, 1 - along)
                          : std::min({dot(normal, area_normal(x, b, c)), dot(normal, area_normal(x, c, a)),
                                      dot(normal, area_normal(x, a, b))}) /
                                squared_norm(normal);
            if (along > 0 && along < 1 && centrality > least_centrality)
                found.push_back({x, tet, centrality});
            // Going on after a hit collects every piercing of this tetrahedron. A face or edge
            // shared by several obstacles is listed once for each of them.
            return false;
        });
    std::stable_sort(found.begin(), found.end(),
                     [](crossing const& a, crossing const& b) { return a.centrality > b.centrality; });
    return found;
}

double missing_simplex::of(tetrahedron const& nodes) const {
    double const shape = distortion(mesh_.corners(nodes));
    // An obstacle with a distortion of 100, if that is not nearly flat, costs 1.02. A flat
    // tetrahedron is infinitely dear, so that none is made.
    return shape == infinity ? infinity : is_blocked_by(nodes) + shape_cost(shape);
}

double missing_simplex::of_present(unsigned tet) const {
    auto const& nodes = mesh_.nodes(tet);
    // A flat tetrahedron that is already there gets a capped cost instead, so that sums over
    // present ones can still be compared.
    return is_blocked_by(nodes) + shape_cost(std::min(distortion(mesh_.corners(nodes)), flat_distortion));
}

} // namespace meshkit::detail::tetra
