// Where the harness finds the build's programs and keeps its pictures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

// The build folder the run tree is laid from (its tools and the terminal).
std::filesystem::path BuildFolder();
// tools/runtree/make-run-tree.sh of the sources.
std::filesystem::path RunTreeScript();
std::filesystem::path TerminalProgram();
std::filesystem::path QuoteSimProgram();
std::filesystem::path XShotProgram();
// zk_simbroker, and tools/runtree/lay-broker.sh of the sources, which lays
// the simulated broker's part of a run tree with it.
std::filesystem::path SimBrokerProgram();
std::filesystem::path BrokerLayScript();
// The simulated broker, its empty companion and the trade event logger.
std::vector<std::filesystem::path> BrokerLibraries();
// $ZK_ARTIFACT_DIR, else <build>/artifacts; made when missing.
std::filesystem::path ArtifactFolder();

}  // namespace harness
