#include "core/thread/EAutoLock.h"

#include <exception>

int LockCriticalSection(CRITICAL_SECTION *section) {
  if (section == nullptr) return 0;
  try {
    EnterCriticalSection(section);
  } catch (const std::exception &) {
    return 0;
  }
  return 1;
}
