#pragma once

#include <functional>

namespace qarn2::test {

/// Runs work(0) to work(count - 1), each on a thread of its own, started together, and waits for them.
void runOnThreads(int count, std::function<void(int)> const& work);

} // namespace qarn2::test
