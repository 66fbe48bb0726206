// The address check and the private page file of the login post.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "orders/forms/Cfmmcform/CfmmcPost.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/SafeOpener.h"

namespace {

// Private: the folder only for the user, also when it existed before.
bool MakePrivatePageFolder(const std::string &host) {
  // An existing folder (EEXIST) is accepted and reused; lstat then requires the path itself to be
  // a directory and not a link to one, and chmod narrows a folder made earlier with wider modes
  // back to 0700.
  if (mkdir(host.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return chmod(host.c_str(), 0700) == 0;
}

// The loop is needed because write may take only part of the data; an interrupted call (EINTR) is
// retried, and any other error or a zero-byte write ends with false.
bool WritePageBytes(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IsAcceptedCfmmcAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    const char c = address[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return IsSafeWebAddress(address);
}

std::string WriteCfmmcPostPage(const std::string &page) {
  const std::string folder = MapPathToHost(kCfmmcFolder);
  if (!MakePrivatePageFolder(folder)) return std::string();
  // O_EXCL makes each open create a new file; a name that is taken moves on to the next attempt
  // number, and after 100 taken names the result is empty.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "post%ld_%d.html", static_cast<long>(getpid()), attempt);
    const std::string host = folder + "/" + name;
    const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::string();
    }
    const bool written = WritePageBytes(fd, page);
    // A short write or a failed close unlinks the file, so only a fully written page is ever
    // returned.
    if (close(fd) != 0 || !written) {
      unlink(host.c_str());
      return std::string();
    }
    // The result is the Windows-form path built from kCfmmcFolder, not the mapped host path the
    // file was written through.
    return std::string(kCfmmcFolder) + "\\" + name;
  }
  return std::string();
}
