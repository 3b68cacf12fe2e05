#pragma once

#include <qarn2/host/cgeo/constrainedDelaunay.hpp>

#include <set>

/// The Delaunay triangulation of points in the plane, constrained by the closed sequences among them.
///
/// Vertices are numbered from 1: first the distinct points in the order given, a repeated point taking no
/// number, then the points at which sequences cross. So after n points were added, there are crossings
/// exactly when `NumVertices() + GetDuplicates().size()` exceeds n, and they are the last vertices.
///
/// Each addition triangulates all the points anew. Matrices are stored column after column. Triangles are
/// counter-clockwise; collinear points have none.
class cgeo_CgalDelaunayTri2API {
public:
    /// For each repeated point, the number of its first occurrence and its own. Both count from 1 through
    /// all the points that were added, repeated or not.
    using Duplicates = std::set<std::pair<std::size_t, std::size_t>>;

    /// Adds the rows of a `count`-by-2 matrix, each joined to the next and the last to the first. The
    /// embedded host keeps no map of constraints. A coordinate that is not finite, or more crossings than
    /// `constrainedDelaunay` takes, raises `qarn2::HostError` and changes nothing.
    void AddPointsConstrainSequence(double const* points, std::size_t count, std::nullptr_t constraintMap);

    /// Adds the rows of a `count`-by-2 matrix, joined to nothing, so that they may come in any number and
    /// order. A coordinate that is not finite raises `qarn2::HostError` and changes nothing.
    void AddPoints(double const* points, std::size_t count);

    std::size_t NumVertices() const { return vertices_.size(); }
    /// Fills a `NumVertices()`-by-2 matrix.
    void GetPoints(double* points) const;
    Duplicates const& GetDuplicates() const { return duplicates_; }

    /// The number of all triangles. They cover the convex hull.
    std::size_t NumSimplices() const { return domain_.size() + rest_.size(); }
    /// Fills a `NumSimplices()`-by-3 matrix of vertex numbers.
    void GetTriangulation(double* triangles) const;

    /// The number of triangles inside the sequences by the even-odd rule, by which a keyhole's hole is
    /// outside.
    std::size_t NumDomainSimplices() const { return domain_.size(); }
    /// Fills a `NumDomainSimplices()`-by-3 matrix of vertex numbers.
    void GetDomainTriangulation(double* triangles) const;

private:
    void addPoints(double const* points, std::size_t count, std::vector<qarn2::cgeo::Segment> segments);
    void numberVertices(qarn2::cgeo::PlanarTriangulation triangulation);

    std::vector<qarn2::cgeo::Point2> addedPoints_;
    std::vector<qarn2::cgeo::Segment> segments_;
    std::vector<qarn2::cgeo::Point2> vertices_;
    std::vector<qarn2::cgeo::Triangle> domain_;
    std::vector<qarn2::cgeo::Triangle> rest_;
    Duplicates duplicates_;
};
