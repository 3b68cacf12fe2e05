#pragma once

#include <qarn2/spatial/ResultSet.hpp>
#include <qarn2/spatial/dataAccess.hpp>

#include <array>
#include <cstdint>
#include <forward_list>
#include <random>

namespace krl_kdtree {

/// The squared Euclidean distance: the sum of these terms over the dimensions.
struct L2 {
    static double term(double a, double b) { return (a - b) * (a - b); }
};

/// Randomised k-d trees over a fixed array of points, for `L2` and either data access of doubles.
///
/// The points are not copied: they must stay alive and unchanged while the index is used. A point is known by
/// its number in that array, from 0; one with a coordinate that is not finite is never found. All distances
/// are squared. A search that cannot be made finds nothing. Several threads may search one index at once.
template <class Distance, class DataAccess>
class KDTreeIndex {
public:
    struct Interval {
        double low;
        double high;
    };

    /// Covers the positions from `begin` to before `end` of its tree's indices. A leaf has no children. In
    /// dimension `splitDim` no point of the low child lies above `splitValue`, and none of the high below.
    struct Node {
        std::size_t splitDim = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        double splitValue = 0;
        Node* lowChild = nullptr;
        Node* highChild = nullptr;

        bool isLeaf() const { return !lowChild && !highChild; }
    };

    /// Hands out blank nodes from blocks, and frees them all at once.
    class NodePool {
    public:
        static constexpr std::size_t blockSize = 8192;

        NodePool() = default;
        NodePool(NodePool&&) = default;
        NodePool& operator=(NodePool&&) = default;

        Node* take();

        std::size_t usedBytes() const { return numTaken_ * sizeof(Node); }

        /// What was left over at the ends of full blocks.
        std::size_t wastedBytes() const {
            return numTaken_ == 0 ? 0 : (numTaken_ - 1) / nodesPerBlock * (payload % sizeof(Node));
        }

    private:
        static constexpr std::size_t payload = blockSize - sizeof(void*); // the rest is the list's link
        static constexpr std::size_t nodesPerBlock = payload / sizeof(Node);

        std::forward_list<std::array<Node, nodesPerBlock>> blocks_;
        std::size_t numTaken_ = 0;
    };

    /// A subtree that the approximate search has put off, and how far away it takes its points to be.
    struct Branch {
        Node const* node = nullptr;
        double mindist = 0;
        std::size_t tree = 0;
    };

    struct BranchHeap {
        std::vector<Branch> storage; ///< a binary heap, with the least `mindist` in front
        std::size_t maxBranches = 0;
        std::size_t numBranches = 0; ///< how many `searchLevel` has pushed
    };

    /// Builds nothing yet. A `leafMaxSize` of 0 acts as 1.
    KDTreeIndex(DataAccess const& dataAccess, std::size_t numTrees, std::size_t leafMaxSize);

    /// Builds the trees, in place of any earlier ones; without a finite point there are none. The seed
    /// decides their shapes. Whatever the points are, the depth is at most 100 + log2(n).
    void buildTrees(std::uint64_t seed);

    /// Replaces the lists by the k points nearest to a query of three coordinates, nearest first. With
    /// `allowEqual` the larger number wins a tie, and otherwise the point that the search meets first.
    /// A point so far away that its squared distance overflows is not found.
    void knnSearch(double const* query, std::size_t k, bool allowEqual, std::vector<std::size_t>& indices,
                   std::vector<double>& distances) const;

    /// Replaces the list by the points in a closed box, whose corners have three finite coordinates.
    void boxSearch(double const* low, double const* high, std::vector<std::size_t>& indices) const;

    /// Builds the subtree over the positions from `begin` to before `end`, which it reorders.
    Node* splitNode(std::vector<std::size_t>& indices, std::size_t begin, std::size_t end,
                    std::mt19937_64& engine, int depth = 0);

    /// The exact search of a subtree. `dists` holds the query's distance from the subtree's cell in each
    /// dimension, and `mindist` their sum. An `epsError` above 1 skips cells that could gain only little.
    void searchLevelExact(detail::ResultSet<double>& resultSet, double const* query, Node const* node,
                          double mindist, std::vector<double>& dists, std::size_t tree,
                          double epsError) const;

    /// Appends the points of a subtree that lie in the box.
    void collectInBox(std::vector<std::size_t>& indices, double const* low, double const* high,
                      Node const* node, std::size_t tree) const;

    /// One step of an approximate search: walks down to the leaf nearest to the query, and leaves the
    /// branches that it passes on the heap. If `maxLeaves` is not reached, it counts that leaf and offers its
    /// points, except for those that `visitedPoints`, which has a flag for each point, marks already.
    void searchLevel(detail::ResultSet<double>& resultSet, double const* query, Node const* node,
                     double mindist, std::size_t& leafCount, std::size_t maxLeaves, double epsError,
                     BranchHeap& heap, std::vector<bool>& visitedPoints, std::size_t tree) const;

    /// A branch stays below an earlier one of the same distance.
    static void pushBranch(BranchHeap& heap, Branch const& branch);

    DataAccess const& dataAccess() const { return dataAccess_; }
    std::size_t numTrees() const { return numTrees_; }
    std::size_t leafMaxSize() const { return leafMaxSize_; }

    /// The range of the finite coordinates in each dimension.
    std::vector<Interval> const& bounds() const { return bounds_; }

    /// For each tree its root, and the numbers of its points in the order of its leaves.
    std::vector<Node*> const& treeRoots() const { return treeRoots_; }
    std::vector<std::vector<std::size_t>> const& treeIndices() const { return treeIndices_; }

    NodePool const& nodePool() const { return nodePool_; }

private:
    std::vector<std::size_t> boundFinitePoints();
    bool canSearchAt(double const* place) const;
    double distance(double const* query, std::size_t point) const;
    void offerPoints(detail::ResultSet<double>& resultSet, double const* query, std::size_t const* points,
                     std::size_t count) const;

    DataAccess dataAccess_;
    std::size_t numTrees_;
    std::size_t leafMaxSize_;
    std::vector<Interval> bounds_;
    std::vector<Node*> treeRoots_;
    std::vector<std::vector<std::size_t>> treeIndices_;
    NodePool nodePool_;
};

extern template class KDTreeIndex<L2, ColumnDataAccess<double>>;
extern template class KDTreeIndex<L2, RowDataAccess<double>>;

} // namespace krl_kdtree
