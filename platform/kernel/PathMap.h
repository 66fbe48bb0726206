// Paths in the Windows form the program uses (GBK, backslashes, any case)
// mapped to the Linux file system (UTF-8, slashes, exact case), and back.
#pragma once

#include <string>

// Maps a Windows-form path to the host path:
// - backslashes and slashes both separate components (a GBK trail byte 0x5C
//   is part of its character, not a separator); repeated separators collapse;
// - a leading separator makes the path absolute (\srv\x is /srv/x);
// - each existing component is matched against the disk without regard to
//   ASCII case (the exact name first); a component that does not exist keeps
//   its spelling, so a file about to be created gets the name as given;
// - "." and ".." are kept; a trailing separator is kept;
// - names are converted from GBK to UTF-8.
std::string MapPathToHost(const char *winPath);
// The same into a caller's buffer of size bytes, without allocating for
// ASCII names; false (out holds a cut path) when the host path does not fit.
bool MapPathToHost(const char *winPath, char *out, size_t size);

// While one lives on a thread (a market load, say), the folder listings
// that the case-insensitive matching of missing names reads are kept and
// read again only when the folder changed (its identity or times differ,
// or the platform changed any folder since): a load that looks for several
// absent files of one folder lists it once. Scopes nest; the last one to
// end drops the listings.
class FolderListingScope {
 public:
  FolderListingScope();
  ~FolderListingScope();
  FolderListingScope(const FolderListingScope &) = delete;
  FolderListingScope &operator=(const FolderListingScope &) = delete;
};

// Called by the platform's file functions after they create, remove or
// rename a file or folder: kept listings read before are not used again.
void NoteFolderChanged();

// The reverse for paths the platform hands back: UTF-8 with slashes to GBK
// with backslashes. No case matching.
std::string HostPathToWin(const std::string &hostPath);
