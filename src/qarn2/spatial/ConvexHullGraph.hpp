#pragma once

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom {

/// The vertices and edges of a triangulated convex hull, as constants. Vertices are numbered from 0.
struct ConvexHullGraph {
    /// x, y and z of each vertex in turn.
    std::vector<TracedValue<double>> vertices;

    /// For each vertex, where its neighbours start in `adjacency` and how many they are.
    std::vector<TracedValue<int>> adjacencyStart;
    std::vector<TracedValue<int>> adjacencyCount;
    std::vector<TracedValue<int>> adjacency;

    /// The vertex nearest to each corner of the box, the larger number winning a tie. The four top corners
    /// come first, counter-clockwise seen from above and starting at `boxMax`, then the four below them.
    /// An entry is 0 where every squared distance overflows.
    std::vector<TracedValue<int>> cornerVertices;

    /// The hull's axis-aligned box.
    Vector3_T<Traced> boxMin;
    Vector3_T<Traced> boxMax;
};

} // namespace qarn2::geom
