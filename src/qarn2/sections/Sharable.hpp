#pragma once

#include <boost/thread/shared_mutex.hpp>

namespace qarn2 {

/// A value and the reader/writer lock that guards it.
template <class T>
struct Sharable {
    T data;
    boost::shared_mutex mutex;
};

} // namespace qarn2
