// Helpers of the information client's login downloads: whole files read and
// written in one piece, and the information client as the market loader
// uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/WindowMessages.h"
#include "platform/kernel/WinTypes.h"

class LoginClientSlots;

constexpr LPARAM kStepMarketInfo = 1;
constexpr LPARAM kStepFileList = 2;
constexpr LPARAM kStepFirstFixedFile = 3;  // 3 to 11, the fixed files in order
constexpr LPARAM kStepBlocks = 12;
constexpr LPARAM kStepBonds = 13;
constexpr LPARAM kStepListedFiles = 14;  // plus the number of the list's key

// Reads the whole file into buffer (whose storage is reused when it is large
// enough); false for a missing, unreadable or empty file, buffer then empty.
bool ReadWholeFile(const char *path, std::vector<uint8_t> &buffer);

// Creates or replaces the file with length bytes, through a temporary file
// renamed over it: false on any failure, with the old file left as it was.
bool WriteWholeFile(const char *path, const void *data, size_t length);

// Installs the market loader's information client (client exists, market
// states, code and name tables, finance, bond values, client deletion) as
// the process-wide NormalClient; the other load hooks are left as they are.
void InstallMarketLoadHooks();
// The same over the information client a login thread is building in its
// slots (a first login's market load runs on that thread).
void InstallSlotMarketLoads(LoginClientSlots &slots);
