// The keys of the formula files' container, read from the shared settings
// (Setting.ini, section "Formula"): "StoreKey" for the store files,
// "ExportKey" for the export files. Both are 16 upper-case letters and
// digits in a normal installation.
//
// The container is an obfuscation, not a protection; still, the keys are
// never logged or shown.
#pragma once

#include <string>

// The setting as read; empty when it is missing or empty, in which case the
// callers read and write no file of that kind.
std::string FormulaStoreKey();
std::string FormulaExportKey();
