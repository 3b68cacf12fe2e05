#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <functional>

namespace meshkit::detail {

/// A hierarchy of boxes for finding the least value of a function over many items in space.
class box_tree {
public:
    /// What is known of an item, or of a group: it lies in the box, and no weight is below this one.
    struct bounds {
        box3 box;
        double weight = 0;
    };

    /// The bounds of item i, asked for when the tree is built; a large tree need not hold them all at once.
    using bounds_of = std::function<bounds(unsigned)>;

    box_tree() = default;
    explicit box_tree(std::vector<bounds> const& items, poller* poll = nullptr);
    box_tree(unsigned count, bounds_of const& item, poller* poll = nullptr);

    /// The least of `limit` and every `value(item)`. `lower_bound(bounds)` must not exceed the value of any
    /// item within those bounds.
    template <class LowerBound, class Value>
    double minimum(double limit, LowerBound const& lower_bound, Value const& value) const {
        if (!nodes_.empty() && lower_bound(nodes_[0].all.widened()) < limit)
            descend(nodes_[0], limit, lower_bound, value);
        return limit;
    }

private:
    /// Bounds in single precision, rounded outwards, so that they still hold what they held: a tree of a
    /// fine surface is much of the remesher's memory, and this halves it.
    struct narrow_bounds {
        float low[3], high[3];
        float weight;

        narrow_bounds();
        explicit narrow_bounds(bounds const& wide);
        bounds widened() const;
    };

    struct node {
        narrow_bounds all;
        unsigned first = 0; ///< of a leaf's places in `order_`, or of the two children
        unsigned count = 0; ///< of a leaf's items; 0 for a node with children
    };

    void build(unsigned index, unsigned first, unsigned count, bounds_of const& item, poller* poll);

    template <class LowerBound, class Value>
    void descend(node const& at, double& best, LowerBound const& lower_bound, Value const& value) const {
        for (unsigned i = 0; i < at.count; ++i)
            best = std::min(best, value(order_[at.first + i]));
        if (at.count > 0)
            return;
        double const bound[2] = {lower_bound(nodes_[at.first].all.widened()),
                                 lower_bound(nodes_[at.first + 1].all.widened())};
        unsigned const nearer = bound[1] < bound[0];
        for (unsigned const child : {nearer, 1 - nearer})
            if (bound[child] < best)
                descend(nodes_[at.first + child], best, lower_bound, value);
    }

    std::vector<node> nodes_;
    std::vector<unsigned> order_;
};

inline double distance_to_box(vec3 const& p, box3 const& box) {
    return norm({std::max({box.low.x - p.x, p.x - box.high.x, 0.0}),
                 std::max({box.low.y - p.y, p.y - box.high.y, 0.0}),
                 std::max({box.low.z - p.z, p.z - box.high.z, 0.0})});
}

} // namespace meshkit::detail
