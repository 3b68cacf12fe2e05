/*
 * Builds a tree of boxes over items so that `minimum` can pass over groups that cannot hold the
 * least value. The constructor sorts the item numbers along a space-filling curve, then `build`
 * halves that order recursively, so items close together tend to share a leaf. Bounds are filled
 * in from the leaves upwards and rounded outwards to single precision, never inwards, since a
 * group that claimed too little could be skipped wrongly. The `item` callback is asked three times
 * for an item, twice for sorting and once for its leaf, and must answer alike.
 */
#include <qarn2/host/meshkit/box_tree.hpp>

#include <cmath>
#include <cstdint>

namespace meshkit::detail {
namespace {

/// Spreads the low 21 bits of a number over every third bit.
std::uint64_t spread_bits(std::uint64_t x) {
    // Three numbers of 21 bits fill 63 bits of a key. For example 5, binary 101, becomes 65,
    // binary 1000001: bit 2 moves to bit 6.
    x &= 0x1fffff;
    x = (x | x << 32) & 0x1f00000000ffff;
    x = (x | x << 16) & 0x1f0000ff0000ff;
    x = (x | x << 8) & 0x100f00f00f00f00f;
    x = (x | x << 4) & 0x10c30c30c30c30c3;
    x = (x | x << 2) & 0x1249249249249249;
    return x;
}

/// The items in the order of a curve that visits space cell by cell, nearer cells sooner.
std::vector<unsigned> in_morton_order(unsigned count, box_tree::bounds_of const& item, poller* poll) {
    box3 all;
    for (unsigned i = 0; i < count; ++i) {
        tick(poll);
        all.add(item(i).box.centre());
    }
    vec3 const extent = all.extent();
    double const side = std::max({extent.x, extent.y, extent.z});
    // One scale for all axes maps the longest side to 2^21 - 1, the largest cell number
    // `spread_bits` keeps. If all centres coincide the scale is 0, all keys are equal and the
    // items stay in index order.
    double const scale = side > 0 && std::isfinite(side) ? ((1 << 21) - 1) / side : 0;
    std::vector<std::pair<std::uint64_t, unsigned>> keyed(count), sorted(count);
    for (unsigned i = 0; i < count; ++i) {
        tick(poll);
        vec3 const cell = scale * (item(i).box.centre() - all.low);
        keyed[i] = {spread_bits(static_cast<std::uint64_t>(cell.x)) |
                        spread_bits(static_cast<std::uint64_t>(cell.y)) << 1 |
                        spread_bits(static_cast<std::uint64_t>(cell.z)) << 2,
                    i};
    }
    // Least significant digit first, 16 bits at a time; each pass keeps the order of equal digits.
    for (int shift = 0; shift < 64; shift += 16) {
        // Counts are stored one place up, so that after summing, start[d] is the first place for
        // digit d. Digits 2, 0, 2 give start[0] = 0 and start[2] = 1: the 0 goes to place 0, the
        // 2s to places 1 and 2.
        std::vector<std::size_t> start(1 << 16 | 1);
        for (auto const& [key, i] : keyed)
            ++start[(key >> shift & 0xffff) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (auto const& entry : keyed) {
            tick(poll);
            sorted[start[entry.first >> shift & 0xffff]++] = entry;
        }
        keyed.swap(sorted);
    }
    std::vector<unsigned> order;
    order.reserve(count);
    for (auto const& entry : keyed)
        order.push_back(entry.second);
    return order;
}

// The cast goes to the nearest float, which may lie above x, as it does for 0.1; one step down
// then restores a lower limit.
float rounded_down(double x) {
    auto const near = static_cast<float>(x);
    return near > x ? std::nextafter(near, -std::numeric_limits<float>::infinity()) : near;
}

float rounded_up(double x) {
    auto const near = static_cast<float>(x);
    return near < x ? std::nextafter(near, std::numeric_limits<float>::infinity()) : near;
}

/// How many nodes `build` makes for this many items. The groups of one depth hold only two counts, n and
/// n + 1, so it is enough to follow how many groups hold each.
std::size_t node_count(unsigned count, unsigned leaf_size) {
    // With leaves of 6, 13 items make one group of 13, then 6 and 7, then 3 and 4 from the 7: five
    // nodes.
    std::size_t nodes = 0;
    std::pair<unsigned, std::size_t> smaller{count, 1}, larger{count + 1, 0};
    while (smaller.second + larger.second > 0) {
        nodes += smaller.second + larger.second;
        std::pair<unsigned, std::size_t> next_smaller{smaller.first / 2, 0},
            next_larger{smaller.first / 2 + 1, 0};
        for (auto const& [n, groups] : {smaller, larger})
            if (n > leaf_size)
                for (unsigned const half : {n / 2, n - n / 2})
                    (half == next_smaller.first ? next_smaller : next_larger).second += groups;
        smaller = next_smaller;
        larger = next_larger;
    }
    return nodes;
}

constexpr unsigned leaf_size = 6;

} // namespace

box_tree::narrow_bounds::narrow_bounds() : narrow_bounds(bounds{}) {}

// The weight is a lower limit like the low corner, so it is rounded down too.
box_tree::narrow_bounds::narrow_bounds(bounds const& wide)
    : low{rounded_down(wide.box.low.x), rounded_down(wide.box.low.y), rounded_down(wide.box.low.z)},
      high{rounded_up(wide.box.high.x), rounded_up(wide.box.high.y), rounded_up(wide.box.high.z)},
      weight(rounded_down(wide.weight)) {}

box_tree::bounds box_tree::narrow_bounds::widened() const {
    return {{{low[0], low[1], low[2]}, {high[0], high[1], high[2]}}, weight};
}

box_tree::box_tree(std::vector<bounds> const& items, poller* poll)
    : box_tree(
          static_cast<unsigned>(items.size()), [&](unsigned i) { return items[i]; }, poll) {}

box_tree::box_tree(unsigned count, bounds_of const& item, poller* poll) {
    if (count == 0)
        return;
    order_ = in_morton_order(count, item, poll);
    // `build` splits by the same rule and leaf size as `node_count`, so the nodes never outgrow
    // this reservation.
    nodes_.reserve(node_count(count, leaf_size));
    nodes_.emplace_back();
    build(0, 0, count, item, poll);
}

// Fills the node at `index`, which must exist already, for `count` places of `order_` from
// `first`. It takes an index, not a reference, because the vector grows during the recursion.
void box_tree::build(unsigned index, unsigned first, unsigned count, bounds_of const& item, poller* poll) {
    if (count <= leaf_size) {
        tick(poll);
        bounds all{{}, infinity};
        for (unsigned i = first; i < first + count; ++i) {
            bounds const one = item(order_[i]);
            all.box.add(one.box.low);
            all.box.add(one.box.high);
            all.weight = std::min(all.weight, one.weight);
        }
        nodes_[index] = {narrow_bounds(all), first, count};
        return;
    }
    auto const children = static_cast<unsigned>(nodes_.size());
    // The two children are made together, before either is built, because a parent stores only the
    // first and `descend` finds the second right after it.
    nodes_.resize(children + 2);
    build(children, first, count / 2, item, poll);
    build(children + 1, first + count / 2, count - count / 2, item, poll);
    // A group's bounds are those of its two halves together, which are already rounded outwards.
    narrow_bounds all = nodes_[children].all;
    narrow_bounds const& second = nodes_[children + 1].all;
    for (int axis = 0; axis < 3; ++axis) {
        all.low[axis] = std::min(all.low[axis], second.low[axis]);
        all.high[axis] = std::max(all.high[axis], second.high[axis]);
    }
    all.weight = std::min(all.weight, second.weight);
    // A count of 0 marks a node with children. No leaf can have it, since only groups of more than
    // six are split.
    nodes_[index] = {all, children, 0};
}

} // namespace meshkit::detail
