#pragma once

#include <qarn2/core/hostTypes.hpp>

/// A sphere tree as flat lists of constants. Cells are numbered depth first: the root is 0, and each cell
/// comes before its children.
struct SphereTreeGraph {
    /// x, y and z of each cell's centre in turn.
    std::vector<qarn2::geom::TracedValue<double>> centers;
    std::vector<qarn2::geom::TracedValue<double>> radii;

    /// For each cell, where the numbers of its children start in `children` and how many they are.
    std::vector<qarn2::geom::TracedValue<int>> childStart;
    std::vector<qarn2::geom::TracedValue<int>> childCount;
    std::vector<qarn2::geom::TracedValue<int>> children;

    /// For each leaf, how many points it has and where their positions in the input start in `points`. For an
    /// inner cell, 0 and -1.
    std::vector<qarn2::geom::TracedValue<int>> pointCount;
    std::vector<qarn2::geom::TracedValue<int>> pointStart;
    std::vector<qarn2::geom::TracedValue<int>> points;
};

/// Writes the sphere tree of points that depend on no parameter. It has at most three levels, and a cell of
/// up to five points is not split. Appends to `children` and `points`, and replaces the other lists.
extern "C" void buildSphereTreeGraph(std::vector<math3d::Vector3_T<math3d::Traced>> const& points,
                                     SphereTreeGraph& graph);
