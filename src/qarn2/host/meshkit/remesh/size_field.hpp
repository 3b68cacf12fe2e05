#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/shapes.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace meshkit::detail::remesh {

/// The longest that an edge should be, in multiples of the size wanted there.
inline constexpr double longest_edge = 1.45;

/// The settings that bear on sizes, made consistent and in the units of the cleaned input.
struct size_rules {
    double minimum = 0;
    double target = 0;
    double gradation = 0;
    double chordal_error = 0; ///< as in the settings
};

/// A demand for elements of a size within a ball, or within each of a row of balls spaced evenly along a
/// line. Outside them the size may grow at the gradation.
struct size_source {
    vec3 centre; ///< of the first ball
    double radius = 0;
    double size = 0;
    vec3 step{};        ///< from each ball's centre to the next
    unsigned count = 1; ///< of balls

    /// The centre whose place along the row is nearest p's. Rounding can make a neighbour the nearer.
    vec3 nearest_centre(vec3 const& p) const {
        if (count == 1)
            return centre;
        double const along = std::clamp(std::round(dot(p - centre, step) / squared_norm(step)), 0.0,
                                        static_cast<double>(count - 1));
        return centre + along * step;
    }

    /// The box round the centres.
    box3 centres() const {
        box3 box;
        box.add(centre);
        box.add(last_centre());
        return box;
    }

    vec3 last_centre() const { return centre + static_cast<double>(count - 1) * step; }
};

inline size_source covering(corner_points const& points, double size) {
    return {centroid(points), 0.6 * longest_side(points), size};
}

/// The edge length wanted at each point of space: the target, or the least that any source allows.
///
/// The answer is exact: it is the least over every ball, as rounded arithmetic finds it ball by ball, for
/// points and sources within 1e150 of the origin. Beyond that distances may overflow and answers are not
/// exact, though they still come. Space is divided into cubes as wide as the farthest that a source
/// reaches below the target, or as rounding reaches at the sources' coordinates where that is more, and each
/// cube into an octree that grows as it is asked: each box keeps the sources that may give the least size
/// somewhere in it, and is divided while they are many and it is not already small beside the sizes that
/// they ask for. So an answer costs a few sources' worth of work wherever sizes change smoothly, and a ball
/// is filed in a few cubes along each axis however far from the origin it lies. A row of balls is filed only
/// in the cubes along it, so the cost does not depend on how it is turned.
class size_field {
public:
    /// Ticks `poll`, if there is one, for each source that it files or weighs while it grows, so `add` and
    /// `at` throw when the poller does.
    explicit size_field(size_rules const& rules, poller* poll = nullptr) : rules_(rules), poll_(poll) {}

    size_rules const& rules() const { return rules_; }
    void add(std::vector<size_source> const& sources);
    double at(vec3 const& p) const;

private:
    struct node {
        unsigned first = 0; ///< of its sources in `kept_`
        unsigned count = 0;
        unsigned children = no_index; ///< the first of its eight in `children_`, once it is divided
        double least = infinity;      ///< the least size that its sources ask for
    };

    /// The numbers of the sources that the boxes keep, each box's together. On a slender shape they come to
    /// hundreds of megabytes, so they are held in blocks that never move: growing copies nothing, which
    /// would keep a run from asking whether to stop.
    class kept_lists {
    public:
        std::size_t size() const { return size_; }

        void push_back(unsigned number) {
            if ((size_ & mask) == 0)
                blocks_.emplace_back(new unsigned[block]);
            blocks_[size_ >> bits][size_ & mask] = number;
            ++size_;
        }

        void clear() {
            blocks_.clear();
            size_ = 0;
        }

        /// Calls `visit` with each of `count` numbers from the `first`.
        template <class Visit>
        void for_each(std::size_t first, std::size_t count, Visit const& visit) const {
            for (std::size_t i = first, end = first + count; i < end;) {
                unsigned const* const numbers = blocks_[i >> bits].get();
                for (std::size_t const stop = std::min(end, (i | mask) + 1); i < stop; ++i)
                    visit(numbers[i & mask]);
            }
        }

    private:
        static constexpr unsigned bits = 16;
        static constexpr std::size_t block = std::size_t(1) << bits, mask = block - 1;

        std::vector<std::unique_ptr<unsigned[]>> blocks_;
        std::size_t size_ = 0;
    };

    struct cube_key {
        std::int64_t x, y, z;
        bool operator==(cube_key const& other) const { return x == other.x && y == other.y && z == other.z; }
    };

    struct cube_hash {
        std::size_t operator()(cube_key const& key) const;
    };

    /// The cube [k c, (k + 1) c) on each axis that holds p, without rounding deciding. None where k would be
    /// beyond 2^62 in size: cubes are never narrower than rounding at the sources' coordinates, so no source
    /// reaches so far.
    std::optional<cube_key> key_of(vec3 const& p) const {
        constexpr double largest_index = 0x1p62;
        auto const index = [&](double x) {
            double k = std::floor(x / cube_);
            if (x < k * cube_)
                --k;
            else if (x >= (k + 1) * cube_)
                ++k;
            return k;
        };
        double const k[] = {index(p.x), index(p.y), index(p.z)};
        for (double const value : k)
            if (!(std::abs(value) <= largest_index))
                return std::nullopt;
        return cube_key{static_cast<std::int64_t>(k[0]), static_cast<std::int64_t>(k[1]),
                        static_cast<std::int64_t>(k[2])};
    }

    /// The cube's box, as `key_of` bounds it.
    box3 cube_box(cube_key const& key) const {
        auto const low = [&](std::int64_t k) { return cube_ * static_cast<double>(k); };
        return {{low(key.x), low(key.y), low(key.z)}, {low(key.x + 1), low(key.y + 1), low(key.z + 1)}};
    }

    double size_from(size_source const& source, vec3 const& p) const;
    /// How far from its centres a source may ask for less than the target.
    double reach_of(size_source const& source) const;
    void file(unsigned i, std::vector<std::vector<unsigned>>& reached);

    node fill(node const& parent, box3 const& part) const;
    double least_at(node const& leaf, vec3 const& p) const;

    size_rules rules_;
    poller* poll_;
    std::vector<size_source> sources_;
    double everywhere_ = 0; ///< the size where sizes do not grow
    double cube_ = 0;
    std::unordered_map<cube_key, unsigned, cube_hash>
        cubes_; ///< to the node of each cube that a source reaches
    mutable std::vector<node> nodes_;
    mutable std::vector<unsigned> children_; ///< in `nodes_`, or `no_index` for a child not yet made
    mutable kept_lists kept_;
    mutable unsigned last_leaf_ = no_index;
    mutable box3 last_box_;
};

} // namespace meshkit::detail::remesh
