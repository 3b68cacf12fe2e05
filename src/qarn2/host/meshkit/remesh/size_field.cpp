#include <qarn2/host/meshkit/remesh/size_field.hpp>

namespace meshkit::detail::remesh {

void size_field::add(std::vector<size_source> const& sources) {
    sources_.insert(sources_.end(), sources.begin(), sources.end());
    std::vector<box_tree::bounds> items;
    for (auto const& [centre, radius, size] : sources_) {
        vec3 const reach{radius, radius, radius};
        items.push_back({{centre - reach, centre + reach}, size});
    }
    tree_ = box_tree(items);
}

double size_field::at(vec3 const& p) const {
    // Thousands of sources may ask for nearly the same, and it is not worth finding the very least of them.
    constexpr double slack = 1.01;
    return tree_.minimum(
        rules_.target,
        [&](box_tree::bounds const& group) {
            return slack * (group.weight + rules_.gradation * distance_to_box(p, group.box));
        },
        [&](unsigned i) {
            auto const& [centre, radius, size] = sources_[i];
            return size + rules_.gradation * std::max(0.0, norm(p - centre) - radius);
        });
}

} // namespace meshkit::detail::remesh
