#include "net/sntp/NtpSocket.h"

CNtpSocket::~CNtpSocket() { Close(); }

bool CNtpSocket::Create() {
  Close();
  WSADATA data;
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (handle != INVALID_SOCKET) return true;
  Close();
  return false;
}

bool CNtpSocket::Connect(const char *host, int port) {
  if (handle == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return false;
  }
  if (host == nullptr || port <= 0 || port > 65535) {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<USHORT>(port));
  address.sin_addr.s_addr = inet_addr(host);
  if (address.sin_addr.s_addr == INADDR_NONE) {
    const hostent *entry = gethostbyname(host);
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
      if (entry != nullptr) WSASetLastError(WSANO_DATA);
      return false;
    }
    const auto *bytes = reinterpret_cast<const UCHAR *>(entry->h_addr_list[0]);
    address.sin_addr.S_un.S_un_b = {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  return connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

bool CNtpSocket::Send(const void *data, int length) {
  return send(handle, static_cast<const char *>(data), length, 0) != SOCKET_ERROR;
}

int CNtpSocket::Recv(void *buffer, int size, sockaddr_in *from) {
  sockaddr_in sender{};
  int senderLength = sizeof sender;
  const int got = recvfrom(handle, static_cast<char *>(buffer), size, 0,
                           reinterpret_cast<sockaddr *>(&sender), &senderLength);
  if (from != nullptr) *from = sender;
  return got;
}

bool CNtpSocket::WaitReadable(DWORD milliseconds, bool *readable) {
  *readable = false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(handle, &set);
  timeval wait{static_cast<time_t>(milliseconds / 1000),
               static_cast<suseconds_t>(milliseconds % 1000 * 1000)};
  const int ready = select(0, &set, nullptr, nullptr, &wait);
  if (ready == SOCKET_ERROR) return false;
  *readable = ready > 0 && FD_ISSET(handle, &set);
  return true;
}

bool CNtpSocket::Peer(sockaddr_in *peer) const {
  int length = sizeof *peer;
  return handle != INVALID_SOCKET &&
         getpeername(handle, reinterpret_cast<sockaddr *>(peer), &length) == 0;
}

void CNtpSocket::Close() {
  const int error = WSAGetLastError();  // the reason a caller closes for
  if (handle != INVALID_SOCKET) {
    closesocket(handle);
    handle = INVALID_SOCKET;
  }
  if (started_) {
    WSACleanup();
    started_ = false;
  }
  WSASetLastError(error);
}
