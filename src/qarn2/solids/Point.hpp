#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>

namespace qarn2::geom {

/// The origin.
class Point : public detail::ConcreteGeometry<Point> {
public:
    /// One unnamed point.
    std::shared_ptr<BRep> brep() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Point const&) const { return true; }
};

} // namespace qarn2::geom
