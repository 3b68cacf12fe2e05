#pragma once

#include <qarn2/core/Geometry.hpp>
#include <qarn2/core/PolygonSet.hpp>

namespace qarn2::geom {

/// The base of every cross-section. A section lies in the plane z = 0 of its own frame, which a placement
/// puts into the reference frame. Only `brep` applies the placement: everything else is in the section's own
/// frame, and equality ignores it. `bBox` is the zero box; the section's own is `bBox_`.
///
/// Dimensions are stored as given, unless the section says otherwise. A section keeps its properties from one
/// call to the next, so one object is not for use from several threads at once; separate objects are.
class Closed2DGeometry : public Geometry {
public:
    /// The corners of a polygon in order, each once; the edge from the last back to the first is implied.
    using Loop = std::vector<Vector2_T<Traced>>;

    /// What a beam needs to know of its section.
    struct GeometricProperties {
        TracedValue<double> area = 1.0;
        Vector2_T<Traced> centroid;
        /// The centre of twist.
        Vector2_T<Traced> tPoint;
        /// Ixx, Iyy and Ixy: the integrals of y², x² and xy, about the origin and not the centroid.
        Vector3_T<Traced> secondMoments{1.0, 1.0, 0.0};
        /// Saint-Venant's.
        TracedValue<double> torsionConstant = 1.0;
        /// False if the host could not solve the section, as when its boundary crosses itself.
        bool isValid = true;
    };

    /// Integrals over the area, about the origin.
    struct LumpedDistribution2 {
        TracedValue<double> area;
        /// Of x and y.
        Vector2_T<Traced> firstMoments;
        /// Of x² and y², that is Iyy before Ixx.
        Vector2_T<Traced> secondMoments;
        /// Of xy.
        TracedValue<double> productMoment;
    };

    Transform3_T<Traced> const& localToRefTransform() const { return localToRef_; }

    /// Applies the motion after the present placement.
    void transform(Transform3_T<Traced> const& motion) { localToRef_ = motion.compose(localToRef_); }

    std::shared_ptr<Geometry> clone() const override { return cloneClosed2DGeometry(); }
    virtual std::shared_ptr<Closed2DGeometry> cloneClosed2DGeometry() const = 0;

    virtual TracedValue<double> area() const { return areaDistribution().area; }
    TracedValue<bool> hasPositiveArea() const { return area() > 0.0; }
    virtual LumpedDistribution2 areaDistribution() const = 0;

    /// Computed on the first call after construction or a setter.
    virtual GeometricProperties geometricProperties() const = 0;

    /// The flat B-rep, moved by the placement.
    std::shared_ptr<BRep> brep() const override;

    /// The flat B-rep, facing +z, and its box.
    virtual std::shared_ptr<BRep> brep_() const = 0;
    virtual AlignedBoundingBox bBox_() const = 0;

    /// The solid that the section sweeps from z = -length/2 to z = +length/2, and its box.
    virtual std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const = 0;
    AlignedBoundingBox symmetricallyExtrudedBBox(TracedValue<double> const& length) const;

    /// The host's properties of the region inside the outer loop and outside the holes. The loops may run
    /// either way, and must depend on no parameter.
    ///
    /// The process remembers the host's answers by the exact coordinates, and any thread may ask. Unless it
    /// is 0, `n` is passed on to the host; it plays no part in what is remembered.
    static GeometricProperties geometricProperties_(Loop const& outer, std::size_t n);
    static GeometricProperties geometricProperties_(Loop const& outer, std::vector<Loop> const& holes,
                                                    std::size_t n);

    /// The host's triangles of such a region, facing +z, and remembered likewise. A region that is not valid
    /// has none.
    static PolygonSet triangulate_(Loop const& outer);
    static PolygonSet triangulate_(Loop const& outer, std::vector<Loop> const& holes);

    /// Whether the first loop, with the others as holes, bounds a region that the host can triangulate.
    static bool isValid_(std::vector<Loop> const& loops);

    /// The flat B-rep of such a region: one face, and an edge and a vertex for each corner. Those are
    /// numbered from 1 through the outer loop and on through the holes; edge k starts at vertex k.
    ///
    /// With holes the face is a mesh, and the loops must depend on no parameter. Throws
    /// `PolygonalSurface::InvalidGeometry` if there can be no face: without holes for fewer than three
    /// corners, and with holes for a region that has no triangles because it is not valid.
    static std::shared_ptr<BRep> brep_(Loop const& outer);
    static std::shared_ptr<BRep> brep_(Loop const& outer, std::vector<Loop> const& holes);

    /// The extruded B-rep of such a region, with the same numbering, needs and failures.
    ///
    /// Surfaces: the top cap, the bottom cap, then a side for each corner. Curves: for each corner the top
    /// edge, the bottom edge and the upright edge. Points: for each corner the top and the bottom vertex.
    /// The sides face outward if the outer loop runs counter-clockwise and the holes clockwise.
    static std::shared_ptr<BRep> symmetricallyExtrudedBrep_(Loop const& outer,
                                                            TracedValue<double> const& length);
    static std::shared_ptr<BRep> symmetricallyExtrudedBrep_(Loop const& outer, std::vector<Loop> const& holes,
                                                            TracedValue<double> const& length);

protected:
    Closed2DGeometry() = default;
    explicit Closed2DGeometry(Transform3_T<Traced> const& localToRef) : localToRef_(localToRef) {}

    /// The body of every setter.
    template <class Dimension>
    void setDimension(Dimension& dimension, Dimension const& value) {
        dimension = value;
        propertiesStale = true;
    }

    /// The body of every `geometricProperties`. If `compute` throws, the next call tries again.
    template <class Compute>
    GeometricProperties cachedProperties(Compute const& compute) const {
        if (propertiesStale) {
            properties = compute();
            propertiesStale = false;
        }
        return properties;
    }

    mutable GeometricProperties properties;
    mutable bool propertiesStale = true;

private:
    Transform3_T<Traced> localToRef_;
};

} // namespace qarn2::geom
