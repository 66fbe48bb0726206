#include "app/startup/HandOver.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"

namespace zk_handover {

constexpr const char *kUpdateIni = ".\\update\\update.ini";
constexpr const char *kProgramName = "filecopy";

// The part of a Windows-form path after its last backslash (the whole path
// without one); a trail byte 0x5C of a double-byte character does not count.
std::string FileNameOf(const std::string &path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const BYTE c = static_cast<BYTE>(path[i]);
    if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

}  // namespace zk_handover

bool IsTrustedHandOverFile(const std::string &hostPath) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  return access(hostPath.c_str(), X_OK) == 0;
}

bool FindHandOver(const std::string &exePath, const std::string &programFolder, HandOver *handOver) {
  if (GetPrivateProfileIntA("Update", "Result", 0, zk_handover::kUpdateIni) != 1) return false;
  const std::string program = programFolder + "\\" + zk_handover::kProgramName;
  if (!IsTrustedHandOverFile(MapPathToHost(program.c_str()))) return false;
  handOver->program = program;
  handOver->argv = {program, "-start:" + zk_handover::FileNameOf(exePath)};
  return true;
}
