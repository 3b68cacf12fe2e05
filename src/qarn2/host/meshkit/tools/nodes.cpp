#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <cstdint>
#include <cstring>
#include <numeric>

namespace meshkit::tools {
namespace {

using detail::vec3;

/// Points in a hashed grid, for finding those within a tolerance of another.
class point_grid {
public:
    point_grid(double tolerance, std::size_t capacity)
        : tolerance_(tolerance), heads_(capacity + 1, no_index) {}

    void add(vec3 const& point, unsigned node) {
        unsigned& head = heads_[bucket(cell(point.x), cell(point.y), cell(point.z))];
        entries_.push_back({point, node, head});
        head = static_cast<unsigned>(entries_.size() - 1);
    }

    /// The lowest-numbered node near the point, or `no_index`.
    unsigned lowest_near(vec3 const& point) const {
        vec3 low, high;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = cell(point[axis] - tolerance_);
            high[axis] = cell(point[axis] + tolerance_);
        }
        unsigned const straddled = (low.x != high.x) | (low.y != high.y) << 1 | (low.z != high.z) << 2;
        unsigned lowest = no_index;
        for (unsigned side = 0; side <= straddled; ++side) {
            if (side & ~straddled)
                continue;
            unsigned i = heads_[bucket(side & 1 ? high.x : low.x, side & 2 ? high.y : low.y,
                                       side & 4 ? high.z : low.z)];
            for (; i != no_index; i = entries_[i].next)
                if (entries_[i].point == point || norm(entries_[i].point - point) < tolerance_)
                    lowest = std::min(lowest, entries_[i].node);
        }
        return lowest;
    }

private:
    struct entry {
        vec3 point;
        unsigned node;
        unsigned next;
    };

    /// Cells are named by doubles, which cannot overflow as integers would. They are wide enough for most
    /// searches to stay in one. Where the tolerance is below rounding, each coordinate is its own cell.
    double cell(double coordinate) const {
        double const index = std::floor(coordinate / (8 * tolerance_) + 0.5);
        return (std::isfinite(index) ? index : coordinate) + 0.0; // the sum turns -0 into 0
    }

    std::size_t bucket(double x, double y, double z) const {
        std::uint64_t hash = 0;
        for (double value : {x, y, z}) {
            std::uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            hash = (hash ^ bits ^ bits >> 32) * 0x9e3779b97f4a7c15;
            hash ^= hash >> 32;
        }
        return hash % heads_.size();
    }

    double tolerance_;
    std::vector<unsigned> heads_;
    std::vector<entry> entries_;
};

bool valid_mesh(dense2D<double> const& positions, dense2D<unsigned> const& elements) {
    return (positions.rows() == 3 || positions.cols() == 0) &&
           detail::valid_elements(elements, elements.rows(), positions.cols());
}

std::vector<unsigned> used_nodes(dense2D<unsigned> const& elements, std::size_t node_count) {
    std::vector<char> used(node_count);
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t row = 0; row < elements.rows(); ++row)
            used[elements(row, e)] = true;
    std::vector<unsigned> nodes;
    for (unsigned node = 0; node < node_count; ++node)
        if (used[node])
            nodes.push_back(node);
    return nodes;
}

void renumber(dense2D<unsigned>& elements, dense1D<unsigned> const& indices) {
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t row = 0; row < elements.rows(); ++row)
            elements(row, e) = indices[elements(row, e)];
}

} // namespace

int merge(dense2D<double> const& positions, dense2D<unsigned> elements, dense1D<unsigned>& indices,
          double tolerance, int mode) {
    if (mode != 0 || !(tolerance >= 0 && std::isfinite(tolerance)) || !valid_mesh(positions, elements))
        return tool_failed;
    auto const nodes = used_nodes(elements, positions.cols());
    dense1D<unsigned> stand_ins(positions.cols());
    std::iota(stand_ins.begin(), stand_ins.end(), 0u);
    point_grid remaining(tolerance, nodes.size());
    for (unsigned node : nodes) {
        vec3 const point = detail::position_of(positions, node);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return tool_failed;
        if (unsigned const near = remaining.lowest_near(point); near != no_index)
            stand_ins[node] = near;
        else
            remaining.add(point, node);
    }
    renumber(elements, stand_ins);
    indices = stand_ins;
    return tool_done;
}

int simplify(dense2D<double>& positions, dense2D<unsigned>& elements, dense1D<unsigned>& indices, int mode) {
    if (mode != 0 || !valid_mesh(positions, elements))
        return tool_failed;
    auto const nodes = used_nodes(elements, positions.cols());
    dense2D<double> kept(3, nodes.size());
    dense1D<unsigned> numbers(positions.cols(), no_index);
    for (unsigned i = 0; i < nodes.size(); ++i) {
        numbers[nodes[i]] = i;
        detail::set_position(kept, i, detail::position_of(positions, nodes[i]));
    }
    elements = elements.copy();
    renumber(elements, numbers);
    positions = kept;
    indices = numbers;
    return tool_done;
}

} // namespace meshkit::tools
