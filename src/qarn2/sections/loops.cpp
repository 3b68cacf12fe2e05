/*
 * Checks traced loops and turns them into numeric loops with a known direction, so that the signed
 * area of a hole counts against that of the outer loop.
 */
#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

bool isUsableBoundary(TracedLoop const& loop) {
    if (loop.size() < 3)
        return false;
    // The last corner is compared with the first, so a loop that repeats its first corner at the
    // end is rejected.
    for (std::size_t i = 0; i < loop.size(); ++i)
        if (loop[i].isOperationallyEqual(loop[(i + 1) % loop.size()]))
            return false;
    return true;
}

NumericLoop makeCcw(NumericLoop loop) {
    if (signedArea(loop) < 0)
        std::reverse(loop.begin(), loop.end());
    return loop;
}

NumericLoop makeCw(NumericLoop loop) {
    if (signedArea(loop) > 0)
        std::reverse(loop.begin(), loop.end());
    return loop;
}

std::vector<NumericLoop> orientedNumericLoops(TracedLoop const& outer, std::vector<TracedLoop> const& holes) {
    BindingSet const noBindings;
    std::vector<NumericLoop> loops;
    loops.push_back(makeCcw(numericize(outer, noBindings)));
    for (TracedLoop const& hole : holes)
        loops.push_back(makeCw(numericize(hole, noBindings)));
    return loops;
}

} // namespace qarn2::geom::detail
