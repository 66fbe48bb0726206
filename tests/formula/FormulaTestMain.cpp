// The built-in functions' cache pools exist for the whole test run, as they
// do for the whole run of the program.
#include <gtest/gtest.h>

#include "formula/functions/BuiltinTable.h"

namespace {
class BuiltinPoolEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CreateBuiltinPools(); }
  void TearDown() override { DestroyBuiltinPools(); }
};
[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new BuiltinPoolEnvironment);
}  // namespace
