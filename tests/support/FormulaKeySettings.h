// The [Formula] section of the shared settings (Setting.ini) as the run-tree
// seed holds it (tools/runtree/seeds/cfg/Setting.ini): the keys the formula
// files are enciphered with. Test trees lay it down as a run tree does; a
// test of the formula store checks that it matches the seed.
#pragma once

namespace formulakeys {

inline constexpr const char *kStoreKey = "ZK7Q4M2XH9C1RT5W";
inline constexpr const char *kExportKey = "X3E8PN6VB0JD2LKS";
inline constexpr const char *kSection = "[Formula]\r\nStoreKey=ZK7Q4M2XH9C1RT5W\r\nExportKey=X3E8PN6VB0JD2LKS\r\n";

}  // namespace formulakeys
