/*
 * Resolves program names from the settings to canonical host paths and decides whether they may
 * run. Each name has a final ".exe" dropped, is joined to the program folder through the
 * platform's Windows-to-host path mapping, and is canonicalized with realpath. It is then tested
 * with stat and access. Result packs the verdict, and only for ok it adds the path and its folder.
 * InstalledProgram adds length limits, a check against the canonical program folder and a refusal
 * of files that group or others may write.
 */
#include "frame/links/CompanionPaths.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"

namespace links {
namespace {

constexpr size_t kMaxPath = 260;

std::string WithoutExe(const std::string &name) {
  // "Tool.EXE" gives "Tool", while a name that is only ".exe" (4 characters) is kept as it is.
  if (name.size() > 4 && GbkEqualNoCase(std::string_view(name).substr(name.size() - 4), ".exe"))
    return name.substr(0, name.size() - 4);
  return name;
}

std::string Canonical(const std::string &path) {
  // realpath resolves ".", ".." and symbolic links, and it fails for a path that does not exist,
  // which the callers report as missing.
  char *real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  // The paths passed in are canonical and absolute, so they always hold a slash; a file directly
  // under the root gets "/" as its folder.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `name` (Windows form) taken from `folder` (host path), each part matched
// as the platform matches names; "." and ".." are left to realpath.
std::string Join(const std::string &folder, const std::string &name) {
  return MapPathToHost((HostPathToWin(folder) + "\\" + name).c_str());
}

bool IsAbsolute(const std::string &name) {
  // A backslash, a slash or a drive letter such as "C:" starts an absolute name.
  return !name.empty() && (name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'));
}

ProgramPath Result(ProgramCheck check, const std::string &path = {}) {
  ProgramPath out;
  out.check = check;
  if (check == ProgramCheck::ok) {
    out.path = path;
    out.folder = FolderOf(path);
  }
  return out;
}

bool IsRunnable(const std::string &path, struct stat *st) {
  return stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

ProgramPath CompanionProgram(const std::string &programFolder, const std::string &name) {
  if (programFolder.empty() || name.empty()) return Result(ProgramCheck::missing);
  const std::string path = Canonical(Join(programFolder, WithoutExe(name)));
  struct stat st;
  if (path.empty() || !IsRunnable(path, &st)) return Result(ProgramCheck::missing);
  return Result(ProgramCheck::ok, path);
}

ProgramPath InstalledProgram(const std::string &programFolder, const std::string &name) {
  // The limit of 260 characters applies to the configured name here and to the joined path below.
  if (name.size() > kMaxPath) return Result(ProgramCheck::tooLong);
  if (programFolder.empty() || name.empty()) return Result(ProgramCheck::missing);
  const std::string joined =
      IsAbsolute(name) ? MapPathToHost(WithoutExe(name).c_str()) : Join(programFolder, WithoutExe(name));
  if (joined.size() > kMaxPath) return Result(ProgramCheck::tooLong);
  const std::string path = Canonical(joined);
  const std::string folder = Canonical(programFolder);
  if (path.empty() || folder.empty()) return Result(ProgramCheck::missing);
  // The trailing slash stops a sibling such as /opt/app2 from matching the folder /opt/app, and
  // the size test refuses the folder itself.
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
    return Result(ProgramCheck::outside);
  struct stat st;
  if (!IsRunnable(path, &st)) return Result(ProgramCheck::missing);
  // st was filled by IsRunnable just above, so it holds the file's mode.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Result(ProgramCheck::unsafe);
  return Result(ProgramCheck::ok, path);
}

std::string RunningProgramFolder() {
  // On Linux, /proc/self/exe links to the running executable; an empty string means it could not
  // be resolved.
  const std::string exe = Canonical("/proc/self/exe");
  return exe.empty() ? exe : FolderOf(exe);
}

}  // namespace links
