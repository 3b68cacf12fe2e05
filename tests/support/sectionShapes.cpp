/*
 * Holds a fixed table of cross-sections with their known properties, finds one by name, and
 * measures the size of a section's outline. The table is built on first use and lives until the
 * program ends, so references into it stay valid.
 */
#include "sectionShapes.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qarn2::test {

std::vector<ReferenceSection> const& referenceSections() {
    // The values follow the order of the struct's fields. Some can be checked by hand: the box
    // tube has area 1 - 0.8^2 = 0.36 and second moments (1 - 0.8^4) / 12 = 0.0492, and its hole
    // runs clockwise, against its outline. Moments about the origin differ from those about the
    // centroid: for the tee the first is larger by 0.0156 * 0.2231^2, about 0.00078.
    static std::vector<ReferenceSection> const sections{
        {"square",
         {{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}},
         1,
         {0, 0},
         {0.08333333333333, 0.08333333333333, 0},
         0.1405770147,
         {0, 0}},
        {"triangle",
         {{{1, 0}, {-0.5, 0.8660254037844386}, {-0.5, -0.8660254037844386}}},
         1.299038105677,
         {0, 0},
         {0.1623797632096, 0.1623797632096, 0},
         0.1948557155,
         {0, 0}},
        {"hexagon",
         {{{1, 0},
           {0.5, 0.8660254037844386},
           {-0.5, 0.8660254037844386},
           {-1, 0},
           {-0.5, -0.8660254037844386},
           {0.5, -0.8660254037844386}}},
         2.598076211353,
         {0, 0},
         {0.5412658773653, 0.5412658773653, 0},
         1.035458948,
         {0, 0}},
        {"channel",
         {{{-0.01, -0.3},
           {0.19, -0.3},
           {0.19, -0.28},
           {0.01, -0.28},
           {0.01, 0.28},
           {0.19, 0.28},
           {0.19, 0.3},
           {-0.01, 0.3}}},
         0.0192,
         {0.0375, 0},
         {0.00096576, 9.184e-05, 0},
         2.549583726e-06,
         {-0.06248195, 0}},
        {"i_beam",
         {{{-0.1, -0.3},
           {0.1, -0.3},
           {0.1, -0.28},
           {0.01, -0.28},
           {0.01, 0.28},
           {0.1, 0.28},
           {0.1, 0.3},
           {-0.1, 0.3},
           {-0.1, 0.28},
           {-0.01, 0.28},
           {-0.01, -0.28},
           {-0.1, -0.28}}},
         0.0192,
         {0, 0},
         {0.00096576, 2.704e-05, 0},
         2.586198951e-06,
         {0, 0}},
        {"angle",
         {{{-0.01, -0.01}, {0.19, -0.01}, {0.19, 0.01}, {0.01, 0.01}, {0.01, 0.59}, {-0.01, 0.59}}},
         0.0156,
         {0.02307692307692, 0.2230769230769},
         {0.00136932, 4.612e-05, 0},
         2.057985226e-06,
         {-0.00050114, 0.00473801}},
        {"tee",
         {{{-0.01, -0.59},
           {0.01, -0.59},
           {0.01, -0.01},
           {0.1, -0.01},
           {0.1, 0.01},
           {-0.1, 0.01},
           {-0.1, -0.01},
           {-0.01, -0.01}}},
         0.0156,
         {0, -0.2230769230769},
         {0.00136932, 1.372e-05, 0},
         2.076292837e-06,
         {0, -0.00916511}},
        {"box_tube",
         {{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}},
          {{-0.4, 0.4}, {0.4, 0.4}, {0.4, -0.4}, {-0.4, -0.4}}},
         0.36,
         {0, 0},
         {0.0492, 0.0492, 0},
         0.0770934088,
         {0, 0}},
    };
    return sections;
}

ReferenceSection const& referenceSection(std::string const& name) {
    // Names must match exactly, including case. An unknown name throws, so a misspelling cannot
    // pass for a section.
    for (ReferenceSection const& section : referenceSections())
        if (section.name == name)
            return section;
    throw std::out_of_range("There is no reference section " + name);
}

// Holes lie within the outline and cannot widen the box, so only the first loop is read. It must
// exist and have at least one point, because the iterators found are dereferenced. The I-beam is
// 0.2 by 0.6, which gives about 0.632.
double sectionDiagonal(SectionLoops const& loops) {
    auto const extent = [&](int axis) {
        auto const [low, high] =
            std::minmax_element(loops[0].begin(), loops[0].end(),
                                [axis](auto const& a, auto const& b) { return a[axis] < b[axis]; });
        return (*high)[axis] - (*low)[axis];
    };
    return std::hypot(extent(0), extent(1));
}

SectionLoop rectangleLoop(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

SectionLoop radialLoop(std::size_t count, std::vector<double> const& radii) {
    SectionLoop loop;
    for (std::size_t i = 0; i < count; ++i) {
        // A count of 4 puts the points at 0, 90, 180 and 270 degrees, with the radii taken in
        // turn.
        double const angle = 2 * M_PI * i / count, radius = radii[i % radii.size()];
        loop.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return loop;
}

} // namespace qarn2::test
