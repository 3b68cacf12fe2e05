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
/// where to refine. So the constant is certain to be within `accuracy` of the truth, relative to itself. The
/// centre of twist is estimated to be within `accuracy` times the polar radius of gyration, which is less
/// than half the section's diagonal. Both hold for the outline less its edges below 1e-7 of the mean wall
/// thickness, which matter only at a neck that is itself far thinner than the walls.
///
/// Gives nothing for a section that is not valid, or so thin or intricate that it would need more than a few
/// seconds or a gigabyte. That begins with walls below 1e-6 of its size, or some 3,000 re-entrant corners.
std::optional<Torsion> solveTorsion(Loops const& loops, double accuracy = 1e-4);

} // namespace qarn2::functions
