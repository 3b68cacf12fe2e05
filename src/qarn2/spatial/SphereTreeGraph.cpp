/*
 * Flattens a sphere tree into the lists of a graph by a depth-first walk. A cell's number is the
 * length of `radii` just before it is written, so `radii` must start empty and gain one entry per
 * cell.
 */
#include <qarn2/spatial/SphereTreeBuilder.hpp>
#include <qarn2/spatial/SphereTreeGraph.hpp>

using namespace qarn2::geom;

namespace {

template <class List>
int lengthOf(List const& list) {
    return static_cast<int>(list.size());
}

/// Writes a cell, under the next free number, and then its subtrees.
void appendCell(SphereTreeCell const& cell, SphereTreeGraph& graph) {
    for (int axis = 0; axis < 3; ++axis)
        graph.centers.emplace_back(cell.center.coord(axis));
    graph.radii.emplace_back(cell.radius);

    bool const isLeaf = cell.childCount == 0;
    graph.pointCount.emplace_back(isLeaf ? lengthOf(cell.pointIndices) : 0);
    graph.pointStart.emplace_back(isLeaf ? lengthOf(graph.points) : -1);
    if (isLeaf)
        for (std::size_t const position : cell.pointIndices)
            graph.points.emplace_back(static_cast<int>(position));

    int const childStart = lengthOf(graph.children);
    graph.childStart.emplace_back(childStart);
    graph.childCount.emplace_back(cell.childCount);
    // Reserves the whole block before the recursion, as the descendants append their own blocks
    // behind it.
    graph.children.resize(childStart + cell.childCount);
    for (int i = 0; i < cell.childCount; ++i) {
        // The child is written next and takes this number. If the first of two children has two
        // leaves, `children` becomes 1, 4, 2, 3.
        graph.children[childStart + i] = lengthOf(graph.radii);
        appendCell(*cell.children[i], graph);
    }
}

} // namespace

void buildSphereTreeGraph(std::vector<Vector3_T<Traced>> const& points, SphereTreeGraph& graph) {
    auto const numericPoints = zq_math::comp_trace::numericize(points, BindingSet());
    auto const root = SphereTreeBuilder(numericPoints, OcTreeBuilder::defaultMaxDepth,
                                        OcTreeBuilder::defaultMaxPointsPerCell)
                          .buildTree();

    graph.centers.clear();
    graph.radii.clear();
    for (auto* list : {&graph.childStart, &graph.childCount, &graph.pointCount, &graph.pointStart})
        list->clear();
    // Each point lies in one leaf, so this is all the room that `points` needs.
    graph.points.reserve(graph.points.size() + points.size());
    appendCell(*root, graph);
}
