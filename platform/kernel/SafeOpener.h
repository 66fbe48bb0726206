// The one way the program hands something to the desktop to open: a web
// address, or a document that lies in the program folder or the cfg folder
// beside it. What passes goes to /usr/bin/xdg-open as its one argument,
// started by that absolute path without a shell; everything else is
// refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/WinTypes.h"

// What the check makes of a target.
struct SafeOpenVerdict {
  bool accepted = false;
  // Accepted: what the desktop gets, the address as given or the document's
  // canonical host path (UTF-8).
  std::string target;
  // Refused: ERROR_FILE_NOT_FOUND for a document that is not there,
  // ERROR_ACCESS_DENIED otherwise, and why, in a few words.
  DWORD error = 0;
  const char *reason = "";
};

// An http:// or https:// address (the scheme in any case) with a host,
// made only of the characters an address may hold (letters, digits and
// -._~:/?#[]@!$&'()*+,;=%, a % followed by two hex digits), at most 2048
// bytes: no spaces, no control characters.
bool IsSafeWebAddress(std::string_view address);

// Checks `file` (GBK, Windows form, relative to the current folder). An
// address must pass IsSafeWebAddress; any other scheme ("file:",
// "javascript:") is refused. A document is mapped to the host (PathMap.h)
// and made canonical (links and ".." resolved); it must be a regular file
// ending in .htm, .html, .pdf or .txt (any case) that lies inside one of
// `folders` (canonical host paths).
SafeOpenVerdict CheckSafeOpenTarget(const char *file, const std::vector<std::string> &folders);

// The program folder (the executable's) and the cfg folder beside it
// (<program folder>/../cfg), canonical, those that exist.
std::vector<std::string> SafeOpenFolders();

// Hands an accepted target to the desktop: /usr/bin/xdg-open started with
// posix_spawn, the target its one argument, standard input from /dev/null
// and no other descriptor of the program passed on; the child is reaped in
// the background. False when it cannot be started. A sink set for tests
// takes the target instead and says whether it "started".
bool StartSafeOpener(const std::string &target);
// Starts `program` (an absolute path, never looked up) with `argument` as
// its one argument, as StartSafeOpener starts xdg-open; the child is reaped
// in the background. False when it cannot be started.
bool StartProgramWithOneArgument(const char *program, const std::string &argument);

// An empty sink starts xdg-open again.
void SetShellOpenSink(std::function<bool(const std::string &target)> sink);
