// Files written from outside data: names checked before they become part of
// a path, and whole files replaced so that an interruption (a crash, a full
// disk, a killed process) leaves either the old file or the new one, never a
// torn one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// True when `name` can stand as one component of a path: 1 to 255 bytes of
// ASCII letters, digits, '.', '_' and '-'; no leading dot and no ".." (so
// neither "." nor ".."), no separator, no control byte. Names that come from the servers or from downloaded files
// (instrument codes, market folders, listed file names) pass this before any
// file work is done with them.
bool IsSafePathComponent(std::string_view name);

// Whether a replacement waits for its bytes to reach the disk before the
// rename. Either way a reader sees the old file or the whole new one.
enum class ReplaceSync {
  // Flushed to the disk first, so that the new file survives a power cut
  // whole: every record the user keeps (settings, orders, stored data).
  kToDisk,
  // Renamed without waiting for the disk: only for output that is made
  // afresh from other files on every run (a report page and its copy). After
  // a power cut it may be the old file or empty; it is never torn while the
  // system runs.
  kRegenerated,
};

// Writes `length` bytes to a temporary file beside `path` (Windows form),
// flushes it to the disk (unless `sync` says otherwise) and renames it over
// `path`. False on any failure, with `path` left as it was and the temporary
// file removed.
bool WriteFileReplacing(const char *path, const void *data, size_t length,
                        ReplaceSync sync = ReplaceSync::kToDisk);

// Copies the file `from` over `to` in the same way: `to` is either the old
// file or a complete copy. False on any failure, `to` unchanged.
bool CopyFileReplacing(const char *from, const char *to, ReplaceSync sync = ReplaceSync::kToDisk);

// Result of ReadFileWhole.
enum class WholeFileRead {
  kRead,        // *bytes holds the file (possibly empty)
  kUnopenable,  // no such file, or it cannot be opened for reading
  kFailed,      // larger than the limit, or a read error; *bytes is empty
};

// Reads the whole file `path` (Windows form) of at most maxSize bytes.
WholeFileRead ReadFileWhole(const char *path, size_t maxSize, std::vector<uint8_t> *bytes);
