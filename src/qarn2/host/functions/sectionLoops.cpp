#include <qarn2/host/functions/AreaMoments.hpp>
#include <qarn2/host/functions/sectionLoops.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qarn2::functions {
namespace {

/// The loops without consecutive repeats.
struct Outline {
    std::vector<Point2> points;
    std::vector<std::size_t> givenNumbers;
    std::vector<cgeo::Segment> segments;
};

Outline outlineOf(Loops const& loops) {
    Outline outline;
    std::size_t given = 0;
    for (Loop const& loop : loops) {
        std::size_t const first = outline.points.size();
        std::size_t end = loop.size();
        while (end > 1 && loop[end - 1] == loop.front())
            --end;
        for (std::size_t i = 0; i < end; ++i)
            if (i == 0 || loop[i] != loop[i - 1]) {
                outline.points.push_back(loop[i]);
                outline.givenNumbers.push_back(given + i);
            }
        cgeo::appendLoop(outline.segments, first, outline.points.size() - first);
        given += loop.size();
    }
    return outline;
}

/// Collinear points enclose a trace of area once their coordinates have been rounded.
bool hasArea(Loops const& loops) {
    double magnitude = 0;
    for (auto const& [x, y] : loops.front())
        magnitude = std::max({magnitude, std::abs(x), std::abs(y)});
    long double const rounding = magnitude * std::numeric_limits<double>::epsilon();
    return AreaMoments(loops).area > rounding * perimeter(loops);
}

bool enclosesArea(Loop const& loop) {
    auto const isFinite = [](Point2 const& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); };
    return std::all_of(loop.begin(), loop.end(), isFinite) && hasArea({loop});
}

} // namespace

double distance(Point2 const& a, Point2 const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

std::vector<Point2> allPoints(Loops const& loops) {
    std::vector<Point2> points;
    for (Loop const& loop : loops)
        points.insert(points.end(), loop.begin(), loop.end());
    return points;
}

double perimeter(Loops const& loops) {
    double length = 0;
    for (Loop const& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i)
            length += distance(loop[i], loop[(i + 1) % loop.size()]);
    return length;
}

std::optional<std::vector<Triangle>> triangulateSection(Loops const& loops) {
    if (loops.empty() || !std::all_of(loops.begin(), loops.end(), enclosesArea) || !hasArea(loops))
        return std::nullopt;
    Outline const outline = outlineOf(loops);
    auto triangulation = cgeo::strictConstrainedDelaunay(outline.points, outline.segments);

    // The loops are now simple and disjoint. By Euler's formula only one piece with a hole for each further
    // loop has this many triangles, and the area shows that the first loop is the one round it.
    std::size_t const holes = loops.size() - 1;
    if (!triangulation || triangulation->inside.size() != outline.points.size() + 2 * holes - 2)
        return std::nullopt;

    for (Triangle& triangle : triangulation->inside)
        for (std::size_t& corner : triangle)
            corner = outline.givenNumbers[corner];
    return std::move(triangulation->inside);
}

} // namespace qarn2::functions
