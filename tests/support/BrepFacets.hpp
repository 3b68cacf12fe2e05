#pragma once

#include <qarn2/core/BRep.hpp>

#include <array>
#include <optional>

namespace qarn2::test {

/// The triangles of a triangulated B-rep, to compare a mesh of it with.
class BrepFacets {
public:
    using Point = geom::Vector3_T<geom::Numeric>;

    explicit BrepFacets(geom::BRep const& brep);

    double diagonal() const { return (high_ - low_).norm(); }

    /// How far a node may lie from the facets, because the mesher merges vertices that are that close.
    double mergeDistance() const { return mergeDistance_; }

    /// These are of one surface, or without one of all.
    double area(std::optional<std::size_t> surface = {}) const;
    bool passWithin(double distance, Point const& point, std::optional<std::size_t> surface = {}) const;

    /// The sum of the facets' normals, each as long as its area.
    Point vectorArea() const;

    bool isClosed() const;

private:
    struct Facet {
        std::array<Point, 3> corners;
        std::size_t surface;
    };

    static constexpr int cellsPerAxis = 24;

    int cellOf(double coordinate, int axis) const;
    void sortIntoCells();

    std::vector<Facet> facets_;
    Point low_, high_;
    double mergeDistance_ = 0;
    std::vector<std::vector<unsigned>> cells_; ///< The facets that come within the merge distance of each.
};

} // namespace qarn2::test
