#pragma once

#include <qarn2/core/Feature.hpp>
#include <qarn2/core/castAndCompare.hpp>

#include <memory>

namespace qarn2::geom::detail {

/// Stands between a curve or surface and its `Base`, `BRepCurve` or `BRepSurface`, and writes `clone` and
/// the virtual comparisons from its copy constructor and typed `operator==`. The feature says
/// `using ConcreteFeature::operator==`, so that its own does not hide these.
template <class Derived, class Base>
class ConcreteFeature : public Base {
public:
    std::shared_ptr<Base> clone() const override { return std::make_shared<Derived>(self()); }
    bool operator==(Feature const& other) const override { return castAndCompare(self(), other); }
    bool operator==(Base const& other) const override { return castAndCompare(self(), other); }

protected:
    explicit ConcreteFeature(std::u16string const& name = {}) : Base(name) {}

private:
    Derived const& self() const { return static_cast<Derived const&>(*this); }
};

} // namespace qarn2::geom::detail
