/*
 * Searches the trees in two ways. The exact searches, for nearest points and for boxes, descend
 * from the root of tree 0 alone, since each tree holds all the finite points. The approximate step
 * walks to one leaf and leaves the other branches on a heap, from which its caller goes on. What
 * changes during a search lives in arguments such as the result set, `dists` and the heap, and the
 * index itself is only read.
 */
#pragma once

/// How a `KDTreeIndex` is searched.

#include <qarn2/spatial/KDTreeIndex.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace krl_kdtree {
namespace detail {

/// The number of coordinates that the caller of a search hands in.
constexpr std::size_t queryDims = 3;

/// The exact search of a large tree mostly waits for memory. It takes a subtree of up to so many points as a
/// leaf, since loading those side by side is quicker than following their nodes one after another.
constexpr std::size_t batchSize = 16;

/// For the same reason it asks early for the indices of a subtree of up to so many points.
constexpr std::size_t prefetchSize = 128;
// Eight indices of eight bytes fill a line of 64 bytes.
constexpr std::size_t indicesPerCacheLine = 8;

/// The child on the query's side of an inner node's plane, and the other.
template <class Node>
std::pair<Node const*, Node const*> nearAndFarChild(Node const& node, double const* query) {
    // A query on the plane goes to the high side. Points on the plane may be in either child, so
    // the far one still has to be considered.
    if (query[node.splitDim] < node.splitValue)
        return {node.lowChild, node.highChild};
    return {node.highChild, node.lowChild};
}

/// Summed afresh and in the order of a point's distance, a cell's distance cannot be rounded to more than
/// that of a point inside it. A running sum can, and then loses ties.
inline double cellDistance(std::vector<double> const& dists) {
    // The initial value must be a double: with an integer 0 every partial sum would be truncated.
    return std::accumulate(dists.begin(), dists.end(), 0.0);
}

} // namespace detail

template <class Distance, class DataAccess>
bool KDTreeIndex<Distance, DataAccess>::canSearchAt(double const* place) const {
    // The order matters: `place` is read only once the dimensions are known to be three. The first
    // test also protects the callers' use of `treeRoots_[0]`.
    return !treeRoots_.empty() && dataAccess_.dims == detail::queryDims &&
           std::all_of(place, place + detail::queryDims, [](double x) { return std::isfinite(x); });
}

template <class Distance, class DataAccess>
double KDTreeIndex<Distance, DataAccess>::distance(double const* query, std::size_t point) const {
    // Adds the terms in the same order as `cellDistance`; the two must stay alike for ties to
    // survive rounding.
    double sum = 0;
    for (std::size_t d = 0; d < dataAccess_.dims; ++d)
        sum += Distance::term(query[d], dataAccess_(point, d));
    return sum;
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::offerPoints(detail::ResultSet<double>& resultSet, double const* query,
                                                    std::size_t const* points, std::size_t count) const {
    // All distances of a batch are computed before any is offered, so that the loads of its points
    // can overlap. 40 points go in batches of 16, 16 and 8.
    std::array<double, detail::batchSize> distances;
    for (std::size_t first = 0; first < count; first += distances.size()) {
        std::size_t const size = std::min(distances.size(), count - first);
        for (std::size_t i = 0; i < size; ++i)
            distances[i] = distance(query, points[first + i]);
        for (std::size_t i = 0; i < size; ++i)
            resultSet.addNeighbor(points[first + i], distances[i]);
    }
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::knnSearch(double const* query, std::size_t k, bool allowEqual,
                                                  std::vector<std::size_t>& indices,
                                                  std::vector<double>& distances) const {
    detail::KNNUniqueResultSet<double> nearest(k, allowEqual);
    if (k > 0 && canSearchAt(query)) {
        // Starts from the distance to the box around all points, which is 0 in a dimension where
        // the query lies within the bounds. With bounds 0 to 10, a query at 13 gives 9 and one at
        // 4 gives 0. The bounds may include coordinates of points left out of the trees; that only
        // makes the box larger, and the distance remains a lower limit.
        std::vector<double> dists(dataAccess_.dims);
        for (std::size_t d = 0; d < dists.size(); ++d)
            dists[d] = Distance::term(query[d], std::clamp(query[d], bounds_[d].low, bounds_[d].high));
        searchLevelExact(nearest, query, treeRoots_[0], detail::cellDistance(dists), dists, 0, 1.0);
    }
    nearest.copyResults(indices, distances, 0);
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::searchLevelExact(detail::ResultSet<double>& resultSet,
                                                         double const* query, Node const* node,
                                                         double mindist, std::vector<double>& dists,
                                                         std::size_t tree, double epsError) const {
    if (!resultSet.isCandidate(mindist, epsError))
        return;
    std::size_t const* const points = treeIndices_[tree].data() + node->begin;
    std::size_t const count = node->end - node->begin;
    // An inner node's points are contiguous too, because its children divide its range of
    // positions, so a small subtree can be scanned without visiting its leaves.
    if (node->isLeaf() || count <= detail::batchSize)
        return offerPoints(resultSet, query, points, count);
    if (count <= detail::prefetchSize)
        for (std::size_t i = 0; i < count; i += detail::indicesPerCacheLine)
            __builtin_prefetch(points + i);

    auto const [nearChild, farChild] = detail::nearAndFarChild(*node, query);
    // The near child goes first, so that close points found there can rule out the far one. Its
    // cell is no farther away than the parent's, hence the unchanged `mindist`.
    searchLevelExact(resultSet, query, nearChild, mindist, dists, tree, epsError);

    std::size_t const dim = node->splitDim;
    // The far cell begins at the plane, so this dimension's term is replaced and not added to. For
    // a query at 0, a cell from 3 and a plane at 5, the term goes from 9 to 25, not 34.
    double const saved = std::exchange(dists[dim], Distance::term(query[dim], node->splitValue));
    searchLevelExact(resultSet, query, farChild, detail::cellDistance(dists), dists, tree, epsError);
    // The callers up the recursion share `dists` and still need the value for their own far
    // children.
    dists[dim] = saved;
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::boxSearch(double const* low, double const* high,
                                                  std::vector<std::size_t>& indices) const {
    indices.clear();
    // A box with `low` above `high` in some dimension finds nothing; one with equal corners finds
    // the points at that very place.
    if (canSearchAt(low) && canSearchAt(high) &&
        std::equal(low, low + detail::queryDims, high, std::less_equal<>()))
        collectInBox(indices, low, high, treeRoots_[0], 0);
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::collectInBox(std::vector<std::size_t>& indices, double const* low,
                                                     double const* high, Node const* node,
                                                     std::size_t tree) const {
    // Both comparisons include equality, as points on the plane may be in either child. With a
    // plane at 5, a box from 5 to 7 visits both children, and one from 6 to 7 only the high one.
    if (node->lowChild && low[node->splitDim] <= node->splitValue)
        collectInBox(indices, low, high, node->lowChild, tree);
    if (node->highChild && node->splitValue <= high[node->splitDim])
        collectInBox(indices, low, high, node->highChild, tree);
    if (!node->isLeaf())
        return;

    auto const isInside = [&](std::size_t point) {
        for (std::size_t d = 0; d < dataAccess_.dims; ++d)
            if (low[d] > dataAccess_(point, d) || dataAccess_(point, d) > high[d])
                return false;
        return true;
    };
    std::size_t const* const points = treeIndices_[tree].data();
    std::copy_if(points + node->begin, points + node->end, std::back_inserter(indices), isInside);
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::searchLevel(detail::ResultSet<double>& resultSet, double const* query,
                                                    Node const* node, double mindist, std::size_t& leafCount,
                                                    std::size_t maxLeaves, double epsError, BranchHeap& heap,
                                                    std::vector<bool>& visitedPoints,
                                                    std::size_t tree) const {
    if (!node || mindist > resultSet.worstDistance())
        return;
    if (node->isLeaf()) {
        if (leafCount >= maxLeaves)
            return;
        for (std::size_t position = node->begin; position < node->end; ++position) {
            std::size_t const point = treeIndices_[tree][position];
            // The trees hold the same points, so without the flags a search across several would
            // offer a point repeatedly.
            if (!visitedPoints.at(point)) {
                visitedPoints[point] = true;
                resultSet.addNeighbor(point, distance(query, point));
            }
        }
        // A leaf counts even if all its points were visited before.
        ++leafCount;
        return;
    }
    auto const [nearChild, farChild] = detail::nearAndFarChild(*node, query);
    // A running sum, which keeps earlier terms of the same dimension and so may overstate the
    // distance: planes at 3 and then 5 passed from 0 give 34 instead of 25. The search is
    // approximate for this reason too.
    double const farDist = Distance::term(query[node->splitDim], node->splitValue) + mindist;
    // `numBranches` counts pushes and is not lowered here, so `maxBranches` limits a search's
    // total, not the heap's present size. The test is for inequality, so the count must not start
    // above the limit.
    if (farDist * epsError < resultSet.worstDistance() && heap.numBranches != heap.maxBranches) {
        pushBranch(heap, {farChild, farDist, tree});
        ++heap.numBranches;
    }
    searchLevel(resultSet, query, nearChild, mindist, leafCount, maxLeaves, epsError, heap, visitedPoints,
                tree);
}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::pushBranch(BranchHeap& heap, Branch const& branch) {
    heap.storage.push_back(branch);
    // The standard heap keeps the greatest element in front; the reversed comparison makes that
    // the nearest branch. Code that pops must use the same order.
    std::push_heap(heap.storage.begin(), heap.storage.end(),
                   [](Branch const& a, Branch const& b) { return a.mindist > b.mindist; });
}

} // namespace krl_kdtree
