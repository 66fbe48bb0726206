// Code page 936 (GBK) conversion at the edges of the program: file names on
// disk and every string handed to a Linux library are UTF-8, the program's
// own text is GBK.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/WinTypes.h"

// Converts GBK bytes to UTF-8. A byte sequence that is not GBK becomes '?'.
std::string GbkToUtf8(std::string_view gbk);

// Converts UTF-8 to GBK. A character without a GBK form, or a byte sequence
// that is not UTF-8, becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// True for a byte that starts a double-byte character of code page 936.
BOOL IsDBCSLeadByte(BYTE testChar);

// The number of bytes of the longest start of text that is at most maxBytes
// long and does not end inside a double-byte character. A lead byte without
// a valid trail byte after it counts as a character of its own.
size_t GbkCutLength(std::string_view text, size_t maxBytes);

// Copies the start of text that GbkCutLength allows in size - 1 bytes and a
// NUL into buffer; returns the bytes copied (without the NUL). Writes
// nothing and returns 0 when buffer is null or size is 0.
size_t GbkCopyToBuffer(std::string_view text, char *buffer, size_t size);

// Equal without regard to ASCII letter case, as names of settings, files and
// instrument codes are compared; both bytes of a double-byte character must
// match exactly, since a trail byte can look like a letter.
bool GbkEqualNoCase(std::string_view a, std::string_view b);
