/*
 * Builds polygons as lists of corners; the regular polygon is a radial loop of a single radius,
 * moved to its centre.
 */
#include <support/planarLoops.hpp>

#include <algorithm>
#include <cmath>

namespace qarn2::test {

PlanarLoop rectangleLoop(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

PlanarLoop radialLoop(std::size_t count, std::vector<double> const& radii) {
    PlanarLoop loop;
    for (std::size_t i = 0; i < count; ++i) {
        // The radii repeat in turn, so a count of 10 with radii 1 and 0.4 gives a five-pointed
        // star. `radii` must not be empty.
        double const angle = 2 * M_PI * i / count, radius = radii[i % radii.size()];
        loop.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return loop;
}

PlanarLoop regularPolygon(int corners, double radius, std::array<double, 2> centre) {
    PlanarLoop loop = radialLoop(corners, {radius});
    for (auto& point : loop)
        point = {centre[0] + point[0], centre[1] + point[1]};
    return loop;
}

PlanarLoop reversed(PlanarLoop loop) {
    std::reverse(loop.begin(), loop.end());
    return loop;
}

} // namespace qarn2::test
