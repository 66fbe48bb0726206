// The last-page file "%sLP3.DAT" in the user folder: one 260-byte field,
// the NUL-terminated, zero-padded path of the page shown last, or "Default"
// for the default page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kLastPageFieldSize = 260;

// The page the file names: "Default", a page path the program handles
// (PagePaths.h), or empty for a missing file, a file shorter than the field,
// an empty or unterminated field and any other path.
std::string ReadLastPage();

// Replaces the file with the name (cut to 259 bytes, never inside a
// double-byte character) NUL-padded to 260 bytes. False when it could not
// be written; the old file then stays.
bool WriteLastPage(std::string_view pageName);
