#pragma once

#include <qarn2/core/Feature.hpp>
#include <qarn2/core/PolygonSet.hpp>

#include <memory>

namespace qarn2::geom {

/// A surface of a B-rep.
class BRepSurface : public Feature {
public:
    QARN2_DECLARE_EXCEPTION(InvalidResolution);

    using Feature::Feature;

    virtual std::shared_ptr<BRepSurface> clone() const = 0;

    virtual bool isSmooth() const = 0;

    /// Whether the surface is itself a mesh, and does not merely give one.
    virtual bool isTriangulated() const { return false; }

    /// The surface in numbers. Each surface says what the resolution means; one outside its range throws
    /// `InvalidResolution` before anything is evaluated.
    virtual PolygonSet polygonSet(BindingSet const& bindings, int resolution) const = 0;

    using Feature::operator==;
    virtual bool operator==(BRepSurface const& other) const = 0;
};

inline bool BRepSurface::operator==(BRepSurface const& other) const {
    return Feature::operator==(other);
}

} // namespace qarn2::geom
