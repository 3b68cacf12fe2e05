#include <qarn2/host/cgeo/cgeo_CgalDelaunayTri2API.hpp>
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>

#include <gtest/gtest.h>
#include <support/hullChecks.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace qarn2::geom;
using namespace qarn2::test;

namespace {

constexpr double eps = zqf_get_eps();

using Chain = std::vector<TracedValue<double>>;
using Loop = std::vector<Vector2_T<Numeric>>;

/// The left and the right chain.
std::pair<Chain, Chain> chainsOf(std::vector<double> const& points) {
    Chain left, right;
    BoundingVolume().Compute2DConvexHull(points, left, right);
    return {left, right};
}

/// The chains read off the boundary of the points' triangulation as a closed outline, counter-clockwise from
/// its first point. That is right for an outline that does not cross itself.
std::pair<Chain, Chain> chainsOfTriangulatedOutline(std::vector<double> const& points) {
    cgeo_CgalDelaunayTri2API delaunay;
    delaunay.AddPointsConstrainSequence(points.data(), points.size() / 2, nullptr);
    EXPECT_EQ(delaunay.NumVertices() + delaunay.GetDuplicates().size(), points.size() / 2) << "it crosses";
    HqArrayPtr const triangles = hqArray_tag::doubleMatrix(delaunay.NumSimplices(), 3);
    HqArrayPtr const vertices = hqArray_tag::doubleMatrix(delaunay.NumVertices(), 2);
    delaunay.GetTriangulation(triangles->data());
    delaunay.GetPoints(vertices->data());
    HqArrayPtr const numbers(cgeo_OrphanTriRep(triangles.get(), vertices.get(), 0).GetHullBoundary());
    Loop boundary;
    BoundingVolume::HullIndicesToPoints(*vertices, *numbers, boundary);

    auto const chain = [&](std::size_t first, std::size_t last) {
        Chain values;
        for (std::size_t i = first; !boundary.empty(); i = (i + 1) % boundary.size()) {
            values.emplace_back(boundary[i].coord(0));
            values.emplace_back(boundary[i].coord(1));
            if (i == last)
                break;
        }
        return values;
    };
    std::less<> const lessThan;
    std::greater<> const greaterThan;
    return {chain(BoundingVolume::FindExtremePoint(boundary, greaterThan, true),
                  BoundingVolume::FindExtremePoint(boundary, lessThan, true)),
            chain(BoundingVolume::FindExtremePoint(boundary, lessThan, false),
                  BoundingVolume::FindExtremePoint(boundary, greaterThan, false))};
}

/// An outline that does not cross itself, column-major: from the left end along a lower chain at y <= 0 to
/// the right end, and back along an upper chain at y >= 1. On a small grid it has many points in a line,
/// repeated points and level edges; turned and mirrored, also upright edges.
std::vector<double> simpleOutline(std::mt19937& random, int size) {
    std::uniform_int_distribution<int> coordinate(-size, size), count(0, 12), symmetry(0, 7);
    auto const chainXs = [&] {
        std::vector<int> xs;
        for (int i = count(random); i > 0; --i)
            xs.push_back(coordinate(random) % size);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    };
    std::vector<std::pair<double, double>> outline{{-size, coordinate(random) > 0 ? 1 : 0}};
    for (int const x : chainXs())
        outline.emplace_back(x, -std::abs(coordinate(random)));
    outline.emplace_back(size, coordinate(random) > 0 ? 1 : 0);
    std::vector<int> upper = chainXs();
    for (auto x = upper.rbegin(); x != upper.rend(); ++x)
        outline.emplace_back(*x, 1 + std::abs(coordinate(random)));

    int const turn = symmetry(random);
    std::vector<double> xs, ys;
    for (auto [x, y] : outline) {
        if (turn & 1)
            std::swap(x, y);
        xs.push_back(turn & 2 ? -x : x);
        ys.push_back(turn & 4 ? -y : y);
    }
    xs.insert(xs.end(), ys.begin(), ys.end());
    return xs;
}

using Grid = std::pair<double, double>;

/// Exact for integers of up to 25 bits.
double cross(Grid const& from, Grid const& a, Grid const& b) {
    return (a.first - from.first) * (b.second - from.second) -
           (a.second - from.second) * (b.first - from.first);
}

double dot(Grid const& from, Grid const& a, Grid const& b) {
    return (a.first - from.first) * (b.first - from.first) +
           (a.second - from.second) * (b.second - from.second);
}

/// The chains by gift wrapping, in O(n h) time, for points whose coordinates are small integers, so that no
/// test can be decided by rounding and a tie in y is an equality.
std::pair<Chain, Chain> chainsByGiftWrapping(std::vector<double> const& points) {
    std::size_t const count = points.size() / 2;
    std::vector<Grid> distinct;
    for (std::size_t i = 0; i < count; ++i)
        distinct.emplace_back(points[i], points[count + i]);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    /// The position of the least point in the order of `up` y, then of `right` x.
    auto const least = [](std::vector<Grid> const& list, double up, double right) {
        auto const key = [&](Grid const& p) { return std::pair(up * p.second, right * p.first); };
        return static_cast<std::size_t>(
            std::min_element(list.begin(), list.end(), [&](auto a, auto b) { return key(a) < key(b); }) -
            list.begin());
    };

    // From the lowest point counter-clockwise, each time to the nearest point with none on its right.
    std::vector<Grid> loop{distinct[least(distinct, 1, 1)]};
    for (;;) {
        Grid const& from = loop.back();
        Grid const* next = nullptr;
        for (Grid const& candidate : distinct) {
            if (candidate == from)
                continue;
            double const side = next ? cross(from, *next, candidate) : -1;
            bool const nearer = next && dot(from, candidate, *next) > 0 &&
                                dot(from, candidate, candidate) < dot(from, *next, *next);
            if (side < 0 || (side == 0 && nearer))
                next = &candidate;
        }
        if (!next || *next == loop.front())
            break;
        loop.push_back(*next);
    }

    auto const chain = [&](std::size_t first, std::size_t last) {
        Chain values;
        for (std::size_t i = first;; i = (i + 1) % loop.size()) {
            values.emplace_back(loop[i].first);
            values.emplace_back(loop[i].second);
            if (i == last)
                return values;
        }
    };
    return {chain(least(loop, -1, 1), least(loop, 1, 1)), chain(least(loop, 1, -1), least(loop, -1, -1))};
}

/// Column-major.
std::vector<double> gridPoints(std::vector<Grid> const& points) {
    std::vector<double> values;
    for (auto const& point : points)
        values.push_back(point.first);
    for (auto const& point : points)
        values.push_back(point.second);
    return values;
}

/// The points of the integer lattice on a circle about the origin, each exactly on it.
std::vector<Grid> latticePointsOnCircle(std::int64_t radius) {
    std::vector<Grid> points;
    for (std::int64_t x = -radius; x <= radius; ++x) {
        std::int64_t const rest = radius * radius - x * x;
        std::int64_t const y = std::llround(std::sqrt(static_cast<double>(rest)));
        if (y * y != rest)
            continue;
        points.emplace_back(x, y);
        if (y != 0)
            points.emplace_back(x, -y);
    }
    return points;
}

std::vector<double> scaled(std::vector<double> values, double factor) {
    for (double& value : values)
        value *= factor;
    return values;
}

} // namespace

TEST(ProfileHull, GivesTheLeftChainDownAndTheRightChainUp) {
    struct Case {
        char const* name;
        std::vector<double> x, y, left, right;
    };
    Case const cases[] = {
        {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {1, 0, 1, 1}},
        {"clockwise diamond", {0, -1, 0, 1}, {-2, 0, 2, 0}, {0, 2, -1, 0, 0, -2}, {0, -2, 1, 0, 0, 2}},
        {"notched, with points in its level edges",
         {0, 1, 3, 1, 2, 1, 0},
         {0, 0, 0, 1, 2, 2, 2},
         {0, 2, 0, 0},
         {3, 0, 2, 2}},
        {"crossed and closed", {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 1, 1}},
        {"level within rounding", {0, 1, 1, 0}, {0, eps, 1, 1 + eps}, {0, 1 + eps, 0, 0}, {1, eps, 1, 1}},
        {"barely sloping", {0, 1, 1, 0}, {0, 11 * eps, 1, 1}, {0, 1, 0, 0}, {0, 0, 1, 11 * eps, 1, 1}},
        {"huge", {0, 1e308, 0}, {-1e308, 0, 1e308}, {0, 1e308, 0, -1e308}, {0, -1e308, 1e308, 0, 0, 1e308}},
        {"line", {0, 2, 1}, {0, 2, 1}, {2, 2, 0, 0}, {0, 0, 2, 2}},
        {"point", {3, 3}, {4, 4}, {3, 4}, {3, 4}},
        {"nothing", {}, {}, {}, {}},
    };
    for (auto [name, points, y, left, right] : cases) {
        points.insert(points.end(), y.begin(), y.end());
        std::vector<TracedValue<double>> leftChain{9.0}, rightChain{9.0};
        BoundingVolume().Compute2DConvexHull(points, leftChain, rightChain);
        left.insert(left.begin(), 9.0);
        right.insert(right.begin(), 9.0);
        EXPECT_EQ(valuesOf(leftChain), left) << name;
        EXPECT_EQ(valuesOf(rightChain), right) << name;
    }
    std::vector<TracedValue<double>> chain;
    EXPECT_THROW(BoundingVolume().Compute2DConvexHull({0, 1, NAN, 0, 0, 1}, chain, chain), qarn2::HostError);
}

TEST(ProfileHull, OfAnOutlineThatDoesNotCrossItselfFollowsItsTriangulation) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<double> points = simpleOutline(random, trial % 2 ? 3 : 40);
        // Near-level edges, whose ends tie within rounding.
        if (trial % 3 == 0)
            for (std::size_t i = points.size() / 2; i < points.size(); ++i)
                points[i] += (trial % 7) * eps * (std::abs(points[i]) + 1) * static_cast<double>(i % 3);
        auto const [left, right] = chainsOf(points);
        auto const [expectedLeft, expectedRight] = chainsOfTriangulatedOutline(points);
        ASSERT_TRUE(isOperationallyEqual(left, expectedLeft)) << trial;
        ASSERT_TRUE(isOperationallyEqual(right, expectedRight)) << trial;
    }
}

TEST(ProfileHull, TakesAnyNumberOfPointsInAnyOrder) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> wide(-1'000'000, 1'000'000), narrow(0, 4);
    struct Case {
        char const* name;
        std::vector<Grid> points;
    };
    std::vector<Case> cases{{"scattered", {}}, {"on a convex curve", {}}, {"on a small grid", {}}};
    for (int i = 0; i < 4000; ++i) {
        cases[0].points.emplace_back(wide(random), wide(random));
        int const x = i % 2000 - 1000;
        cases[1].points.emplace_back(x, i < 2000 ? x * x : 3'000'000 - x * x);
        cases[2].points.emplace_back(narrow(random), narrow(random));
    }
    for (auto& [name, points] : cases) {
        std::shuffle(points.begin(), points.end(), random);
        auto const [left, right] = chainsOf(gridPoints(points));
        auto const [expectedLeft, expectedRight] = chainsByGiftWrapping(gridPoints(points));
        EXPECT_EQ(valuesOf(left), valuesOf(expectedLeft)) << name;
        EXPECT_EQ(valuesOf(right), valuesOf(expectedRight)) << name;
    }
    // Every point of the curve is a corner, and both chains hold its lowest and its highest.
    auto const [left, right] = chainsOf(gridPoints(cases[1].points));
    EXPECT_EQ(left.size() + right.size(), 2 * (4000 + 2));
}

TEST(ProfileHull, TakesDegeneratePointsInAnyOrder) {
    std::mt19937 random(3);
    // The hypotenuse of many right triangles: its circle holds 4 x 3^5 lattice points. Each comes twice, in
    // random order, so that the triangulation meets nothing but cocircular points. Scaled by a power of two,
    // the chains are scaled exactly, although the predicates overflow.
    std::vector<Grid> const circle = latticePointsOnCircle(5 * 13 * 17 * 29 * 37);
    ASSERT_EQ(circle.size(), 972u);
    std::vector<Grid> twice = circle;
    twice.insert(twice.end(), circle.begin(), circle.end());
    std::shuffle(twice.begin(), twice.end(), random);
    auto const [expectedLeft, expectedRight] = chainsByGiftWrapping(gridPoints(twice));
    for (double const factor : {1.0, 0x1p1000}) {
        auto const [left, right] = chainsOf(scaled(gridPoints(twice), factor));
        EXPECT_EQ(valuesOf(left), scaled(valuesOf(expectedLeft), factor)) << factor;
        EXPECT_EQ(valuesOf(right), scaled(valuesOf(expectedRight), factor)) << factor;
        EXPECT_EQ(left.size() + right.size(), 2 * (972 + 2)) << factor;
    }

    struct Case {
        char const* name;
        std::vector<double> points, left, right;
    };
    std::vector<Case> cases{
        {"in one line, repeated", {}, {500, 1001, -500, -999}, {-500, -999, 500, 1001}},
        {"one point, repeated", {}, {3, 4}, {3, 4}},
        // Every y ties within rounding, so each chain is the first corner of extreme x: (3, 0), where points
        // taken to lie in one line would give their end (3, 2).
        {"tiny",
         scaled({0, 3, 3, 0, 0, 0, 2, 2}, std::numeric_limits<double>::denorm_min()),
         {0, 0},
         scaled({3, 0}, std::numeric_limits<double>::denorm_min())},
    };
    std::vector<Grid> line, point;
    for (int i = 0; i < 10'000; ++i) {
        int const x = i % 1001 - 500;
        line.emplace_back(x, 2 * x + 1);
        point.emplace_back(3, 4);
    }
    std::shuffle(line.begin(), line.end(), random);
    cases[0].points = gridPoints(line);
    cases[1].points = gridPoints(point);
    for (auto const& [name, points, left, right] : cases) {
        auto const [leftChain, rightChain] = chainsOf(points);
        EXPECT_EQ(valuesOf(leftChain), left) << name;
        EXPECT_EQ(valuesOf(rightChain), right) << name;
    }
}
