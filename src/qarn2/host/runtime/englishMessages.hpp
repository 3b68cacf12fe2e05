#pragma once

#include <map>
#include <string_view>

namespace zqf::detail {

/// The built-in catalogue, from identifier to ASCII text. A `#` stands for the message's number.
std::map<std::string_view, std::string_view> const& englishMessages();

} // namespace zqf::detail
