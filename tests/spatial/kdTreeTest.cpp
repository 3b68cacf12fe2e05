/*
 * Checks nearest-neighbour and box searches in a k-d tree against plain scans over the same
 * points, with exact equality of indices and distances. Indexed owns the coordinates, builds the
 * trees over them and runs the searches; the scans encode the tie and boundary rules that the
 * trees must reproduce. Further tests look inside: at tree shape, memory use, repeatable builds,
 * refused input, the step that visits one leaf and defers the other branches, and the result set
 * that settles ties.
 */
#include <qarn2/spatial/KDTreeIndex.hpp>

#include <gmock/gmock.h>
#include <support/pointSets.hpp>
#include <support/threads.hpp>

using namespace krl_kdtree;
using namespace qarn2::test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Index = KDTreeIndex<L2, ColumnDataAccess<double>>;
using Numbers = std::vector<std::size_t>;

/// Points together with their index.
struct Indexed {
    explicit Indexed(std::vector<Vec3> const& points, std::size_t leafMaxSize = 1, std::size_t numTrees = 1)
        : coordinates(coordinatesOf(points)),
          index({coordinates.data(), points.size(), 3, 1}, numTrees, leafMaxSize) {
        index.buildTrees(0);
    }

    Numbers nearest(Vec3 const& query, std::size_t k, bool allowEqual = true) const {
        // The stale 99 must vanish: a search replaces what its output lists held, even when it
        // finds nothing.
        Numbers found{99};
        std::vector<double> distances{99};
        index.knnSearch(coordinatesOf({query}).data(), k, allowEqual, found, distances);
        EXPECT_EQ(distances.size(), found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            double const* const x = &coordinates.at(3 * found[i]);
            EXPECT_EQ(distances[i], (Vec3(x[0], x[1], x[2]) - query).norm2());
        }
        return found;
    }

    Numbers inBox(Vec3 const& low, Vec3 const& high) const {
        Numbers found{99};
        index.boxSearch(coordinatesOf({low}).data(), coordinatesOf({high}).data(), found);
        // The box search promises no order, while the scan it is compared with lists indices in
        // ascending order.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Must stay declared before index, which is constructed with a pointer into this vector;
    // members are initialised in declaration order.
    std::vector<double> coordinates;
    Index index;
};

// Gives the k nearest points, nearest first, with ties going to the larger index: indices are
// collected in descending order and the stable sort keeps that order among equal distances. If
// points 3 and 8 are equally near and k is 1, the answer is 8. Points without a finite distance
// are left out.
Numbers nearestByScan(std::vector<Vec3> const& points, Vec3 const& query, std::size_t k) {
    auto const distance = [&](std::size_t i) { return (points[i] - query).norm2(); };
    Numbers found;
    for (std::size_t i = points.size(); i-- > 0;)
        if (std::isfinite(distance(i)))
            found.push_back(i);
    std::stable_sort(found.begin(), found.end(), [&](auto a, auto b) { return distance(a) < distance(b); });
    found.resize(std::min(k, found.size()));
    return found;
}

// Points on the faces count as inside. A limit that is not finite finds nothing, and neither does
// a box whose low corner exceeds its high one.
Numbers inBoxByScan(std::vector<Vec3> const& points, Vec3 const& low, Vec3 const& high) {
    Numbers found;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (low.isFinite() && high.isFinite() && low <= points[i] && points[i] <= high)
            found.push_back(i);
    return found;
}

int depthOf(Index::Node const* node) {
    return node->isLeaf() ? 0 : 1 + std::max(depthOf(node->lowChild), depthOf(node->highChild));
}

} // namespace

TEST(KDTree, AgreesWithAScanTiesIncluded) {
    for (auto const& [name, points] : hardPointSets(350))
        for (std::size_t const leafMaxSize : {0, 1, 40}) {
            SCOPED_TRACE(name + ", leaves of " + std::to_string(leafMaxSize));
            Indexed const tree(points, leafMaxSize, 2);
            for (std::size_t i = 0; i < points.size(); i += 11) {
                // The second point is a scattered but repeatable partner. The queries built from
                // the pair hit a data point, fall midway between two, and usually land far outside
                // the set.
                Vec3 const a = points[i], b = points[(i * i + 57) % points.size()];
                for (Vec3 const& query : {a, a * 0.5 + b * 0.5, a * 3.0 - b * 7.0})
                    for (std::size_t const k : {1, 6})
                        ASSERT_EQ(tree.nearest(query, k), nearestByScan(points, query, k));
                ASSERT_EQ(tree.inBox(a, a), inBoxByScan(points, a, a));
                ASSERT_EQ(tree.inBox(a, b), inBoxByScan(points, a, b));
                ASSERT_EQ(tree.inBox(a * 0.5, a), inBoxByScan(points, a * 0.5, a));
            }
        }
}

TEST(KDTree, RoundingOfACellsDistanceLosesNoTie) {
    std::vector<Vec3> points;
    // With 40 copies of each lattice point the nearest distance is always shared, and the copy
    // with the largest index has to win. Leaves hold one point, so the copies sit in different
    // cells, and a cell bound rounded slightly above the true distance would prune the winner.
    for (int copy = 0; copy < 40; ++copy)
        for (Vec3 const& point : latticePoints(3, 0.2))
            points.push_back(point);
    Indexed const tree(points);
    for (Vec3 const& random : randomPoints(200)) {
        Vec3 const query = random - Vec3(0.4, 0.4, 0.4);
        ASSERT_EQ(tree.nearest(query, 1), nearestByScan(points, query, 1));
    }
}

TEST(KDTree, BothLayoutsGiveTheSameTreesForTheSameSeed) {
    std::vector<Vec3> const points = randomPoints(400);
    std::size_t const step = points.size() + 3;
    // Each row has three unused slots filled with NaN, so reading with the wrong step would show.
    // The y of point i is at i + 403, its z at i + 806.
    std::vector<double> rows(3 * step, NAN);
    for (std::size_t i = 0; i < points.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            rows[i + axis * step] = points[i].coord(axis);
    KDTreeIndex<L2, RowDataAccess<double>> byRows({rows.data(), points.size(), 3, step}, 2, 1);
    auto const expected = Indexed(points, 1, 2).index.treeIndices();
    EXPECT_NE(expected.at(0), expected.at(1));

    // Building with another seed first shows that a rebuild depends on its seed alone and carries
    // nothing over from the previous trees.
    byRows.buildTrees(1);
    EXPECT_NE(byRows.treeIndices(), expected);
    byRows.buildTrees(0);
    EXPECT_EQ(byRows.treeIndices(), expected);
    // With one point per leaf, a tree over 400 points has 400 leaves and 399 inner nodes. The two
    // trees take 1598 nodes, so the nodes of the earlier build no longer count as used.
    EXPECT_EQ(byRows.nodePool().usedBytes(), 2 * (2 * points.size() - 1) * sizeof(Index::Node));
}

TEST(KDTree, StaysShallowAndNeverCutsAFlatDimension) {
    auto const sets = hardPointSets(1 << 12);
    for (auto const& [name, points] : sets)
        EXPECT_LE(depthOf(Indexed(points).index.treeRoots().at(0)), 100 + 12) << name;
    // Identical points offer no plane to cut at, so the list itself is halved: 4096 points reach
    // single-point leaves after exactly 12 levels. The temporary index lives until the whole
    // expression is done, which keeps the root valid.
    EXPECT_EQ(depthOf(Indexed(sets.at("identical")).index.treeRoots().at(0)), 12);

    Indexed const line(sets.at("collinear"));
    for (auto const* node = line.index.treeRoots().at(0); !node->isLeaf(); node = node->lowChild)
        EXPECT_EQ(node->splitDim, 2u);
}

TEST(KDTree, ASearchThatCannotBeMadeFindsNothing) {
    Vec3 const origin, corner(9, 9, 9);
    Indexed const none({}), notFinite({{1, NAN, 2}, {3, 4, INFINITY}}), noTrees({origin}, 1, 0),
        one({origin});
    for (Indexed const* tree : {&none, &notFinite, &noTrees}) {
        EXPECT_THAT(tree->index.treeRoots(), IsEmpty());
        EXPECT_THAT(tree->nearest(origin, 1), IsEmpty());
        EXPECT_THAT(tree->inBox(origin, corner), IsEmpty());
    }
    // Bounds are gathered per coordinate from the finite values, even though neither point can be
    // indexed: x starts at 1 and z ends at 2, both taken from the point whose y is NaN.
    EXPECT_EQ(notFinite.index.bounds().at(0).low, 1);
    EXPECT_EQ(notFinite.index.bounds().at(2).high, 2);

    // A huge k is cut down to the points there are.
    EXPECT_THAT(one.nearest(corner, std::size_t(-1)), ElementsAre(0));
    EXPECT_THAT(one.nearest(corner, 0), IsEmpty());
    EXPECT_THAT(one.inBox(origin, {1, 1, INFINITY}), IsEmpty());

    // The 210 numbers would suffice even for 30 points of 7 dimensions, so that access is refused
    // for its dimension and not for lack of data.
    std::vector<double> const data = coordinatesOf(randomPoints(70));
    for (ColumnDataAccess<double> const access :
         {ColumnDataAccess<double>{nullptr, 5, 3}, {data.data(), 30, 2}, {data.data(), 30, 7}}) {
        Index index(access, 1, 1);
        index.buildTrees(0);
        Numbers found{99};
        std::vector<double> distances;
        index.knnSearch(data.data(), 1, true, found, distances);
        EXPECT_THAT(found, IsEmpty());
    }
}

TEST(KDTree, TheApproximateStepKeepsItsBudgetsAndDefersTheRest) {
    std::vector<Vec3> const points = randomPoints(200);
    Indexed const tree(points, 4, 2);
    double const query[] = {0.4, 0.5, 0.6};
    // With room for all 200 points the set is not full until the last one arrives, so no branch is
    // pruned and the deferred ones must lead to every point.
    detail::KNNUniqueResultSet<double> results(points.size(), true);
    std::vector<bool> visited(points.size());
    std::size_t leafCount = 0;
    auto const step = [&](Index::Branch branch, std::size_t maxLeaves, Index::BranchHeap& heap) {
        tree.index.searchLevel(results, query, branch.node, branch.mindist, leafCount, maxLeaves, 1.0, heap,
                               visited, branch.tree);
    };
    Index::Branch const root{tree.index.treeRoots().at(1), 0, 1};

    // A leaf budget of 0 opens no leaf, yet the descent still defers branches, up to the heap's
    // limit of 2. The count of 1 after the next step confirms that no leaf was counted here.
    Index::BranchHeap small{{}, 2};
    step(root, 0, small);
    EXPECT_EQ(small.storage.size(), 2u);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), true), 0);

    Index::BranchHeap heap{{}, points.size()};
    step(root, points.size(), heap);
    EXPECT_EQ(leafCount, 1u);
    // The standard heap functions put the largest element first, so comparing with greater-than
    // brings the nearest branch to the front.
    auto const isFarther = [](auto const& a, auto const& b) { return a.mindist > b.mindist; };
    while (!heap.storage.empty()) {
        ASSERT_TRUE(std::is_heap(heap.storage.begin(), heap.storage.end(), isFarther));
        std::pop_heap(heap.storage.begin(), heap.storage.end(), isFarther);
        Index::Branch const next = heap.storage.back();
        heap.storage.pop_back();
        step(next, points.size(), heap);
    }
    Numbers found;
    std::vector<double> distances;
    // A count of 0 means no limit.
    results.copyResults(found, distances, 0);
    EXPECT_EQ(found, nearestByScan(points, {0.4, 0.5, 0.6}, points.size()));
    // Each step ends in one leaf, so the leaves are the first descent plus one for each branch
    // ever deferred. numBranches counts pushes, since storage is empty by now.
    EXPECT_EQ(leafCount, heap.numBranches + 1);
}

TEST(KDTree, IsSearchedFromSeveralThreads) {
    std::vector<Vec3> const points = randomPoints(400);
    Indexed const tree(points);
    runOnThreads(4, [&](int) {
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_THAT(tree.nearest(points[i], 1), ElementsAre(i));
    });
}

TEST(KNNUniqueResultSet, KeepsTheBestDistinctEntriesAndSettlesTiesAsAsked) {
    for (bool const allowEqual : {true, false}) {
        detail::KNNUniqueResultSet<double> set(2, allowEqual);
        set.addNeighbor(4, 1.0);
        // The repeated entry must not take the second place, nor may the NaN; otherwise the set
        // would already be full.
        set.addNeighbor(4, 1.0);
        EXPECT_FALSE(set.addNeighbor(8, NAN));
        EXPECT_FALSE(set.full());
        set.addNeighbor(1, 9.0);
        set.addNeighbor(2, 3.0);
        EXPECT_EQ(set.worstDistance(), 3.0);
        // The bound is scaled by the second argument: 1.5 * 2.0 equals the worst distance of 3.0,
        // so the answer rests on the tie rule alone. Index 7 then replaces index 2 under the same
        // rule.
        EXPECT_EQ(set.isCandidate(1.5, 2.0), allowEqual);
        EXPECT_EQ(set.addNeighbor(7, 3.0), allowEqual);

        Numbers found;
        std::vector<double> distances;
        set.copyResults(found, distances, std::size_t(-1));
        EXPECT_THAT(found, ElementsAre(4, allowEqual ? 7 : 2));
        set.copyResults(found, distances, 1);
        EXPECT_THAT(distances, ElementsAre(1.0));
        set.clear();
        EXPECT_TRUE(set.addNeighbor(0, 100.0));
        EXPECT_FALSE(set.full());
    }
}
