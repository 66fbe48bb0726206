// The last-page file "%sLP3.DAT" in the user folder: one 260-byte field, the
// NUL-terminated, zero-padded path of the page shown last, or "Default" for
// the default page. The one reader and writer of the format: the start-up
// check and the page commands both go through it, so that they agree on
// what the file names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kLastPageFieldSize = 260;

// The name the field holds; empty for a missing or unopenable file and for
// an all-zero field. Bytes after the field are not read. A file that is not
// a whole field (shorter than 260 bytes, no terminator, other bytes than
// zeros after it, control bytes in the name) is damaged: it is set aside as
// "LP3.DAT.bad" with a notice that `usedInstead` was used, and reads as
// empty.
std::string ReadLastPageField(const char *usedInstead);

// Replaces the file with the name (cut to 259 bytes, never inside a
// double-byte character) zero-padded to 260 bytes. False when it could not
// be written; the old file then stays.
bool WriteLastPageField(std::string_view pageName);
