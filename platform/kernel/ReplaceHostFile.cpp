#include "platform/kernel/ReplaceHostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/kernel/PathMap.h"

namespace {

// A new temporary file in the folder (with its trailing slash), its name
// in *temp; -1 when none could be made. A name left by an earlier process
// with the same id is skipped.
int CreateTemporary(const std::string &folder, std::string_view prefix, std::string *temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = folder + std::string(prefix) + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteWhole(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

}  // namespace

bool ReplaceHostFile(const std::string &hostPath, std::string_view bytes, std::string_view tempPrefix) {
  if (hostPath.empty()) return false;
  std::string target = hostPath;
  struct stat st {};
  const bool existed = stat(hostPath.c_str(), &st) == 0;
  if (existed) {
    if (!S_ISREG(st.st_mode)) return false;
    // Write through a symbolic link rather than replacing the link.
    if (char *real = realpath(hostPath.c_str(), nullptr)) {
      target = real;
      free(real);
    }
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string temp;
  const int fd = CreateTemporary(folder, tempPrefix, &temp);
  if (fd < 0) return false;
  bool ok = !existed || fchmod(fd, st.st_mode & 07777) == 0;
  ok = ok && WriteWhole(fd, bytes);
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  NoteFolderChanged();
  return ok;
}
