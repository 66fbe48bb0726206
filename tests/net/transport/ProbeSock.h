// A socket object for the socket-layer tests: records every notice operation
// with its error code and lets a test act on each.
#pragma once

#include <functional>
#include <vector>

#include "net/transport/ESock.h"
#include "tests/support/LoopbackSockets.h"

namespace socktest {

enum Kind { kRead, kWrite, kOOB, kAccept, kConnect, kClose };

struct Call {
  Kind kind;
  int error;
  bool operator==(const Call &) const = default;
};

class ProbeSock : public ESock {
 public:
  void OnRead(int error) override { Note(kRead, error); }
  void OnWrite(int error) override { Note(kWrite, error); }
  void OnOOB(int error) override { Note(kOOB, error); }
  void OnAccept(int error) override { Note(kAccept, error); }
  void OnConnect(int error) override { Note(kConnect, error); }
  void OnClose(int error) override { Note(kClose, error); }

  int Count(Kind kind) const {
    int n = 0;
    for (const Call &c : calls) n += c.kind == kind;
    return n;
  }

  std::vector<Call> calls;
  // Runs after each call was recorded.
  std::function<void(Kind, int)> on;

 private:
  void Note(Kind kind, int error) {
    calls.push_back(Call{kind, error});
    if (on) on(kind, error);
  }
};

// The socket window's handle (the window must exist).
inline HWND SocketWindowHandle() {
  return SocketWindow != nullptr ? SocketWindow->GetHandle() : nullptr;
}

}  // namespace socktest
