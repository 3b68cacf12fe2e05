#pragma once

#include <qarn2/core/AlignedBoundingBox.hpp>

#include <memory>

namespace qarn2::geom {

class BRep;

/// The root of every shape. A shape is a value, built from traced dimensions and evaluated only where numbers
/// are needed.
class Geometry {
public:
    QARN2_DECLARE_EXCEPTION(NotPolygonizable);

    virtual ~Geometry() = 0;

    virtual std::shared_ptr<Geometry> clone() const = 0;

    /// A new B-rep on every call. Unless overridden, throws `NotPolygonizable`.
    virtual std::shared_ptr<BRep> brep() const;

    /// The resolution at which to draw the B-rep's features; 0 for a shape whose features ignore it.
    virtual int graphicsResolution() const;

    /// Unless overridden, the box whose corners are both at the origin.
    virtual AlignedBoundingBox bBox() const;

    /// Shapes are equal when they are of one class and their dimensions are the same expressions.
    /// The root has nothing to compare, and says true.
    virtual bool operator==(Geometry const& other) const;

protected:
    Geometry() = default;
    Geometry(Geometry const&) = default;
    Geometry& operator=(Geometry const&) = default;
};

} // namespace qarn2::geom
