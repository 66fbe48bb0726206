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

// The reverse for paths the platform hands back: UTF-8 with slashes to GBK
// with backslashes. No case matching.
std::string HostPathToWin(const std::string &hostPath);
