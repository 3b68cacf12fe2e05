#include <qarn2/host/meshkit/tetra/flips.hpp>
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/missing_simplex.hpp>
#include <qarn2/host/meshkit/tetra/recovery.hpp>

namespace meshkit::detail::tetra {
namespace {

/// A flip towards the goal must gain this much, which shapes alone rarely give: it clears an obstacle.
constexpr double least_gain = 0.3;

/// A flip that shakes up a deadlock may lose this much: it adds at most one obstacle.
constexpr double greatest_loss = 1.5;

constexpr int shakes_before_splitting = 2;
constexpr int flips_per_shake = 30;
constexpr std::size_t longest_ring = 12;

/// Rounds in which no node can be added. That takes features down at the size of rounding errors.
constexpr int most_idle_rounds = 10;

/// Attempted flips and tetrahedra looked at. A good surface needs one for each triangle, and one of long
/// slivers a few hundred.
constexpr double base_effort = 1e6;
constexpr double effort_per_triangle = 500;

class recoverer {
public:
    recoverer(tet_mesh& mesh, facet_set& facets, poller& poll)
        : mesh_(mesh), facets_(facets), poll_(poll), flipper_(mesh), finder_(mesh),
          effort_left_(base_effort + effort_per_triangle * facets.size()) {}

    void run() {
        for (unsigned facet = 0; facet < facets_.size(); ++facet)
            pending_.push_back(facet);
        for (int idle_rounds = 0; !pending_.empty();) {
            flip_pending(0);
            flip_pending(shakes_before_splitting);
            std::size_t const before = facets_.added_nodes().size();
            split_pending();
            idle_rounds = facets_.added_nodes().size() > before ? 0 : idle_rounds + 1;
            require(idle_rounds <= most_idle_rounds, meshing_failed);
        }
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
        auto const recovered = [&](unsigned facet) {
            spend();
            missing_simplex const whole(mesh_, facets_, facet);
            if (whole.is_recovered())
                return true;
            auto const& border = facets_.border(facet);
            for (std::size_t i = 0; i < border.size(); ++i)
                if (!recover({mesh_, border[i], border[(i + 1) % border.size()]}, shakes))
                    return false;
            return recover(whole, shakes);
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
            return !facets_.holds(mesh_.face_nodes(face)) && flipper_.remove_face(face, goal, gain);
        }
        unsigned const a = mesh_.nodes(tet)[tet_edges[move][0]], b = mesh_.nodes(tet)[tet_edges[move][1]];
        return !facets_.holds({a, b, b}) && flipper_.remove_edge(tet, move, longest_ring, goal, gain);
    }

    /// Adds a node to each pending facet, except near another new node, which may have cleared the way.
    void split_pending() {
        disturbed_.clear();
        for (unsigned facet : std::vector(pending_)) {
            auto const& border = facets_.border(facet);
            if (std::none_of(border.begin(), border.end(),
                             [&](unsigned node) { return disturbed_.contains(node); }))
                split(facet);
        }
    }

    void split(unsigned facet) {
        auto const& border = facets_.border(facet);
        for (std::size_t i = 0; i < border.size(); ++i) {
            unsigned const a = border[i], b = border[(i + 1) % border.size()];
            if (missing_simplex const edge(mesh_, a, b); !edge.is_recovered()) {
                if (unsigned const node = insert_on(edge); node != no_index)
                    facets_.add_between(node, a, b);
                return;
            }
        }
        if (unsigned const node = insert_on({mesh_, facets_, facet}); node != no_index)
            facets_.add_inside(node, facet);
    }

    /// Puts a node on a crossing, which removes that crossing, and disturbs the mesh as little as it can.
    unsigned insert_on(missing_simplex const& goal) {
        for (auto const& [point, tet, centrality] : goal.crossings(obstacles_of(goal))) {
            spend();
            unsigned const holder = finder_.locate(point, tet);
            auto const* const hollow = holder == no_index ? nullptr : finder_.smallest_cavity(point, holder);
            if (hollow && !swallows_a_node(*hollow)) {
                reopen(*hollow);
                mesh_.fill(*hollow, mesh_.add_node(point));
                return mesh_.node_count() - 1;
            }
        }
        return no_index;
    }

    /// Notes that the facets at the cavity's nodes may lose faces with it.
    void reopen(cavity const& hollow) {
        for (auto const& wall : hollow.walls)
            for (unsigned node : wall.nodes)
                if (disturbed_.insert(node))
                    pending_.insert(pending_.end(), facets_.facets_at(node).begin(),
                                    facets_.facets_at(node).end());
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
    facet_set& facets_;
    poller& poll_;
    flipper flipper_;
    cavity_finder finder_;
    double effort_left_;
    std::vector<unsigned> pending_; ///< facets that may be missing
    std::minstd_rand random_;
    index_set disturbed_; ///< nodes near this round's splits
    index_set seen_;
};

/// Keeps what can be reached from behind the facets. Reaching the front of one means that shells disagree.
void remove_outside(tet_mesh& mesh, facet_set const& facets, poller& poll) {
    std::vector<bool> inside(mesh.tet_bound()), on_surface(4 * std::size_t{mesh.tet_bound()});
    std::vector<unsigned> queue;
    auto const enter = [&](unsigned tet) {
        if (!inside[tet])
            queue.push_back(tet);
        inside[tet] = true;
    };
    for (unsigned facet = 0; facet < facets.size(); ++facet) {
        poll.tick();
        auto const faces = facets.faces(mesh, facet);
        require(!faces.empty(), meshing_failed);
        for (unsigned face : faces) {
            on_surface[face] = true;
            enter(face / 4);
        }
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
    mesh.keep_only(inside, poll);
}

} // namespace

facet_set recover_boundary(tet_mesh& mesh, std::vector<triangle> const& triangles, poller& poll) {
    facet_set facets(triangles, mesh, poll);
    recoverer(mesh, facets, poll).run();
    remove_outside(mesh, facets, poll);
    return facets;
}

} // namespace meshkit::detail::tetra
