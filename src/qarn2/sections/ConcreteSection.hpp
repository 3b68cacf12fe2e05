#pragma once

#include <qarn2/core/castAndCompare.hpp>
#include <qarn2/sections/Closed2DGeometry.hpp>

namespace qarn2::geom::detail {

/// Stands between a section and its base, and writes `cloneClosed2DGeometry` and the virtual comparison from
/// the section's copy constructor and typed `operator==`. The section says
/// `using ConcreteSection::operator==`, so that its own does not hide this one.
template <class Derived, class Base = Closed2DGeometry>
class ConcreteSection : public Base {
public:
    std::shared_ptr<Closed2DGeometry> cloneClosed2DGeometry() const override {
        return std::make_shared<Derived>(self());
    }
    bool operator==(Geometry const& other) const override { return castAndCompare(self(), other); }

protected:
    using Base::Base;

private:
    Derived const& self() const { return static_cast<Derived const&>(*this); }
};

} // namespace qarn2::geom::detail
