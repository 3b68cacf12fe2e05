#pragma once

#include <support/planarLoops.hpp>

#include <array>
#include <string>
#include <vector>

namespace qarn2::test {

/// The outer loop, then the holes.
using SectionLoops = std::vector<PlanarLoop>;

/// A section and its properties. The second moments are about the origin.
struct ReferenceSection {
    std::string name;
    SectionLoops loops;
    double area;
    std::array<double, 2> centroid;
    std::array<double, 3> secondMoments; ///< The integrals of y², x² and xy.
    double torsionConstant;
    std::array<double, 2> centreOfTwist;
};

/// Eight sections solved by an independent finite-element program, which brackets each torsion constant to
/// 1e-7: square, triangle, hexagon, channel, i_beam, angle, tee and box_tube.
std::vector<ReferenceSection> const& referenceSections();

/// The one of this name.
ReferenceSection const& referenceSection(std::string const& name);

/// The diagonal of the outer loop's box.
double sectionDiagonal(SectionLoops const& loops);

} // namespace qarn2::test
