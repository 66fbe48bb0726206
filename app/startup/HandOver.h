// The hand-over to a pending update: when .\update\update.ini section
// "Update" key "Result" is 1, the program starts .\filecopy with the argument
// "-start:<its own file name>" instead of itself.
//
// Nothing is downloaded here, and filecopy replaces program files, so it is
// started only when it is a regular file of the program folder (not a link)
// owned by this user, executable, and writable by no one else.
#pragma once

#include <string>
#include <vector>

struct HandOver {
  std::string program;            // Windows-form absolute path
  std::vector<std::string> argv;  // {program, "-start:<exe name>"}
};

// Whether the file at the host path may be started as the hand-over.
bool IsTrustedHandOverFile(const std::string &hostPath);

// The hand-over to start, from the current (program) folder; false when
// none is pending or the program may not be started. exePath is the
// executable's Windows-form path, programFolder its folder.
bool FindHandOver(const std::string &exePath, const std::string &programFolder, HandOver *handOver);
