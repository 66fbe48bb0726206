// The account that the quote-server simulator of the integration tests is
// started with.
#pragma once

namespace integrationtest {

inline constexpr const char *kUser = "trader";
inline constexpr const char *kPassword = "pw2468";

}  // namespace integrationtest
