/*
 * Joins and compares boxes axis by axis, giving traced expressions instead of settled answers.
 */
#include <qarn2/core/AlignedBoundingBox.hpp>

namespace qarn2::geom {

AlignedBoundingBox AlignedBoundingBox::operator+(AlignedBoundingBox const& other) const {
    return {Vector3_T<Traced>::generate([&](int i) { return min(minCorner(i), other.minCorner(i)); }),
            Vector3_T<Traced>::generate([&](int i) { return max(maxCorner(i), other.maxCorner(i)); })};
}

TracedValue<bool> AlignedBoundingBox::contains(Vector3_T<Traced> const& point) const {
    return all(min_ <= point, point <= max_);
}

// Two opposite corners are enough, since every other point of the box lies between them on each
// axis.
TracedValue<bool> AlignedBoundingBox::contains(AlignedBoundingBox const& other) const {
    return all(contains(other.min_), contains(other.max_));
}

// Touching counts: on one axis, 0 to 1 and 1 to 2 overlap.
TracedValue<bool> AlignedBoundingBox::overlaps(AlignedBoundingBox const& other) const {
    return all(min_ <= other.max_, max_ >= other.min_);
}

} // namespace qarn2::geom
