#pragma once

#include <qarn2/host/runtime/hqArray.hpp>

namespace zqf {

/// Owns the host arrays of one exchange, and frees them when it goes out of scope.
class HqCleaner {
public:
    /// Takes over the array and returns it. A null pointer, or an array that it owns already, is ignored.
    hqArray_tag* addHqArray(hqArray_tag* array);

    hqArray_tag* createScalarLogical(bool value);
    hqArray_tag* createScalarDouble(double value);

private:
    std::vector<HqArrayPtr> arrays_;
};

} // namespace zqf
