#include <qarn2/host/meshkit/box_tree.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>

namespace meshkit::detail::remesh {
namespace {

/// A box is divided while more sources than this may give the least size in it.
constexpr unsigned most_kept = 8;

/// Boxes this many times halved are not divided further, whatever they hold.
constexpr int deepest = 40;

/// Nor are boxes so small beside the sizes in them, as where many sources meet at the tip of a cone.
constexpr double smallest_box = 0.5;

/// Where sizes grow so slowly that a source would reach farther, it is taken to reach this far, which
/// covers every point within 1e150 of the origin from any source there, and no distance overflows.
constexpr double widest_cube = 4e150;

constexpr double epsilon = std::numeric_limits<double>::epsilon();

double largest_coordinate(vec3 const& p) {
    return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)});
}

/// More than rounding can move a distance between points whose coordinates are at most `largest` apart
/// from the origin: each point is rounded by up to a unit in the last place, and the differences, sums and
/// root by a few units of the distance. 8 eps |x| is 8 to 16 units in the last place of x.
double rounding_at(double largest) {
    return 8 * epsilon * largest;
}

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

/// At most how far a point of the box is from the nearest of the source's centres, given the box's middle.
double farthest_to_source(size_source const& source, box3 const& box, vec3 const& middle) {
    return farthest_in_box(source.nearest_centre(middle), box);
}

/// At least how far, given also half the box's diagonal. For a row, the box round its centres is a loose
/// bound unless the row lies along an axis, while the nearest centre to the middle of a small box gives a
/// close one.
double nearest_to_source(size_source const& source, box3 const& box, vec3 const& middle,
                         double half_diagonal) {
    if (source.count == 1)
        return distance_to_box(source.centre, box);
    return std::max(box_distance(source.centres(), box),
                    distance(middle, source.nearest_centre(middle)) - half_diagonal);
}

/// The distance from p to the nearest of a source's centres, as the least over all of them finds it.
///
/// Rounding moves each centre of a row off the line by up to a unit in the last place of its coordinates,
/// and from afar many centres are all but equally near. So the centres round the nearest are tried too, as
/// long as rounding could make one of them the nearest: beyond that the distance grows by more than
/// rounding can move it. The bounds are generous.
double distance_to_centres(size_source const& source, vec3 const& p) {
    if (source.count == 1)
        return norm(p - source.centre);
    vec3 const& step = source.step;
    double const along = dot(p - source.centre, step) / squared_norm(step);
    double const last = static_cast<double>(source.count - 1);
    double const k = std::clamp(std::round(along), 0.0, last);
    double nearest = norm(p - (source.centre + k * step));

    double const length = std::abs(step.x) + std::abs(step.y) + std::abs(step.z); // |step| to 1.74 |step|
    double const moved = 8 * epsilon * (largest_coordinate(source.centre) + last * length + nearest);
    double const slip = 4 * moved / length; // that `along` may have, in steps
    double const off = std::abs(along - k) + slip;
    double const spread = off * off + 8 * moved * (nearest + moved) / squared_norm(step);
    auto const may_be_nearer = [&](double j) {
        double const gap = std::max(0.0, std::abs(j - along) - slip);
        return gap * gap <= spread;
    };
    for (double j = k + 1; j <= last && may_be_nearer(j); ++j)
        nearest = std::min(nearest, norm(p - (source.centre + j * step)));
    for (double j = k - 1; j >= 0 && may_be_nearer(j); --j)
        nearest = std::min(nearest, norm(p - (source.centre + j * step)));
    return nearest;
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
    for (std::int64_t const value : {key.x, key.y, key.z}) {
        auto const bits = static_cast<std::uint64_t>(value);
        hash = (hash ^ bits ^ bits >> 32) * 0x9e3779b97f4a7c15;
    }
    return static_cast<std::size_t>(hash ^ hash >> 29);
}

double size_field::reach_of(size_source const& source) const {
    // A size rounded down to below the target may come from a little farther out.
    double const slack = 4 * epsilon * rules_.target;
    return std::min(widest_cube, source.radius + (rules_.target - source.size + slack) / rules_.gradation);
}

void size_field::add(std::vector<size_source> const& sources) {
    sources_.insert(sources_.end(), sources.begin(), sources.end());
    everywhere_ = rules_.target;
    cube_ = 0;
    double largest = 0;
    for (size_source const& source : sources_) {
        everywhere_ = std::min(everywhere_, source.size);
        if (source.size < rules_.target && rules_.gradation > 0) {
            cube_ = std::max(cube_, reach_of(source));
            largest = std::max(
                {largest, largest_coordinate(source.centre), largest_coordinate(source.last_centre())});
        }
    }
    // Far from the origin rounding reaches farther than the sources do. Cubes as wide as that keep the cubes
    // that a source is filed in to a few along each axis, and their numbers far below 2^53.
    cube_ = std::max(cube_, rounding_at(largest));
    cubes_.clear();
    nodes_.clear();
    children_.clear();
    kept_.clear();
    last_leaf_ = no_index;
    if (!(cube_ > 0))
        return;

    std::vector<std::vector<unsigned>> reached;
    for (unsigned i = 0; i < sources_.size(); ++i)
        if (sources_[i].size < rules_.target)
            file(i, reached);
    for (auto const& sources_there : reached) {
        node cube{static_cast<unsigned>(kept_.size()), static_cast<unsigned>(sources_there.size())};
        for (unsigned const i : sources_there) {
            cube.least = std::min(cube.least, sources_[i].size);
            kept_.push_back(i);
        }
        nodes_.push_back(cube);
    }
}

/// Files a source in every cube where it may ask for less than the target: a ball in the few round it, and
/// a row in those along it. A cube is passed over when even its middle, half a diagonal in from its farthest
/// corner, is beyond reach. A row is filed a piece at a time, each no longer than a cube, or ball by ball
/// where they are farther apart than that.
void size_field::file(unsigned i, std::vector<std::vector<unsigned>>& reached) {
    size_source const& source = sources_[i];
    double const reach = reach_of(source);
    double const near = (reach + 0.8660254037844387 * cube_) * (1 + 1e-9);
    auto const file_round = [&](vec3 const& a, vec3 const& b) {
        box3 part;
        part.add(a);
        part.add(b);
        // Beyond what rounding does at the coordinates of the cubes looked at.
        double const rounding = rounding_at(
            std::max(largest_coordinate(part.low), largest_coordinate(part.high)) + reach + 2 * cube_);
        vec3 const widening{reach + rounding, reach + rounding, reach + rounding};
        auto const low = key_of(part.low - widening), high = key_of(part.high + widening);
        if (!low || !high)
            return; // beyond the range in which sizes are exact
        auto const middle_of = [&](std::int64_t k) { return cube_ * (static_cast<double>(k) + 0.5); };
        for (std::int64_t x = low->x; x <= high->x; ++x)
            for (std::int64_t y = low->y; y <= high->y; ++y)
                for (std::int64_t z = low->z; z <= high->z; ++z) {
                    tick(poll_);
                    vec3 const middle{middle_of(x), middle_of(y), middle_of(z)};
                    if (distance_to_segment(middle, a, b) > near + rounding)
                        continue;
                    auto const [found, is_new] = cubes_.try_emplace({x, y, z}, unsigned(reached.size()));
                    if (is_new)
                        reached.emplace_back();
                    // Neighbouring pieces share cubes.
                    if (reached[found->second].empty() || reached[found->second].back() != i)
                        reached[found->second].push_back(i);
                }
    };
    vec3 const first = source.centre, last = source.last_centre();
    double const pieces = std::max(1.0, std::ceil(distance(first, last) / cube_));
    if (pieces > source.count) {
        for (unsigned k = 0; k < source.count; ++k) {
            vec3 const centre = source.centre + static_cast<double>(k) * source.step;
            file_round(centre, centre);
        }
    } else {
        for (double piece = 0; piece < pieces; ++piece)
            file_round(between(first, last, piece / pieces), between(first, last, (piece + 1) / pieces));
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
    auto const key = key_of(p);
    auto const cube = key ? cubes_.find(*key) : cubes_.end();
    if (cube == cubes_.end())
        return best;
    box3 box = cube_box(*key);
    unsigned index = cube->second;
    for (int depth = 0; nodes_[index].count > most_kept && depth < deepest &&
                        norm(box.extent()) > smallest_box * nodes_[index].least;
         ++depth) {
        // Most children of a box along a line of sources are never asked for, so each is made when it is.
        if (nodes_[index].children == no_index) {
            nodes_[index].children = static_cast<unsigned>(children_.size());
            children_.resize(children_.size() + 8, no_index);
        }
        vec3 const middle = box.centre();
        unsigned const which = (p.x >= middle.x) | (p.y >= middle.y) << 1 | (p.z >= middle.z) << 2;
        unsigned const slot = nodes_[index].children + which;
        box = octant(box, which);
        if (children_[slot] == no_index) {
            node const child = fill(nodes_[index], box);
            children_[slot] = static_cast<unsigned>(nodes_.size());
            nodes_.push_back(child);
        }
        index = children_[slot];
    }
    // Those asked for next are mostly near, and in the same box.
    last_leaf_ = index;
    last_box_ = box;
    return least_at(nodes_[index], p);
}

double size_field::size_from(size_source const& source, vec3 const& p) const {
    return source.size + rules_.gradation * std::max(0.0, distance_to_centres(source, p) - source.radius);
}

double size_field::least_at(node const& leaf, vec3 const& p) const {
    double best = rules_.target;
    kept_.for_each(leaf.first, leaf.count,
                   [&](unsigned i) { best = std::min(best, size_from(sources_[i], p)); });
    return best;
}

/// Keeps in a part the sources whose least size in it can be below the greatest that some source allows
/// everywhere in it. Rounding moves each bound, and each size asked for in the part, by a little of the size
/// and by the gradation times a little of the largest coordinate; the margin keeps it from deciding.
size_field::node size_field::fill(node const& parent, box3 const& part) const {
    double ceiling = rules_.target;
    vec3 const middle = part.centre();
    double const half_diagonal = norm(part.extent()) / 2;
    kept_.for_each(parent.first, parent.count, [&](unsigned i) {
        tick(poll_);
        size_source const& source = sources_[i];
        ceiling = std::min(ceiling, source.size + rules_.gradation *
                                                      std::max(0.0, farthest_to_source(source, part, middle) -
                                                                        source.radius));
    });
    ceiling =
        ceiling * (1 + 1e-9) +
        rules_.gradation *
            rounding_at(std::max(largest_coordinate(part.low), largest_coordinate(part.high)) + 2 * cube_);
    node filled{static_cast<unsigned>(kept_.size())};
    kept_.for_each(parent.first, parent.count, [&](unsigned i) {
        size_source const& source = sources_[i];
        double const nearest = nearest_to_source(source, part, middle, half_diagonal);
        if (source.size + rules_.gradation * std::max(0.0, nearest - source.radius) <= ceiling) {
            kept_.push_back(i);
            filled.least = std::min(filled.least, source.size);
        }
    });
    filled.count = static_cast<unsigned>(kept_.size()) - filled.first;
    return filled;
}

} // namespace meshkit::detail::remesh
