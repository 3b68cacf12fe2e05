/*
 * Times how boundary representations and bounding boxes of large point clouds and height grids
 * grow with their size. Each benchmark builds its geometry first and passes it to boxSeconds or
 * brepSeconds, so only the query is timed.
 */
#include "measure.hpp"

#include <qarn2/geom.hpp>

#include <random>

namespace qarn2::bench {
namespace {

using namespace geom;

PointCloud randomCloud(std::size_t count, TracedValue<double> const& scale) {
    // The fixed seed gives the same cloud in every run, which keeps timings comparable.
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::vector<Vector3_T<Traced>> offsets(count);
    // If scale is a parameter, every coordinate becomes an expression in it, and the box can be
    // evaluated only with a binding for it.
    for (auto& offset : offsets)
        offset = Vector3_T<Traced>::generate([&](int) { return scale * coordinate(random); });
    return PointCloud(offsets);
}

GridSurface rollingGrid(std::size_t side) {
    std::vector<TracedValue<double>> positions, heights;
    for (std::size_t j = 0; j < side; ++j) {
        positions.push_back(0.1 * j);
        for (std::size_t i = 0; i < side; ++i)
            heights.push_back(std::sin(0.03 * i) * std::cos(0.05 * j));
    }
    // The same positions serve both axes, so the grid is square with side * side heights.
    return {positions, positions, heights};
}

double boxSeconds(PointCloud const& cloud, BindingSet const& bindings) {
    // The box is asked for again in each run, so both forming its diagonal and evaluating it are
    // timed.
    return seconds([&] { benchmark::DoNotOptimize(cloud.bBox().diagonalLength().evaluate(bindings)); });
}

double brepSeconds(Geometry const& geometry) {
    return seconds([&] { benchmark::DoNotOptimize(geometry.brep()); });
}

} // namespace

QARN2_BENCHMARKS(solids) {
    growth("point_cloud/brep", 100'000, 1'000'000,
           [](std::size_t count) { return brepSeconds(randomCloud(count, 1.0)); });
    growth("point_cloud/box", 100'000, 1'000'000,
           [](std::size_t count) { return boxSeconds(randomCloud(count, 1.0), {}); });
    growth("point_cloud/symbolic_box", 100'000, 1'000'000, [](std::size_t count) {
        BindingSet bindings;
        bindings.bind("scale", 2.0);
        return boxSeconds(randomCloud(count, TracedValue<double>::parameter("scale")), bindings);
    });
    growth("grid_surface/brep", 316, 1000, [](std::size_t side) { return brepSeconds(rollingGrid(side)); });
}

} // namespace qarn2::bench
