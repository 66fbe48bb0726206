// The files of a printed document: one PNG per page, page 1 under the
// chosen name and page n (n >= 2) with "-n" before the extension; each file
// is replaced atomically, so a reader (or a crash) sees the old file or the
// new one, never a part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "a\b.png" page 3 -> "a\b-3.png"; a name without an extension gets "-3"
// at its end. Works on Windows-form and host paths alike.
std::string PrintPageFileName(const std::string &path, int page);

// Writes bytes to a temporary file beside the host path, flushes it and
// renames it over the path; creates missing folders. False on any failure,
// with the old file left as it was and no temporary file left behind.
bool ReplaceFileAtomically(const std::string &hostPath, const std::vector<uint8_t> &bytes);
