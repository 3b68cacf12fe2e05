/*
 * Collects raw host arrays under one owner; the scalar helpers pass their new array through
 * addHqArray and return a pointer that the cleaner still owns.
 */
#include <qarn2/host/runtime/HqCleaner.hpp>

#include <algorithm>

namespace zqf {

hqArray_tag* HqCleaner::addHqArray(hqArray_tag* array) {
    auto const isSame = [array](HqArrayPtr const& owned) { return owned.get() == array; };
    // A second owner for the same array would free it twice.
    if (std::none_of(arrays_.begin(), arrays_.end(), isSame))
        arrays_.push_back(HqArrayPtr(array));
    return array;
}

hqArray_tag* HqCleaner::createScalarLogical(bool value) {
    return addHqArray(hqArray_tag::logicalScalar(value).release());
}

hqArray_tag* HqCleaner::createScalarDouble(double value) {
    return addHqArray(hqArray_tag::doubleScalar(value).release());
}

} // namespace zqf
