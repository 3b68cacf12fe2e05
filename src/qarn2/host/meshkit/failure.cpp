/*
 * Turns exceptions into error codes at the edge of a run, passes progress to the interrupt
 * handler, and checks input tables before their numbers are used as indices or coordinates.
 */
#include <qarn2/host/meshkit/failure.hpp>

#include <cmath>
#include <new>
#include <stdexcept>

namespace meshkit::detail {
namespace {

template <class T, class Test>
bool all_entries(dense2D<T> const& table, std::size_t rows, Test const& test) {
    // A table without columns passes whatever its row count. Otherwise the rows must match first,
    // or the loop would read outside the table.
    if (table.cols() > 0 && table.rows() != rows)
        return false;
    for (std::size_t col = 0; col < table.cols(); ++col)
        for (std::size_t row = 0; row < rows; ++row)
            if (!test(table(row, col)))
                return false;
    return true;
}

} // namespace

error_code run_guarded(std::function<void()> const& work) {
    try {
        work();
        return success;
    } catch (failure const& stop) {
        return stop.code;
    } catch (std::bad_alloc const&) {
        // This type and `std::length_error` derive from `std::exception`, so they must be caught
        // before it to keep their own codes.
        return out_of_memory;
    } catch (std::length_error const&) {
        return too_many_elements;
    } catch (std::exception const&) {
        return meshing_failed;
    }
}

void poller::reach(double progress) {
    progress_ = progress;
    // A handler that returns true asks for a stop. The fraction is stored first, so later ticks
    // report it again.
    require(!handler_ || !handler_(progress), interrupted);
}

bool valid_positions(dense2D<double> const& positions) {
    return all_entries(positions, 3, [](double value) { return std::isfinite(value); });
}

bool valid_elements(dense2D<unsigned> const& elements, std::size_t rows, std::size_t node_count) {
    return all_entries(elements, rows, [=](unsigned node) { return node < node_count; });
}

bool valid_nodes(dense1D<unsigned> const& nodes, std::size_t node_count) {
    return std::all_of(nodes.begin(), nodes.end(), [=](unsigned node) { return node < node_count; });
}

} // namespace meshkit::detail
