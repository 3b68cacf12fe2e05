#include <qarn2/host/cgeo/triangleAdjacency.hpp>

#include <algorithm>

namespace qarn2::cgeo {

std::vector<std::size_t> facingCorners(std::vector<Triangle> const& triangles) {
    std::vector<std::pair<Segment, std::size_t>> edges;
    for (Triangle const& triangle : triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            auto const [low, high] = std::minmax(triangle[(k + 1) % 3], triangle[(k + 2) % 3]);
            edges.emplace_back(Segment{low, high}, edges.size());
        }
    std::sort(edges.begin(), edges.end());

    std::vector<std::size_t> facing(edges.size(), noCorner);
    for (std::size_t i = 1; i < edges.size(); ++i)
        if (edges[i - 1].first == edges[i].first && facing[edges[i - 1].second] == noCorner) {
            facing[edges[i - 1].second] = edges[i].second;
            facing[edges[i].second] = edges[i - 1].second;
        }
    return facing;
}

} // namespace qarn2::cgeo
