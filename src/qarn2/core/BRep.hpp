#pragma once

#include <qarn2/core/BRepCurve.hpp>
#include <qarn2/core/BRepPoint.hpp>
#include <qarn2/core/BRepSurface.hpp>

namespace qarn2::geom {

/// A boundary representation: ordered lists of named points, curves and surfaces. A feature is known by its
/// index, which counts from 0 and is not checked.
///
/// A B-rep is a value. Curves and surfaces are cloned on the way in and when it is copied.
class BRep {
public:
    BRep() = default;

    /// Takes the lists over without cloning, so other holders of those pointers share the features.
    BRep(std::vector<BRepPoint>&& points, std::vector<std::shared_ptr<BRepCurve>>&& curves,
         std::vector<std::shared_ptr<BRepSurface>>&& surfaces);

    BRep(std::vector<BRepPoint> const& points, std::vector<std::shared_ptr<BRepCurve>> const& curves,
         std::vector<std::shared_ptr<BRepSurface>> const& surfaces);
    explicit BRep(std::vector<std::shared_ptr<BRepSurface>> const& surfaces);

    BRep(BRep const& other);
    BRep(BRep&&) = default;
    BRep& operator=(BRep const& other);
    BRep& operator=(BRep&&) = default;

    /// Each returns the new length of its list.
    std::size_t addPoint(BRepPoint const& point);
    std::size_t addCurve(BRepCurve const& curve);
    std::size_t addSurface(BRepSurface const& surface);

    std::size_t numPoints() const { return points_.size(); }
    std::size_t numCurves() const { return curves_.size(); }
    std::size_t numSurfaces() const { return surfaces_.size(); }

    std::vector<BRepPoint> const& points() const { return points_; }
    BRepPoint const& point(std::size_t i) const { return points_[i]; }
    BRepCurve const& curve(std::size_t i) const { return *curves_[i]; }
    BRepCurve& curve(std::size_t i) { return *curves_[i]; }
    BRepSurface const& surface(std::size_t i) const { return *surfaces_[i]; }
    BRepSurface& surface(std::size_t i) { return *surfaces_[i]; }

    void surface(std::size_t i, BRepSurface const& replacement) { surfaces_[i] = replacement.clone(); }
    void clearSurfaces() { surfaces_.clear(); }

    /// These visit the points, then the curves, then the surfaces. If a feature throws, those before it
    /// stay changed.
    void transform(Transform3_T<Traced> const& motion);
    void scale(TracedValue<double> const& factor);

    /// Whether every surface is a mesh; true when there is none.
    bool isTriangulated() const;

    /// Features are matched by index.
    bool operator==(BRep const& other) const;

    /// The distribution of the polyhedron that the surfaces give at this resolution, as constants. They must
    /// enclose a volume, face outward and depend on no parameter.
    LumpedDistribution<Traced> volumeDistribution(int resolution) const;

private:
    template <class Change>
    void changeEveryFeature(Change const& change);

    std::vector<BRepPoint> points_;
    std::vector<std::shared_ptr<BRepCurve>> curves_;
    std::vector<std::shared_ptr<BRepSurface>> surfaces_;
};

} // namespace qarn2::geom
