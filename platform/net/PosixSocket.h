// The system socket calls the socket layer is built on, behind names of our
// own: the layer's units spell the Windows names, which clash with the
// system's socket headers, so only PosixSocket.cpp includes those.
//
// IPv4 only. Addresses are passed as the 16 bytes of an IPv4 socket address,
// whose layout is the same on both sides. Calls return their result (>= 0)
// or -errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace posixsock {

// Flags of Send and Receive.
constexpr int kOutOfBand = 0x1;
constexpr int kPeek = 0x2;
constexpr int kDontRoute = 0x4;

enum class Option { ReuseAddr, KeepAlive, Broadcast, RecvBuf, SendBuf, NoDelay };

// A non-blocking, close-on-exec IPv4 stream or datagram socket.
int Socket(bool stream);
int Bind(int fd, const void *addr, unsigned len);
int Listen(int fd, int backlog);
// The accepted descriptor is non-blocking and close-on-exec; `addr` (may be
// null) receives up to *len bytes of the peer's address.
int Accept(int fd, void *addr, unsigned *len);
int Connect(int fd, const void *addr, unsigned len);
// Abandons a connect in progress.
int Disconnect(int fd);
// Sends never raise SIGPIPE.
long Send(int fd, const void *buf, size_t len, int flags);
long SendTo(int fd, const void *buf, size_t len, int flags, const void *addr, unsigned addrLen);
// Receives into `buf`; `addr` (may be null) receives up to *addrLen bytes of
// the sender's address. For a datagram socket *fullLength is the datagram's
// own length, which exceeds `len` when it was cut.
long Receive(int fd, void *buf, size_t len, int flags, bool datagram, void *addr,
             unsigned *addrLen, size_t *fullLength);
// how: 0 receive, 1 send, 2 both.
int Shutdown(int fd, int how);
int Close(int fd);

int SetOption(int fd, Option option, int value);
int GetOption(int fd, Option option, int *value);
int SetLinger(int fd, bool on, int seconds);
int GetLinger(int fd, bool *on, int *seconds);

// The socket's pending error (errno value, 0 for none), which it clears.
int TakeError(int fd);
bool IsConnected(int fd);
// Bytes waiting to be read.
int Available(int fd);
int LocalName(int fd, void *addr, unsigned *len);
int PeerName(int fd, void *addr, unsigned *len);
int HostName(char *buf, size_t len);

enum class LookUpResult { Found, NotFound, TryAgain, NoRecovery, NoData };

// The IPv4 addresses (network order) and canonical name of a host name or
// dotted address.
LookUpResult LookUp(const char *name, std::string *canonical, std::vector<uint32_t> *addresses);

}  // namespace posixsock
