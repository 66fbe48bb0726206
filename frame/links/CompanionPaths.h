// Where the companion and configured programs of the main window lie, and
// whether they may run. Paths are host paths (UTF-8); names come in the
// Windows form of the settings (GBK).
#pragma once

#include <string>
#include <vector>

namespace links {

enum class ProgramCheck {
  ok,
  missing,   // no such file, or not a regular executable file
  outside,   // the canonical path leaves the program folder
  unsafe,    // group or others may write it
  tooLong,   // the configured name or the full path exceeds 260 characters
};

struct ProgramPath {
  ProgramCheck check = ProgramCheck::missing;
  std::string path;    // canonical host path when ok
  std::string folder;  // the program's own folder when ok
};

// The host path of a companion named relative to the program folder
// (".\X.exe", "..\helplink\helplink.exe"), ".." stepping up from it; a
// final ".exe" (any case) names the program without it. ok for a regular
// file the user may execute; nothing is searched for.
ProgramPath CompanionProgram(const std::string &programFolder, const std::string &name);

// A configured program (Trading.ini Exe<i>, the first word of
// OnlineSrvApp): relative names from the program folder, absolute ones as
// given; a final ".exe" dropped. ok only for a regular executable file
// whose canonical path lies inside the canonical program folder and that
// neither group nor others may write.
ProgramPath InstalledProgram(const std::string &programFolder, const std::string &name);

// The folder of the running executable (host path).
std::string RunningProgramFolder();

}  // namespace links
