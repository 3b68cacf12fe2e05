/*
 * Finds each pair of corners that face one edge by a counting sort on the edge's lower vertex and
 * a small sort within each bucket. One pass over the corners counts, the next places, and the last
 * links neighbours that share both ends.
 */
#include <qarn2/host/cgeo/triangleAdjacency.hpp>

#include <algorithm>
#include <numeric>

namespace qarn2::cgeo {

std::vector<std::size_t> facingCorners(std::vector<Triangle> const& triangles) {
    std::size_t const count = 3 * triangles.size();
    auto const edgeOf = [&](std::size_t corner) {
        Triangle const& triangle = triangles[corner / 3];
        auto const [low, high] = std::minmax(triangle[(corner + 1) % 3], triangle[(corner + 2) % 3]);
        return Segment{low, high};
    };

    // Edges go into a bucket for their lower end, so that only the few in each bucket are sorted.
    std::vector<std::size_t> bucketStart;
    for (std::size_t corner = 0; corner < count; ++corner) {
        std::size_t const low = edgeOf(corner)[0];
        // The count for `low` is kept one place up, so the running sum gives starts: lower ends 0,
        // 0 and 2 count as {0, 2, 0, 1} and sum to {0, 2, 2, 3}, with bucket 1 empty.
        bucketStart.resize(std::max(bucketStart.size(), low + 2));
        ++bucketStart[low + 1];
    }
    std::partial_sum(bucketStart.begin(), bucketStart.end(), bucketStart.begin());
    std::vector<std::pair<std::size_t, std::size_t>> edges(count); // the upper end and the corner
    std::vector<std::size_t> filled = bucketStart;
    for (std::size_t corner = 0; corner < count; ++corner) {
        auto const [low, high] = edgeOf(corner);
        edges[filled[low]++] = {high, corner};
    }

    std::vector<std::size_t> facing(count, noCorner);
    for (std::size_t low = 0; low + 1 < bucketStart.size(); ++low) {
        auto const first = edges.begin() + static_cast<std::ptrdiff_t>(bucketStart[low]);
        auto const last = edges.begin() + static_cast<std::ptrdiff_t>(bucketStart[low + 1]);
        // Equal upper ends become neighbours, by rising corner. If corners 1, 5 and 9 share an
        // edge, 1 pairs with 5, and 9 keeps `noCorner`.
        std::sort(first, last);
        for (auto edge = first; edge != last && edge + 1 != last; ++edge)
            if (edge[0].first == edge[1].first && facing[edge[0].second] == noCorner) {
                facing[edge[0].second] = edge[1].second;
                facing[edge[1].second] = edge[0].second;
            }
    }
    return facing;
}

} // namespace qarn2::cgeo
