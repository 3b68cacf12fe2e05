/*
 * Turns the stored offsets into B-rep points, one for one, and into the box around them.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/boxAround.hpp>
#include <qarn2/solids/PointCloud.hpp>

namespace qarn2::geom {

std::shared_ptr<BRep> PointCloud::brep() const {
    // The range constructor converts the offsets one by one, so order and repeats survive.
    std::vector<BRepPoint> points(offsets_.begin(), offsets_.end());
    return std::make_shared<BRep>(BRep(std::move(points), {}, {}));
}

AlignedBoundingBox PointCloud::bBox() const {
    return detail::boxAround(offsets_);
}

} // namespace qarn2::geom
