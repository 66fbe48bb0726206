#include "core/logger/LoggerDll.h"

#include "platform/kernel/Gbk.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ModuleApi.h"

LoggerDllTable LoggerDllApi{};

namespace {

// The module whose entry points fill the table, with the one reference the
// binding holds.
HMODULE boundModule = nullptr;

void Unbind() {
  LoggerDllApi = LoggerDllTable{};
  if (boundModule != nullptr) {
    FreeLibrary(boundModule);
    boundModule = nullptr;
  }
}

template <typename Fn>
bool Take(HMODULE module, const char *name, Fn &slot) {
  // Through void *: the entry point has its own type, not FARPROC's.
  slot = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(module, name)));
  return slot != nullptr;
}

bool IsAbsolute(const char *path) { return path[0] == '\\' || path[0] == '/'; }

}  // namespace

std::string LoggerDllPath() {
  char path[4096];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return std::string();
  std::string folder(path, n);
  // The last separator; a GBK trail byte 0x5C is not one.
  size_t end = std::string::npos;
  for (size_t i = 0; i < folder.size(); ++i) {
    if (IsDBCSLeadByte(static_cast<BYTE>(folder[i])) && i + 1 < folder.size()) {
      ++i;
    } else if (folder[i] == '\\' || folder[i] == '/') {
      end = i;
    }
  }
  if (end == std::string::npos) return std::string();
  return folder.substr(0, end) + "\\zudivaze.dll";
}

int BindLoggerDll() {
  const std::string path = LoggerDllPath();
  return BindLoggerDllFile(path.c_str());
}

int BindLoggerDllFile(const char *libraryPath) {
  // Loaded before the previous binding is given up, so that binding the same
  // library again keeps it loaded.
  HMODULE module = libraryPath != nullptr && IsAbsolute(libraryPath) ? LoadLibraryA(libraryPath) : nullptr;
  Unbind();
  if (module == nullptr) return 0;
  LoggerDllTable table{};
  if (!Take(module, "GetDllVersion", table.GetDllVersion) || table.GetDllVersion() != kLoggerDllVersion) {
    FreeLibrary(module);
    return 0;
  }
  // All five are called without a check once the library is bound.
  if (!Take(module, "Open", table.Open) || !Take(module, "Close", table.Close) ||
      !Take(module, "GetErrorMsg", table.GetErrorMsg) || !Take(module, "Log", table.Log) ||
      !Take(module, "Logs", table.Logs)) {
    FreeLibrary(module);
    return 0;
  }
  LoggerDllApi = table;
  boundModule = module;
  return 1;
}
