#pragma once

/// The names of a B-rep's features, in order.

#include <qarn2/core/BRep.hpp>

namespace qarn2::test {

using Names = std::vector<std::string>;

/// The built-in catalogue is plain ASCII.
inline std::string narrow(std::u16string const& text) {
    return {text.begin(), text.end()};
}

inline Names pointNames(geom::BRep const& brep) {
    Names names;
    for (auto const& point : brep.points())
        names.push_back(narrow(point.name()));
    return names;
}

inline Names curveNames(geom::BRep const& brep) {
    Names names;
    for (std::size_t i = 0; i < brep.numCurves(); ++i)
        names.push_back(narrow(brep.curve(i).name()));
    return names;
}

inline Names surfaceNames(geom::BRep const& brep) {
    Names names;
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i)
        names.push_back(narrow(brep.surface(i).name()));
    return names;
}

} // namespace qarn2::test
