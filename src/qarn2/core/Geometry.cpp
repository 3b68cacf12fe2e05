/*
 * Supplies the defaults that a shape inherits.
 */
#include <qarn2/core/Geometry.hpp>

namespace qarn2::geom {

// Pure in the class, but derived destructors still call it, so it needs a body.
Geometry::~Geometry() = default;

std::shared_ptr<BRep> Geometry::brep() const {
    throw NotPolygonizable();
}

int Geometry::graphicsResolution() const {
    return 0;
}

AlignedBoundingBox Geometry::bBox() const {
    return {Vector3_T<Traced>(), Vector3_T<Traced>()};
}

bool Geometry::operator==(Geometry const&) const {
    return true;
}

} // namespace qarn2::geom
