#include "net/transport/ESock.h"

#include <cstring>
#include <new>

#include "platform/kernel/TimeApi.h"

MyMutex &SocketMutex() {
  static MyMutex mutex;
  return mutex;
}

namespace {

// Built with the other static objects, before any thread uses the layer.
[[maybe_unused]] const bool s_mutexBuilt = (SocketMutex(), true);

constexpr int kLookUps = 3;
constexpr int kPauseSteps = 10;
constexpr DWORD kPauseStepMs = 50;

// `socket` is written by Close, which may run on another thread while a
// blocking Connect, Recv or Send of this thread uses it (closing the socket
// is how such a call is cut short).
SOCKET LoadSocket(SOCKET &s) { return std::atomic_ref<SOCKET>(s).load(); }
void StoreSocket(SOCKET &s, SOCKET value) { std::atomic_ref<SOCKET>(s).store(value); }

// Hands one notice to its socket object.
void DispatchSocketEvent(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 && lParam == 0) {
    return;
  }
  ESock *sock = FindSocket(static_cast<SOCKET>(wParam));
  if (sock == nullptr) {
    return;
  }
  int error = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
      ULONG waiting = 0;
      if (!sock->IoControl(FIONREAD, &waiting)) {
        error = ESock::LastError();
      }
      if (waiting == 0 && error == 0) {
        return;
      }
      sock->OnRead(error);
      break;
    }
    case FD_WRITE:
      sock->OnWrite(error);
      break;
    case FD_OOB:
      sock->OnOOB(error);
      break;
    case FD_ACCEPT:
      sock->OnAccept(error);
      break;
    case FD_CONNECT:
      sock->OnConnect(error);
      break;
    case FD_CLOSE:
      sock->OnClose(error);
      break;
    default:
      break;
  }
}

// Takes the queued notices out of the shared queue and dispatches them. A
// handler that runs a nested message loop drains only what arrives meanwhile,
// so no notice reaches a handler twice.
void DrainSocketEvents() {
  // While locking is on the handlers run under the mutex as well.
  MyLock hold(&SocketMutex(), SocketLocking.load());
  SocketEvent batch[kMaxSocketEvents];
  int count;
  {
    MyLock lock(&SocketMutex(), 1);
    count = SocketEventQueue.count;
    std::memcpy(batch, SocketEventQueue.entries, sizeof(SocketEvent) * static_cast<size_t>(count));
    SocketEventQueue.count = 0;
  }
  for (int i = 0; i < count; ++i) {
    if (batch[i].message == kMsgSocketNotice) {
      DispatchSocketEvent(batch[i].wParam, batch[i].lParam);
    }
  }
}

}  // namespace

ESockWnd *SocketWindow = nullptr;
std::atomic<int32_t> SocketLocking{1};
SocketTableData SocketTable = {};
SocketEventQueueData SocketEventQueue = {};

void CreateSocketWindow() {
  {
    MyLock lock(&SocketMutex(), 1);
    if (SocketWindow != nullptr) {
      return;
    }
    ESockWnd *window = new (std::nothrow) ESockWnd;
    if (window != nullptr && window->Create(0, 0, 0, 0, 0, 0, nullptr)) {
      SocketWindow = window;
      return;
    }
    delete window;
  }
  MessageBoxA(nullptr, "网络窗口初始化失败。  ", "错误", MB_TOPMOST | MB_ICONERROR);
}

void SetSocketLocking(bool on) { SocketLocking.store(on ? 1 : 0); }

ESock *FindSocket(SOCKET s) {
  MyLock lock(&SocketMutex(), 1);
  for (int i = 0; i < SocketTable.count; ++i) {
    if (SocketTable.sockets[i]->socket == s) {
      return SocketTable.sockets[i];
    }
  }
  return nullptr;
}

LRESULT ESockWnd::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kMsgSocketNotice) {
    return EWnd::WndProc(message, wParam, lParam);
  }
  {
    MyLock lock(&SocketMutex(), 1);
    if (SocketEventQueue.count < kMaxSocketEvents) {
      SocketEventQueue.entries[SocketEventQueue.count++] = SocketEvent{message, wParam, lParam};
    }
  }
  DrainSocketEvents();
  return 0;
}

ESock::ESock() : socket(INVALID_SOCKET) {}

ESock::~ESock() {
  if (LoadSocket(socket) != INVALID_SOCKET) {
    ESock::Close();
  }
}

bool ESock::Create(int type, int protocol, int family) {
  MyLock lock(&SocketMutex(), 1);
  // A second Create without Close would leave a stale table entry behind.
  if (socket != INVALID_SOCKET) {
    ESock::Close();
  }
  if (aborted_ || SocketWindow == nullptr || SocketTable.count >= kMaxSockets) {
    return false;
  }
  SOCKET s = ::socket(family, type, protocol);
  if (s == INVALID_SOCKET && WSAGetLastError() == WSANOTINITIALISED) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    s = ::socket(family, type, protocol);
  }
  if (s == INVALID_SOCKET) {
    return false;
  }
  StoreSocket(socket, s);
  SocketTable.sockets[SocketTable.count++] = this;
  return true;
}

void ESock::Close() {
  MyLock lock(&SocketMutex(), 1);
  SOCKET s = LoadSocket(socket);
  if (s == INVALID_SOCKET) {
    return;
  }
  for (int i = 0; i < SocketTable.count; ++i) {
    if (SocketTable.sockets[i] == this) {
      for (int j = i + 1; j < SocketTable.count; ++j) {
        SocketTable.sockets[j - 1] = SocketTable.sockets[j];
      }
      SocketTable.sockets[--SocketTable.count] = nullptr;
      break;
    }
  }
  closesocket(s);
  StoreSocket(socket, INVALID_SOCKET);
}

void ESock::Abort() {
  MyLock lock(&SocketMutex(), 1);
  aborted_ = true;
  ESock::Close();
}

bool ESock::Connect(const char *host, int port, sockaddr_in *address) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<USHORT>(port));
  ULONG ip = host != nullptr ? inet_addr(host) : INADDR_NONE;
  if (ip == INADDR_NONE) {
    const hostent *found = nullptr;
    for (int lookUp = 0; lookUp < kLookUps && found == nullptr; ++lookUp) {
      if (lookUp > 0) {
        for (int step = 0; step < kPauseSteps; ++step) {
          if (LoadSocket(socket) == INVALID_SOCKET) {
            return false;
          }
          Sleep(kPauseStepMs);
        }
      }
      if (LoadSocket(socket) == INVALID_SOCKET) {
        return false;
      }
      found = gethostbyname(host);
      if (found != nullptr && (found->h_length != 4 || found->h_addr_list == nullptr ||
                               found->h_addr_list[0] == nullptr)) {
        found = nullptr;
      }
    }
    if (found == nullptr) {
      WSASetLastError(WSAEINVAL);
      return false;
    }
    std::memcpy(&ip, found->h_addr_list[0], sizeof ip);
  }
  target.sin_addr.s_addr = ip;
  if (address != nullptr) {
    *address = target;
  }
  return connect(LoadSocket(socket), reinterpret_cast<const sockaddr *>(&target), sizeof target) !=
         SOCKET_ERROR;
}

bool ESock::Accept(ESock *target, sockaddr *address, int *addressLength) {
  if (target == nullptr) {
    WSASetLastError(WSAEFAULT);
    return false;
  }
  SOCKET s = accept(LoadSocket(socket), address, addressLength);
  if (s == INVALID_SOCKET) {
    return false;  // the thread's last error is the socket error
  }
  StoreSocket(target->socket, s);
  return true;
}

int ESock::Recv(char *buffer, int size, int flags) {
  return recv(LoadSocket(socket), buffer, size, flags);
}

int ESock::Send(const char *data, int length, int flags) {
  return send(LoadSocket(socket), data, length, flags);
}

bool ESock::AsyncSelect(LONG events) {
  HWND window = nullptr;
  {
    MyLock lock(&SocketMutex(), 1);
    if (SocketWindow != nullptr) {
      window = SocketWindow->GetHandle();
    }
  }
  return WSAAsyncSelect(LoadSocket(socket), window, kMsgSocketNotice, events) == 0;
}

bool ESock::IoControl(LONG command, ULONG *argument) {
  return ioctlsocket(LoadSocket(socket), command, argument) != SOCKET_ERROR;
}

int ESock::LastError() { return WSAGetLastError(); }
