#pragma once

#include <qarn2/host/functions/sectionLoops.hpp>

namespace qarn2::functions {

struct Torsion {
    double constant;      ///< Saint-Venant's torsion constant.
    Point2 centreOfTwist; ///< By Trefftz: the pole whose warping is orthogonal to every plane.
    int unknowns;         ///< The nodes of the last mesh.
};

/// Solves the torsion of a section by quadratic finite elements on an adaptively refined mesh.
///
/// The warping function gives an upper bound on the constant and Prandtl's stress function a lower one. Their
/// gap is exactly the squared distance between the two stress fields (Prager and Synge, 1947), which shows
/// where to refine. Refinement ends when the gap is within `tolerance` of the constant, and the answer is the
/// middle of it: so the relative error is at most half the tolerance.
///
/// Gives nothing for a section that is not valid, or so thin or intricate that it needs more than a few
/// seconds or several hundred megabytes.
std::optional<Torsion> solveTorsion(Loops const& loops, double tolerance = 1e-4);

} // namespace qarn2::functions
