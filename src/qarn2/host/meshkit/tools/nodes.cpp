#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>

namespace meshkit::tools {
namespace {

using detail::vec3;

/// The cubes of a grid, named by doubles, which cannot overflow as integers would. Where the width is below
/// rounding, each coordinate is its own cell.
class grid_cells {
public:
    explicit grid_cells(double width) : width_(width) {}

    double operator()(double coordinate) const {
        double const scaled = coordinate / width_ + 0.5;
        if (std::abs(scaled) < 0x1p52) { // std::floor, without the call into the maths library that it costs
            auto const whole = static_cast<double>(static_cast<std::int64_t>(scaled));
            return whole > scaled ? whole - 1 : whole;
        }
        // Then it has no fraction, or is not finite.
        return (std::isfinite(scaled) ? scaled : coordinate) + 0.0; // the sum turns -0 into 0
    }

    /// Calls `visit(key, is_home)` for each cell that the cube of the tolerance round the point reaches into,
    /// where `is_home` tells the cell of the point itself.
    template <class Visit>
    void reached(vec3 const& point, double tolerance, Visit const& visit) const {
        std::array<double, 3> const coordinates{point.x, point.y, point.z};
        std::array<double, 3> low, high, home;
        unsigned straddled = 0;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = (*this)(coordinates[axis] - tolerance);
            high[axis] = (*this)(coordinates[axis] + tolerance);
            bool const straddles = low[axis] != high[axis];
            home[axis] = straddles ? (*this)(coordinates[axis]) : low[axis];
            straddled |= straddles << axis;
        }
        for (unsigned side = 0; side <= straddled; ++side) {
            if (side & ~straddled)
                continue;
            std::array<double, 3> cell;
            for (int axis = 0; axis < 3; ++axis)
                cell[axis] = side >> axis & 1 ? high[axis] : low[axis];
            visit(key(cell), cell == home);
        }
    }

    static std::uint64_t key(std::array<double, 3> const& cell) {
        std::uint64_t hash = 0;
        for (double value : cell) {
            std::uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            hash = (hash ^ bits ^ bits >> 32) * 0x9e3779b97f4a7c15;
            hash ^= hash >> 32;
        }
        return hash;
    }

private:
    double width_;
};

bool is_near(vec3 const& a, vec3 const& b, double tolerance) {
    return a == b || norm(a - b) < tolerance;
}

/// Points in a hashed grid, for finding those within a tolerance of another.
///
/// The cells are the slots of a table with open addressing, each of which holds a tag of its cell's hash and
/// the last point added there. A search of an empty cell, the common case, reads one slot and no point.
class point_grid {
public:
    /// The cells that a search near a point reads. Preparing it asks the memory system for their slots, which
    /// then arrive while earlier points are searched.
    struct search {
        vec3 point;
        std::uint64_t home;
        std::array<std::uint64_t, 8> keys;
        unsigned count;
    };

    /// The cells are wide enough for most searches to stay in one, and so narrow that few points remain in
    /// one: those remaining are no closer than the tolerance.
    point_grid(double tolerance, std::size_t capacity) : tolerance_(tolerance), cells_(8 * tolerance) {
        std::size_t size = 2;
        while (size < 2 * capacity)
            size *= 2;
        slots_.assign(size, {0, no_index});
        mask_ = size - 1;
        entries_.reserve(capacity);
    }

    void prepare(vec3 const& point, search& result) const {
        result.point = point;
        result.count = 0;
        cells_.reached(point, tolerance_, [&](std::uint64_t key, bool is_home) {
            __builtin_prefetch(&slots_[key & mask_]);
            result.keys[result.count++] = key;
            if (is_home)
                result.home = key;
        });
    }

    /// The lowest-numbered node near the point, or `no_index`.
    unsigned lowest_near(search const& near) const {
        unsigned lowest = no_index;
        for (unsigned k = 0; k < near.count; ++k)
            for (unsigned i = slots_[slot_of(near.keys[k])].head; i != no_index; i = entries_[i].next)
                if (is_near(entries_[i].point, near.point, tolerance_))
                    lowest = std::min(lowest, entries_[i].node);
        return lowest;
    }

    void add(search const& at, unsigned node) {
        slot& taken = slots_[slot_of(at.home)];
        taken.tag = tag_of(at.home);
        entries_.push_back({at.point, node, taken.head});
        taken.head = static_cast<unsigned>(entries_.size() - 1);
    }

private:
    struct entry {
        vec3 point;
        unsigned node;
        unsigned next;
    };

    struct slot {
        std::uint32_t tag;
        unsigned head; ///< `no_index` in a slot that no cell has taken
    };

    static std::uint32_t tag_of(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }

    /// The first slot from the key's place on that is free or has the key's tag. Cells whose tags are equal
    /// may share a slot, which only lengthens their searches. Slots are never freed, so a cell keeps its
    /// slot.
    std::size_t slot_of(std::uint64_t key) const {
        std::size_t i = key & mask_;
        while (slots_[i].head != no_index && slots_[i].tag != tag_of(key))
            i = (i + 1) & mask_;
        return i;
    }

    double tolerance_;
    grid_cells cells_;
    std::vector<slot> slots_;
    std::size_t mask_;
    std::vector<entry> entries_;
};

/// For each node, the lowest-numbered one near it that has not given way to another, or itself. This is what
/// the merge means, and all that the faster ways must agree with.
void merge_in_grid(dense2D<double> const& positions, std::vector<unsigned> const& nodes, double tolerance,
                   dense1D<unsigned>& stand_ins, detail::poller& poll) {
    point_grid remaining(tolerance, nodes.size());
    // Each search is prepared this many nodes ahead.
    std::array<point_grid::search, 16> ahead;
    auto const prepare = [&](std::size_t k) {
        if (k < nodes.size())
            remaining.prepare(detail::position_of(positions, nodes[k]), ahead[k % ahead.size()]);
    };
    for (std::size_t k = 0; k < ahead.size(); ++k)
        prepare(k);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        poll.tick();
        point_grid::search const& search = ahead[k % ahead.size()];
        if (unsigned const near = remaining.lowest_near(search); near != no_index)
            stand_ins[nodes[k]] = near;
        else
            remaining.add(search, nodes[k]);
        prepare(k + ahead.size());
    }
}

/// Each pair of nodes that are near each other, as (higher, lower), or nothing where so many nodes crowd
/// into one cell that the pairs could be too many.
///
/// It reads memory in order, where the grid reads it at random. Each node is listed in every cell that the
/// tolerance round it reaches into, and a radix sort brings the entries of each cell together. A pair is
/// taken in the cell of its lower node.
std::optional<std::vector<std::pair<unsigned, unsigned>>> near_pairs(dense2D<double> const& positions,
                                                                     std::vector<unsigned> const& nodes,
                                                                     double tolerance, detail::poller& poll) {
    constexpr std::size_t crowd = 64;
    if (nodes.size() >= std::size_t{1} << 31)
        return std::nullopt;
    struct listing {
        std::uint32_t key;   ///< of the cell
        std::uint32_t place; ///< twice the node's place in `nodes`, and 1 in the node's own cell
    };
    // Wide cells, so that few nodes reach beyond their own.
    grid_cells const cells(64 * tolerance);
    std::vector<listing> listings;
    listings.reserve(nodes.size() + nodes.size() / 8);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        poll.tick();
        cells.reached(detail::position_of(positions, nodes[k]), tolerance,
                      [&](std::uint64_t key, bool is_home) {
                          listings.push_back(
                              {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(2 * k + is_home)});
                      });
    }

    // Sorting by enough of the key's bits leaves few cells together by chance. All counts come from one read.
    unsigned passes = 1;
    while (passes < 4 && std::size_t{1} << 8 * passes < 4 * listings.size())
        ++passes;
    std::vector<std::array<std::size_t, 257>> starts(passes);
    for (listing const& entry : listings)
        for (unsigned pass = 0; pass < passes; ++pass)
            ++starts[pass][(entry.key >> 8 * pass & 0xff) + 1];
    std::vector<listing> sorted(listings.size());
    for (unsigned pass = 0; pass < passes; ++pass) {
        std::partial_sum(starts[pass].begin(), starts[pass].end(), starts[pass].begin());
        for (listing const& entry : listings) {
            poll.tick();
            sorted[starts[pass][entry.key >> 8 * pass & 0xff]++] = entry;
        }
        listings.swap(sorted);
    }
    unsigned const bits = 8 * passes;
    std::uint32_t const mask = bits >= 32 ? ~0u : (1u << bits) - 1;
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (std::size_t first = 0, last = 0; first < listings.size(); first = last) {
        poll.tick();
        while (last < listings.size() && ((listings[last].key ^ listings[first].key) & mask) == 0)
            ++last;
        if (last - first > crowd)
            return std::nullopt;
        for (std::size_t i = first; i < last; ++i)
            for (std::size_t j = i + 1; j < last; ++j) {
                // `nodes` ascends, so the lower of two nodes has the lower place.
                auto const [lower, higher] = std::minmax(listings[i].place, listings[j].place);
                if (listings[i].key != listings[j].key || lower / 2 == higher / 2 || !(lower & 1))
                    continue;
                unsigned const low = nodes[lower / 2], high = nodes[higher / 2];
                if (is_near(detail::position_of(positions, low), detail::position_of(positions, high),
                            tolerance))
                    pairs.emplace_back(high, low);
            }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

bool valid_mesh(dense2D<double> const& positions, dense2D<unsigned> const& elements) {
    return (positions.rows() == 3 || positions.cols() == 0) &&
           detail::valid_elements(elements, elements.rows(), positions.cols());
}

std::vector<unsigned> used_nodes(dense2D<unsigned> const& elements, std::size_t node_count,
                                 detail::poller& poll) {
    std::size_t const corners = elements.rows() * elements.cols();
    if (8 * corners < node_count) {
        // Few elements among many nodes, as a part of a mesh: sorting their corners costs less than a pass
        // over all nodes.
        std::vector<unsigned> nodes;
        nodes.reserve(corners);
        for (std::size_t e = 0; e < elements.cols(); ++e) {
            poll.tick();
            for (std::size_t row = 0; row < elements.rows(); ++row)
                nodes.push_back(elements(row, e));
        }
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        return nodes;
    }
    std::vector<char> used(node_count);
    for (std::size_t e = 0; e < elements.cols(); ++e) {
        poll.tick();
        for (std::size_t row = 0; row < elements.rows(); ++row)
            used[elements(row, e)] = true;
    }
    std::vector<unsigned> nodes;
    nodes.reserve(node_count);
    for (unsigned node = 0; node < node_count; ++node)
        if (used[node])
            nodes.push_back(node);
    return nodes;
}

/// Without polling: once begun, it must not be stopped half way.
void renumber(dense2D<unsigned>& elements, dense1D<unsigned> const& indices) {
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t row = 0; row < elements.rows(); ++row)
            elements(row, e) = indices[elements(row, e)];
}

/// The tool's result, or `tool_failed` where the interrupt handler stopped it.
template <class Work>
int unless_stopped(Work const& work) {
    try {
        return work();
    } catch (detail::failure const&) {
        return tool_failed;
    }
}

} // namespace

int merge(dense2D<double> const& positions, dense2D<unsigned> elements, dense1D<unsigned>& indices,
          double tolerance, int mode, interrupt_handler interrupt) {
    if (mode != 0 || !(tolerance >= 0 && std::isfinite(tolerance)) || !valid_mesh(positions, elements))
        return tool_failed;
    detail::poller poll(interrupt);
    return unless_stopped([&] {
        auto const nodes = used_nodes(elements, positions.cols(), poll);
        for (unsigned const node : nodes)
            if (!std::isfinite(positions(0, node)) || !std::isfinite(positions(1, node)) ||
                !std::isfinite(positions(2, node)))
                return tool_failed;
        dense1D<unsigned> stand_ins(positions.cols());
        std::iota(stand_ins.begin(), stand_ins.end(), 0u);
        if (auto const pairs = near_pairs(positions, nodes, tolerance, poll)) {
            // The pairs come by their higher node in ascending order, so each lower one is settled before.
            for (std::size_t first = 0, last = 0; first < pairs->size(); first = last) {
                unsigned const higher = (*pairs)[first].first;
                for (; last < pairs->size() && (*pairs)[last].first == higher; ++last) {
                    unsigned const lower = (*pairs)[last].second;
                    if (stand_ins[higher] == higher && stand_ins[lower] == lower)
                        stand_ins[higher] = lower;
                }
            }
        } else {
            merge_in_grid(positions, nodes, tolerance, stand_ins, poll);
        }
        renumber(elements, stand_ins);
        indices = stand_ins;
        return tool_done;
    });
}

int simplify(dense2D<double>& positions, dense2D<unsigned>& elements, dense1D<unsigned>& indices, int mode,
             interrupt_handler interrupt) {
    if (mode != 0 || !valid_mesh(positions, elements))
        return tool_failed;
    detail::poller poll(interrupt);
    return unless_stopped([&] {
        auto const nodes = used_nodes(elements, positions.cols(), poll);
        dense2D<double> kept(3, nodes.size());
        dense1D<unsigned> numbers(positions.cols(), no_index);
        for (unsigned i = 0; i < nodes.size(); ++i) {
            poll.tick();
            numbers[nodes[i]] = i;
            detail::set_position(kept, i, detail::position_of(positions, nodes[i]));
        }
        std::vector<unsigned> corners;
        corners.reserve(elements.rows() * elements.cols());
        for (std::size_t e = 0; e < elements.cols(); ++e) {
            poll.tick();
            for (std::size_t row = 0; row < elements.rows(); ++row)
                corners.push_back(numbers[elements(row, e)]);
        }
        elements = {elements.rows(), std::move(corners)};
        positions = kept;
        indices = numbers;
        return tool_done;
    });
}

} // namespace meshkit::tools
