/*
 * Keeps what the derived meshers share: the B-rep they read, the default gradation, the poll of
 * the host's interrupt flag, the test for failures that a retry cannot mend, and the order-free
 * key of a triangle.
 */
#include <qarn2/host/meshkit/run_control.hpp>
#include <qarn2/host/runtime/interrupt.hpp>
#include <qarn2/meshing/BrepMesher.hpp>

#include <stdexcept>

namespace qarn2::geom {
namespace {

constexpr double defaultGradation = 0.5;

} // namespace

BrepMesher::BrepMesher(std::shared_ptr<BRep const> brep, double param)
    : param(param), brep_(std::move(brep)) {
    // Tests the member, since the parameter has been moved from and is empty by now.
    if (!brep_)
        throw std::invalid_argument("BrepMesher: no B-rep");
}

BrepMesher::BrepMesher(BRep const& brep, double param) : BrepMesher(std::make_shared<BRep>(brep), param) {}

BrepMesher::~BrepMesher() = default;

void BrepMesher::SortThree(std::size_t a, std::size_t b, std::size_t c, std::size_t& lo, std::size_t& mid,
                           std::size_t& hi) const {
    lo = std::min({a, b, c});
    // Clamping `c` between the other two gives the median, also when values are equal: for 7, 2, 5
    // it clamps 5 to the range 2 to 7 and yields 5.
    mid = std::clamp(c, std::min(a, b), std::max(a, b));
    hi = std::max({a, b, c});
}

bool BrepMesher::pollHostInterrupt(double) {
    return zqf_is_interrupt_pending() != 0;
}

bool BrepMesher::isTooLarge(int errorCode) {
    return errorCode == meshkit::too_many_elements || errorCode == meshkit::out_of_memory;
}

double BrepMesher::gradation() const {
    return hgrad_ != 0 ? hgrad_ : defaultGradation;
}

BrepMesher::FaceKey BrepMesher::faceKey(meshkit::dense2D<unsigned> const& triangles,
                                        std::size_t triangle) const {
    FaceKey key;
    SortThree(triangles(0, triangle), triangles(1, triangle), triangles(2, triangle), key.get<0>(),
              key.get<1>(), key.get<2>());
    return key;
}

} // namespace qarn2::geom
