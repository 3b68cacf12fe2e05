#pragma once

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <vector>

namespace meshkit::detail::tetra {

/// The six edges of a tetrahedron, each followed by the other two corners in the order that keeps it
/// positive.
inline constexpr std::array<tetrahedron, 6> tet_edges{
    {{0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 2, 0}, {2, 3, 0, 1}}};

/// The corner at which a tetrahedron has the node, or 4.
inline unsigned corner_of(tetrahedron const& nodes, unsigned node) {
    unsigned const matches = (nodes[0] == node) | (nodes[1] == node) << 1 | (nodes[2] == node) << 2 |
                             (nodes[3] == node) << 3 | 1 << 4;
    return static_cast<unsigned>(__builtin_ctz(matches));
}

inline bool has_node(tetrahedron const& nodes, unsigned node) {
    return corner_of(nodes, node) < 4;
}

/// The face opposite a corner, facing outward.
inline triangle face_of(tetrahedron const& nodes, unsigned corner) {
    auto const& corners = tet_face_corners[corner];
    return {nodes[corners[0]], nodes[corners[1]], nodes[corners[2]]};
}

/// The triangle turned so that its lowest node comes first: the same for the same face, facing the same way.
inline triangle canonical(triangle const& nodes) {
    auto const [a, b, c] = nodes;
    return a < b && a < c ? nodes : b < c ? triangle{b, c, a} : triangle{c, a, b};
}

/// A set of small numbers that is emptied in constant time.
class index_set {
public:
    void clear() {
        if (++current_ == 0) {
            stamps_.clear();
            current_ = 1;
        }
    }

    bool contains(unsigned index) const { return index < stamps_.size() && stamps_[index] == current_; }

    /// False if it was there already.
    bool insert(unsigned index) {
        if (index >= stamps_.size())
            stamps_.resize(2 * std::size_t{index} + 64);
        bool const added = stamps_[index] != current_;
        stamps_[index] = current_;
        return added;
    }

    void erase(unsigned index) { stamps_[index] = 0; }

private:
    std::vector<unsigned> stamps_;
    unsigned current_ = 1;
};

/// Some tetrahedra that are about to be replaced, and the faces round them.
struct cavity {
    struct wall {
        triangle nodes;  ///< facing out of the cavity
        unsigned inner;  ///< the tetrahedron of the cavity that it belongs to
        unsigned beyond; ///< the same face as its other tetrahedron has it, or `no_index`
    };

    std::vector<unsigned> tets;
    std::vector<wall> walls;
};

/// The tetrahedra round an edge: tetrahedron i is (a, b, nodes[i], nodes[i + 1]), and the last closes the
/// ring.
struct edge_ring {
    unsigned a = 0, b = 0;
    std::vector<unsigned> nodes;
    std::vector<unsigned> tets;
};

/// Positive tetrahedra that know their neighbours. Face f of tetrahedron t is named 4 t + f. The numbers of
/// removed tetrahedra are used again. The operations change connections only: their callers see to the
/// geometry.
class tet_mesh {
public:
    /// Nodes that belong to no tetrahedron yet.
    explicit tet_mesh(std::vector<vec3> points);

    unsigned node_count() const { return static_cast<unsigned>(points_.size()); }
    std::vector<vec3> const& points() const { return points_; }
    vec3 const& point(unsigned node) const { return points_[node]; }
    void move(unsigned node, vec3 const& point) { points_[node] = point; }
    unsigned add_node(vec3 const& point);

    /// One of the node's tetrahedra, or `no_index` for a node that is not in use.
    unsigned tet_at(unsigned node) const { return tet_at_[node]; }

    /// Every tetrahedron's number is below this.
    unsigned tet_bound() const { return static_cast<unsigned>(cells_.size()); }
    bool is_alive(unsigned tet) const { return cells_[tet].nodes[0] != no_index; }
    tetrahedron const& nodes(unsigned tet) const { return cells_[tet].nodes; }
    triangle face_nodes(unsigned face) const { return face_of(nodes(face / 4), face % 4); }
    unsigned apex(unsigned face) const { return nodes(face / 4)[face % 4]; }

    std::array<vec3, 4> corners(tetrahedron const& n) const {
        return {points_[n[0]], points_[n[1]], points_[n[2]], points_[n[3]]};
    }

    /// The corners of the tetrahedron from an apex to a face that faces away from it.
    std::array<vec3, 4> corners(vec3 const& apex, triangle const& n) const {
        return {apex, points_[n[0]], points_[n[1]], points_[n[2]]};
    }

    vec3 normal(triangle const& n) const { return area_normal(points_[n[0]], points_[n[1]], points_[n[2]]); }

    /// The same face as the tetrahedron on its other side has it, or `no_index` on the boundary.
    unsigned across(unsigned face) const { return cells_[face / 4].across[face % 4]; }

    cavity::wall wall_at(unsigned face) const { return {face_nodes(face), face / 4, across(face)}; }

    /// The tetrahedra round a node, and as walls the faces opposite it.
    void find_ball(unsigned node, cavity& ball);

    /// A tetrahedron that has both nodes, or `no_index`.
    unsigned find_edge(unsigned a, unsigned b);

    /// The face that has these nodes and faces the same way, or `no_index`. A guess that is that face is
    /// returned at once.
    unsigned find_face(triangle const& wanted, unsigned guess = no_index);

    /// The same for each of several distinct triangles, by one pass over the mesh in place of a search for
    /// each.
    std::vector<unsigned> find_faces(std::vector<triangle> const& wanted, poller& poll) const;

    /// Collects the ring round edge `edge` of `tet_edges`. False for an edge on the boundary or a longer
    /// ring.
    bool find_ring(unsigned tet, unsigned edge, std::size_t longest, edge_ring& ring) const;

    /// Finds the walls of the cavity's tetrahedra.
    void find_walls(cavity& hollow);

    /// Replaces tetrahedra by others. A new face that meets no other becomes boundary.
    void replace(std::vector<unsigned> const& old_tets, std::vector<tetrahedron> const& new_tets);

    /// Replaces the cavity by a tetrahedron from each wall to a node that is on none of them.
    void fill(cavity const& hollow, unsigned apex);

    /// The tetrahedra that the last `replace` or `fill` made.
    std::vector<unsigned> const& newest() const { return newest_; }

    /// Removes the tetrahedra that are not marked, and numbers the others in the order of their nodes, which
    /// keeps neighbours close in memory.
    void keep_only(std::vector<bool> const& kept, poller& poll);

private:
    struct cell {
        tetrahedron nodes;
        std::array<unsigned, 4> across;
    };

    /// A face that waits for its other side, in a small hash table.
    struct open_face {
        std::uint64_t key;
        unsigned third;
        unsigned face;
    };

    template <class Test>
    unsigned search_ball(unsigned node, Test const& test);
    void remove(std::vector<unsigned> const& tets);
    unsigned add(tetrahedron const& nodes);
    void link(unsigned face, unsigned other);
    void start_gluing(std::size_t faces);
    void glue(std::uint64_t key, unsigned third, unsigned face);
    void glue(triangle nodes, unsigned face);

    std::vector<vec3> points_;
    std::vector<unsigned> tet_at_;
    std::vector<cell> cells_;
    std::vector<unsigned> vacant_;
    std::vector<unsigned> newest_;
    std::vector<unsigned> queue_;
    std::vector<open_face> open_faces_;
    index_set visited_;
};

} // namespace meshkit::detail::tetra
