#pragma once

/// Tables about the faces of tetrahedra and of B-reps.

#include <array>
#include <map>
#include <vector>

namespace qarn2::geom::detail {

/// For the face opposite each corner of a tetrahedron, its local nodes in the local order of a 6-node
/// triangle that faces outward. A 4-node tetrahedron has the first three.
inline constexpr std::array<std::array<unsigned, 6>, 4> tetFaceNodes{
    {{1, 2, 3, 5, 9, 8}, {0, 3, 2, 7, 9, 6}, {0, 1, 3, 4, 8, 7}, {0, 2, 1, 6, 5, 4}}};

/// For each tracked face, the first position at which it is listed.
inline std::map<std::size_t, std::size_t> firstPositions(std::vector<std::size_t> const& faceIds) {
    std::map<std::size_t, std::size_t> positions;
    for (std::size_t position = 0; position < faceIds.size(); ++position)
        positions.try_emplace(faceIds[position], position);
    return positions;
}

} // namespace qarn2::geom::detail
