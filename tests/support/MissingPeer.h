// A test that needs a peer program or a tool of the machine (a server from a
// Debian package, Xvfb, a library built beside the tests) skips where it is
// missing. Under CI (the test script sets ZK_CI) the same test fails instead,
// so that a missing install step cannot hide behind a skip.
//
//   if (!OnPath("xvfb-run")) ZK_SKIP_MISSING() << "xvfb-run is not installed";
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace zktest {

inline bool UnderCi() {
  const char *ci = std::getenv("ZK_CI");
  return ci != nullptr && *ci != '\0' && std::strcmp(ci, "0") != 0;
}

inline ::testing::TestPartResult::Type MissingPeerResult() {
  return UnderCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char *MissingPeerPrefix() { return UnderCi() ? "missing under CI: " : ""; }

}  // namespace zktest

#define ZK_SKIP_MISSING()                                                                       \
  return ::testing::internal::AssertHelper(::zktest::MissingPeerResult(), __FILE__, __LINE__,  \
                                           ::zktest::MissingPeerPrefix()) = ::testing::Message()
