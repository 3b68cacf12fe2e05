#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>

namespace qarn2::geom {

/// A tire, whose shape only the host knows. Both corners of its box are at the origin.
class Tire : public detail::ConcreteGeometry<Tire> {
public:
    /// A null pointer, not an empty B-rep.
    std::shared_ptr<BRep> brep() const override { return nullptr; }

    using ConcreteGeometry::operator==;
    bool operator==(Tire const&) const { return true; }
};

} // namespace qarn2::geom
