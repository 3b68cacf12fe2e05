#include <qarn2/host/meshkit/box_tree.hpp>

#include <cstdint>

namespace meshkit::detail {
namespace {

/// Spreads the low 21 bits of a number over every third bit.
std::uint64_t spread_bits(std::uint64_t x) {
    x &= 0x1fffff;
    x = (x | x << 32) & 0x1f00000000ffff;
    x = (x | x << 16) & 0x1f0000ff0000ff;
    x = (x | x << 8) & 0x100f00f00f00f00f;
    x = (x | x << 4) & 0x10c30c30c30c30c3;
    x = (x | x << 2) & 0x1249249249249249;
    return x;
}

/// The items in the order of a curve that visits space cell by cell, nearer cells sooner.
std::vector<unsigned> in_morton_order(std::vector<box_tree::bounds> const& items, poller* poll) {
    auto const tick = [&] {
        if (poll)
            poll->tick();
    };
    box3 all;
    for (auto const& item : items)
        all.add(item.box.centre());
    vec3 const extent = all.extent();
    double const side = std::max({extent.x, extent.y, extent.z});
    double const scale = side > 0 && std::isfinite(side) ? ((1 << 21) - 1) / side : 0;
    std::vector<std::pair<std::uint64_t, unsigned>> keyed(items.size()), sorted(items.size());
    for (unsigned i = 0; i < items.size(); ++i) {
        tick();
        vec3 const cell = scale * (items[i].box.centre() - all.low);
        keyed[i] = {spread_bits(static_cast<std::uint64_t>(cell.x)) |
                        spread_bits(static_cast<std::uint64_t>(cell.y)) << 1 |
                        spread_bits(static_cast<std::uint64_t>(cell.z)) << 2,
                    i};
    }
    // Least significant digit first, 16 bits at a time; each pass keeps the order of equal digits.
    for (int shift = 0; shift < 64; shift += 16) {
        std::vector<std::size_t> start(1 << 16 | 1);
        for (auto const& [key, i] : keyed)
            ++start[(key >> shift & 0xffff) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (auto const& entry : keyed) {
            tick();
            sorted[start[entry.first >> shift & 0xffff]++] = entry;
        }
        keyed.swap(sorted);
    }
    std::vector<unsigned> order;
    order.reserve(items.size());
    for (auto const& entry : keyed)
        order.push_back(entry.second);
    return order;
}

} // namespace

box_tree::box_tree(std::vector<bounds> const& items, poller* poll) {
    if (items.empty())
        return;
    order_ = in_morton_order(items, poll);
    nodes_.reserve(items.size() / 3 + 1);
    nodes_.emplace_back();
    build(0, 0, static_cast<unsigned>(items.size()), items, poll);
}

void box_tree::build(unsigned index, unsigned first, unsigned count, std::vector<bounds> const& items,
                     poller* poll) {
    constexpr unsigned leaf_size = 6;
    if (count <= leaf_size) {
        if (poll)
            poll->tick();
        bounds all{{}, infinity};
        for (unsigned i = first; i < first + count; ++i) {
            all.box.add(items[order_[i]].box.low);
            all.box.add(items[order_[i]].box.high);
            all.weight = std::min(all.weight, items[order_[i]].weight);
        }
        nodes_[index] = {all, first, count};
        return;
    }
    auto const children = static_cast<unsigned>(nodes_.size());
    nodes_.resize(children + 2);
    build(children, first, count / 2, items, poll);
    build(children + 1, first + count / 2, count - count / 2, items, poll);
    // A group's bounds are those of its two halves together.
    bounds all = nodes_[children].all;
    bounds const& second = nodes_[children + 1].all;
    all.box.add(second.box.low);
    all.box.add(second.box.high);
    all.weight = std::min(all.weight, second.weight);
    nodes_[index] = {all, children, 0};
}

} // namespace meshkit::detail
