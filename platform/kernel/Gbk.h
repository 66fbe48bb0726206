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

// Equal without regard to ASCII letter case, as names of settings, files and
// instrument codes are compared; both bytes of a double-byte character must
// match exactly, since a trail byte can look like a letter.
bool GbkEqualNoCase(std::string_view a, std::string_view b);
