#include <qarn2/host/meshkit/box_tree.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>

#include <cstdint>
#include <cstring>

namespace meshkit::detail::remesh {
namespace {

/// A box is divided while more sources than this may give the least size in it.
constexpr unsigned most_kept = 8;

/// Boxes this many times halved are not divided further, whatever they hold.
constexpr int deepest = 40;

/// Nor are boxes so small beside the sizes in them, as where many sources meet at the tip of a cone.
constexpr double smallest_box = 0.5;

/// The farthest point of a box from p.
double farthest_in_box(vec3 const& p, box3 const& box) {
    return norm({std::max(p.x - box.low.x, box.high.x - p.x), std::max(p.y - box.low.y, box.high.y - p.y),
                 std::max(p.z - box.low.z, box.high.z - p.z)});
}

double box_distance(box3 const& a, box3 const& b) {
    return norm({std::max({a.low.x - b.high.x, b.low.x - a.high.x, 0.0}),
                 std::max({a.low.y - b.high.y, b.low.y - a.high.y, 0.0}),
                 std::max({a.low.z - b.high.z, b.low.z - a.high.z, 0.0})});
}

/// At most and at least how far a point of the box is from the nearest of the source's centres.
double farthest_to_source(size_source const& source, box3 const& box) {
    return farthest_in_box(source.nearest_centre(box.centre()), box);
}

double nearest_to_source(size_source const& source, box3 const& box) {
    return source.count == 1 ? distance_to_box(source.centre, box) : box_distance(source.centres(), box);
}

bool contains(box3 const& box, vec3 const& p) {
    return p.x >= box.low.x && p.y >= box.low.y && p.z >= box.low.z && p.x < box.high.x && p.y < box.high.y &&
           p.z < box.high.z;
}

box3 octant(box3 const& box, unsigned which) {
    vec3 const middle = box.centre();
    box3 part;
    for (int axis = 0; axis < 3; ++axis) {
        bool const upper = which >> axis & 1;
        part.low[axis] = upper ? middle[axis] : box.low[axis];
        part.high[axis] = upper ? box.high[axis] : middle[axis];
    }
    return part;
}

} // namespace

std::size_t size_field::cube_hash::operator()(cube_key const& key) const {
    std::uint64_t hash = 0;
    for (double const value : {key.x, key.y, key.z}) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits ^ bits >> 32) * 0x9e3779b97f4a7c15;
    }
    return static_cast<std::size_t>(hash ^ hash >> 29);
}

void size_field::add(std::vector<size_source> const& sources) {
    sources_.insert(sources_.end(), sources.begin(), sources.end());
    everywhere_ = rules_.target;
    cube_ = 0;
    for (size_source const& source : sources_) {
        everywhere_ = std::min(everywhere_, source.size);
        if (source.size < rules_.target)
            cube_ = std::max(cube_, source.radius + (rules_.target - source.size) / rules_.gradation);
    }
    cubes_.clear();
    nodes_.clear();
    kept_.clear();
    last_leaf_ = no_index;
    if (rules_.gradation == 0 || cube_ == 0 || !std::isfinite(cube_))
        return;

    // Each source goes to every cube where it may ask for less than the target, which are at most 27.
    std::vector<std::vector<unsigned>> reached;
    for (unsigned i = 0; i < sources_.size(); ++i) {
        size_source const& source = sources_[i];
        if (!(source.size < rules_.target))
            continue;
        double const reach = source.radius + (rules_.target - source.size) / rules_.gradation;
        vec3 const reach_vector{reach, reach, reach};
        box3 const centres = source.centres();
        cube_key const low = key_of(centres.low - reach_vector), high = key_of(centres.high + reach_vector);
        for (double x = low.x; x <= high.x; ++x)
            for (double y = low.y; y <= high.y; ++y)
                for (double z = low.z; z <= high.z; ++z) {
                    auto const [found, is_new] = cubes_.try_emplace({x, y, z}, unsigned(reached.size()));
                    if (is_new)
                        reached.emplace_back();
                    reached[found->second].push_back(i);
                }
    }
    for (auto const& sources_there : reached) {
        node cube{static_cast<unsigned>(kept_.size()), static_cast<unsigned>(sources_there.size())};
        for (unsigned const i : sources_there)
            cube.least = std::min(cube.least, sources_[i].size);
        kept_.insert(kept_.end(), sources_there.begin(), sources_there.end());
        nodes_.push_back(cube);
    }
}

double size_field::at(vec3 const& p) const {
    if (rules_.gradation == 0)
        return everywhere_;
    double best = rules_.target;
    if (cubes_.empty())
        return best;
    if (last_leaf_ != no_index && contains(last_box_, p))
        return least_at(nodes_[last_leaf_], p);
    cube_key const key = key_of(p);
    auto const cube = cubes_.find(key);
    if (cube == cubes_.end())
        return best;
    box3 box{{cube_ * key.x, cube_ * key.y, cube_ * key.z},
             {cube_ * (key.x + 1), cube_ * (key.y + 1), cube_ * (key.z + 1)}};
    unsigned index = cube->second;
    for (int depth = 0; nodes_[index].count > most_kept && depth < deepest &&
                        norm(box.extent()) > smallest_box * nodes_[index].least;
         ++depth) {
        if (nodes_[index].children == no_index) {
            nodes_[index].children = static_cast<unsigned>(nodes_.size());
            nodes_.resize(nodes_.size() + 8);
        }
        vec3 const middle = box.centre();
        unsigned const which = (p.x >= middle.x) | (p.y >= middle.y) << 1 | (p.z >= middle.z) << 2;
        unsigned const child = nodes_[index].children + which;
        box = octant(box, which);
        if (nodes_[child].first == no_index)
            fill(child, index, box);
        index = child;
    }
    // Those asked for next are mostly near, and in the same box.
    last_leaf_ = index;
    last_box_ = box;
    return least_at(nodes_[index], p);
}

double size_field::least_at(node const& leaf, vec3 const& p) const {
    double best = rules_.target;
    for (unsigned i = leaf.first; i < leaf.first + leaf.count; ++i)
        best = std::min(best, size_from(sources_[kept_[i]], p));
    return best;
}

/// Keeps in a part the sources whose least size in it can be below the greatest that some source allows
/// everywhere in it. The margin keeps rounding from deciding.
void size_field::fill(unsigned index, unsigned parent_index, box3 const& part) const {
    node const parent = nodes_[parent_index];
    double ceiling = rules_.target;
    for (unsigned i = parent.first; i < parent.first + parent.count; ++i) {
        size_source const& source = sources_[kept_[i]];
        ceiling = std::min(ceiling,
                           source.size + rules_.gradation *
                                             std::max(0.0, farthest_to_source(source, part) - source.radius));
    }
    ceiling *= 1 + 1e-9;
    node filled{static_cast<unsigned>(kept_.size())};
    for (unsigned i = parent.first; i < parent.first + parent.count; ++i) {
        size_source const& source = sources_[kept_[i]];
        if (source.size + rules_.gradation * std::max(0.0, nearest_to_source(source, part) - source.radius) <=
            ceiling) {
            unsigned const number = kept_[i];
            kept_.push_back(number);
            filled.least = std::min(filled.least, source.size);
        }
    }
    filled.count = static_cast<unsigned>(kept_.size()) - filled.first;
    nodes_[index] = filled;
}

} // namespace meshkit::detail::remesh
