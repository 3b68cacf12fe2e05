/*
 * Builds a host message for each call and returns its formatted text; the prefixed forms join two
 * such texts.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/host/runtime/Message.hpp>

namespace qarn2::geom::detail {
namespace {

std::u16string textOf(zqf::Message const& message) {
    std::u16string text;
    message.formattedMessage_(text);
    return text;
}

} // namespace

std::u16string messageString(char const* id) {
    return textOf(zqf::Message(id));
}

// The number goes to the message as a datum and is not appended here, so its place in the text is
// up to the host's formatting.
std::u16string indexedMessageString(char const* id, unsigned long number) {
    return textOf(zqf::Message(id, zqf::MessageDatum(number)));
}

std::u16string prefixedName(char const* prefixId, char const* id) {
    return messageString(prefixId) + u' ' + messageString(id);
}

std::u16string prefixedIndexedName(char const* prefixId, char const* id, unsigned long number) {
    return messageString(prefixId) + u' ' + indexedMessageString(id, number);
}

} // namespace qarn2::geom::detail
