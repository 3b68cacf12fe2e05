#pragma once

/// Small operations on boundary loops. A loop lists its corners in order, each once.

#include <qarn2/core/hostTypes.hpp>

namespace qarn2::geom::detail {

using TracedLoop = std::vector<Vector2_T<Traced>>;
using NumericLoop = std::vector<Vector2_T<Numeric>>;

/// Whether the loop has three corners or more, and none is the same expression as the next.
bool isUsableBoundary(TracedLoop const& loop);

/// Positive for a counter-clockwise loop.
template <class Tag>
typename Tag::Scalar signedArea(std::vector<Vector2_T<Tag>> const& loop) {
    // About the origin, rounding would swamp the area of a small loop far away, and even change its sign.
    typename Tag::Scalar sum = 0.0;
    for (std::size_t i = 2; i < loop.size(); ++i)
        sum += (loop[i - 1] - loop.front()).cross(loop[i] - loop.front());
    return sum / 2.0;
}

/// These reverse a loop that runs the other way. One without area keeps its order.
NumericLoop makeCcw(NumericLoop loop);
NumericLoop makeCw(NumericLoop loop);

/// The outer loop counter-clockwise, then the holes clockwise. They must depend on no parameter.
std::vector<NumericLoop> orientedNumericLoops(TracedLoop const& outer, std::vector<TracedLoop> const& holes);

} // namespace qarn2::geom::detail
