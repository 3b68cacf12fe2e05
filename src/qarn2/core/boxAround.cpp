/*
 * Folds a list of points into running lower and upper bounds, with one template behind both the 2D
 * and the 3D overload.
 */
#include <qarn2/core/boxAround.hpp>

namespace qarn2::geom::detail {
namespace {

template <class Vector>
AlignedBoundingBox runningBox(std::vector<Vector> const& points) {
    Vector lower = Vector::generate([](int) { return std::numeric_limits<double>::max(); });
    // Starting from opposite extremes lets the first point replace both bounds: a lone x of 3
    // gives lower 3 and upper 3.
    Vector upper = -lower;
    for (Vector const& point : points) {
        lower = Vector::generate([&](int i) { return min(point.coord(i), lower.coord(i)); });
        upper = Vector::generate([&](int i) { return max(point.coord(i), upper.coord(i)); });
    }
    return {lower, upper};
}

} // namespace

AlignedBoundingBox boxAround(std::vector<Vector3_T<Traced>> const& points) {
    return runningBox(points);
}

AlignedBoundingBox boxAround(std::vector<Vector2_T<Traced>> const& points) {
    return runningBox(points);
}

} // namespace qarn2::geom::detail
