#pragma once

#include <qarn2/host/runtime/hqArray.hpp>

#include <array>

/// Answers how the triangles of a triangulation are connected. Points and triangles are numbered from 1.
/// Each query hands a new array to its caller. The `long` arguments select nothing in the embedded host,
/// and callers pass 0.
class cgeo_OrphanTriRep {
public:
    /// Copies a matrix with three point numbers in each row, and a matrix with a point in each row.
    /// Raises `qarn2::HostError` for other arrays and for a number that is no point's.
    cgeo_OrphanTriRep(hqArray_tag const* triangles, hqArray_tag const* points, long);
    virtual ~cgeo_OrphanTriRep() = default;

    /// A column of cells, one for each point. Each holds a row with the triangles at that point, ascending.
    virtual hqArray_tag* GetVertexAttachments(long) const;

    /// A matrix with a row for each triangle. Column k holds the triangle across the edge opposite corner k,
    /// or NaN where that edge is on the boundary.
    virtual hqArray_tag* GetNeighbours(long) const;

    /// A column with the points round counter-clockwise triangles that cover a convex region of the plane:
    /// each once, counter-clockwise from the lowest number. Without triangles the points are taken to be
    /// collinear, and the answer is the two ends of their line, or the only point, or nothing.
    virtual hqArray_tag* GetHullBoundary() const;

private:
    std::vector<double> boundaryLoop() const;
    std::vector<double> endsOfLine() const;

    std::size_t pointCount_;
    std::vector<double> coordinates_;
    std::vector<std::array<std::size_t, 3>> triangles_;
};
