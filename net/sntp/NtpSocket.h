// A small blocking UDP socket (IPv4) for the SNTP exchange. Connected to
// the server, it sends to it by default and the system delivers only the
// datagrams that come from the server's address and port.
#pragma once

#include "platform/net/WinSock.h"

class CNtpSocket {
 public:
  CNtpSocket() = default;
  ~CNtpSocket();
  CNtpSocket(const CNtpSocket &) = delete;
  CNtpSocket &operator=(const CNtpSocket &) = delete;

  // A UDP socket; starts the socket layer for the socket's lifetime. True on
  // success.
  bool Create();
  // Sets the default peer: a dotted address, else one name lookup; no
  // retry. A port outside 1-65535 fails with WSAEINVAL.
  bool Connect(const char *host, int port);
  // True unless the send failed.
  bool Send(const void *data, int length);
  // One datagram; the platform's result. `from`, when given, receives the
  // sender's address.
  int Recv(void *buffer, int size, sockaddr_in *from = nullptr);
  // A select on this socket alone: false when the wait failed; otherwise
  // `readable` tells whether a datagram (or an error) is waiting.
  bool WaitReadable(DWORD milliseconds, bool *readable);
  // The connected peer; false before Connect.
  bool Peer(sockaddr_in *peer) const;
  void Close();

  SOCKET handle = INVALID_SOCKET;

 private:
  bool started_ = false;  // this socket holds one WSAStartup
};
