// Directory creation, test and recursive deletion. Paths are in the Windows
// form.
#pragma once

// True when path exists or after creating each missing directory along it
// (a failed creation is not reported: test the directory afterwards). False
// only for a path of 1,020 characters or more.
bool CreateDirectoryPath(const char *path);

// True when path names an existing directory.
bool DirectoryExists(const char *path);

// Deletes the directory and everything below it; 1 when it was removed,
// 0 otherwise. A link inside the tree is removed itself: the walk never
// descends into it, so nothing outside the tree is touched.
int DeleteDirectoryTree(const char *path);
