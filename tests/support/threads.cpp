/*
 * Parks async tasks on a shared future, then releases them together.
 */
#include <support/threads.hpp>

#include <future>
#include <vector>

namespace qarn2::test {

void runOnThreads(int count, std::function<void(int)> const& work) {
    // Must outlive `start`, whose destruction wakes waiting tasks if a launch throws.
    std::vector<std::future<void>> runs;
    std::promise<void> start;
    std::shared_future<void> const started = start.get_future().share();
    for (int i = 0; i < count; ++i)
        runs.push_back(std::async(std::launch::async, [&work, started, i] {
            started.wait();
            work(i);
        }));
    start.set_value();
    // Rethrows the lowest-index failure; the futures' destructors await the rest.
    for (auto& run : runs)
        run.get();
}

} // namespace qarn2::test
