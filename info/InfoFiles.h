// Whole-file reads with a size bound and whole-file replacement that a
// reader or a crash never sees half done, for the information views' files
// (Windows paths).
#pragma once

#include <cstddef>
#include <string>

// Reads the whole file into out; false when it cannot be opened or read or
// is larger than maxBytes (out is then empty).
bool ReadWholeFile(const char *path, size_t maxBytes, std::string *out);

// Writes size bytes to "<path>.new", flushes them to the disk and renames
// that file over path. False, with path untouched and the ".new" file
// removed, when any step fails.
bool ReplaceFileAtomically(const char *path, const void *data, size_t size);

// Moves a file written beside path over it (rename, so atomic). False when
// the rename fails; the source is then removed.
bool MoveOverAtomically(const char *source, const char *path);
