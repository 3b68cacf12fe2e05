#include <qarn2/host/meshkit/box_tree.hpp>

#include <numeric>

namespace meshkit::detail {

box_tree::box_tree(std::vector<bounds> const& items) : order_(items.size()) {
    if (items.empty())
        return;
    std::iota(order_.begin(), order_.end(), 0u);
    std::vector<vec3> centres;
    centres.reserve(items.size());
    for (bounds const& item : items)
        centres.push_back(item.box.centre());
    nodes_.reserve(items.size() / 3 + 1);
    nodes_.emplace_back();
    build(0, 0, static_cast<unsigned>(items.size()), items, centres);
}

void box_tree::build(unsigned index, unsigned first, unsigned count, std::vector<bounds> const& items,
                     std::vector<vec3> const& centres) {
    constexpr unsigned leaf_size = 6;
    auto const begin = order_.begin() + first, end = begin + count;
    bounds all{{}, infinity};
    box3 spread;
    std::for_each(begin, end, [&](unsigned i) {
        all.box.add(items[i].box.low);
        all.box.add(items[i].box.high);
        all.weight = std::min(all.weight, items[i].weight);
        spread.add(centres[i]);
    });
    if (count <= leaf_size) {
        nodes_[index] = {all, first, count};
        return;
    }
    int const axis = dominant_axis(spread.extent());
    std::nth_element(begin, begin + count / 2, end,
                     [&](unsigned a, unsigned b) { return centres[a][axis] < centres[b][axis]; });
    auto const children = static_cast<unsigned>(nodes_.size());
    nodes_[index] = {all, children, 0};
    nodes_.resize(children + 2);
    build(children, first, count / 2, items, centres);
    build(children + 1, first + count / 2, count - count / 2, items, centres);
}

} // namespace meshkit::detail
