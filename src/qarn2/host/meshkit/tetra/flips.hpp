#pragma once

#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// Reconnects a few tetrahedra without adding or removing nodes, where that lowers the sum of their costs.
///
/// `Cost` has `of_present(number)` for a tetrahedron of the mesh, and `of(nodes)` for a proposed one, which
/// must be infinite unless that is positive, and never below 0. A change is made only if it gains more than
/// `least_gain`.
class flipper {
public:
    static constexpr std::size_t longest_ring = 16;

    explicit flipper(tet_mesh& mesh) : mesh_(mesh) {}

    /// Replaces the tetrahedra round an inner edge by the best pairs over a triangulation of their ring,
    /// found by dynamic programming (Shewchuk, "Two discrete optimization algorithms for the topological
    /// improvement of tetrahedral meshes"). This includes the 3-2 and 4-4 flips.
    template <class Cost>
    bool remove_edge(unsigned tet, unsigned edge, std::size_t longest, Cost const& cost, double least_gain) {
        if (!mesh_.find_ring(tet, edge, std::min(longest, longest_ring), ring_))
            return false;
        double budget = -least_gain;
        for (unsigned member : ring_.tets)
            budget += cost.of_present(member);

        std::size_t const count = ring_.nodes.size();
        for (std::size_t i = 0; i + 1 < count; ++i)
            best_[i][i + 1] = 0;
        for (std::size_t span = 2; span < count; ++span)
            for (std::size_t i = 0, j = span; j < count; ++i, ++j) {
                best_[i][j] = infinity;
                double limit = budget;
                for (std::size_t k = i + 1; k < j; ++k) {
                    double sum = best_[i][k] + best_[k][j];
                    if (sum < limit && (sum += cost.of(upper(i, k, j))) < limit &&
                        (sum += cost.of(lower(i, k, j))) < limit) {
                        best_[i][j] = limit = sum;
                        middle_[i][j] = k;
                    }
                }
            }
        if (best_[0][count - 1] == infinity)
            return false;
        made_.clear();
        collect(0, count - 1);
        mesh_.replace(ring_.tets, made_);
        return true;
    }

    /// The 2-3 flip: replaces an inner face by an edge between the nodes on either side.
    template <class Cost>
    bool remove_face(unsigned face, Cost const& cost, double least_gain) {
        unsigned const beyond = mesh_.across(face);
        if (beyond == no_index)
            return false;
        auto const [a, b, c] = mesh_.face_nodes(face);
        unsigned const near = mesh_.apex(face), far = mesh_.apex(beyond);
        made_ = {{near, far, a, b}, {near, far, b, c}, {near, far, c, a}};
        double budget = cost.of_present(face / 4) + cost.of_present(beyond / 4) - least_gain;
        for (tetrahedron const& nodes : made_)
            if (!((budget -= cost.of(nodes)) > 0))
                return false;
        mesh_.replace({face / 4, beyond / 4}, made_);
        return true;
    }

private:
    tetrahedron upper(std::size_t i, std::size_t k, std::size_t j) const {
        return {ring_.nodes[i], ring_.nodes[k], ring_.nodes[j], ring_.b};
    }

    tetrahedron lower(std::size_t i, std::size_t k, std::size_t j) const {
        return {ring_.a, ring_.nodes[i], ring_.nodes[k], ring_.nodes[j]};
    }

    void collect(std::size_t i, std::size_t j) {
        if (j - i < 2)
            return;
        std::size_t const k = middle_[i][j];
        made_.push_back(upper(i, k, j));
        made_.push_back(lower(i, k, j));
        collect(i, k);
        collect(k, j);
    }

    tet_mesh& mesh_;
    edge_ring ring_;
    std::vector<tetrahedron> made_;
    double best_[longest_ring][longest_ring] = {}; ///< the least cost of the part of the ring from i to j
    std::size_t middle_[longest_ring][longest_ring] = {};
};

} // namespace meshkit::detail::tetra
