// Reads the contents of one named section of an ELF64 little-endian file.
// Every offset and length taken from the file is checked against the file's
// size before it is used: a truncated, damaged or foreign file gives false,
// never a read outside what the file holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The bytes of section `name` of the file at `hostPath` (a Linux path), at
// most `maxSize` bytes. False when the file cannot be read, is not ELF64
// little-endian, has no such section with contents in the file, or the
// section is larger than maxSize.
bool ReadElfSection(const std::string &hostPath, const char *name, size_t maxSize,
                    std::vector<unsigned char> *contents);
