#pragma once

/// The meshers' own loops, like the kit's, stop when the host asks.

#include <qarn2/host/meshkit/run_control.hpp>

namespace qarn2::geom::detail {

/// Asks the handler once in many calls, which is cheap enough for a loop over every facet. Once it has said
/// to stop, the answer stays.
class InterruptPoll {
public:
    explicit InterruptPoll(meshkit::interrupt_handler handler) : handler_(handler) {}

    bool isPending() {
        pending_ = pending_ || (++calls_ % callsPerPoll == 0 && handler_(0));
        return pending_;
    }

    bool wasPending() const { return pending_; }

private:
    static constexpr unsigned callsPerPoll = 1 << 14;

    meshkit::interrupt_handler handler_;
    unsigned calls_ = 0;
    bool pending_ = false;
};

} // namespace qarn2::geom::detail
