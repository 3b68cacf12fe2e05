/*
 * Keeps a record of the nodes added to each surface triangle and tells from it which faces of the
 * mesh make up that triangle. Nodes go on a border or inside, and either way they enter the
 * ascending lists of facets per node that every membership test searches. Faces are gathered from
 * the tetrahedra round a node, by asking whether all their nodes share the facet. For a node that
 * is to leave the surface, the ring of its faces on each facet is triangulated anew without it.
 */
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/facets.hpp>

#include <map>

namespace meshkit::detail::tetra {
namespace {

/// The nodes along edges that form one path or one loop.
std::vector<unsigned> chain(std::map<unsigned, unsigned> const& next) {
    require(!next.empty(), meshing_failed);
    auto const is_reached = [&](auto const& edge) {
        return std::any_of(next.begin(), next.end(),
                           [&](auto const& other) { return other.second == edge.first; });
    };
    // A path starts at the one node that no edge leads to, while in a loop every node is reached
    // and any start will do. The edges 1-2 and 2-3 give 1, 2, 3, and so they do with 3-1 added, as
    // a loop has no node more than it has edges.
    auto const loose_end = std::find_if_not(next.begin(), next.end(), is_reached);
    bool const is_loop = loose_end == next.end();
    std::vector<unsigned> nodes{(is_loop ? next.begin() : loose_end)->first};
    while (nodes.size() < next.size() + !is_loop)
        nodes.push_back(next.at(nodes.back()));
    return nodes;
}

/// Appends the triangulation of a flat polygon whose smallest triangle is largest, which avoids nodes in a
/// line.
void triangulate(tet_mesh const& mesh, std::vector<unsigned> const& polygon, vec3 const& normal,
                 std::vector<triangle>& triangles) {
    // Far more than a node's neighbours in any mesh that can still be mended, and the work is cubic.
    constexpr std::size_t most_corners = 500;
    std::size_t const count = polygon.size();
    require(count >= 3 && count <= most_corners, meshing_failed);
    // Entry (i, j) is for the part of the polygon from corner i to corner j, closed by the chord
    // between them. Neighbouring corners enclose no triangle and keep infinity, which never lowers
    // a minimum.
    dense2D<double> smallest(count, count, infinity);
    dense2D<std::size_t> middle(count, count);
    for (std::size_t span = 2; span < count; ++span)
        for (std::size_t i = 0, j = span; j < count; ++i, ++j) {
            smallest(i, j) = -infinity;
            for (std::size_t k = i + 1; k < j; ++k) {
                // The area is signed by the normal, so a triangle that is turned over counts as
                // negative and is taken only where nothing better exists.
                double const area = dot(normal, mesh.normal({polygon[i], polygon[k], polygon[j]}));
                if (double const least = std::min({area, smallest(i, k), smallest(k, j)});
                    least > smallest(i, j)) {
                    smallest(i, j) = least;
                    middle(i, j) = k;
                }
            }
        }
    // Reads the choices back from the whole polygon down. In a square whose middle(0, 3) is 1,
    // this gives the triangles 0, 1, 3 and 1, 2, 3.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, count - 1}};
    while (!spans.empty()) {
        auto const [i, j] = spans.back();
        spans.pop_back();
        if (j - i < 2)
            continue;
        triangles.push_back({polygon[i], polygon[middle(i, j)], polygon[j]});
        spans.insert(spans.end(), {{i, middle(i, j)}, {middle(i, j), j}});
    }
}

} // namespace

facet_set::facet_set(std::vector<triangle> const& triangles, tet_mesh const& mesh, poller& poll)
    : facets_at_(mesh.node_count()) {
    auto const faces = mesh.find_faces(triangles, poll);
    facets_.reserve(triangles.size());
    for (triangle const& corners : triangles) {
        poll.tick();
        // Until the facet is appended below, `size()` is its number. As the numbers rise, each
        // node's list comes out ascending, which the binary search in `lies_on` needs.
        for (unsigned node : corners)
            facets_at_[node].push_back(size());
        facets_.push_back({corners, {corners.begin(), corners.end()}, {}, faces[size()]});
    }
}

std::vector<unsigned> facet_set::nodes(unsigned facet) const {
    auto all = facets_[facet].border;
    all.insert(all.end(), facets_[facet].inside.begin(), facets_[facet].inside.end());
    return all;
}

bool facet_set::lies_on(unsigned node, unsigned facet) const {
    return std::binary_search(facets_at_[node].begin(), facets_at_[node].end(), facet);
}

bool facet_set::holds(triangle const& nodes) const {
    return std::any_of(facets_at_[nodes[0]].begin(), facets_at_[nodes[0]].end(),
                       [&](unsigned facet) { return lies_on(nodes[1], facet) && lies_on(nodes[2], facet); });
}

void facet_set::add_between(unsigned node, unsigned a, unsigned b) {
    // This must come before the loop: it may reallocate `facets_at_`, and the loop walks a list in
    // there.
    note_added(node);
    for (unsigned facet : facets_at_[a]) {
        if (!lies_on(b, facet))
            continue;
        auto& border = facets_[facet].border;
        auto const at_a = std::find(border.begin(), border.end(), a);
        // The border is cyclic. In 4, 7, 9 with a = 9 and b = 4, b follows a and the node goes to
        // the end; with a = 4 and b = 9 it goes to the front, which is the same gap.
        bool const b_follows = (at_a + 1 == border.end() ? border.front() : at_a[1]) == b;
        border.insert(b_follows ? at_a + 1 : at_a, node);
        facets_at_[node].push_back(facet);
    }
}

void facet_set::add_inside(unsigned node, unsigned facet) {
    note_added(node);
    facets_[facet].inside.push_back(node);
    facets_at_[node].push_back(facet);
}

void facet_set::note_added(unsigned node) {
    // Nodes must come in ascending order, as a lower number would cut off the lists of later
    // nodes. Numbers that were skipped get empty lists.
    facets_at_.resize(node + 1);
    added_.push_back(node);
}

std::vector<unsigned> facet_set::faces(tet_mesh& mesh, unsigned facet) const {
    auto const& [corners, border, inside, last_face] = facets_[facet];
    // The count of triangles in any triangulation with these nodes: 3 on the border and none
    // inside give 1, a fourth on the border gives 2, and one inside instead gives 3.
    std::size_t const expected = border.size() + 2 * inside.size() - 2;
    std::vector<unsigned> found;
    if (expected == 1) {
        if ((last_face = mesh.find_face(corners, last_face)) != no_index)
            found.push_back(last_face);
        return found;
    }
    // A face turns up at each of its three nodes and is kept only at the lowest, so that it counts
    // once.
    for (unsigned node : nodes(facet))
        for (unsigned face : faces_at(mesh, node, facet))
            if (triangle const n = mesh.face_nodes(face); node == std::min({n[0], n[1], n[2]}))
                found.push_back(face);
    if (found.size() != expected)
        found.clear();
    return found;
}

/// The faces at the node that lie on the facet and face its way.
std::vector<unsigned> facet_set::faces_at(tet_mesh& mesh, unsigned node, unsigned facet) const {
    cavity ball;
    mesh.find_ball(node, ball);
    vec3 const normal = mesh.normal(corners(facet));
    // The mesh may have nodes numbered beyond this record, and those lie on no facet.
    auto const is_on_facet = [&](unsigned n) { return n < facets_at_.size() && lies_on(n, facet); };
    std::vector<unsigned> found;
    for (unsigned tet : ball.tets)
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face) {
            triangle const n = mesh.face_nodes(face);
            if (mesh.apex(face) != node && std::all_of(n.begin(), n.end(), is_on_facet) &&
                dot(mesh.normal(n), normal) > 0)
                found.push_back(face);
        }
    return found;
}

facet_set::cover facet_set::cover_for(tet_mesh& mesh, unsigned node) const {
    cover result;
    for (unsigned facet : facets_at_[node]) {
        std::map<unsigned, unsigned> next;
        for (unsigned face : faces_at(mesh, node, facet)) {
            triangle n = mesh.face_nodes(face);
            // With the node in front, n[1] to n[2] is the edge opposite it, still in the face's
            // direction. These edges form a loop round a node inside the facet, and a path round
            // one on its border, which the triangulation then closes with a straight edge.
            std::rotate(n.begin(), std::find(n.begin(), n.end(), node), n.end());
            if (mesh.across(face) == no_index)
                next[n[1]] = n[2];
        }
        vec3 const normal = unit(mesh.normal(corners(facet)));
        triangulate(mesh, chain(next), normal, result.triangles);
        result.inward -= normal;
    }
    return result;
}

} // namespace meshkit::detail::tetra
