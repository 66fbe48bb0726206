// The per-user folder: every per-user file lives in it. Set once at start-up,
// before the configuration store is used; always ends with a backslash.
#pragma once

#include <cstddef>

// At most 259 characters as read, plus the trailing backslash and a NUL.
constexpr size_t kUserFolderSize = 261;

extern char UserFolder[kUserFolderSize];

// Default used when no user path is configured.
constexpr const char *kDefaultUserFolder = "..\\..\\ZenkUser\\";

// Stores path (cut to 259 bytes, never inside a double-byte character) and
// appends a backslash when it does not end with one. An empty path selects
// the default.
void SetUserFolder(const char *path);
