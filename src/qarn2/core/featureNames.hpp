#pragma once

/// Display names, formatted by the host's catalogue on every call. Numbers count from 1.
///
/// A host's catalogue may log or check what it is asked for, so each B-rep asks for its names in an order
/// that its builder keeps.

#include <qarn2/core/messageIds.hpp>

#include <string>

namespace qarn2::geom::detail {

std::u16string messageString(char const* id);
std::u16string indexedMessageString(char const* id, unsigned long number);

/// The text of the prefix, one space, and the text of the identifier.
std::u16string prefixedName(char const* prefixId, char const* id);
std::u16string prefixedIndexedName(char const* prefixId, char const* id, unsigned long number);

} // namespace qarn2::geom::detail
