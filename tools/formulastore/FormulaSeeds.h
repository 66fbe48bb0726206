// The system indicators kept as text in the repository
// (tools/runtree/formulas/*.txt, layout in its README.md), read into a
// formula store: by zk_formulastore, which writes the run tree's system
// formula file from them, and by the tests, which check what the seeds give.
// The builtin function pools must exist (CreateBuiltinPools).
#pragma once

#include <filesystem>
#include <string>

class CZkIndex;
class CZkIndexManager;

// One file as a new compiled system indicator and its group name (GBK);
// null with the reason in *error when something is wrong.
CZkIndex *ReadSeedIndicator(const std::filesystem::path &file, std::string *group, std::string *error);

// Every ".txt" file of the folder, in name order, into the store's groups
// (a group is made when a file first names it). False when the folder has
// no such file, a file fails or a name is used twice; each reason is one
// line of *errors, and the good files are in the store all the same.
bool LoadSeedFolder(const std::filesystem::path &folder, CZkIndexManager &store, std::string *errors);
