#include "core/base/Directory.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"

namespace {

constexpr size_t kMaxPathLength = 1019;

}  // namespace

bool CreateDirectoryPath(const char *path) {
  if (path == nullptr) {
    return false;
  }
  if (_access(path, 0) == 0) {
    return true;
  }
  const size_t length = std::strlen(path);
  if (length > kMaxPathLength) {
    return false;
  }
  char work[1024];
  std::memcpy(work, path, length + 1);

  // Walk the separators from the left. A trail byte of a double-byte
  // character can be 0x5C, so lead bytes take their trail byte with them.
  bool endsWithSeparator = false;
  for (size_t i = 0; i < length; ++i) {
    endsWithSeparator = work[i] == '\\';
    if (IsDBCSLeadByte(static_cast<BYTE>(work[i])) && i + 1 < length) {
      ++i;
    }
  }
  size_t total = length;
  if (!endsWithSeparator) {
    work[total++] = '\\';
    work[total] = '\0';
  }
  for (size_t i = 0; i < total; ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(work[i])) && i + 1 < total) {
      ++i;
      continue;
    }
    if (work[i] != '\\') {
      continue;
    }
    work[i] = '\0';
    if (_access(work, 0) != 0) {
      CreateDirectoryA(work, nullptr);
    }
    work[i] = '\\';
  }
  return true;
}

bool DirectoryExists(const char *path) {
  if (path == nullptr) {
    return false;
  }
  const std::string pattern = std::string(path) + "//*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    return false;
  }
  FindClose(find);
  return true;
}

int DeleteDirectoryTree(const char *path) {
  if (path == nullptr) {
    return 0;
  }
  const std::string pattern = std::string(path) + "//*.*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) {
        continue;
      }
      const std::string entry = std::string(path) + "//" + data.cFileName;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link: only the link goes, its target stays.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          RemoveDirectoryA(entry.c_str());
        } else {
          DeleteFileA(entry.c_str());
        }
      } else if (DirectoryExists(entry.c_str())) {
        std::printf("目录为:%s/n", entry.c_str());
        DeleteDirectoryTree(entry.c_str());
      } else {
        DeleteFileA(entry.c_str());
      }
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  if (_access(path, 0) != 0) {
    return 0;
  }
  if (RemoveDirectoryA(path)) {
    return 1;
  }
  std::printf("删除%s目录失败！/n", path);
  return 0;
}
