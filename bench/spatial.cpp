/*
 * Times the k-d tree, the sphere tree and the planar convex hull on generated points. Points are
 * converted to the layout each structure takes before the clock starts, and output containers are
 * made anew in the build and hull runs. The tree search is also checked against a plain scan.
 */
#include "measure.hpp"

#include <qarn2/spatial/BoundingVolume.hpp>
#include <qarn2/spatial/KDTreeIndex.hpp>
#include <qarn2/spatial/SphereTreeGraph.hpp>

#include <support/pointSets.hpp>

#include <stdexcept>

using namespace qarn2;

namespace {

using Index = krl_kdtree::KDTreeIndex<krl_kdtree::L2, krl_kdtree::ColumnDataAccess<double>>;

constexpr std::size_t million = 1'000'000;

Index indexOf(std::vector<double> const& coordinates) {
    // The index receives a pointer and two counts, not the vector, so its callers keep the
    // coordinates alive as long as the index. For 3,000,000 values the shape is 1,000,000 by 3.
    Index index({coordinates.data(), coordinates.size() / 3, 3}, 1, 1);
    index.buildTrees(0);
    return index;
}

std::size_t nearestByScan(std::vector<test::Vec3> const& points, test::Vec3 const& query) {
    std::size_t nearest = 0;
    double least = INFINITY;
    // Among equally near points the last one wins, because the comparison admits equality. An
    // empty set gives 0.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (double const distance = (points[i] - query).norm2(); distance <= least) {
            least = distance;
            nearest = i;
        }
    return nearest;
}

double buildKDTree(benchmark::UserCounters& counters) {
    std::vector<double> const coordinates = test::coordinatesOf(test::randomPoints(million));
    counters["peak_MB"] = bench::peakMegabytes([&] { indexOf(coordinates); });
    return bench::seconds([&] { indexOf(coordinates); });
}

/// The slowest build over the hard sets, which is also given as a multiple of that over random points.
double buildKDTreeOnHardPoints(benchmark::UserCounters& counters) {
    std::map<std::string, double> seconds;
    double slowest = 0;
    for (auto const& [name, points] : test::hardPointSets(million)) {
        std::vector<double> const coordinates = test::coordinatesOf(points);
        seconds[name] = bench::seconds([&] { indexOf(coordinates); }, 1);
        slowest = std::max(slowest, seconds[name]);
    }
    // The random set is one of those compared, so the multiple is at least 1. If there were no set
    // of that name, at would throw.
    counters["times_random"] = slowest / seconds.at("random");
    return slowest;
}

double searchKDTree(benchmark::UserCounters& counters) {
    // A scan visits all million points, so 20 of them already compute 20 million distances.
    constexpr std::size_t numSearches = 100'000, numScans = 20;
    std::vector<test::Vec3> const points = test::randomPoints(million),
                                  queries = test::randomPoints(numSearches, 2);
    std::vector<double> const coordinates = test::coordinatesOf(points),
                              places = test::coordinatesOf(queries);
    Index const index = indexOf(coordinates);

    std::vector<std::size_t> searched(numSearches), scanned(numScans), nearest;
    std::vector<double> distances;
    double const searchSeconds = bench::seconds([&] {
        for (std::size_t i = 0; i < numSearches; ++i) {
            // The three coordinates of query i lie side by side from 3 * i.
            index.knnSearch(&places[3 * i], 1, true, nearest, distances);
            searched[i] = nearest.at(0);
        }
    });
    double const scanSeconds = bench::seconds([&] {
        for (std::size_t i = 0; i < numScans; ++i)
            scanned[i] = nearestByScan(points, queries[i]);
    });
    // Only the first 20 queries have a scan to compare with.
    if (!std::equal(scanned.begin(), scanned.end(), searched.begin()))
        throw std::logic_error("The tree and the scan disagree");
    // Both times are taken per query. If 20 scans took 2 seconds and 100,000 searches 0.5, that
    // would be 0.1 seconds against 5 microseconds, a factor of 20,000.
    counters["quicker_than_scan"] = (scanSeconds / numScans) / (searchSeconds / numSearches);
    return searchSeconds;
}

double sphereTreeSeconds(std::size_t numPoints) {
    std::vector<geom::Vector3_T<geom::Traced>> points;
    points.reserve(numPoints);
    for (test::Vec3 const& point : test::randomPoints(numPoints))
        points.push_back(traceable(point));
    return bench::seconds([&] {
        SphereTreeGraph graph;
        buildSphereTreeGraph(points, graph);
    });
}

/// Points in the plane, column-major: scattered in a square, or on a circle in random order.
std::vector<double> planarPoints(std::size_t count, bool onCircle) {
    std::vector<double> xs, ys;
    for (test::Vec3 const& point : test::randomPoints(count)) {
        // Only the first coordinate sets the angle, so the points follow the circle in the random
        // order in which they were drawn.
        double const angle = 2 * zqf_get_pi() * point.coord(0);
        xs.push_back(onCircle ? std::cos(angle) : point.coord(0));
        ys.push_back(onCircle ? std::sin(angle) : point.coord(1));
    }
    // All x come before all y: two points are stored as x0, x1, y0, y1.
    xs.insert(xs.end(), ys.begin(), ys.end());
    return xs;
}

double profileHullSeconds(std::size_t numPoints, bool onCircle) {
    std::vector<double> const points = planarPoints(numPoints, onCircle);
    return bench::seconds([&] {
        std::vector<geom::TracedValue<double>> left, right;
        geom::BoundingVolume().Compute2DConvexHull(points, left, right);
    });
}

} // namespace

QARN2_BENCHMARKS(spatial) {
    bench::once("kd_tree/build/1M", buildKDTree);
    bench::once("kd_tree/build/1M_hard", buildKDTreeOnHardPoints);
    bench::once("kd_tree/nearest/100k_in_1M", searchKDTree);
    bench::growth("sphere_tree/100k_to_1M", million / 10, million, sphereTreeSeconds);
    bench::growth("profile_hull/scattered/10k_to_100k", million / 100, million / 10,
                  [](std::size_t count) { return profileHullSeconds(count, false); });
    bench::growth("profile_hull/circle/10k_to_100k", million / 100, million / 10,
                  [](std::size_t count) { return profileHullSeconds(count, true); });
}
