// Files the program or the user keeps that did not read back whole. Such a
// file is set aside as "<path>.bad" (out of the way of the next write, not
// lost: a later damaged copy replaces an older one) and a notice for the
// user is kept, naming the file and what was used instead. The main window
// shows the notices once each (without a display they go to stderr).
// Safe from any thread.
#pragma once

#include <string>
#include <vector>

// Renames `path` (Windows form) to "<path>.bad" and keeps the notice
// "文件 <path> 已损坏，已另存为 <path>.bad，<usedInstead>。". True when the file
// was moved; a file that cannot be moved still gets its notice.
bool SetDamagedFileAside(const char *path, const char *usedInstead);

// Keeps the notice "文件 <path> 已损坏，<usedInstead>。" for a damaged file that
// stays where it is (a shipped file the program does not rewrite).
void NoteDamagedFile(const char *path, const char *usedInstead);

// The notices not yet handed out, oldest first; each is handed out once.
std::vector<std::string> TakeDamagedFileNotices();
