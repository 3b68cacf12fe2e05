#pragma once

namespace qarn2::geom {

/// The kinds of element, named after their numbers of nodes.
enum ElementShape {
    Tri3 = 3,
    Tri6 = 4,
    Tet4 = 7,
    Tet10 = 8,
};

namespace detail {

inline bool isTriangle(ElementShape shape) {
    return shape == Tri3 || shape == Tri6;
}

} // namespace detail
} // namespace qarn2::geom
