#pragma once

#include <qarn2/core/BRep.hpp>
#include <qarn2/meshing/MBMesh.hpp>

#include <boost/tuple/tuple.hpp>
#include <boost/tuple/tuple_comparison.hpp>

#include <set>

namespace qarn2::geom {

/// The base of the meshers of a triangulated B-rep, such as `getTriangulatedBrepForMeshing` gives. Its
/// surfaces must depend on no parameter.
///
/// A mesher may run more than once, and leaves the meshes of earlier runs as they were. A run stops and fails
/// when the host's interrupt flag is set.
class BrepMesher {
public:
    /// The corners of a triangle in ascending order.
    using FaceKey = boost::tuple<std::size_t, std::size_t, std::size_t>;

    /// For each triangle of a surface mesh that lies on a tracked face, the id of that face.
    using FaceMap = std::map<FaceKey, std::size_t>;

    /// Shares the B-rep. Throws `std::invalid_argument` for an empty pointer.
    BrepMesher(std::shared_ptr<BRep const> brep, double param);

    /// Copies the B-rep.
    BrepMesher(BRep const& brep, double param);

    BrepMesher(BrepMesher const&) = delete;
    BrepMesher& operator=(BrepMesher const&) = delete;
    virtual ~BrepMesher();

    /// False, with `mesh` as it was, when no mesh can be made.
    virtual bool generateMesh(std::shared_ptr<MBMesh>& mesh) = 0;

    /// The largest and the smallest element size that the last run asked of the meshing kit.
    virtual double activeHmax() const = 0;
    virtual double activeHmin() const = 0;

    /// The largest and the smallest element size, and how fast sizes may grow from one element to the next.
    /// Each starts as 0, which leaves it to the mesher.
    void setHmax(double size) { hmax_ = size; }
    void setHmin(double size) { hmin_ = size; }
    void setHgrad(double gradation) { hgrad_ = gradation; }

    /// Whether all three are left to the mesher. Only then is a failed run tried again with smaller sizes,
    /// unless it failed for too many elements or ran out of memory.
    bool defaultMeshSize() const { return hmax_ == 0 && hmin_ == 0 && hgrad_ == 0; }

    void SortThree(std::size_t a, std::size_t b, std::size_t c, std::size_t& lo, std::size_t& mid,
                   std::size_t& hi) const;

    /// The indices of the surfaces whose outlines the mesh keeps, and whose elements it reports. One that is
    /// out of range fails the run.
    std::vector<std::size_t> trackedGeomFaceIds;

    /// 1 for linear elements, 2 for quadratic ones. Their mid-edge nodes lie on the straight edges.
    int elementOrder = 1;

    /// Kept for the caller. It has no effect on the mesh.
    double const param;

    /// Written by a run: the diagonal of the box round the B-rep's vertices.
    Vector3_T<Numeric> extent;

protected:
    /// The meshing kit's interrupt call-back.
    static bool pollHostInterrupt(double progress);

    /// Whether the kit failed for a mesh too large to number or to hold, which smaller elements cannot mend.
    static bool isTooLarge(int errorCode);

    bool isLinear() const { return elementOrder == 1; }
    double gradation() const;
    FaceKey faceKey(meshkit::dense2D<unsigned> const& triangles, std::size_t triangle) const;

    /// How often a failed run is tried again with smaller sizes.
    static constexpr int maxRetries = 3;

    std::shared_ptr<BRep const> brep_;
    std::set<std::size_t> faceHardPoints_;
    double hmax_ = 0;
    double hmin_ = 0;
    double hgrad_ = 0;
};

} // namespace qarn2::geom
