#include "platform/kernel/ModuleApi.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/PathMap.h"

namespace {

struct LoadedModule {
  void *dl = nullptr;
  std::string name;  // "x.dll": the base name, lower case, with its extension
  int refs = 0;
};

std::mutex &RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::vector<LoadedModule> &Registry() {
  static std::vector<LoadedModule> modules;
  return modules;
}

// Position after the last backslash or slash of a GBK path (0 when none);
// the trail byte of a double-byte character is never taken for one.
size_t BaseNameStart(const std::string &path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      start = i + 1;
    }
  }
  return start;
}

std::string LowerAscii(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (s[i] >= 'A' && s[i] <= 'Z') {
      s[i] = static_cast<char>(s[i] - 'A' + 'a');
    }
  }
  return s;
}

bool EndsWithDll(const std::string &lowerBase) {
  return lowerBase.size() > 4 && lowerBase.compare(lowerBase.size() - 4, 4, ".dll") == 0;
}

// The module name under which a library is registered and found: the base
// name in lower case, ".dll" added when it has no extension.
std::string ModuleKey(const std::string &base) {
  std::string key = LowerAscii(base);
  if (key.find('.') == std::string::npos) key += ".dll";
  return key;
}

// The file names to try for a base name: "X.dll" and "X" give libX.so and
// X.so; any other name is taken as it is.
std::vector<std::string> CandidateFiles(const std::string &base) {
  const std::string lower = LowerAscii(base);
  std::string stem;
  if (EndsWithDll(lower)) {
    stem = base.substr(0, base.size() - 4);
  } else if (base.find('.') == std::string::npos) {
    stem = base;
  } else {
    return {base};
  }
  return {"lib" + stem + ".so", stem + ".so"};
}

// The program folder in the Windows form, without a closing backslash.
std::string ProgramFolder() {
  char path[4096];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return ".";
  const std::string exe(path, n);
  const size_t start = BaseNameStart(exe);
  return start == 0 ? std::string(".") : exe.substr(0, start - 1);
}

bool IsRegularFile(const std::string &hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

LoadedModule *FindByKey(const std::string &key) {
  for (LoadedModule &m : Registry()) {
    if (m.name == key) return &m;
  }
  return nullptr;
}

LoadedModule *FindByHandle(void *dl) {
  for (LoadedModule &m : Registry()) {
    if (m.dl == dl) return &m;
  }
  return nullptr;
}

void *ExecutableHandle() {
  static void *self = dlopen(nullptr, RTLD_LAZY);
  return self;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (lpLibFileName == nullptr || *lpLibFileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string name(lpLibFileName);
  const size_t start = BaseNameStart(name);
  const std::string base = name.substr(start);
  if (base.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  const std::string key = ModuleKey(base);

  std::lock_guard<std::mutex> guard(RegistryLock());
  // A bare name takes the module of that name when one is loaded.
  if (start == 0) {
    if (LoadedModule *m = FindByKey(key)) {
      ++m->refs;
      SetLastError(ERROR_SUCCESS);
      return m->dl;
    }
  }
  const std::string folder = start == 0 ? ProgramFolder() : name.substr(0, start - 1);
  for (const std::string &file : CandidateFiles(base)) {
    const std::string host = MapPathToHost((folder + "\\" + file).c_str());
    if (!IsRegularFile(host)) continue;
    void *dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) continue;
    if (LoadedModule *m = FindByHandle(dl)) {
      dlclose(dl);  // the loader counted one more reference; ours is kept instead
      ++m->refs;
    } else {
      Registry().push_back(LoadedModule{dl, key, 1});
    }
    SetLastError(ERROR_SUCCESS);
    return dl;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return ExecutableHandle();
  const std::string name(lpModuleName);
  const std::string base = name.substr(BaseNameStart(name));
  std::lock_guard<std::mutex> guard(RegistryLock());
  if (!base.empty()) {
    if (LoadedModule *m = FindByKey(ModuleKey(base))) return m->dl;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  // Names only: a value below 65536 would be an ordinal.
  if (hModule == nullptr || reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
    SetLastError(hModule == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    if (hModule != ExecutableHandle() && FindByHandle(hModule) == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  dlerror();
  void *address = dlsym(hModule, lpProcName);
  if (address == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // dlsym also searches the libraries the module depends on; Windows looks
  // at the module's own export table only.
  struct link_map *own = nullptr;
  struct link_map *found = nullptr;
  Dl_info info;
  void *extra = nullptr;
  if (dlinfo(hModule, RTLD_DI_LINKMAP, &own) != 0 ||
      dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  found = static_cast<struct link_map *>(extra);
  if (found != own) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  std::vector<LoadedModule> &modules = Registry();
  for (size_t i = 0; i < modules.size(); ++i) {
    if (modules[i].dl != hLibModule) continue;
    if (--modules[i].refs == 0) {
      dlclose(modules[i].dl);
      modules.erase(modules.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
