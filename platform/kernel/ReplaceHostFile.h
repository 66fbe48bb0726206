// Replacing a host file whole: the new bytes go to a temporary file beside
// it, which is then renamed over it, so that a reader (or a crash, or a
// full disk) never meets a file half written.
#pragma once

#include <string>
#include <string_view>

// Replaces (or creates) the file at hostPath with bytes: written to a
// temporary file in the same folder named tempPrefix + process id and a
// count, then renamed over it. An existing file keeps its permissions, and
// a symbolic link keeps pointing at the file it names, which is replaced.
// False, the old file untouched and the temporary removed, when anything
// fails (the path is a folder or another kind of file, a write is short).
bool ReplaceHostFile(const std::string &hostPath, std::string_view bytes, std::string_view tempPrefix);
