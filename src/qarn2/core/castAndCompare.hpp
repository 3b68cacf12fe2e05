#pragma once

namespace qarn2::geom::detail {

/// The body of a virtual `operator==`: false for another class, else the class's typed comparison.
template <class Derived, class Base>
bool castAndCompare(Derived const& self, Base const& other) {
    auto const* const sameClass = dynamic_cast<Derived const*>(&other);
    return sameClass && *sameClass == self;
}

} // namespace qarn2::geom::detail
