// The one comparison of a typed text with a protected formula's lock text.
#pragma once

#include <cstddef>
#include <string>

// Whether the typed text equals the stored lock text (at most size bytes,
// NUL-terminated or not), ignoring the case of ASCII letters outside
// double-byte characters. Takes the same time for every text of the same
// length bound, whatever matches.
bool LockTextMatches(const char *typed, size_t typedSize, const char *stored, size_t storedSize);

// Overwrites the bytes so that they do not stay in memory, and empties the
// string.
void WipeLockBytes(void *data, size_t size);
void WipeLockText(std::string &text);
