#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

#include <functional>

namespace meshkit::detail {

/// Ends a run from any depth. It never leaves the kit: `run_guarded` turns it into the record's code.
struct failure {
    error_code code;
};

inline void require(bool condition, error_code code) {
    if (!condition)
        throw failure{code};
}

/// Does the work and tells how it ended. A `failure` or a standard exception becomes a code.
error_code run_guarded(std::function<void()> const& work);

/// Asks the caller's interrupt handler, if there is one, and throws `failure{interrupted}` when told to stop.
class poller {
public:
    explicit poller(interrupt_handler handler = nullptr) : handler_(handler) {}

    /// Notes the fraction of the run that is done, and asks at once.
    void reach(double progress);

    /// Asks at once, leaving the fraction as it was.
    void ask() { reach(progress_); }

    interrupt_handler handler() const { return handler_; }

    /// Asks once in many calls, so it is cheap enough for inner loops.
    void tick() {
        if (++ticks_ % ticks_per_poll == 0)
            reach(progress_);
    }

private:
    static constexpr unsigned ticks_per_poll = 1024;

    interrupt_handler handler_;
    double progress_ = 0;
    unsigned ticks_ = 0;
};

/// For work that may be done without a poller.
inline void tick(poller* poll) {
    if (poll)
        poll->tick();
}

inline void ask(poller* poll) {
    if (poll)
        poll->ask();
}

/// Whether the array is empty or has three rows, and holds only finite coordinates.
bool valid_positions(dense2D<double> const& positions);

/// Whether the array is empty or has that many rows, and holds only numbers below `node_count`.
bool valid_elements(dense2D<unsigned> const& elements, std::size_t rows, std::size_t node_count);

/// Whether the list holds only numbers below `node_count`.
bool valid_nodes(dense1D<unsigned> const& nodes, std::size_t node_count);

} // namespace meshkit::detail
