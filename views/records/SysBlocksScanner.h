// The scan of the SysBlocks setting for block names. Names are separated by
// spaces but may contain spaces themselves: a word that names no block grows
// by the next word until it names one or grows too long.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct BlockRecord;

// Setting.ini [Parameter] SysBlocks, at most 511 bytes (never half a
// double-byte character).
std::string ReadSysBlocks();

// Calls visit with each named block in text order until visit returns false.
// A candidate runs from the start (or just after the previous candidate) to
// the next space; one shorter than 3 or longer than 15 bytes is skipped with
// its space; one that names no block (exact comparison) grows to the next
// space.
void ScanSysBlocks(std::string_view text, const std::function<bool(const BlockRecord &)> &visit);
