#include <qarn2/host/meshkit/self_intersections.hpp>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <tuple>

namespace meshkit::detail {
namespace {

using kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

/// Two triangles with the corners that they share moved to the front of both, in the same order.
struct triangle_pair {
    std::array<vec3, 3> a;
    std::array<vec3, 3> b;
    int shared = 0;
};

triangle_pair pair_up(std::vector<vec3> const& points, triangle a, triangle b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = shared; j < 3; ++j)
            if (a[i] == b[j]) {
                std::swap(a[i], a[shared]);
                std::swap(b[j], b[shared]);
                ++shared;
                break;
            }
    return {{points[a[0]], points[a[1]], points[a[2]]}, {points[b[0]], points[b[1]], points[b[2]]}, shared};
}

/// Whether, beyond any doubt from rounding, the triangles lie one after the other along the direction and
/// meet at most in a single shared corner.
bool apart_along(triangle_pair const& pair, vec3 const& direction) {
    double a_end = -infinity, b_start = infinity, magnitude = 0;
    for (int i = pair.shared; i < 3; ++i) {
        vec3 const a = pair.a[i] - pair.a[0], b = pair.b[i] - pair.a[0];
        a_end = std::max(a_end, dot(a, direction));
        b_start = std::min(b_start, dot(b, direction));
        magnitude += squared_norm(a) + squared_norm(b);
    }
    double const gap = pair.shared == 0 ? b_start - a_end : std::min(b_start, -a_end);
    return gap > 0 && gap * gap > 1e-24 * magnitude * squared_norm(direction) && gap > 1e-100;
}

/// Settles nearly all pairs of a sound mesh. Exact arithmetic is slowest on just these, as neighbours on a
/// flat face are coplanar but for rounding.
bool clearly_apart(triangle_pair const& pair) {
    auto const& [a, b, shared] = pair;
    if (shared == 2)
        return dot(area_normal(a[0], a[1], a[2]), area_normal(b[0], b[1], b[2])) <
               -1e-12 * squared_norm(a[1] - a[0]) * norm(a[2] - a[0]) * norm(b[2] - a[0]) - 1e-200;
    if (shared == 1)
        return apart_along(pair,
                           unit(b[1] - a[0]) + unit(b[2] - a[0]) - unit(a[1] - a[0]) - unit(a[2] - a[0]));
    return shared == 0 && apart_along(pair, (b[0] - a[0]) + (b[1] - a[1]) + (b[2] - a[2]));
}

/// The least or the greatest coordinate of the corners along an axis, and the corner there if it is the only
/// one.
std::pair<double, std::optional<vec3>> extreme(std::array<vec3, 3> const& corners, int axis, bool greatest) {
    double const sign = greatest ? 1 : -1;
    double best = -infinity;
    for (vec3 const& p : corners)
        best = std::max(best, sign * p[axis]);
    vec3 at;
    int count = 0;
    for (vec3 const& p : corners)
        if (sign * p[axis] == best) {
            at = p;
            ++count;
        }
    return {sign * best, count == 1 ? std::optional(at) : std::nullopt};
}

/// Settles, without rounding, pairs that share no corner and whose boxes at most touch, as slivers side by
/// side do. Where the boxes touch, each triangle has the hull of its corners in the plane between them, so
/// two single corners in different places are all that the pair could have in common.
bool apart_by_boxes(triangle_pair const& pair) {
    if (pair.shared != 0)
        return false;
    for (int axis = 0; axis < 3; ++axis)
        for (bool const a_first : {true, false}) {
            auto const [top, high] = extreme(a_first ? pair.a : pair.b, axis, true);
            auto const [bottom, low] = extreme(a_first ? pair.b : pair.a, axis, false);
            if (top < bottom || (top == bottom && high && low && *high != *low))
                return true;
        }
    return false;
}

kernel::Point_3 exact(vec3 const& p) {
    return {p.x, p.y, p.z};
}

kernel::Triangle_3 exact(std::array<vec3, 3> const& t) {
    return {exact(t[0]), exact(t[1]), exact(t[2])};
}

bool cross_exactly(triangle_pair const& pair) {
    auto const a = exact(pair.a), b = exact(pair.b);
    switch (pair.shared) {
    case 0: return CGAL::do_intersect(a, b);
    case 1:
        return CGAL::do_intersect(a, kernel::Segment_3(b[1], b[2])) ||
               CGAL::do_intersect(b, kernel::Segment_3(a[1], a[2]));
    case 2:
        return CGAL::coplanar(a[0], a[1], a[2], b[2]) &&
               CGAL::coplanar_orientation(a[0], a[1], a[2], b[2]) == CGAL::POSITIVE;
    default: return true;
    }
}

struct limit_reached {};

constexpr unsigned none = std::numeric_limits<unsigned>::max();

/// A box in single precision, about an origin, that holds a box in double precision. Rounding may make it a
/// little larger, never smaller.
struct small_box {
    std::array<float, 3> low{};
    std::array<float, 3> high{};

    small_box() = default;
    small_box(box3 const& box, vec3 const& origin) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = below(box.low[axis] - origin[axis]);
            high[axis] = -below(origin[axis] - box.high[axis]);
        }
    }

    static small_box empty() {
        constexpr float infinite = std::numeric_limits<float>::infinity();
        small_box box;
        box.low = {infinite, infinite, infinite};
        box.high = {-infinite, -infinite, -infinite};
        return box;
    }

    /// A float below x, also where x is a difference rounded to double precision.
    static float below(double x) {
        constexpr float largest = std::numeric_limits<float>::max();
        if (x > largest)
            return largest;
        double const lower = x - 0x1p-22 * std::abs(x) - 0x1p-140;
        return lower < -largest ? -std::numeric_limits<float>::infinity() : static_cast<float>(lower);
    }

    void add(small_box const& other) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], other.low[axis]);
            high[axis] = std::max(high[axis], other.high[axis]);
        }
    }

    float longest_side() const { return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}); }

    /// Finite even where the box is not.
    vec3 centre() const {
        constexpr double largest = std::numeric_limits<float>::max();
        vec3 centre;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] =
                0.5 * std::max<double>(low[axis], -largest) + 0.5 * std::min<double>(high[axis], largest);
        return centre;
    }
};

template <class Box>
bool overlap(Box const& a, Box const& b) {
    return a.low[0] <= b.high[0] && b.low[0] <= a.high[0] && a.low[1] <= b.high[1] && b.low[1] <= a.high[1] &&
           a.low[2] <= b.high[2] && b.low[2] <= a.high[2];
}

/// A place on a curve that visits the cells of a cube, 2^21 to an edge, one after the other, and each block
/// of 2^k by 2^k by 2^k cells in one stretch.
std::uint64_t place_on_curve(vec3 const& p, box3 const& cube) {
    constexpr double cells = 1 << 21;
    // Halved, so that no difference overflows.
    vec3 const half = 0.5 * cube.high - 0.5 * cube.low;
    double const width = std::max({half.x, half.y, half.z});
    std::uint64_t place = 0;
    for (int axis = 0; axis < 3; ++axis) {
        double const offset = 0.5 * p[axis] - 0.5 * cube.low[axis];
        auto cell = static_cast<std::uint64_t>(width > 0 ? std::min(offset / width * cells, cells - 1) : 0);
        // Spreads the 21 bits of the cell to every third bit.
        cell = (cell | cell << 32) & 0x1f00000000ffffULL;
        cell = (cell | cell << 16) & 0x1f0000ff0000ffULL;
        cell = (cell | cell << 8) & 0x100f00f00f00f00fULL;
        cell = (cell | cell << 4) & 0x10c30c30c30c30c3ULL;
        cell = (cell | cell << 2) & 0x1249249249249249ULL;
        place |= cell << (2 - axis);
    }
    return place;
}

/// Triangles in a hierarchy of boxes that finds the pairs whose boxes overlap. Each leaf holds a run of the
/// triangles in their given order where that run is compact, as in most meshes, and otherwise triangles that
/// lie near each other on a curve that fills space. Each node divides its leaves where that curve leaves the
/// largest block of cells that the node lies in. The triangles of a group have subtrees of their own, so that
/// pairs within a group cost nothing.
class triangle_tree {
public:
    struct member {
        small_box box;
        triangle corners;
        unsigned number; ///< of the triangle
    };

    /// `box_of(t)` is the box of triangle t, and `group_of(t)` its group or `none`.
    template <class BoxOf, class GroupOf>
    triangle_tree(std::vector<triangle> const& triangles, std::vector<unsigned> const& numbers,
                  BoxOf const& box_of, GroupOf const& group_of, poller& poll);

    /// Calls `visit(a, b)` for each pair of members whose boxes overlap, unless both are of one group.
    template <class Visit>
    void for_each_overlap(Visit const& visit, poller& poll) const {
        if (!nodes_.empty())
            within(nodes_.back(), visit, poll);
    }

private:
    static constexpr unsigned leaf_size = 8;

    struct node {
        small_box box;
        unsigned below = 0;    ///< the first child, or for a leaf the first of its places in `members_`
        unsigned above = none; ///< the second child, or `none` for a leaf
        unsigned count = 0;    ///< of the members under the node
        unsigned group = none; ///< of all the members under the node, if they have one
    };

    /// Members that go into the hierarchy together: a compact run of the given order, or a single member. The
    /// single members of a stretch of units lie in `members_` one after the other, in the order of the units.
    struct unit {
        std::uint64_t place = 0; ///< of the centre on the curve
        unsigned first = 0;      ///< of the members in `members_`
        unsigned count = 0;
        unsigned group = none;
    };

    template <class MemberOf>
    void order(std::vector<unit>& units, unsigned first, unsigned count, MemberOf const& member_of,
               poller& poll);
    template <class MemberOf>
    unsigned divide(std::vector<unit>& units, unsigned first, unsigned count, MemberOf const& member_of,
                    poller& poll);
    unsigned join(std::vector<std::pair<vec3, unsigned>>& roots, unsigned first, unsigned count);
    unsigned add_node(node const& at);
    small_box const& bounds(unit const& u) const;

    template <class Visit>
    void within(node const& at, Visit const& visit, poller& poll) const {
        poll.tick();
        if (at.group != none)
            return;
        if (at.above == none) {
            for (unsigned i = at.below; i < at.below + at.count; ++i)
                for (unsigned j = i + 1; j < at.below + at.count; ++j)
                    if (overlap(members_[i].box, members_[j].box))
                        visit(members_[i], members_[j]);
            return;
        }
        node const &below = nodes_[at.below], &above = nodes_[at.above];
        within(below, visit, poll);
        within(above, visit, poll);
        between(below, above, visit, poll);
    }

    template <class Visit>
    void between(node const& a, node const& b, Visit const& visit, poller& poll) const {
        poll.tick();
        if (!overlap(a.box, b.box) || (a.group == b.group && a.group != none))
            return;
        bool const a_leaf = a.above == none, b_leaf = b.above == none;
        if (a_leaf && b_leaf) {
            for (unsigned i = a.below; i < a.below + a.count; ++i)
                if (overlap(members_[i].box, b.box))
                    for (unsigned j = b.below; j < b.below + b.count; ++j)
                        if (overlap(members_[i].box, members_[j].box))
                            visit(members_[i], members_[j]);
        } else if (b_leaf || (!a_leaf && a.count >= b.count)) {
            between(nodes_[a.below], b, visit, poll);
            between(nodes_[a.above], b, visit, poll);
        } else {
            between(a, nodes_[b.below], visit, poll);
            between(a, nodes_[b.above], visit, poll);
        }
    }

    std::vector<member> members_;
    std::vector<small_box> runs_; ///< of the compact runs, while building
    std::vector<node> nodes_;     ///< children before their parents, the root last
};

template <class BoxOf, class GroupOf>
triangle_tree::triangle_tree(std::vector<triangle> const& triangles, std::vector<unsigned> const& numbers,
                             BoxOf const& box_of, GroupOf const& group_of, poller& poll) {
    auto const count = static_cast<unsigned>(numbers.size());
    if (count == 0)
        return;
    // About an origin among them, the boxes lose no more in single precision than the triangles' spread.
    vec3 const origin = box_of(numbers[0]).low;
    auto const member_of = [&](unsigned t) { return member{small_box(box_of(t), origin), triangles[t], t}; };
    // Runs that are compact keep their members in front, in their order. The others' members go to the back.
    members_.resize(count);
    poll.ask();
    std::vector<unit> units;
    unsigned kept = 0, single = count;
    for (unsigned first = 0; first < count; first += leaf_size) {
        poll.tick();
        unsigned const size = std::min(leaf_size, count - first), group = group_of(numbers[first]);
        small_box all = small_box::empty();
        float longest = 0;
        bool one_group = true;
        for (unsigned i = 0; i < size; ++i) {
            member const& m = members_[kept + i] = member_of(numbers[first + i]);
            all.add(m.box);
            longest = std::max(longest, m.box.longest_side());
            one_group = one_group && group_of(m.number) == group;
        }
        if (one_group && all.longest_side() <= 4 * longest) {
            units.push_back({0, kept, size, group});
            runs_.push_back(all);
            kept += size;
        } else {
            for (unsigned i = size; i-- > 0;) {
                members_[--single] = members_[kept + i];
                units.push_back({0, single, 1, group_of(members_[single].number)});
            }
        }
    }
    order(units, 0, static_cast<unsigned>(units.size()), member_of, poll);
    nodes_.reserve(3 * (count / leaf_size + 1));
    std::vector<std::pair<vec3, unsigned>> roots; // the middle of each group, and its subtree
    for (unsigned first = 0, end = 0; first < units.size(); first = end) {
        box3 middles;
        for (end = first; end < units.size() && units[end].group == units[first].group; ++end)
            middles.add(bounds(units[end]).centre());
        roots.emplace_back(middles.centre(), divide(units, first, end - first, member_of, poll));
    }
    join(roots, 0, static_cast<unsigned>(roots.size()));
    runs_ = {};
}

small_box const& triangle_tree::bounds(unit const& u) const {
    return u.count == 1 ? members_[u.first].box : runs_[u.first / leaf_size];
}

/// Sorts the units by group, then by the places of their centres on the curve through the cube round those,
/// and moves their single members to match.
template <class MemberOf>
void triangle_tree::order(std::vector<unit>& units, unsigned first, unsigned count, MemberOf const& member_of,
                          poller& poll) {
    auto const begin = units.begin() + first, end = begin + count;
    box3 centres;
    std::for_each(begin, end, [&](unit const& u) {
        poll.tick();
        centres.add(bounds(u).centre());
    });
    std::for_each(begin, end, [&](unit& u) {
        poll.tick();
        u.place = place_on_curve(bounds(u).centre(), centres);
    });
    unsigned single = none;
    std::for_each(begin, end, [&](unit const& u) {
        if (u.count == 1)
            single = std::min(single, u.first);
    });
    if (count < 4096) {
        std::sort(begin, end, [](unit const& a, unit const& b) {
            return std::tie(a.group, a.place, a.first) < std::tie(b.group, b.place, b.first);
        });
    } else {
        // By 11 bits at a time from the lowest, each pass keeping the order of the one before.
        constexpr int bits = 11, passes = 6;
        constexpr std::uint64_t digit = (1 << bits) - 1;
        std::vector<unsigned> counts(passes << bits);
        std::for_each(begin, end, [&](unit const& u) {
            poll.tick();
            for (int pass = 0; pass < passes; ++pass)
                ++counts[pass << bits | (u.place >> (bits * pass) & digit)];
        });
        std::vector<unit> other(count);
        auto from = begin, to = other.begin();
        for (int pass = 0; pass < passes; ++pass) {
            poll.tick();
            unsigned* const bucket = &counts[pass << bits];
            if (std::find(bucket, bucket + (1 << bits), count) != bucket + (1 << bits))
                continue; // all have this digit
            for (unsigned b = 0, sum = 0; b < 1 << bits; ++b)
                sum += std::exchange(bucket[b], sum);
            std::for_each(from, from + count, [&](unit const& u) {
                poll.tick();
                to[bucket[u.place >> (bits * pass) & digit]++] = u;
            });
            std::swap(from, to);
        }
        if (from != begin)
            std::copy(from, from + count, begin);
        auto const grouped = std::stable_partition(begin, end, [](unit const& u) { return u.group == none; });
        poll.ask();
        std::stable_sort(grouped, end, [](unit const& a, unit const& b) { return a.group < b.group; });
        poll.ask();
    }
    if (single == none)
        return;
    std::vector<unsigned> moved;
    std::for_each(begin, end, [&](unit& u) {
        if (u.count == 1) {
            moved.push_back(members_[u.first].number);
            u.first = single + static_cast<unsigned>(moved.size() - 1);
        }
    });
    for (std::size_t i = 0; i < moved.size(); ++i) {
        poll.tick();
        members_[single + i] = member_of(moved[i]);
    }
}

template <class MemberOf>
unsigned triangle_tree::divide(std::vector<unit>& units, unsigned first, unsigned count,
                               MemberOf const& member_of, poller& poll) {
    poll.tick();
    auto const begin = units.begin() + first, end = begin + count;
    unsigned const group = begin->group;
    if (count == 1 ||
        (count <= leaf_size && std::all_of(begin, end, [](unit const& u) { return u.count == 1; }))) {
        node leaf{small_box::empty(), begin->first, none, 0, group};
        std::for_each(begin, end, [&](unit const& u) {
            leaf.box.add(bounds(u));
            leaf.count += u.count;
        });
        return add_node(leaf);
    }
    unsigned half = count / 2;
    if (std::uint64_t const differing = begin->place ^ (end - 1)->place; differing != 0) {
        std::uint64_t const bit = std::uint64_t{1} << (63 - __builtin_clzll(differing));
        half = static_cast<unsigned>(
            std::partition_point(begin, end, [&](unit const& u) { return (u.place & bit) == 0; }) - begin);
    } else {
        // All lie in one cell. A finer curve through it tells them apart, unless they are all in one place.
        vec3 const centre = bounds(*begin).centre();
        if (std::any_of(begin, end, [&](unit const& u) { return bounds(u).centre() != centre; })) {
            order(units, first, count, member_of, poll);
            return divide(units, first, count, member_of, poll);
        }
    }
    unsigned const below = divide(units, first, half, member_of, poll);
    unsigned const above = divide(units, first + half, count - half, member_of, poll);
    return add_node({{}, below, above, nodes_[below].count + nodes_[above].count, group});
}

/// Joins the subtrees of the groups, halving them at the median of their middles along the longest spread.
unsigned triangle_tree::join(std::vector<std::pair<vec3, unsigned>>& roots, unsigned first, unsigned count) {
    if (count == 1)
        return roots[first].second;
    auto const begin = roots.begin() + first, end = begin + count;
    box3 middles;
    std::for_each(begin, end, [&](auto const& root) { middles.add(root.first); });
    int const axis = dominant_axis(middles.extent());
    std::nth_element(begin, begin + count / 2, end,
                     [&](auto const& a, auto const& b) { return a.first[axis] < b.first[axis]; });
    unsigned const below = join(roots, first, count / 2);
    unsigned const above = join(roots, first + count / 2, count - count / 2);
    return add_node({{}, below, above, nodes_[below].count + nodes_[above].count, none});
}

/// Adds a node, and for one with children, its box.
unsigned triangle_tree::add_node(node const& at) {
    nodes_.push_back(at);
    if (node& added = nodes_.back(); added.above != none) {
        added.box = nodes_[added.below].box;
        added.box.add(nodes_[added.above].box);
    }
    return static_cast<unsigned>(nodes_.size() - 1);
}

/// The direction of a difference of positions, or nothing where rounding could blur it.
std::optional<vec3> direction(vec3 const& d) {
    double const largest = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    if (largest < 1e-290)
        return std::nullopt;
    return unit(std::ldexp(1.0, -std::ilogb(largest)) * d);
}

/// The box of the directions in which the triangle leaves its corner `centre`.
box3 directions_box(std::vector<vec3> const& points, triangle const& corners, unsigned centre) {
    box3 box;
    unsigned const i = corners[0] == centre ? 0 : corners[1] == centre ? 1 : 2;
    auto const u = direction(points[corners[(i + 1) % 3]] - points[centre]);
    auto const w = direction(points[corners[(i + 2) % 3]] - points[centre]);
    vec3 const middle = u && w ? *u + *w : vec3{};
    if (squared_norm(middle) < 0.01) {
        // The angle is nearly straight, or unknown.
        box.add({-2, -2, -2});
        box.add({2, 2, 2});
        return box;
    }
    // The arc from u to w on the unit sphere lies in the box of its ends, its middle and the two points where
    // the tangents at the ends of a half meet.
    vec3 const m = unit(middle);
    for (vec3 const& p : {*u, *w, m, (*u + m) / (1 + dot(*u, m)), (m + *w) / (1 + dot(m, *w))})
        box.add(p);
    vec3 const margin{1e-12, 1e-12, 1e-12};
    box.low -= margin;
    box.high += margin;
    return box;
}

/// The triangles round each node, listed node by node.
struct stars {
    std::vector<unsigned> first; ///< of each node's triangles in `triangles`, and the end of the last
    std::vector<unsigned> triangles;

    stars(std::vector<unsigned> const& degrees, std::vector<triangle> const& all,
          std::vector<unsigned> const& members, poller& poll)
        : first(degrees.size() + 1), triangles(3 * members.size()) {
        std::partial_sum(degrees.begin(), degrees.end(), first.begin() + 1);
        std::vector<unsigned> next(first.begin(), first.end() - 1);
        for (unsigned t : members) {
            poll.tick();
            for (unsigned node : all[t])
                triangles[next[node]++] = t;
        }
    }
};

/// Tells whether the triangles round a node meet only in that node and the edges that they share. That is so
/// where they form one fan, open or closed, in which each leads from one neighbour to the next in its own
/// turn round the node, and whose sectors, seen along some direction, all turn the same way and cover each
/// direction at most once. Seen along that direction no two sectors overlap, and each triangle is seen
/// without loss.
class fan_test {
public:
    bool is_plain(std::vector<vec3> const& points, std::vector<triangle> const& triangles, unsigned centre,
                  unsigned const* members, unsigned count) {
        return count < 2 ||
               (order_sides(triangles, centre, members, count) && sectors_are_plain(points, centre));
    }

private:
    bool order_sides(std::vector<triangle> const& triangles, unsigned centre, unsigned const* members,
                     unsigned count);
    bool sectors_are_plain(std::vector<vec3> const& points, unsigned centre);

    std::vector<std::array<unsigned, 2>> sides_; ///< of each triangle, the nodes that follow the centre
    std::vector<unsigned> next_;                 ///< the triangle that starts where each ends
    std::vector<std::pair<unsigned, unsigned>> starts_;
    std::vector<char> led_to_;
    std::vector<unsigned> rays_; ///< the nodes in their order round the centre
    std::vector<vec3> edges_, normals_;
    std::vector<double> lengths_; ///< squared
};

/// Lists the nodes round the centre, each triangle leading from its first to its second.
bool fan_test::order_sides(std::vector<triangle> const& triangles, unsigned centre, unsigned const* members,
                           unsigned count) {
    sides_.resize(count);
    for (unsigned k = 0; k < count; ++k) {
        triangle const& corners = triangles[members[k]];
        unsigned const i = corners[0] == centre ? 0 : corners[1] == centre ? 1 : 2;
        sides_[k] = {corners[(i + 1) % 3], corners[(i + 2) % 3]};
    }
    next_.assign(count, none);
    if (count <= 16) {
        // A node that two triangles start from leaves one of them unreached, which the walk below tells.
        for (unsigned k = 0; k < count; ++k)
            for (unsigned j = 0; j < count; ++j)
                if (sides_[j][0] == sides_[k][1]) {
                    next_[k] = j;
                    break;
                }
    } else {
        starts_.resize(count);
        for (unsigned k = 0; k < count; ++k)
            starts_[k] = {sides_[k][0], k};
        std::sort(starts_.begin(), starts_.end());
        for (unsigned k = 0; k < count; ++k) {
            auto const found = std::lower_bound(starts_.begin(), starts_.end(), std::pair(sides_[k][1], 0u));
            if (found != starts_.end() && found->first == sides_[k][1]) {
                if (found + 1 != starts_.end() && found[1].first == found->first)
                    return false;
                next_[k] = found->second;
            }
        }
    }
    // The first of an open fan is the one that none leads to.
    led_to_.assign(count, false);
    unsigned ends = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (next_[k] == none)
            ++ends;
        else if (std::exchange(led_to_[next_[k]], true))
            return false;
    }
    if (ends > 1)
        return false;
    unsigned const start =
        ends == 0 ? 0
                  : static_cast<unsigned>(std::find(led_to_.begin(), led_to_.end(), false) - led_to_.begin());
    rays_.assign(1, sides_[start][0]);
    for (unsigned k = start, visited = 1;; ++visited) {
        rays_.push_back(sides_[k][1]);
        k = next_[k];
        if (k == none || k == start)
            return visited == count;
    }
}

bool fan_test::sectors_are_plain(std::vector<vec3> const& points, unsigned centre) {
    std::size_t const rays = rays_.size();
    edges_.resize(rays);
    lengths_.resize(rays);
    normals_.resize(rays);
    double largest = 0;
    for (std::size_t i = 0; i < rays; ++i) {
        edges_[i] = points[rays_[i]] - points[centre];
        largest = std::max({largest, std::abs(edges_[i].x), std::abs(edges_[i].y), std::abs(edges_[i].z)});
    }
    // Scaled by a power of two, the edges neither overflow nor underflow in the products below.
    if (largest < 0x1p-30 || largest > 0x1p30) {
        double const scale = std::ldexp(1.0, -std::ilogb(largest));
        for (vec3& edge : edges_)
            edge = scale * edge;
    }
    vec3 view;
    for (std::size_t i = 0; i < rays; ++i) {
        lengths_[i] = squared_norm(edges_[i]);
        if (i > 0)
            view += cross(edges_[i - 1], edges_[i]);
    }
    for (std::size_t i = 0; i < rays; ++i)
        normals_[i] = cross(view, edges_[i]);
    // The turn from edge i to edge j as seen along the view, beyond any doubt from rounding.
    double const view_length = squared_norm(view);
    auto const turn = [&](std::size_t i, std::size_t j) {
        double const doubt = 1e-26 * view_length * lengths_[i] * lengths_[j];
        double const turn = dot(normals_[i], edges_[j]);
        return doubt > 1e-290 && turn * turn > doubt ? (turn > 0 ? 1 : -1) : 0;
    };
    std::size_t const sectors = rays - 1;
    for (std::size_t i = 1; i <= sectors; ++i)
        if (turn(i - 1, i) != 1)
            return false;
    // Each sector turns by less than half a turn, so if another holds the first edge, the fan goes round more
    // than once, or an open one fully round.
    bool const closed = rays_.front() == rays_.back();
    for (std::size_t i = 2; i + closed <= sectors; ++i)
        if (turn(i - 1, 0) != -1 && turn(0, i) != -1)
            return false;
    return true;
}

/// A node shared by so many triangles that testing all their pairs, or finding them among the boxes, would
/// cost too much.
constexpr unsigned hub_degree = 32;

bool share_a_node(triangle const& a, triangle const& b) {
    for (unsigned node : a)
        if (node == b[0] || node == b[1] || node == b[2])
            return true;
    return false;
}

/// The search, with what its steps share.
class search {
public:
    search(std::vector<vec3> const& points, std::vector<triangle> const& triangles, poller& poll,
           std::size_t limit)
        : points_(points), triangles_(triangles), poll_(poll), limit_(limit) {}

    std::vector<std::pair<unsigned, unsigned>> run() {
        try {
            std::vector<unsigned> sound, degrees(points_.size());
            sound.reserve(triangles_.size());
            for (unsigned t = 0; t < triangles_.size(); ++t) {
                poll_.tick();
                auto const& [a, b, c] = triangles_[t];
                if (CGAL::collinear(exact(points_[a]), exact(points_[b]), exact(points_[c]))) {
                    report(t, t);
                } else {
                    sound.push_back(t);
                    ++degrees[a], ++degrees[b], ++degrees[c];
                }
            }
            test_pairs_that_share_nodes(stars(degrees, triangles_, sound, poll_));
            test_pairs_apart(sound, degrees);
        } catch (limit_reached const&) {
        }
        std::sort(found_.begin(), found_.end());
        return std::move(found_);
    }

private:
    box3 box_of(unsigned t) const {
        box3 box;
        for (unsigned node : triangles_[t])
            box.add(points_[node]);
        return box;
    }

    /// Pairs that share nodes are tested at the least of them, unless one of them has a plain fan.
    unsigned owner(triangle const& a, triangle const& b) const {
        unsigned owner = none;
        for (unsigned node : a)
            if (node == b[0] || node == b[1] || node == b[2]) {
                if (plain_[node])
                    return none;
                owner = std::min(owner, node);
            }
        return owner;
    }

    void test_pairs_that_share_nodes(stars const& round) {
        plain_.assign(points_.size(), false);
        fan_test fan;
        for (unsigned node = 0; node < points_.size(); ++node) {
            poll_.tick();
            plain_[node] = fan.is_plain(points_, triangles_, node, round.triangles.data() + round.first[node],
                                        round.first[node + 1] - round.first[node]);
        }
        std::vector<unsigned> star;
        for (unsigned node = 0; node < points_.size(); ++node) {
            poll_.tick();
            if (plain_[node])
                continue;
            star.assign(round.triangles.begin() + round.first[node],
                        round.triangles.begin() + round.first[node + 1]);
            if (star.size() <= hub_degree) {
                for (std::size_t i = 0; i < star.size(); ++i)
                    for (std::size_t j = i + 1; j < star.size(); ++j)
                        if (owner(triangles_[star[i]], triangles_[star[j]]) == node)
                            test(star[i], star[j]);
                continue;
            }
            // Two triangles that share this node meet elsewhere only if they leave it in a common direction,
            // since what they have in common is convex.
            triangle_tree const directions(
                triangles_, star, [&](unsigned t) { return directions_box(points_, triangles_[t], node); },
                [](unsigned) { return none; }, poll_);
            directions.for_each_overlap(
                [&](auto const& a, auto const& b) {
                    if (owner(a.corners, b.corners) == node)
                        test(a.number, b.number);
                },
                poll_);
        }
    }

    void test_pairs_apart(std::vector<unsigned> const& sound, std::vector<unsigned> const& degrees) {
        // The triangles round a hub have subtrees of their own, since all their boxes overlap there.
        bool const hubs =
            std::any_of(degrees.begin(), degrees.end(), [](unsigned d) { return d > hub_degree; });
        auto const hub_of = [&](unsigned t) {
            unsigned hub = none;
            if (!hubs)
                return hub;
            for (unsigned node : triangles_[t])
                if (degrees[node] > hub_degree &&
                    (hub == none || std::pair(degrees[node], hub) > std::pair(degrees[hub], node)))
                    hub = node;
            return hub;
        };
        triangle_tree const boxes(
            triangles_, sound, [&](unsigned t) { return box_of(t); }, hub_of, poll_);
        boxes.for_each_overlap(
            [&](auto const& a, auto const& b) {
                if (!share_a_node(a.corners, b.corners))
                    test(a.number, b.number);
            },
            poll_);
    }

    void test(unsigned a, unsigned b) {
        poll_.tick();
        auto const pair = pair_up(points_, triangles_[a], triangles_[b]);
        if (!clearly_apart(pair) && !apart_by_boxes(pair) && cross_exactly(pair))
            report(a, b);
    }

    void report(unsigned a, unsigned b) {
        found_.emplace_back(std::min(a, b), std::max(a, b));
        if (found_.size() >= limit_)
            throw limit_reached{};
    }

    std::vector<vec3> const& points_;
    std::vector<triangle> const& triangles_;
    poller& poll_;
    std::size_t limit_;
    std::vector<bool> plain_; ///< whether a node's triangles form a plain fan
    std::vector<std::pair<unsigned, unsigned>> found_;
};

} // namespace

std::vector<std::pair<unsigned, unsigned>> self_intersections(std::vector<vec3> const& points,
                                                              std::vector<triangle> const& triangles,
                                                              poller& poll, std::size_t limit) {
    return search(points, triangles, poll, limit).run();
}

} // namespace meshkit::detail
