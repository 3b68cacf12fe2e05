#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>

namespace qarn2::geom {

/// The xy plane, facing +z. Both corners of its box are at the origin.
class Plane : public detail::ConcreteGeometry<Plane> {
public:
    /// The unit square about the origin and its border, both unnamed.
    std::shared_ptr<BRep> brep() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Plane const&) const { return true; }
};

} // namespace qarn2::geom
