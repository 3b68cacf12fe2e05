#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/half_edge_mesh.hpp>

#include <numeric>

namespace meshkit::detail::remesh {

/// A division of a mesh's triangles into connected parts, numbered without gaps.
struct partition {
    std::vector<unsigned> part_of;
    unsigned count = 0;

    /// The part to the left of a half-edge.
    unsigned at(unsigned h) const { return part_of[half_edge_mesh::triangle_of(h)]; }
};

/// Grows a part from each seed that is still free, across the half-edges h for which `joins(seed, h)` holds.
template <class Joins>
partition grow_parts(half_edge_mesh const& mesh, std::vector<unsigned> const& seeds, Joins const& joins,
                     poller& poll) {
    partition parts{std::vector<unsigned>(mesh.triangle_slots(), no_index)};
    std::vector<unsigned> pending;
    for (unsigned const seed : seeds) {
        if (parts.part_of[seed] != no_index)
            continue;
        parts.part_of[seed] = parts.count;
        for (pending = {seed}; !pending.empty();) {
            poll.tick();
            unsigned const t = pending.back();
            pending.pop_back();
            for (unsigned const h : mesh.sides(t)) {
                unsigned const across = mesh.twin(h);
                if (across == no_index || parts.at(across) != no_index || !joins(seed, h))
                    continue;
                pending.push_back(mesh.triangle_of(across));
                parts.part_of[pending.back()] = parts.count;
            }
        }
        ++parts.count;
    }
    return parts;
}

/// Numbers the parts anew in the order of their lowest triangles, so that parts near in the mesh are near in
/// arrays indexed by part.
inline void number_by_first_triangle(partition& parts) {
    std::vector<unsigned> renumbered(parts.count, no_index);
    unsigned next = 0;
    for (unsigned& part : parts.part_of) {
        if (renumbered[part] == no_index)
            renumbered[part] = next++;
        part = renumbered[part];
    }
}

/// The triangles of each part of a partition, in ascending order.
class part_members {
public:
    struct range {
        unsigned const* first;
        unsigned const* last;

        unsigned const* begin() const { return first; }
        unsigned const* end() const { return last; }
        std::size_t size() const { return static_cast<std::size_t>(last - first); }
        unsigned front() const { return *first; }
    };

    explicit part_members(partition const& parts) : first_(parts.count + 1), members_(parts.part_of.size()) {
        for (unsigned const part : parts.part_of)
            ++first_[part + 1];
        std::partial_sum(first_.begin(), first_.end(), first_.begin());
        std::vector<unsigned> next(first_.begin(), first_.end() - 1);
        for (unsigned t = 0; t < parts.part_of.size(); ++t)
            members_[next[parts.part_of[t]]++] = t;
    }

    range of(unsigned part) const {
        return {members_.data() + first_[part], members_.data() + first_[part + 1]};
    }

private:
    std::vector<unsigned> first_; ///< of each part's members, and the end of the last
    std::vector<unsigned> members_;
};

inline std::vector<unsigned> all_triangles(half_edge_mesh const& mesh) {
    std::vector<unsigned> numbers(mesh.triangle_slots());
    std::iota(numbers.begin(), numbers.end(), 0u);
    return numbers;
}

/// The parts into which the mesh's feature edges divide it.
inline partition parts_between_lines(half_edge_mesh const& mesh, poller& poll) {
    return grow_parts(
        mesh, all_triangles(mesh), [&](unsigned, unsigned h) { return !mesh.on_line(h); }, poll);
}

} // namespace meshkit::detail::remesh
