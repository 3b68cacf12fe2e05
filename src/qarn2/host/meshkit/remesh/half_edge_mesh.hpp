#pragma once

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/shapes.hpp>

namespace meshkit::detail::remesh {

/// An oriented manifold of triangles, and the local edits that keep it one. The edits ignore geometry.
///
/// Triangle t has the half-edges 3t, 3t + 1 and 3t + 2, which run counter-clockwise. Numbers are never
/// reused: what an edit removes stays behind as dead. Two marks are carried through the edits: the feature
/// line that an edge lies on, and a triangle's host, which is at first its own number.
class half_edge_mesh {
public:
    class fan;
    class edge_range;

    /// Vertex i is point i. Where several fans meet in a point, each further fan gets a vertex of its own.
    /// Fails with `unfit_surface` when two triangles run through an edge in the same direction.
    half_edge_mesh(std::vector<vec3> const& points, std::vector<triangle> const& triangles,
                   poller* poll = nullptr);

    /// A copy with room for this many more vertices and triangles, so that it can grow a little without
    /// being copied again.
    half_edge_mesh(half_edge_mesh const& other, std::size_t more_vertices, std::size_t more_triangles,
                   poller* poll = nullptr);

    unsigned vertex_slots() const { return static_cast<unsigned>(vertices_.size()); }
    unsigned triangle_slots() const { return static_cast<unsigned>(hosts_.size()); }
    unsigned half_edge_slots() const { return 3 * triangle_slots(); }
    bool has_vertex(unsigned v) const { return vertices_[v].leaving != no_index; }
    bool has_triangle(unsigned t) const { return half_edges_[3 * t].from != no_index; }

    static unsigned triangle_of(unsigned h) { return h / 3; }
    static unsigned next(unsigned h) { return h % 3 == 2 ? h - 2 : h + 1; }
    static unsigned previous(unsigned h) { return h % 3 == 0 ? h + 2 : h - 1; }
    static triangle sides(unsigned t) { return {3 * t, 3 * t + 1, 3 * t + 2}; }

    /// The half-edge that runs the other way, or `no_index` at a border.
    unsigned twin(unsigned h) const { return half_edges_[h].twin; }
    unsigned from(unsigned h) const { return half_edges_[h].from; }
    unsigned to(unsigned h) const { return from(next(h)); }
    unsigned apex(unsigned h) const { return from(previous(h)); }
    unsigned other_end(unsigned h, unsigned v) const { return from(h) == v ? to(h) : from(h); }
    triangle corners(unsigned t) const { return {from(3 * t), from(3 * t + 1), from(3 * t + 2)}; }

    /// The half-edges that leave a vertex, one for each triangle there.
    fan leaving(unsigned v) const;

    /// One half-edge for each edge at a vertex: those that leave it, and one that arrives along a border.
    fan edges_at(unsigned v) const;

    /// One half-edge for each edge. The mesh may be edited meanwhile; triangles made since are not visited.
    edge_range edges() const;

    /// The half-edge from a to b, or `no_index`.
    unsigned find(unsigned a, unsigned b) const;
    bool are_joined(unsigned a, unsigned b) const;
    unsigned valence(unsigned v) const;

    vec3 const& position(unsigned v) const { return vertices_[v].position; }
    vec3 const& start(unsigned h) const { return position(from(h)); }
    vec3 const& end(unsigned h) const { return position(to(h)); }
    vec3 midpoint(unsigned h) const { return between(start(h), end(h), 0.5); }
    double length(unsigned h) const { return distance(start(h), end(h)); }

    /// The corners of the half-edge's triangle, beginning with its start.
    corner_points points_from(unsigned h) const { return {start(h), end(h), position(apex(h))}; }
    corner_points points(unsigned t) const { return points_from(3 * t); }

    /// The corners of the triangle that a flip would leave at the start of the half-edge.
    corner_points flipped_points(unsigned h) const {
        return {start(h), position(apex(twin(h))), position(apex(h))};
    }

    double area() const;

    /// Negative where the normals point inward, and 0 for a mesh with a border.
    double enclosed_volume() const;

    /// The number of the point that a vertex was made from, or `no_index` if it is new or has moved.
    unsigned node(unsigned v) const { return vertices_[v].node; }
    void move(unsigned v, vec3 const& position) { vertices_[v] = {position, vertices_[v].leaving, no_index}; }

    unsigned line(unsigned h) const { return half_edges_[h].line; }
    bool on_line(unsigned h) const { return line(h) != no_index; }
    unsigned lines_at(unsigned v) const; ///< the number of feature edges there
    void set_line(unsigned h, unsigned line) { link(h, twin(h), line); }

    unsigned host(unsigned t) const { return hosts_[t]; }
    void set_host(unsigned t, unsigned host) { hosts_[t] = host; }

    bool can_flip(unsigned h) const;

    /// Joins the two apexes instead. The triangles keep their numbers.
    void flip(unsigned h);

    /// These return the new vertex.
    unsigned split_edge(unsigned h, vec3 const& position);
    unsigned split_triangle(unsigned t, vec3 const& position);

    /// Whether the mesh would keep its topology, and no two feature edges would become one. Needs an edge
    /// that lies on a border or has an end that does not.
    bool can_collapse(unsigned h) const;

    /// Merges one end of an edge into the other.
    void collapse(unsigned h, unsigned removed);

    /// Makes room for this many vertices and triangles in all, so that growing to them copies nothing.
    void reserve(std::size_t vertices, std::size_t triangles);

    /// Renumbers the vertices and triangles that are left, keeping their order, and forgets the dead ones.
    /// Returns the new number of each old vertex, or `no_index`.
    std::vector<unsigned> compact(poller* poll = nullptr);

private:
    struct vertex {
        vec3 position;
        unsigned leaving = no_index;
        unsigned node = no_index;
    };

    struct half_edge {
        unsigned from = no_index;
        unsigned twin = no_index;
        unsigned line = no_index;
    };

    void match_twins(poller* poll);
    void separate_fans(poller* poll);
    void link(unsigned h, unsigned twin, unsigned line);
    unsigned add_vertex(vec3 const& position);
    unsigned add_triangle(triangle const& corners, unsigned host);
    void set_start(unsigned h, unsigned v);
    unsigned split_side(unsigned h, unsigned middle);
    void close_up(unsigned h);

    std::vector<vertex> vertices_;
    std::vector<half_edge> half_edges_;
    std::vector<unsigned> hosts_;
};

/// Turns counter-clockwise round a vertex, and after meeting a border clockwise from where it began.
class half_edge_mesh::fan {
public:
    fan(half_edge_mesh const& mesh, unsigned first, bool with_arriving)
        : mesh_(&mesh), first_(first), current_(first), with_arriving_(with_arriving) {}

    fan begin() const { return *this; }
    std::nullptr_t end() const { return nullptr; }
    bool operator!=(std::nullptr_t) const { return current_ != no_index; }
    unsigned operator*() const { return current_; }

    void operator++() {
        if (!met_border_) {
            unsigned const arriving = previous(current_), following = mesh_->twin(arriving);
            met_border_ = following == no_index;
            if (!met_border_) {
                current_ = following == first_ ? no_index : following;
                return;
            }
            if (with_arriving_) {
                current_ = arriving;
                return;
            }
        }
        unsigned const back = mesh_->twin(first_);
        current_ = first_ = back == no_index ? no_index : next(back);
    }

private:
    half_edge_mesh const* mesh_;
    unsigned first_;
    unsigned current_;
    bool with_arriving_;
    bool met_border_ = false;
};

class half_edge_mesh::edge_range {
public:
    explicit edge_range(half_edge_mesh const& mesh) : mesh_(&mesh), end_(mesh.half_edge_slots()) { skip(); }

    edge_range begin() const { return *this; }
    std::nullptr_t end() const { return nullptr; }
    bool operator!=(std::nullptr_t) const { return current_ < end_; }
    unsigned operator*() const { return current_; }

    void operator++() {
        ++current_;
        skip();
    }

private:
    void skip() {
        while (current_ < end_ && (mesh_->from(current_) == no_index || mesh_->twin(current_) < current_))
            ++current_;
    }

    half_edge_mesh const* mesh_;
    unsigned current_ = 0;
    unsigned end_;
};

inline half_edge_mesh::fan half_edge_mesh::leaving(unsigned v) const {
    return {*this, vertices_[v].leaving, false};
}

inline half_edge_mesh::fan half_edge_mesh::edges_at(unsigned v) const {
    return {*this, vertices_[v].leaving, true};
}

inline half_edge_mesh::edge_range half_edge_mesh::edges() const {
    return edge_range(*this);
}

/// Spreads from a vertex over edges: `enter(h, w)` is asked of each edge `h` out of a vertex reached, to the
/// vertex `w` at its other end, and says whether the spread goes on from `w`. The vertex itself is reached.
template <class Enter>
void spread_from(half_edge_mesh const& mesh, unsigned v, poller& poll, Enter const& enter) {
    for (std::vector<unsigned> pending{v}; !pending.empty();) {
        poll.tick();
        unsigned const u = pending.back();
        pending.pop_back();
        for (unsigned const h : mesh.edges_at(u))
            if (unsigned const w = mesh.other_end(h, u); enter(h, w))
                pending.push_back(w);
    }
}

} // namespace meshkit::detail::remesh
