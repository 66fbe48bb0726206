// The program's own version number, read from the version record the build
// stamps into the executable.
#pragma once

#include <cstdint>

#include "platform/kernel/VersionInfo.h"

// major × 10,000,000 + minor × 10,000 + build of a file version (the fourth
// part is not used).
int32_t VersionNumberOf(const VS_FIXEDFILEINFO &record);

// Reads the record of the executable's own file into ClientVersionNumber;
// false (the number unchanged) when any step fails.
bool ReadOwnVersion();
