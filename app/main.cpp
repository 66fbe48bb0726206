// Entry point of the terminal. The program runs with its program folder as
// the current folder, the shared configuration in ..\cfg\ and the user's
// files in the user folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Module.h"

namespace {

// Messages for the console go out as UTF-8.
void Say(const std::string &gbk) { fprintf(stderr, "%s\n", GbkToUtf8(gbk).c_str()); }

bool EnterProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return false;
  char *cut = nullptr;
  for (char *p = path; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x81 && p[1] != '\0') {
      ++p;  // skip the trail byte of a double-byte character
    } else if (*p == '\\') {
      cut = p;
    }
  }
  if (cut == nullptr) return false;
  *cut = '\0';
  return SetCurrentDirectoryA(path) != FALSE;
}

}  // namespace

int main() {
  if (!EnterProgramFolder()) {
    Say("安装路径太深，无法正常运行。");
    return 1;
  }
  SetUserFolder(kDefaultUserFolder);
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  cfg.CreateDirectories();
  cfg.SyncFiles();

  std::string title = cfg.GetString(7, "Title", "AppTitle", "青岚星图");
  Say(title);
  char line[160];
  snprintf(line, sizeof line, "SortTime=%d PageTime=%d RefreshTime=%d",
           cfg.GetInt(4, "Parameter", "SortTime", 30), cfg.GetInt(4, "Parameter", "PageTime", 15),
           cfg.GetInt(4, "Parameter", "RefreshTime", 30));
  Say(line);
  Say(std::string("用户目录: ") + UserFolder);
  return 0;
}
