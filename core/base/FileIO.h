// Thin wrappers over the platform's file functions with an fopen-style mode
// string. Handles are kept as int32 (-1 when an open failed); offsets,
// lengths and sizes are 32-bit.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FileAccess { Read, Write, ReadWrite };

struct FileOpenMode {
  FileAccess access;
  bool binary;  // "b" seen; has no effect, every file is raw bytes
  bool append;  // "a": start at the end of the file
};

// Reads the first three characters of mode: 1st r/w/a (anything else:
// read), 2nd b or "+" (read and write), 3rd only b. So r,b,+ is read-only
// while r,+,b reads and writes.
FileOpenMode ParseOpenMode(const char *mode);

// Opens path with the given mode; -1 for a null or empty path, a null mode
// or a failed open. Write modes create a missing file and never truncate
// ("wb" keeps the old bytes until FileTruncate). share has no effect: files
// are always shared for reading and writing.
int32_t FileOpen(const char *path, const char *mode, int share);
// Closes the handle when it is greater than 0.
void FileClose(int32_t handle);
// origin 0 start, 1 current, 2 end; the new position or -1.
int32_t FileSeek(int32_t handle, int32_t offset, int origin);
int32_t FileTell(int32_t handle);
// size * count bytes at the current position; the bytes done (0 on failure).
int32_t FileRead(int32_t handle, void *buffer, size_t size, size_t count);
int32_t FileWrite(int32_t handle, const void *buffer, size_t size, size_t count);
// Size in bytes; 0 when it cannot be read.
int32_t FileSize(int32_t handle);
// Moves to length and ends the file there when that worked; the position.
int32_t FileTruncate(int32_t handle, int32_t length);
// 0 when path exists and allows mode (0 existence, 2 write, 4 read, 6 both),
// -1 otherwise.
int PathAccess(const char *path, int mode);
