#include <qarn2/host/runtime/interrupt.hpp>

#include <atomic>

namespace {
std::atomic<bool> interruptPending{false};
}

void zqf_set_interrupt_pending(bool pending) {
    interruptPending = pending;
}

int zqf_is_interrupt_pending() {
    return interruptPending ? 1 : 0;
}
