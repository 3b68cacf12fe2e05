#pragma once

#include <qarn2/geom.hpp>

#include <functional>

namespace qarn2::test {

/// A random extrusion, prism or solid of revolution: thin, spiky or with holes, from 1e-3 to 1e4 across, and
/// up to a hundred times that from the origin. Every third seed gives a broken one, with outlines that cross
/// themselves or numbers that are zero, negative, extreme or not finite.
struct Specimen {
    explicit Specimen(unsigned seed);

    bool isValid;
    bool isCurved = false;
    /// Whether flat faces meet at less than 35°, which the remesher may take for the facets of a curve.
    bool hasMildFolds = false;
    std::string description;

    /// For a broken specimen this may throw.
    std::function<std::shared_ptr<geom::SolidGeometry>()> build;
};

} // namespace qarn2::test
