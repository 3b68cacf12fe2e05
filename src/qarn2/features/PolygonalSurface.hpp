#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/ConcreteFeature.hpp>

namespace qarn2::geom {

/// A planar polygon, whose vertices are given in order in the B-rep's coordinates. Nothing checks that they
/// are planar, or that they run counter-clockwise about a given normal.
///
/// Unless given, the canonical point is the centroid and the canonical direction the normal about which the
/// vertices run counter-clockwise. A polygon without area has their mean and the zero vector instead.
/// Fewer than three vertices throw `InvalidGeometry`.
class PolygonalSurface : public detail::ConcreteFeature<PolygonalSurface, BRepSurface> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidGeometry);

    /// The square of side 2 about the origin, in the xy plane, facing +z.
    PolygonalSurface();
    explicit PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices,
                              std::u16string const& name = {});
    PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices, Vector3_T<Traced> const& normal,
                     std::u16string const& name = {});
    PolygonalSurface(std::vector<Vector3_T<Traced>> const& vertices, Vector3_T<Traced> const& point,
                     Vector3_T<Traced> const& normal, std::u16string const& name = {});

    /// This length follows `scale`.
    void setCanonicalLength(TracedValue<double> length, std::u16string const& name);

    Vector3_T<Traced> canonicalPoint() const override { return point_; }
    std::u16string canonicalPointName() const override;
    Vector3_T<Traced> canonicalDirection() const override { return normal_; }
    std::u16string canonicalDirectionName() const override;
    TracedValue<double> canonicalLength() const override { return length_; }
    std::u16string canonicalLengthName() const override { return lengthName_; }

    void transform(Transform3_T<Traced> const& motion) override;
    void scale(TracedValue<double> factor) override;

    bool isSmooth() const override { return true; }

    /// One face, at any resolution. A zero direction throws `PolygonSet::UndefinedNormal`.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(PolygonalSurface const& other) const;

private:
    void computeCanonicalFrame();

    std::vector<Vector3_T<Traced>> vertices_;
    Vector3_T<Traced> point_;
    Vector3_T<Traced> normal_;
    TracedValue<double> length_;
    std::u16string lengthName_;
};

} // namespace qarn2::geom
