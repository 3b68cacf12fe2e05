/*
 * Changes a tetrahedral mesh piece by piece, and searches it mostly by walking from neighbour to
 * neighbour. Each tetrahedron keeps for its four faces the name that the same face has in the
 * tetrahedron beyond, so a search round a node needs only a start from `tet_at_`. A change runs in
 * a fixed order: `start_gluing` empties the table, `remove` frees the old numbers, `add` takes
 * them again, and `glue` pairs faces with equal nodes. `search_ball` and `find_walls` share
 * `visited_`, so neither may start while the other is under way.
 */
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

#include <numeric>

namespace meshkit::detail::tetra {

// `points_` is declared before `tet_at_`, so the points have already moved in when their number is
// read.
tet_mesh::tet_mesh(std::vector<vec3> points) : points_(std::move(points)), tet_at_(points_.size(), no_index) {
    // A mesh has between six and seven for each node, and some nodes are still to come.
    cells_.reserve(8 * points_.size());
}

unsigned tet_mesh::add_node(vec3 const& point) {
    points_.push_back(point);
    tet_at_.push_back(no_index);
    return node_count() - 1;
}

/// The first tetrahedron round the node that passes test(tetrahedron, the node's corner), or `no_index`.
template <class Test>
unsigned tet_mesh::search_ball(unsigned node, Test const& test) {
    if (tet_at_[node] == no_index)
        return no_index;
    visited_.clear();
    visited_.insert(tet_at_[node]);
    queue_.assign(1, tet_at_[node]);
    // By index, since the loop appends to the queue that it reads.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        unsigned const tet = queue_[i], corner = corner_of(nodes(tet), node);
        if (test(tet, corner))
            return tet;
        // The faces opposite the other three corners all contain the node, so the walk never
        // leaves its ball.
        for (unsigned side : tet_face_corners[corner])
            if (unsigned const next = cells_[tet].across[side]; next != no_index && visited_.insert(next / 4))
                queue_.push_back(next / 4);
    }
    return no_index;
}

void tet_mesh::find_ball(unsigned node, cavity& ball) {
    ball.tets.clear();
    ball.walls.clear();
    // The test never passes, so the walk covers the whole ball. Entry i of `walls` belongs to
    // entry i of `tets`.
    search_ball(node, [&](unsigned tet, unsigned corner) {
        ball.tets.push_back(tet);
        ball.walls.push_back(wall_at(4 * tet + corner));
        return false;
    });
}

unsigned tet_mesh::find_edge(unsigned a, unsigned b) {
    return search_ball(a, [&](unsigned tet, unsigned) { return has_node(nodes(tet), b); });
}

unsigned tet_mesh::find_face(triangle const& wanted, unsigned guess) {
    // A guess may be out of date: its tetrahedron may be gone or its number used again, so the
    // nodes are compared too.
    if (guess != no_index && guess / 4 < tet_bound() && is_alive(guess / 4) &&
        canonical(face_nodes(guess)) == canonical(wanted))
        return guess;
    unsigned face = no_index;
    search_ball(wanted[0], [&](unsigned tet, unsigned corner) {
        // Seen from the node, the face before an edge of the opposite face has that edge reversed.
        auto const& others = tet_face_corners[corner];
        for (unsigned i = 0; i < 3; ++i)
            if (nodes(tet)[others[i]] == wanted[2] && nodes(tet)[others[(i + 1) % 3]] == wanted[1])
                face = 4 * tet + others[(i + 2) % 3];
        return face != no_index;
    });
    return face;
}

std::vector<unsigned> tet_mesh::find_faces(std::vector<triangle> const& wanted, poller& poll) const {
    // The triangles by their lowest node, as the faces of tetrahedra that are near in memory have them.
    std::vector<unsigned> first(points_.size() + 1), order(wanted.size());
    // A counting sort. With three nodes and triangles whose lowest nodes are 2, 0 and 2, the sums
    // become 0, 1, 1, 3: node 2 has places 1 and 2, and node 1 has none.
    for (triangle const& nodes : wanted)
        ++first[canonical(nodes)[0] + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<triangle> sorted(wanted.size());
    {
        // Filling advances a copy, because `first` must still bound each node's range in the pass
        // below.
        auto next = first;
        for (unsigned i = 0; i < wanted.size(); ++i) {
            triangle const nodes = canonical(wanted[i]);
            sorted[next[nodes[0]]] = nodes;
            order[next[nodes[0]]++] = i;
        }
    }
    std::vector<unsigned> found(wanted.size(), no_index);
    for (unsigned tet = 0; tet < tet_bound(); ++tet) {
        poll.tick();
        if (is_alive(tet))
            for (unsigned corner = 0; corner < 4; ++corner) {
                triangle const face = canonical(face_of(nodes(tet), corner));
                for (unsigned i = first[face[0]]; i < first[face[0] + 1]; ++i)
                    if (sorted[i][1] == face[1] && sorted[i][2] == face[2])
                        found[order[i]] = 4 * tet + corner;
            }
    }
    return found;
}

bool tet_mesh::find_ring(unsigned tet, unsigned edge, std::size_t longest, edge_ring& ring) const {
    auto const& order = tet_edges[edge];
    ring.a = nodes(tet)[order[0]];
    ring.b = nodes(tet)[order[1]];
    ring.nodes.clear();
    ring.tets.clear();
    unsigned behind = nodes(tet)[order[2]], ahead = nodes(tet)[order[3]];
    do {
        ring.nodes.push_back(behind);
        ring.tets.push_back(tet);
        // The face opposite `behind` holds a, b and `ahead`. Beyond it `ahead` becomes the node
        // behind, and the corner off that face is the new one ahead.
        unsigned const entered = cells_[tet].across[corner_of(nodes(tet), behind)];
        // A ring of exactly `longest` tetrahedra still passes. After a failure the ring is only
        // partly collected.
        if (entered == no_index || ring.tets.size() > longest)
            return false;
        tet = entered / 4;
        behind = ahead;
        ahead = apex(entered);
    } while (tet != ring.tets.front());
    return true;
}

void tet_mesh::find_walls(cavity& hollow) {
    visited_.clear();
    for (unsigned tet : hollow.tets)
        visited_.insert(tet);
    // A boundary face becomes a wall as well: `no_index / 4` is above every number that `add`
    // gives out, so the set never contains it.
    hollow.walls.clear();
    for (unsigned tet : hollow.tets)
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
            if (!visited_.contains(across(face) / 4))
                hollow.walls.push_back(wall_at(face));
}

void tet_mesh::replace(std::vector<unsigned> const& old_tets, std::vector<tetrahedron> const& new_tets) {
    start_gluing(4 * (old_tets.size() + new_tets.size()));
    // Removal leaves `across` intact, and the loop below reads it to enter the surviving
    // neighbours' faces. That must happen before `add` overwrites the freed cells.
    remove(old_tets);
    for (unsigned tet : old_tets)
        for (unsigned beyond : cells_[tet].across)
            if (beyond != no_index && is_alive(beyond / 4))
                glue(face_nodes(beyond), beyond);
    for (tetrahedron const& nodes : new_tets) {
        unsigned const tet = add(nodes);
        for (unsigned corner = 0; corner < 4; ++corner)
            glue(face_of(nodes, corner), 4 * tet + corner);
    }
}

void tet_mesh::fill(cavity const& hollow, unsigned apex) {
    start_gluing(2 * hollow.walls.size());
    remove(hollow.tets);
    for (auto const& wall : hollow.walls) {
        auto const [a, b, c] = wall.nodes;
        // The apex is corner 0, so face `base` is the wall itself, and faces 1 to 3 each join the
        // apex to one edge of it. Two walls that share an edge thus meet in the table under that
        // edge.
        unsigned const base = 4 * add({apex, a, b, c});
        if (wall.beyond != no_index)
            link(base, wall.beyond);
        glue(edge_key(b, c), apex, base + 1);
        glue(edge_key(c, a), apex, base + 2);
        glue(edge_key(a, b), apex, base + 3);
    }
}

void tet_mesh::keep_only(std::vector<bool> const& kept, poller& poll) {
    auto const highest_node = [&](unsigned tet) {
        return *std::max_element(nodes(tet).begin(), nodes(tet).end());
    };
    std::vector<unsigned> next_number(points_.size() + 1), numbers(cells_.size(), no_index);
    for (unsigned tet = 0; tet < tet_bound(); ++tet) {
        poll.tick();
        if (kept[tet])
            ++next_number[highest_node(tet) + 1];
    }
    // Tetrahedra with highest nodes 5, 3 and 5 get the numbers 1, 0 and 2. The last sum is the
    // count of those kept, and numbering leaves it unchanged. `kept` must not mark a removed
    // tetrahedron, whose first node is no index.
    std::partial_sum(next_number.begin(), next_number.end(), next_number.begin());
    for (unsigned tet = 0; tet < tet_bound(); ++tet)
        if (kept[tet])
            numbers[tet] = next_number[highest_node(tet)]++;

    std::vector<cell> cells;
    cells.reserve(cells_.capacity());
    cells.resize(next_number.back());
    std::fill(tet_at_.begin(), tet_at_.end(), no_index);
    for (unsigned tet = 0; tet < tet_bound(); ++tet) {
        poll.tick();
        if (!kept[tet])
            continue;
        cell& moved = cells[numbers[tet]] = cells_[tet];
        // A face towards a dropped tetrahedron becomes boundary.
        for (unsigned& face : moved.across)
            face = face != no_index && kept[face / 4] ? 4 * numbers[face / 4] + face % 4 : no_index;
        for (unsigned node : moved.nodes)
            tet_at_[node] = numbers[tet];
    }
    cells_ = std::move(cells);
    vacant_.clear();
}

void tet_mesh::remove(std::vector<unsigned> const& tets) {
    for (unsigned tet : tets) {
        // Nodes count as unused until `add` meets them again, so the new tetrahedra must include
        // every node that stays in use. The nodes are read before the mark for removal overwrites
        // the first.
        for (unsigned node : nodes(tet))
            tet_at_[node] = no_index;
        cells_[tet].nodes[0] = no_index;
        vacant_.push_back(tet);
    }
    newest_.clear();
}

unsigned tet_mesh::add(tetrahedron const& nodes) {
    unsigned tet = tet_bound();
    if (vacant_.empty()) {
        // Keeps the highest face name, 4 tet + 3, below `no_index`.
        require(tet < no_index / 4, too_many_elements);
        cells_.emplace_back();
    } else {
        tet = vacant_.back();
        vacant_.pop_back();
    }
    cells_[tet] = {nodes, {no_index, no_index, no_index, no_index}};
    for (unsigned node : nodes)
        tet_at_[node] = tet;
    newest_.push_back(tet);
    return tet;
}

void tet_mesh::link(unsigned face, unsigned other) {
    cells_[face / 4].across[face % 4] = other;
    cells_[other / 4].across[other % 4] = face;
}

void tet_mesh::start_gluing(std::size_t faces) {
    // A power of two, so that a mask can wrap the slots, and at least twice the faces, so that
    // probing always finds a free entry: 20 faces get 64 entries.
    std::size_t size = 16;
    while (size < 2 * faces)
        size *= 2;
    open_faces_.assign(size, {0, 0, no_index});
}

void tet_mesh::glue(std::uint64_t key, unsigned third, unsigned face) {
    // The first side of a face to arrive waits in the table and the second is linked to it. The
    // entry stays, so a face may come at most twice.
    for (std::size_t slot = (key + third) * 0x9e3779b97f4a7c15 >> 32;; ++slot) {
        open_face& entry = open_faces_[slot & (open_faces_.size() - 1)];
        if (entry.face == no_index) {
            entry = {key, third, face};
            return;
        }
        if (entry.key == key && entry.third == third)
            return link(face, entry.face);
    }
}

void tet_mesh::glue(triangle nodes, unsigned face) {
    // Both sides of a face must give one key though their nodes run in opposite directions: (7, 2,
    // 5) and (7, 5, 2) both become edge 2-5 with third node 7.
    std::iter_swap(std::max_element(nodes.begin(), nodes.end()), nodes.end() - 1);
    glue(edge_key(nodes[0], nodes[1]), nodes[2], face);
}

} // namespace meshkit::detail::tetra
