#pragma once

#include <qarn2/core/Geometry.hpp>
#include <qarn2/core/castAndCompare.hpp>

namespace qarn2::geom::detail {

/// Stands between a shape and its base, and writes `clone` and the virtual comparison from the shape's copy
/// constructor and typed `operator==`. The shape says `using ConcreteGeometry::operator==`, so that its own
/// does not hide this one.
template <class Derived, class Base = Geometry>
class ConcreteGeometry : public Base {
public:
    std::shared_ptr<Geometry> clone() const override { return std::make_shared<Derived>(self()); }
    bool operator==(Geometry const& other) const override { return castAndCompare(self(), other); }

protected:
    using Base::Base;

private:
    Derived const& self() const { return static_cast<Derived const&>(*this); }
};

} // namespace qarn2::geom::detail
