#include "platform/print/PageFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string PrintPageFileName(const std::string &path, int page) {
  if (page <= 1) return path;
  size_t nameStart = path.find_last_of("\\/");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(page) + path.substr(dot);
}

namespace print_files {
namespace {

bool WriteAll(int fd, const std::vector<uint8_t> &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0;
}

bool MakeParentFolders(const std::string &hostPath) {
  std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  return std::filesystem::is_directory(parent, ec);
}

}  // namespace
}  // namespace print_files

bool ReplaceFileAtomically(const std::string &hostPath, const std::vector<uint8_t> &bytes) {
  if (hostPath.empty() || !print_files::MakeParentFolders(hostPath)) return false;
  std::string temp = hostPath + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = print_files::WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), hostPath.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
