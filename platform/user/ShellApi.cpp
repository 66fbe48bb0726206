#include "platform/user/ShellApi.h"

#include <cstdio>
#include <string>

#include "platform/kernel/Gbk.h"

namespace zk_shellapi {

constexpr size_t kLoggedBytes = 200;
constexpr INT_PTR kStarted = 42;

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsOpenVerb(LPCSTR verb) { return verb == nullptr || GbkEqualNoCase(verb, "open"); }

// The target as one printable line: UTF-8, control characters as '?', cut.
std::string Printable(LPCSTR text) {
  if (text == nullptr) return "(null)";
  std::string_view gbk(text);
  std::string out = GbkToUtf8(gbk.substr(0, GbkCutLength(gbk, kLoggedBytes)));
  for (char &c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

HINSTANCE Refused(LPCSTR file, const char *reason, DWORD error) {
  std::fprintf(stderr, "ShellExecute: not opened \"%s\": %s\n", Printable(file).c_str(), reason);
  return Result(static_cast<INT_PTR>(error));
}

}  // namespace zk_shellapi

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR,
                        INT) {
  using namespace zk_shellapi;
  if (!IsOpenVerb(lpOperation)) return Refused(lpFile, "only \"open\" is supported", SE_ERR_ACCESSDENIED);
  if (lpParameters != nullptr && *lpParameters != '\0')
    return Refused(lpFile, "parameters are not passed on", SE_ERR_ACCESSDENIED);
  const SafeOpenVerdict verdict = CheckSafeOpenTarget(lpFile, SafeOpenFolders());
  if (!verdict.accepted) return Refused(lpFile, verdict.reason, verdict.error);
  if (!StartSafeOpener(verdict.target))
    return Refused(lpFile, "the desktop's opener could not be started", SE_ERR_FNF);
  return Result(kStarted);
}
