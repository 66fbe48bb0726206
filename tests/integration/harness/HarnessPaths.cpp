/*
 * Resolves the harness's programs, scripts and libraries from paths fixed at build time through
 * the TestPaths.h macros. The terminal, simulator, screenshot tool and broker libraries come back
 * empty when the build has no ZK_HARNESS_XSHOT, and the simulated broker when it has no
 * ZK_SIMBROKER. The artifact folder is the one path chosen at run time.
 */
#include "tests/integration/harness/HarnessPaths.h"

#include <cstdlib>

#include "TestPaths.h"

namespace harness {

std::filesystem::path BuildFolder() { return ZK_BUILD_DIR; }

// Both scripts are found two folders above the test data folder, in the source tree's
// tools/runtree.
std::filesystem::path BrokerLayScript() { return std::filesystem::path(ZK_TEST_DATA) / "../../tools/runtree/lay-broker.sh"; }
std::filesystem::path SimBrokerProgram() {
#ifdef ZK_SIMBROKER
  return ZK_SIMBROKER;
#else
  return {};
#endif
}
std::filesystem::path RunTreeScript() { return std::filesystem::path(ZK_TEST_DATA) / "../../tools/runtree/make-run-tree.sh"; }

// Without an X library the build has no zk_xshot, and the harness none of
// its programs: the scenarios skip.
#ifdef ZK_HARNESS_XSHOT
std::filesystem::path TerminalProgram() { return ZK_TERMINAL; }
std::filesystem::path QuoteSimProgram() { return ZK_QUOTESIM; }
std::filesystem::path XShotProgram() { return ZK_HARNESS_XSHOT; }
std::vector<std::filesystem::path> BrokerLibraries() { return {ZK_BROKER_LIBRARY, ZK_BROKER_COMPANION, ZK_LOGGER_LIBRARY}; }
#else
std::filesystem::path TerminalProgram() { return {}; }
std::filesystem::path QuoteSimProgram() { return {}; }
std::filesystem::path XShotProgram() { return {}; }
std::vector<std::filesystem::path> BrokerLibraries() { return {}; }
#endif

std::filesystem::path ArtifactFolder() {
  std::filesystem::path dir = BuildFolder() / "artifacts";
  // A set, non-empty ZK_ARTIFACT_DIR replaces the default; an empty value counts as unset.
  if (const char *given = std::getenv("ZK_ARTIFACT_DIR"); given != nullptr && *given != '\0') dir = given;
  std::error_code ignored;
  // A failure to create the folder is ignored and the path is returned anyway.
  std::filesystem::create_directories(dir, ignored);
  return dir;
}

}  // namespace harness
