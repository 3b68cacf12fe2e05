/*
 * Stores an oriented triangle surface as flat arrays linked by number and edits its connectivity
 * in place. Construction appends the triangles, pairs opposite half-edges, and then gives each fan
 * of triangles its own vertex. The later edits all rest on two helpers, one tying a vertex to a
 * half-edge that leaves it and one joining two half-edges under a shared line mark. Flips and
 * collapses check nothing themselves, so their preconditions must be asked first. Edits only
 * append or mark as dead, and numbers stay valid until compaction renumbers everything.
 */
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/half_edge_mesh.hpp>

#include <numeric>

namespace meshkit::detail::remesh {
namespace {

/// Copies a piece at a time, so that a large mesh is copied without keeping the host waiting.
template <class T>
void append(std::vector<T>& to, std::vector<T> const& from, poller* poll) {
    // A piece is 65536 elements, so 200000 elements go over in four pieces, with the poller asked
    // before each.
    constexpr std::size_t piece = 1 << 16;
    for (std::size_t first = 0; first < from.size(); first += piece) {
        ask(poll);
        to.insert(to.end(), from.begin() + first, from.begin() + std::min(from.size(), first + piece));
    }
}

} // namespace

half_edge_mesh::half_edge_mesh(std::vector<vec3> const& points, std::vector<triangle> const& triangles,
                               poller* poll) {
    vertices_.reserve(points.size());
    half_edges_.reserve(3 * triangles.size());
    hosts_.reserve(triangles.size());
    // The slot count is read before the push, so each vertex records its own index as its node. A
    // point that no triangle uses keeps no leaving half-edge and so counts as dead.
    for (vec3 const& point : points)
        vertices_.push_back({point, no_index, vertex_slots()});
    for (triangle const& corners : triangles) {
        tick(poll);
        add_triangle(corners, triangle_slots());
    }
    // Twins come first, because separating the fans walks round vertices through them.
    match_twins(poll);
    separate_fans(poll);
}

half_edge_mesh::half_edge_mesh(half_edge_mesh const& other, std::size_t more_vertices,
                               std::size_t more_triangles, poller* poll) {
    reserve(other.vertex_slots() + more_vertices, other.triangle_slots() + more_triangles);
    append(vertices_, other.vertices_, poll);
    append(half_edges_, other.half_edges_, poll);
    append(hosts_, other.hosts_, poll);
}

void half_edge_mesh::match_twins(poller* poll) {
    // The half-edges that leave each point, grouped by a counting sort: the twin of one from a to b leaves b.
    std::vector<unsigned> first(vertex_slots() + 1);
    for (half_edge const& h : half_edges_) {
        tick(poll);
        // Counting one place further along makes the running sum yield starts: counts of 2, 1 and
        // 3 become 0, 2, 3, 6, and point a owns the places from first[a] up to first[a + 1].
        ++first[h.from + 1];
    }
    std::partial_sum(first.begin(), first.end(), first.begin());
    // Each with its far end beside it, so that the searches below read memory in order.
    std::vector<std::pair<unsigned, unsigned>> leaving(half_edge_slots());
    std::vector<unsigned> next_place(first.begin(), first.end() - 1);
    for (unsigned h = 0; h < half_edge_slots(); ++h) {
        tick(poll);
        leaving[next_place[from(h)]++] = {to(h), h};
    }

    for (unsigned h = 0; h < half_edge_slots(); ++h) {
        tick(poll);
        unsigned const a = from(h), b = to(h);
        unsigned ahead = 0;
        for (unsigned i = first[a]; i < first[a + 1]; ++i)
            ahead += leaving[i].first == b;
        // The count includes h itself, so 1 means that no other triangle runs from a to b. An edge
        // shared by three triangles fails here, as two of them must run the same way.
        require(ahead == 1, unfit_surface);
        // Linking sets both sides, so the pair is handled only from its lower-numbered half-edge.
        // One with no partner keeps `no_index` and is a border.
        for (unsigned i = first[b]; i < first[b + 1]; ++i)
            if (auto const [end, g] = leaving[i]; end == a && h < g)
                link(h, g, no_index);
    }
}

// A walk round a vertex covers just the fan of its recorded half-edge, so whatever remains
// unreached belongs to a further fan. If two cones touch at point 5, one keeps vertex 5 and the
// other gets a new vertex with the same position and node 5.
void half_edge_mesh::separate_fans(poller* poll) {
    std::vector<bool> reached(half_edge_slots());
    for (unsigned v = 0; v < vertex_slots(); ++v) {
        tick(poll);
        for (unsigned const h : leaving(v))
            reached[h] = true;
    }
    for (unsigned first = 0; first < half_edge_slots(); ++first) {
        if (reached[first])
            continue;
        unsigned const copy = vertex_slots();
        vertices_.push_back({start(first), first, from(first)});
        for (unsigned const h : leaving(copy)) {
            // Renaming during the walk is harmless, since the fan steps by twins and numbers and
            // does not read the start.
            half_edges_[h].from = copy;
            reached[h] = true;
        }
    }
}

unsigned half_edge_mesh::find(unsigned a, unsigned b) const {
    for (unsigned const h : leaving(a))
        if (to(h) == b)
            return h;
    return no_index;
}

bool half_edge_mesh::are_joined(unsigned a, unsigned b) const {
    // The apex test catches a border edge that arrives at a, which no half-edge leaving a
    // represents.
    for (unsigned const h : leaving(a))
        if (to(h) == b || apex(h) == b)
            return true;
    return false;
}

unsigned half_edge_mesh::valence(unsigned v) const {
    unsigned count = 0;
    for ([[maybe_unused]] unsigned const h : edges_at(v))
        ++count;
    return count;
}

unsigned half_edge_mesh::lines_at(unsigned v) const {
    unsigned count = 0;
    for (unsigned const h : edges_at(v))
        count += on_line(h);
    return count;
}

double half_edge_mesh::area() const {
    double sum = 0;
    for (unsigned t = 0; t < triangle_slots(); ++t)
        if (has_triangle(t))
            sum += norm(area_normal(points(t))) / 2;
    return sum;
}

double half_edge_mesh::enclosed_volume() const {
    for (unsigned const h : edges())
        if (twin(h) == no_index)
            return 0;
    // The signed tetrahedra from any origin add up to the same volume on a closed mesh. One on the
    // surface keeps the terms small, and so the rounding.
    vec3 const origin = start(*edges());
    double sum = 0;
    for (unsigned t = 0; t < triangle_slots(); ++t)
        if (has_triangle(t))
            sum += dot(start(3 * t) - origin, area_normal(points(t))) / 6;
    return sum;
}

void half_edge_mesh::link(unsigned h, unsigned twin, unsigned line) {
    // Either side may be `no_index`, so callers can pass a border's missing twin unchecked.
    for (auto const& [one, other] : {std::pair(h, twin), std::pair(twin, h)})
        if (one != no_index) {
            half_edges_[one].twin = other;
            half_edges_[one].line = line;
        }
}

void half_edge_mesh::reserve(std::size_t vertices, std::size_t triangles) {
    vertices_.reserve(vertices);
    half_edges_.reserve(3 * triangles);
    hosts_.reserve(triangles);
}

unsigned half_edge_mesh::add_vertex(vec3 const& position) {
    vertices_.push_back({position});
    return vertex_slots() - 1;
}

void half_edge_mesh::set_start(unsigned h, unsigned v) {
    half_edges_[h].from = v;
    // Any half-edge of the fan will do here, as walks turn both ways from it. The vertex that h
    // started from before is not updated, so an edit must give it another one.
    vertices_[v].leaving = h;
}

/// Returns the first half-edge of the new triangle.
unsigned half_edge_mesh::add_triangle(triangle const& corners, unsigned host) {
    unsigned const first = half_edge_slots();
    hosts_.push_back(host);
    half_edges_.resize(first + 3);
    for (unsigned i = 0; i < 3; ++i)
        set_start(first + i, corners[i]);
    return first;
}

bool half_edge_mesh::can_flip(unsigned h) const {
    // Were the apexes already joined, the flip would make a second edge between them.
    return twin(h) != no_index && !on_line(h) && apex(h) != apex(twin(h)) &&
           !are_joined(apex(h), apex(twin(h)));
}

void half_edge_mesh::flip(unsigned h) {
    unsigned const g = twin(h);
    // With h from a to b and apexes c and d, the rim is bc, ca, ad, db. Each rim slot takes over
    // the next one's edge, leaving the triangles dca and cdb, with h running from d to c. The
    // copies are needed because the loop overwrites what it reads, and resetting all four starts
    // renews the leaving half-edges of a and b.
    std::array<unsigned, 4> const rim{next(h), previous(h), next(g), previous(g)};
    std::array<half_edge, 4> old;
    for (unsigned i = 0; i < 4; ++i)
        old[i] = half_edges_[rim[i]];
    set_start(h, old[3].from);
    set_start(g, old[1].from);
    for (unsigned i = 0; i < 4; ++i) {
        half_edge const& following = old[(i + 1) % 4];
        set_start(rim[i], following.from);
        link(rim[i], following.twin, following.line);
    }
}

/// Makes the half-edge end at `middle`, and returns the half-edge of a new triangle that runs on from there.
unsigned half_edge_mesh::split_side(unsigned h, unsigned middle) {
    unsigned const cut = next(h);
    // For h from a to b with apex c, the new triangle is middle, b, c and the old one shrinks to
    // a, middle, c. The outer link of bc must move to the new triangle before `cut` becomes the
    // inner edge. The caller links the returned half-edge.
    unsigned const rest = add_triangle({middle, to(h), apex(h)}, host(triangle_of(h)));
    link(next(rest), twin(cut), line(cut));
    set_start(cut, middle);
    link(cut, previous(rest), no_index);
    return rest;
}

unsigned half_edge_mesh::split_edge(unsigned h, vec3 const& position) {
    unsigned const middle = add_vertex(position), g = twin(h), on = line(h);
    // Each half of h pairs with the opposite half of g: the new piece from middle to b with g, and
    // the one from middle to a with h. Both inherit the line.
    link(split_side(h, middle), g, on);
    if (g != no_index)
        link(split_side(g, middle), h, on);
    return middle;
}

unsigned half_edge_mesh::split_triangle(unsigned t, vec3 const& position) {
    unsigned const middle = add_vertex(position);
    auto const [a, b, c] = corners(t);
    auto const [ab, old_bc, old_ca] = sides(t);
    unsigned const bc = add_triangle({b, c, middle}, host(t)), ca = add_triangle({c, a, middle}, host(t));
    // The old triangle keeps ab and becomes a, b, middle. The outer twins and lines of bc and ca
    // are handed on first, since the old half-edges are then reused as inner edges.
    link(bc, twin(old_bc), line(old_bc));
    link(ca, twin(old_ca), line(old_ca));
    set_start(previous(ab), middle);
    link(next(ab), previous(bc), no_index);
    link(next(bc), previous(ca), no_index);
    link(next(ca), previous(ab), no_index);
    return middle;
}

bool half_edge_mesh::can_collapse(unsigned h) const {
    unsigned const g = twin(h), a = from(h), b = to(h);
    for (unsigned const side : {h, g})
        if (side != no_index && on_line(next(side)) && on_line(previous(side)))
            return false;
    unsigned const left = apex(h), right = g == no_index ? no_index : apex(g);
    for (unsigned const edge : edges_at(a)) {
        unsigned const v = other_end(edge, a);
        // A shared neighbour other than the two apexes would end up with two edges to the merged
        // vertex.
        if (v != b && v != left && v != right && are_joined(b, v))
            return false;
    }
    // In a tetrahedron every shared neighbour is an apex, so the loop lets it pass, yet a collapse
    // would leave two triangles back to back.
    bool const is_tetrahedron = g != no_index && valence(a) == 3 && valence(b) == 3;
    return !is_tetrahedron;
}

/// Removes the triangle of a half-edge whose ends have become one, and joins the neighbours at its other
/// sides.
void half_edge_mesh::close_up(unsigned h) {
    unsigned const inward = twin(next(h)), outward = twin(previous(h));
    link(inward, outward, on_line(next(h)) ? line(next(h)) : line(previous(h)));
    // The dying triangle may hold the recorded half-edge of its apex or of the kept vertex, so
    // both are given one from a surviving neighbour, whichever side has it.
    vertices_[apex(h)].leaving = inward != no_index ? inward : next(outward);
    vertices_[from(h)].leaving = outward != no_index ? outward : next(inward);
    for (unsigned const side : sides(triangle_of(h)))
        half_edges_[side] = {};
}

void half_edge_mesh::collapse(unsigned h, unsigned removed) {
    // The kept end and the twin are read first, because renaming the starts and closing up destroy
    // what they are derived from.
    unsigned const kept = other_end(h, removed), g = twin(h);
    for (unsigned const edge : leaving(removed))
        half_edges_[edge].from = kept;
    vertices_[removed].leaving = no_index;
    close_up(h);
    if (g != no_index)
        close_up(g);
}

std::vector<unsigned> half_edge_mesh::compact(poller* poll) {
    std::vector<unsigned> vertex_number(vertex_slots(), no_index),
        triangle_number(triangle_slots(), no_index);
    unsigned vertex_count = 0, triangle_count = 0;
    for (unsigned v = 0; v < vertex_slots(); ++v) {
        tick(poll);
        if (has_vertex(v))
            vertex_number[v] = vertex_count++;
    }
    for (unsigned t = 0; t < triangle_slots(); ++t) {
        tick(poll);
        if (has_triangle(t))
            triangle_number[t] = triangle_count++;
    }
    auto const renumber = [&](unsigned h) {
        // The side within the triangle is preserved: if triangle 7 becomes 4, half-edge 22 becomes
        // 3 * 4 + 1 = 13.
        return h == no_index ? no_index : 3 * triangle_number[triangle_of(h)] + h % 3;
    };

    std::vector<vertex> vertices(vertex_count);
    for (unsigned v = 0; v < vertex_slots(); ++v) {
        tick(poll);
        if (vertex_number[v] != no_index)
            vertices[vertex_number[v]] = {position(v), renumber(vertices_[v].leaving), node(v)};
    }
    std::vector<half_edge> half_edges(3 * std::size_t{triangle_count});
    std::vector<unsigned> hosts(triangle_count);
    for (unsigned t = 0; t < triangle_slots(); ++t) {
        tick(poll);
        if (triangle_number[t] == no_index)
            continue;
        hosts[triangle_number[t]] = host(t);
        for (unsigned const h : sides(t))
            half_edges[renumber(h)] = {vertex_number[from(h)], renumber(twin(h)), line(h)};
    }
    // The arrays are replaced only now, as the loops above still read the old numbering through
    // the accessors.
    vertices_ = std::move(vertices);
    half_edges_ = std::move(half_edges);
    hosts_ = std::move(hosts);
    return vertex_number;
}

} // namespace meshkit::detail::remesh
