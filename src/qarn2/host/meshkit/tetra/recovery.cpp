#include <qarn2/host/meshkit/tetra/flips.hpp>
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/missing_simplex.hpp>
#include <qarn2/host/meshkit/tetra/recovery.hpp>

#include <unordered_map>

namespace meshkit::detail::tetra {
namespace {

/// A flip towards the goal must gain this much, which shapes alone rarely give: it clears an obstacle.
constexpr double least_gain = 0.3;

/// A flip that shakes up a deadlock may lose this much: it adds at most one obstacle.
constexpr double greatest_loss = 1.5;

constexpr int shakes_before_splitting = 2;
constexpr int flips_per_shake = 30;
constexpr std::size_t longest_ring = 12;

/// Attempted flips and tetrahedra looked at. A good surface needs one for each triangle, and one of long
/// slivers a few hundred.
constexpr double base_effort = 1e6;
constexpr double effort_per_triangle = 500;

/// The triangles to recover, found by their edges.
class constraints {
public:
    explicit constraints(std::vector<triangle> const& triangles) {
        owners_.reserve(3 * triangles.size());
        for (triangle const& nodes : triangles)
            add(nodes);
    }

    std::vector<triangle> const& triangles() const { return triangles_; }

    /// The triangle that runs from one node to the other, or `no_index`.
    unsigned owner(unsigned from, unsigned to) const {
        auto const found = owners_.find(key(from, to));
        return found == owners_.end() ? no_index : found->second;
    }

    /// The third node of that triangle, or `no_index`.
    unsigned third_node(unsigned from, unsigned to) const {
        unsigned const t = owner(from, to);
        return t == no_index ? no_index : triangles_[t][0] ^ triangles_[t][1] ^ triangles_[t][2] ^ from ^ to;
    }

    bool has_edge(unsigned a, unsigned b) const { return owner(a, b) != no_index; }
    bool has_face(triangle const& n) const {
        return third_node(n[0], n[1]) == n[2] || third_node(n[1], n[0]) == n[2];
    }

    /// Divides the triangles. Where there are two, the node lies on the first edge of each.
    void apply(surface_split const& split) {
        for (auto const& [a, b, c] : split.divided) {
            unsigned const t = owner(a, b);
            owners_.erase(key(a, b));
            set(t, {b, c, split.node});
            add({c, a, split.node});
            if (split.divided.size() == 1)
                add({a, b, split.node});
        }
    }

private:
    static std::uint64_t key(unsigned from, unsigned to) { return std::uint64_t{from} << 32 | to; }

    void add(triangle const& nodes) {
        triangles_.emplace_back();
        set(static_cast<unsigned>(triangles_.size() - 1), nodes);
    }

    void set(unsigned t, triangle const& nodes) {
        triangles_[t] = nodes;
        for (unsigned i = 0; i < 3; ++i)
            owners_[key(nodes[i], nodes[(i + 1) % 3])] = t;
    }

    std::vector<triangle> triangles_;
    std::unordered_map<std::uint64_t, unsigned> owners_;
};

class recoverer {
public:
    recoverer(tet_mesh& mesh, constraints& surface, poller& poll)
        : mesh_(mesh), surface_(surface), poll_(poll), flipper_(mesh), finder_(mesh),
          effort_left_(base_effort + effort_per_triangle * surface.triangles().size()) {}

    std::vector<surface_split> run() {
        for (unsigned t = 0; t < surface_.triangles().size(); ++t)
            pending_.push_back(t);
        while (!pending_.empty()) {
            flip_pending(0);
            flip_pending(shakes_before_splitting);
            split_pending();
        }
        return std::move(splits_);
    }

private:
    /// Moves 0 to 5 remove a tetrahedron's edges and the rest its faces.
    static constexpr unsigned moves_per_tet = 10;

    void spend(std::size_t effort = 1) {
        poll_.tick();
        require((effort_left_ -= effort) > 0, meshing_failed);
    }

    std::vector<unsigned> obstacles_of(missing_simplex const& goal) {
        auto obstacles = goal.obstacles(seen_);
        spend(obstacles.size());
        return obstacles;
    }

    void flip_pending(int shakes) {
        std::sort(pending_.begin(), pending_.end());
        pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
        auto const recovered = [&](unsigned t) {
            spend();
            auto const [a, b, c] = surface_.triangles()[t];
            return mesh_.find_face({a, b, c}) != no_index ||
                   (recover({mesh_, {a, b, no_index}}, shakes) &&
                    recover({mesh_, {b, c, no_index}}, shakes) &&
                    recover({mesh_, {c, a, no_index}}, shakes) && recover({mesh_, {a, b, c}}, shakes));
        };
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(), recovered), pending_.end());
    }

    bool recover(missing_simplex const& goal, int shakes) {
        while (!goal.is_recovered()) {
            auto const obstacles = obstacles_of(goal);
            if (clear_some(obstacles, goal))
                continue;
            if (shakes-- == 0 || obstacles.empty())
                return false;
            shake(obstacles, goal);
        }
        return true;
    }

    bool clear_some(std::vector<unsigned> const& obstacles, missing_simplex const& goal) {
        bool cleared = false;
        for (unsigned tet : obstacles) {
            if (!mesh_.is_alive(tet) || !goal.is_blocked_by(mesh_.nodes(tet)))
                continue;
            unsigned move = 0;
            while (move < moves_per_tet && !flip(tet, move, goal, least_gain))
                ++move;
            cleared = cleared || move < moves_per_tet;
        }
        return cleared;
    }

    /// Flips at random among the obstacles and, now and then, their neighbours.
    void shake(std::vector<unsigned> const& obstacles, missing_simplex const& goal) {
        for (int i = 0; i < flips_per_shake; ++i) {
            unsigned tet = obstacles[random_() % obstacles.size()];
            if (!mesh_.is_alive(tet))
                continue;
            if (unsigned const side = random_() % 8; side < 4 && mesh_.across(4 * tet + side) != no_index)
                tet = mesh_.across(4 * tet + side) / 4;
            flip(tet, random_() % moves_per_tet, goal, -greatest_loss);
        }
    }

    bool flip(unsigned tet, unsigned move, missing_simplex const& goal, double gain) {
        spend();
        if (move >= tet_edges.size()) {
            auto const face = static_cast<unsigned>(4 * tet + move - tet_edges.size());
            return !surface_.has_face(mesh_.face_nodes(face)) && flipper_.remove_face(face, goal, gain);
        }
        auto const& nodes = mesh_.nodes(tet);
        return !surface_.has_edge(nodes[tet_edges[move][0]], nodes[tet_edges[move][1]]) &&
               flipper_.remove_edge(tet, move, longest_ring, goal, gain);
    }

    /// Splits each pending triangle, except near another split, which may have cleared the way.
    void split_pending() {
        disturbed_.clear();
        for (unsigned t : std::vector(pending_)) {
            triangle const nodes = surface_.triangles()[t];
            if (std::any_of(nodes.begin(), nodes.end(),
                            [&](unsigned node) { return disturbed_.contains(node); }))
                continue;
            triangle lacking = nodes;
            for (unsigned i = 0; i < 3; ++i)
                if (mesh_.find_edge(nodes[i], nodes[(i + 1) % 3]) == no_index)
                    lacking = {nodes[i], nodes[(i + 1) % 3], no_index};
            split({mesh_, lacking});
        }
    }

    /// Puts a node on a crossing, which removes that crossing, and disturbs the mesh as little as it can.
    void split(missing_simplex const& goal) {
        for (auto const& [point, tet, centrality] : goal.crossings(obstacles_of(goal))) {
            spend();
            unsigned const holder = finder_.locate(point, tet);
            auto const* const hollow = holder == no_index ? nullptr : finder_.smallest_cavity(point, holder);
            if (!hollow || swallows_a_node(*hollow))
                continue;
            auto const [a, b, c] = goal.nodes();
            surface_split made{mesh_.add_node(point), {goal.nodes()}};
            if (goal.is_edge())
                made.divided = {{a, b, surface_.third_node(a, b)}, {b, a, surface_.third_node(b, a)}};
            auto const first_new = static_cast<unsigned>(surface_.triangles().size());
            reopen(*hollow);
            mesh_.fill(*hollow, made.node);
            for (triangle const& nodes : made.divided)
                pending_.push_back(surface_.owner(nodes[0], nodes[1]));
            surface_.apply(made);
            for (unsigned t = first_new; t < surface_.triangles().size(); ++t)
                pending_.push_back(t);
            splits_.push_back(std::move(made));
            return;
        }
    }

    /// Notes that the triangles at the cavity's edges may go with it.
    void reopen(cavity const& hollow) {
        for (unsigned tet : hollow.tets)
            for (auto const& edge : tet_edges) {
                unsigned const a = mesh_.nodes(tet)[edge[0]], b = mesh_.nodes(tet)[edge[1]];
                if (surface_.has_edge(a, b))
                    pending_.insert(pending_.end(), {surface_.owner(a, b), surface_.owner(b, a)});
                disturbed_.insert(a);
                disturbed_.insert(b);
            }
    }

    bool swallows_a_node(cavity const& hollow) {
        seen_.clear();
        for (auto const& wall : hollow.walls)
            for (unsigned node : wall.nodes)
                seen_.insert(node);
        for (unsigned tet : hollow.tets)
            for (unsigned node : mesh_.nodes(tet))
                if (!seen_.contains(node))
                    return true;
        return false;
    }

    tet_mesh& mesh_;
    constraints& surface_;
    poller& poll_;
    flipper flipper_;
    cavity_finder finder_;
    double effort_left_;
    std::vector<unsigned> pending_; ///< triangles that may be missing
    std::vector<surface_split> splits_;
    std::minstd_rand random_;
    index_set disturbed_; ///< nodes near this round's splits
    index_set seen_;
};

/// Keeps what can be reached from behind the triangles. Reaching the front of one means that shells disagree.
void remove_outside(tet_mesh& mesh, std::vector<triangle> const& triangles, poller& poll) {
    std::vector<bool> inside(mesh.tet_bound()), on_surface(4 * std::size_t{mesh.tet_bound()});
    std::vector<unsigned> queue;
    auto const enter = [&](unsigned tet) {
        if (!inside[tet])
            queue.push_back(tet);
        inside[tet] = true;
    };
    for (triangle const& nodes : triangles) {
        poll.tick();
        unsigned const face = mesh.find_face(nodes);
        require(face != no_index, meshing_failed);
        on_surface[face] = true;
        enter(face / 4);
    }
    while (!queue.empty()) {
        poll.tick();
        unsigned const tet = queue.back();
        queue.pop_back();
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
            if (!on_surface[face]) {
                require(mesh.across(face) != no_index && !on_surface[mesh.across(face)], unfit_surface);
                enter(mesh.across(face) / 4);
            }
    }
    mesh.keep_only(inside);
}

} // namespace

std::vector<surface_split> recover_boundary(tet_mesh& mesh, std::vector<triangle> const& triangles,
                                            poller& poll) {
    constraints surface(triangles);
    auto splits = recoverer(mesh, surface, poll).run();
    remove_outside(mesh, surface.triangles(), poll);
    return splits;
}

} // namespace meshkit::detail::tetra
