// The dates of news feeds as seconds since 1970 UTC: Atom's (RFC 3339,
// "2026-12-31T23:15:00+01:00") and RSS's (RFC 822, "Thu, 31 Dec 2026
// 23:15:00 GMT", with a numeric zone or one of the old names).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace inkpost::setup {

std::optional<std::int64_t> Rfc3339Seconds(std::string_view text);
std::optional<std::int64_t> Rfc822Seconds(std::string_view text);

}  // namespace inkpost::setup
