#pragma once

/// How a `KDTreeIndex` is built.

#include <qarn2/spatial/KDTreeIndex.hpp>

#include <algorithm>
#include <cmath>

namespace krl_kdtree {
namespace detail {

/// A node's plane is chosen from so many of its points, which the shuffle has made a random sample.
constexpr std::size_t maxSampleSize = 100;

/// The plane is drawn from among so many of the widest dimensions.
constexpr std::size_t maxCandidates = 5;

/// Cuts at the mean may take off only a few points each, as where the points are spaced exponentially. Below
/// this depth, three times that of an ordinary tree of a million points, the cuts are made at the median.
constexpr int maxMeanSplitDepth = 100;

/// How a sample lies along one dimension.
struct Scatter {
    std::size_t dim = 0;
    double mean = 0;
    double spread = 0;
};

template <class DataAccess>
Scatter scatterAlong(std::size_t dim, DataAccess const& points, std::size_t const* sample, std::size_t size) {
    double sum = 0, low = points(sample[0], dim), high = low;
    for (std::size_t i = 0; i < size; ++i) {
        double const x = points(sample[i], dim);
        sum += x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    // A mean that is rounded, or overflows, past all the values would not separate the node's children.
    Scatter scatter{dim, std::clamp(sum / static_cast<double>(size), low, high), 0};
    for (std::size_t i = 0; i < size; ++i)
        scatter.spread += L2::term(points(sample[i], dim), scatter.mean);
    return scatter;
}

/// One of the dimensions in which the sample spreads most, or dimension 0 if it spreads in none.
template <class DataAccess>
Scatter drawDimension(DataAccess const& points, std::size_t const* sample, std::size_t size,
                      std::mt19937_64& engine) {
    std::array<Scatter, maxCandidates + 1> widest; // the last place takes the one that drops out
    std::size_t count = 0;
    for (std::size_t dim = 0; dim < points.dims; ++dim) {
        Scatter const scatter = scatterAlong(dim, points, sample, size);
        if (scatter.spread == 0)
            continue;
        std::size_t place = count;
        for (; place > 0 && widest[place - 1].spread < scatter.spread; --place)
            widest[place] = widest[place - 1];
        widest[place] = scatter;
        count = std::min(count + 1, maxCandidates);
    }
    if (count == 0)
        return scatterAlong(0, points, sample, size);
    return widest[std::uniform_int_distribution<std::size_t>(0, count - 1)(engine)];
}

/// Moves the points below the value to the front and those above it to the back. Returns the position
/// between the two that is nearest to the middle.
template <class Coordinate>
std::size_t* partitionAt(double value, std::size_t* first, std::size_t* last, Coordinate const& coordinate) {
    auto* const endBelow = std::partition(first, last, [&](std::size_t i) { return coordinate(i) < value; });
    auto* const endEqual =
        std::partition(endBelow, last, [&](std::size_t i) { return coordinate(i) <= value; });
    return std::clamp(first + (last - first) / 2, endBelow, endEqual);
}

template <class Coordinate>
std::size_t* partitionAtMedian(std::size_t* first, std::size_t* last, Coordinate const& coordinate) {
    auto* const middle = first + (last - first) / 2;
    std::nth_element(first, middle, last,
                     [&](std::size_t a, std::size_t b) { return coordinate(a) < coordinate(b); });
    return middle;
}

} // namespace detail

template <class Distance, class DataAccess>
auto KDTreeIndex<Distance, DataAccess>::NodePool::take() -> Node* {
    if (numTaken_ % nodesPerBlock == 0)
        blocks_.emplace_front();
    return &blocks_.front()[numTaken_++ % nodesPerBlock];
}

template <class Distance, class DataAccess>
KDTreeIndex<Distance, DataAccess>::KDTreeIndex(DataAccess const& dataAccess, std::size_t numTrees,
                                               std::size_t leafMaxSize)
    : dataAccess_(dataAccess), numTrees_(numTrees), leafMaxSize_(leafMaxSize), bounds_(dataAccess.dims) {}

template <class Distance, class DataAccess>
void KDTreeIndex<Distance, DataAccess>::buildTrees(std::uint64_t seed) {
    treeRoots_.clear();
    treeIndices_.clear();
    nodePool_ = {};
    std::vector<std::size_t> const finitePoints = boundFinitePoints();
    if (finitePoints.empty())
        return;

    std::mt19937_64 engine(seed);
    treeIndices_.assign(numTrees_, finitePoints);
    for (auto& indices : treeIndices_) {
        std::shuffle(indices.begin(), indices.end(), engine);
        treeRoots_.push_back(splitNode(indices, 0, indices.size(), engine));
    }
}

/// Sets the bounds, and returns the numbers of the points that take part.
template <class Distance, class DataAccess>
std::vector<std::size_t> KDTreeIndex<Distance, DataAccess>::boundFinitePoints() {
    constexpr double largest = std::numeric_limits<double>::max();
    bounds_.assign(dataAccess_.dims, {largest, -largest});
    if (!dataAccess_.data || dataAccess_.dims == 0)
        return {};

    std::vector<std::size_t> finitePoints;
    finitePoints.reserve(dataAccess_.numPoints);
    for (std::size_t i = 0; i < dataAccess_.numPoints; ++i) {
        bool isFinite = true;
        for (std::size_t d = 0; d < dataAccess_.dims; ++d) {
            double const x = dataAccess_(i, d);
            if (std::isfinite(x))
                bounds_[d] = {std::min(bounds_[d].low, x), std::max(bounds_[d].high, x)};
            else
                isFinite = false;
        }
        if (isFinite)
            finitePoints.push_back(i);
    }
    return finitePoints;
}

template <class Distance, class DataAccess>
auto KDTreeIndex<Distance, DataAccess>::splitNode(std::vector<std::size_t>& indices, std::size_t begin,
                                                  std::size_t end, std::mt19937_64& engine, int depth)
    -> Node* {
    Node* const node = nodePool_.take();
    node->begin = begin;
    node->end = end;
    std::size_t const count = end - begin;
    if (count <= std::max<std::size_t>(leafMaxSize_, 1))
        return node;

    std::size_t* const first = indices.data() + begin;
    auto const scatter =
        detail::drawDimension(dataAccess_, first, std::min(count, detail::maxSampleSize), engine);
    auto const coordinate = [&](std::size_t i) { return dataAccess_(i, scatter.dim); };
    bool const atMean = depth < detail::maxMeanSplitDepth;
    std::size_t const* const cut = atMean
                                       ? detail::partitionAt(scatter.mean, first, first + count, coordinate)
                                       : detail::partitionAtMedian(first, first + count, coordinate);
    node->splitDim = scatter.dim;
    node->splitValue = atMean ? scatter.mean : coordinate(*cut);

    std::size_t const middle = begin + static_cast<std::size_t>(cut - first);
    node->lowChild = splitNode(indices, begin, middle, engine, depth + 1);
    node->highChild = splitNode(indices, middle, end, engine, depth + 1);
    return node;
}

} // namespace krl_kdtree
