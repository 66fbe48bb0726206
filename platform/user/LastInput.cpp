/*
 * Keeps the last input tick in two atomics that every thread shares. NoteUserInput stamps the
 * current tick, and GetLastInputInfo reads it, stamping one first if no input was ever noted.
 */
#include "platform/user/LastInput.h"

#include <atomic>

#include "platform/kernel/Handles.h"
#include "platform/kernel/TimeApi.h"

namespace zk_lastinput {

std::atomic<DWORD> g_time{0};
std::atomic<bool> g_known{false};

}  // namespace zk_lastinput

void NoteUserInput() {
  zk_lastinput::g_time.store(GetTickCount());
  zk_lastinput::g_known.store(true);
}

BOOL GetLastInputInfo(PLASTINPUTINFO plii) {
  if (plii == nullptr || plii->cbSize != sizeof(LASTINPUTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!zk_lastinput::g_known.load()) NoteUserInput();
  plii->dwTime = zk_lastinput::g_time.load();
  return TRUE;
}
