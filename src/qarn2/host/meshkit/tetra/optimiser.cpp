#include <qarn2/host/meshkit/tetra/improver.hpp>
#include <qarn2/host/meshkit/tetra/optimiser.hpp>

namespace meshkit::detail::tetra {
namespace {

/// The costs above which a tetrahedron gets each treatment. The dearer a treatment, the fewer get it.
struct thresholds {
    double smooth;
    double flip;
    double remove_node = infinity;
    double add_node = infinity;
};

// A lattice tetrahedron costs 0.16 when the aim is the mean shape, and is left alone.
constexpr double mean_smooth = 0.7;
constexpr double mean_flip = 0.8;
constexpr double mean_remove = 1.2;
constexpr double mean_add = 2;
constexpr int mean_sweeps = 4;

// These are dihedral angles of about 27 and 23 degrees.
constexpr double worst_treat = 4;
constexpr double worst_renode = 9;
constexpr int worst_sweeps = 4;

/// In a very thin wall every tetrahedron is poor and nothing helps, so only so many get the dear treatments.
constexpr double dear_share = 0.03;
constexpr double dear_count = 1000;

/// A node whose move gains less than this leaves its surroundings at rest.
constexpr double noticeable_gain = 0.2;

/// Passes over poor tetrahedra, of which it revisits only those whose surroundings have changed.
class sweeper {
public:
    sweeper(tet_mesh& mesh, aim goal, poller& poll) : mesh_(mesh), poll_(poll), improver_(mesh, goal, poll) {}

    /// The cost that only the few worst tetrahedra exceed, or `least` if that is higher.
    double few_exceed(double least) const {
        std::vector<double> costs;
        for (unsigned tet = 0; tet < mesh_.tet_bound(); ++tet)
            if (improver_.of_present(tet) > least && mesh_.is_alive(tet))
                costs.push_back(improver_.of_present(tet));
        auto const few = static_cast<std::size_t>(dear_count + dear_share * mesh_.tet_bound());
        if (costs.size() <= few)
            return least;
        std::nth_element(costs.begin(), costs.end() - few, costs.end());
        return std::min(*(costs.end() - few), std::numeric_limits<double>::max());
    }

    void sweep(thresholds const& above, bool revisit_all) {
        auto const is_restless = [&](unsigned node) { return restless_.contains(node); };
        std::vector<unsigned> poor;
        for (unsigned tet = 0; tet < mesh_.tet_bound(); ++tet)
            if (improver_.of_present(tet) > above.smooth && mesh_.is_alive(tet) &&
                (revisit_all || std::any_of(mesh_.nodes(tet).begin(), mesh_.nodes(tet).end(), is_restless)))
                poor.push_back(tet);
        treat(poor, above);
    }

    /// Makes room round a node that was added to the facets, and sinks it if it can.
    bool sink(unsigned node, facet_set const& facets) {
        treat_ball(node);
        auto const [triangles, inward] = facets.cover_for(mesh_, node);
        if (!improver_.sink(node, triangles, inward))
            return false;
        treat_ball(node);
        return true;
    }

private:
    void treat_ball(unsigned node) {
        constexpr thresholds above{4, 4, 1e3, 1e3};
        cavity ball;
        mesh_.find_ball(node, ball);
        treat(ball.tets, above);
    }

    void treat(std::vector<unsigned> const& tets, thresholds const& above) {
        restless_.clear();
        queued_.clear();
        to_smooth_.clear();
        for (unsigned tet : tets) {
            poll_.tick();
            if (!mesh_.is_alive(tet))
                continue;
            double const cost = improver_.of_present(tet);
            if ((cost > above.flip && improver_.flip(tet)) ||
                (cost > above.remove_node && improver_.remove_node(tet)) ||
                (cost > above.add_node && improver_.add_node(tet))) {
                for (unsigned made : mesh_.newest())
                    for (unsigned node : mesh_.nodes(made)) {
                        restless_.insert(node);
                        queue(node);
                    }
            } else if (cost > above.smooth) {
                for (unsigned node : mesh_.nodes(tet))
                    queue(node);
            }
        }
        for (unsigned node : to_smooth_) {
            poll_.tick();
            if (improver_.smooth(node) > noticeable_gain)
                restless_.insert(node);
        }
    }

    void queue(unsigned node) {
        if (!improver_.is_on_boundary(node) && queued_.insert(node))
            to_smooth_.push_back(node);
    }

    tet_mesh& mesh_;
    poller& poll_;
    improver improver_;
    index_set restless_; ///< nodes round which the last pass changed something
    index_set queued_;
    std::vector<unsigned> to_smooth_;
};

void improve_mean_shape(tet_mesh& mesh, bool may_add_nodes, poller& poll) {
    // Flips and smoothing mend most, so nodes come and go only after they have had their turn.
    constexpr int first_with_nodes = 2;
    sweeper passes(mesh, aim::mean_shape, poll);
    thresholds above{mean_smooth, mean_flip};
    for (int sweep = 0; sweep < mean_sweeps; ++sweep) {
        if (sweep == first_with_nodes) {
            above.remove_node = mean_remove;
            above.add_node = may_add_nodes ? passes.few_exceed(mean_add) : infinity;
        }
        passes.sweep(above, sweep == 0 || sweep == first_with_nodes);
    }
}

void improve_worst_angles(tet_mesh& mesh, bool may_add_nodes, poller& poll) {
    sweeper passes(mesh, aim::worst_angles, poll);
    double const poor = passes.few_exceed(worst_treat);
    thresholds above{poor, poor};
    for (int sweep = 0; sweep < worst_sweeps; ++sweep) {
        if (sweep == 1) {
            above.remove_node = std::max(poor, worst_renode);
            above.add_node = may_add_nodes ? above.remove_node : infinity;
        }
        passes.sweep(above, sweep <= 1);
    }
}

} // namespace

void optimise(tet_mesh& mesh, bool may_add_nodes, poller& poll) {
    improve_mean_shape(mesh, may_add_nodes, poll);
    improve_worst_angles(mesh, may_add_nodes, poll);
}

void restore_triangles(tet_mesh& mesh, facet_set const& facets, poller& poll) {
    // A node without room may get some as its neighbours go.
    constexpr int rounds = 6;
    auto left = facets.added_nodes();
    if (left.empty())
        return;
    std::reverse(left.begin(), left.end());
    sweeper passes(mesh, aim::mean_shape, poll);
    for (int round = 0; round < rounds; ++round)
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [&](unsigned node) { return passes.sink(node, facets); }),
                   left.end());
    require(left.empty(), meshing_failed);
}

} // namespace meshkit::detail::tetra
