/*
 * Routes MessageBoxA through one process-wide sink slot guarded by a mutex. SetMessageBoxSink
 * swaps the stored function. MessageBoxA copies the stored function under the lock, then calls it
 * with the lock released. When the slot is empty it falls back to DefaultSink, which logs to
 * stderr and returns a fixed answer.
 */
#include "platform/user/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/kernel/Gbk.h"

namespace {

struct SinkSlot {
  std::mutex lock;
  MessageBoxSink sink;
};

SinkSlot &Slot() {
  // Allocated once and never deleted, so the slot still exists for boxes shown during static
  // destruction.
  static SinkSlot *slot = new SinkSlot;
  return *slot;
}

int DefaultSink(HWND, const char *text, const char *caption, UINT type) {
  LogMessageBox(text, caption);
  return DefaultMessageBoxAnswer(type);
}

}  // namespace

void LogMessageBox(const char *text, const char *caption) {
  std::string line = GbkToUtf8(caption) + ": " + GbkToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int DefaultMessageBoxAnswer(UINT type) {
  // Only the low four bits choose the answer: MB_YESNO | MB_ICONQUESTION (0x24) masks to 4 and
  // gives IDNO.
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    default:  // MB_OKCANCEL, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_CANCELTRYCONTINUE
      return IDCANCEL;
  }
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  MessageBoxSink sink;
  {
    SinkSlot &s = Slot();
    std::lock_guard<std::mutex> guard(s.lock);
    // Copying lets the sink run outside the lock, so a sink that shows a box or installs another
    // sink does not block on it.
    sink = s.sink;
  }
  const char *text = lpText != nullptr ? lpText : "";
  const char *caption = lpCaption != nullptr ? lpCaption : "错误";
  return sink ? sink(hWnd, text, caption, uType) : DefaultSink(hWnd, text, caption, uType);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
  SinkSlot &s = Slot();
  std::lock_guard<std::mutex> guard(s.lock);
  MessageBoxSink old = std::move(s.sink);
  s.sink = std::move(sink);
  return old;
}
