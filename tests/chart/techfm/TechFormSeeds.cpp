// Where the run tree's formula seeds are, and the builtin function pools the
// charts' indicators compile against, made once for the test run.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "formula/functions/BuiltinTable.h"
#include "tests/chart/techfm/TechFormFixture.h"

namespace techfmtest {

const char *FormulaSeedFolder() { return ZK_FORMULA_SEEDS; }

namespace {
class BuiltinPoolEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { DestroyBuiltinPools(); }
};
[[maybe_unused]] ::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new BuiltinPoolEnvironment);
}  // namespace

}  // namespace techfmtest
