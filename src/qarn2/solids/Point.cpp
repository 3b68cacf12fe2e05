/*
 * Gives the origin a B-rep that holds one point and no curves or surfaces.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/solids/Point.hpp>

namespace qarn2::geom {

std::shared_ptr<BRep> Point::brep() const {
    auto result = std::make_shared<BRep>();
    result->addPoint(BRepPoint(Vector3_T<Traced>()));
    return result;
}

} // namespace qarn2::geom
