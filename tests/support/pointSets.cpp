/*
 * Makes point sets that are the same on every run with one standard library. Most of the hard sets
 * are one random set with each coordinate changed by a small function, so they keep its count and
 * order.
 */
#include <support/pointSets.hpp>

#include <random>

namespace qarn2::test {

std::vector<Vec3> randomPoints(std::size_t count, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform;
    std::vector<Vec3> points(count);
    for (Vec3& point : points)
        point = Vec3::generate([&](int) { return uniform(engine); });
    return points;
}

// Needs at least 2 points per edge, as the spacing is side / (perEdge - 1): 3 per edge and side 1
// give 0, 0.5 and 1.
std::vector<Vec3> latticePoints(int perEdge, double side) {
    std::vector<Vec3> points;
    for (int z = 0; z < perEdge; ++z)
        for (int y = 0; y < perEdge; ++y)
            for (int x = 0; x < perEdge; ++x)
                points.push_back(Vec3(x, y, z) * side / (perEdge - 1));
    return points;
}

std::map<std::string, std::vector<Vec3>> hardPointSets(std::size_t count) {
    std::vector<Vec3> const random = randomPoints(count);
    // `change` gets a coordinate in [0, 1) and its axis, so a set can flatten some axes and keep
    // others.
    auto const mapped = [&](auto const& change) {
        std::vector<Vec3> points;
        for (Vec3 const& point : random)
            points.push_back(Vec3::generate([&](int axis) { return change(point.coord(axis), axis); }));
        return points;
    };
    constexpr double largest = std::numeric_limits<double>::max();
    // The duplicated set has only 0, 0.1 and 0.2 on each axis, so at most 27 distinct points. The
    // exponential one spans 2^-1070, a subnormal, to about 2^1020. Squares of the tiny coordinates
    // underflow to zero, and differences across the two huge sides can overflow.
    return {
        {"random", random},
        {"lattice", latticePoints(static_cast<int>(std::cbrt(count)), 0.7)},
        {"identical", std::vector(count, Vec3(0.1, 0.2, 0.3))},
        {"duplicated", mapped([](double t, int) { return std::floor(3 * t) / 10; })},
        {"coplanar", mapped([](double t, int axis) { return axis == 0 ? 0.1 : t; })},
        {"collinear", mapped([](double t, int axis) { return axis == 2 ? t : 0.1; })},
        {"far away", mapped([](double t, int) { return 1e9 + 1e-6 * t; })},
        {"exponential", mapped([](double t, int) { return std::exp2(2090 * t - 1070); })},
        {"tiny", mapped([](double t, int) { return 1e-170 * t; })},
        {"huge", mapped([&](double t, int) { return (0.75 + t / 4) * largest; })},
        {"huge on both sides", mapped([&](double t, int) { return (2 * t - 1) * largest; })},
        {"with NaN", mapped([](double t, int) { return t < 0.2 ? NAN : t; })},
        {"with infinities", mapped([](double t, int) {
             return t < 0.1 ? -INFINITY : t > 0.9 ? INFINITY : t;
         })},
    };
}

std::vector<double> coordinatesOf(std::vector<Vec3> const& points) {
    std::vector<double> coordinates;
    for (Vec3 const& point : points)
        coordinates.insert(coordinates.end(), {point.coord(0), point.coord(1), point.coord(2)});
    return coordinates;
}

} // namespace qarn2::test
