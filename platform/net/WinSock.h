// The WinSock subset the program uses, over POSIX sockets: IPv4 TCP and UDP,
// blocking and non-blocking calls, select, name lookup and WSAAsyncSelect.
//
// Names, signatures, constants and structure layouts are the Windows ones.
// A SOCKET is a handle of this layer, not the system's descriptor: a
// positive value that fits in 32 bits (a caller may keep it in an int), never
// INVALID_SOCKET, and not handed out again for a long while after
// closesocket, so a notice still queued for a closed socket names no live
// one. A handle that names no open socket fails with WSAENOTSOCK. Errors are
// the WSA codes, kept in the thread's last error (WSAGetLastError is
// GetLastError). Every socket is close-on-exec, and a send to a closed
// connection never raises SIGPIPE.
//
// A unit that includes this header does not include the system's socket
// headers (<sys/socket.h>, <netinet/in.h>, <arpa/inet.h>, <netdb.h>,
// <sys/ioctl.h>): the names and constants here are the Windows ones and
// would clash with theirs. The system headers that every unit gets anyway
// (<sys/select.h>, <sys/time.h>, <unistd.h>) are included first; `fd_set`
// then names the Windows structure below and FD_SET and its companions work
// on it. `timeval` is the system's (fields tv_sec and tv_usec), and the
// system's own select and gethostname stay visible beside the overloads
// here; calls with this header's argument types choose these.
//
// Behaviour as Windows gives it, where Linux differs:
// - A blocking call on a socket that another thread closes with closesocket
//   ends at once with WSAEINTR; the descriptor is released when the last
//   call on it has returned, so it is never reused under a call.
// - SO_RCVTIMEO and SO_SNDTIMEO are DWORD milliseconds (0: none); a call
//   that runs out of time fails with WSAETIMEDOUT. They do not limit connect.
// - A blocking connect gives up after 21 seconds with WSAETIMEDOUT. A
//   non-blocking connect always fails with WSAEWOULDBLOCK and reports its
//   outcome through select (write set on success, exception set on failure),
//   getsockopt(SO_ERROR) or FD_CONNECT.
// - A datagram larger than the receive buffer fills the buffer and fails
//   with WSAEMSGSIZE; an ICMP port-unreachable answer to a connected UDP
//   socket makes the next receive fail with WSAECONNRESET.
// - socket, select, gethostname and gethostbyname fail with
//   WSANOTINITIALISED unless WSAStartup was called more often than
//   WSACleanup. The last WSACleanup leaves open sockets open.
#pragma once

#include <sys/select.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/kernel/WinTypes.h"

using SOCKET = UINT_PTR;

#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

// ---------------------------------------------------------------------------
// Error codes (WSAGetLastError, WSAStartup's result, the error half of a
// WSAAsyncSelect notice).

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// ---------------------------------------------------------------------------
// Families, types, protocols, options and flags (Windows values; the layer
// translates them).

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET

#define SOCK_STREAM 1
#define SOCK_DGRAM 2

#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY 0x00000000u
#define INADDR_LOOPBACK 0x7f000001u
#define INADDR_BROADCAST 0xffffffffu
#define INADDR_NONE 0xffffffffu

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#define SOMAXCONN 0x7fffffff

// ioctlsocket commands.
#define FIONREAD (static_cast<LONG>(0x4004667Fu))
#define FIONBIO (static_cast<LONG>(0x8004667Eu))

// WSAAsyncSelect events.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

#define WSAMAKESELECTREPLY(event, error) MAKELONG(event, error)
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

// ---------------------------------------------------------------------------
// Structures (Windows layouts).

struct in_addr {
  union {
    struct {
      UCHAR s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      USHORT s_w1, s_w2;
    } S_un_w;
    ULONG S_addr;
  } S_un;
};
#define s_addr S_un.S_addr
static_assert(sizeof(in_addr) == 4);

struct sockaddr {
  USHORT sa_family;
  CHAR sa_data[14];
};
static_assert(sizeof(sockaddr) == 16);

struct sockaddr_in {
  USHORT sin_family;
  USHORT sin_port;  // network byte order
  in_addr sin_addr;
  CHAR sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16);

// One host's addresses, as gethostbyname returns them: each entry of
// h_addr_list points to 4 address bytes in network order, the list ends
// with a null pointer.
struct hostent {
  char *h_name;
  char **h_aliases;
  SHORT h_addrtype;
  SHORT h_length;
  char **h_addr_list;
};
#define h_addr h_addr_list[0]

struct linger {
  USHORT l_onoff;
  USHORT l_linger;  // seconds
};
static_assert(sizeof(linger) == 4);

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  USHORT iMaxSockets;
  USHORT iMaxUdpDg;
  char *lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA *;

// The socket set of select: a count and that many sockets.
#undef FD_SETSIZE
#define FD_SETSIZE 64

struct WinSockFdSet {
  UINT fd_count;
  SOCKET fd_array[FD_SETSIZE];
};
#define fd_set WinSockFdSet

// Non-zero when `s` is in `set`.
inline int WSAFDIsSet(SOCKET s, fd_set *set) {
  for (UINT i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

inline void WinSockFdSetAdd(SOCKET s, fd_set *set) {
  for (UINT i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return;
  if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = s;
}

inline void WinSockFdSetRemove(SOCKET s, fd_set *set) {
  for (UINT i = 0; i < set->fd_count; ++i) {
    if (set->fd_array[i] != s) continue;
    for (UINT j = i + 1; j < set->fd_count; ++j) set->fd_array[j - 1] = set->fd_array[j];
    --set->fd_count;
    return;
  }
}

#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define FD_SET(fd, set) WinSockFdSetAdd(static_cast<SOCKET>(fd), (set))
#define FD_CLR(fd, set) WinSockFdSetRemove(static_cast<SOCKET>(fd), (set))
#define FD_ISSET(fd, set) WSAFDIsSet(static_cast<SOCKET>(fd), (set))
#define FD_ZERO(set) ((set)->fd_count = 0)

// ---------------------------------------------------------------------------
// Start and error state.

// Starts the layer (counted). Asks for version 1.0 to 2.2 (higher requests
// get 2.2); 0 or WSAVERNOTSUPPORTED / WSAEFAULT.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// Undoes one WSAStartup; SOCKET_ERROR with WSANOTINITIALISED when none is
// left.
int WSACleanup();

int WSAGetLastError();
void WSASetLastError(int iError);

// ---------------------------------------------------------------------------
// Sockets. Every call returns SOCKET_ERROR (or INVALID_SOCKET) on failure
// with the reason in WSAGetLastError.

// IPv4 only: AF_INET with SOCK_STREAM (protocol 0 or IPPROTO_TCP) or
// SOCK_DGRAM (0 or IPPROTO_UDP). The new socket is blocking.
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr *name, int namelen);
int listen(SOCKET s, int backlog);
// The accepted socket inherits the listener's blocking mode, time-outs and
// WSAAsyncSelect registration.
SOCKET accept(SOCKET s, sockaddr *addr, int *addrlen);
int connect(SOCKET s, const sockaddr *name, int namelen);
int shutdown(SOCKET s, int how);

// A blocking send returns when every byte is queued, or with the bytes
// queued so far when the time-out or an error ends it after some went out.
int send(SOCKET s, const char *buf, int len, int flags);
// 0 when the peer closed the connection (or after a zero-length datagram).
int recv(SOCKET s, char *buf, int len, int flags);
int sendto(SOCKET s, const char *buf, int len, int flags, const sockaddr *to, int tolen);
int recvfrom(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen);

// SOL_SOCKET: SO_REUSEADDR, SO_KEEPALIVE, SO_BROADCAST (int booleans),
// SO_RCVBUF, SO_SNDBUF (int bytes), SO_RCVTIMEO, SO_SNDTIMEO (DWORD
// milliseconds), SO_LINGER (linger), SO_ERROR and SO_TYPE (read only);
// IPPROTO_TCP: TCP_NODELAY. Others fail with WSAENOPROTOOPT.
int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen);

// FIONBIO (non-zero: non-blocking; back to blocking fails with WSAEINVAL
// while WSAAsyncSelect events are registered) and FIONREAD (bytes waiting).
int ioctlsocket(SOCKET s, LONG cmd, u_long *argp);
int ioctlsocket(SOCKET s, LONG cmd, ULONG *argp);

int getsockname(SOCKET s, sockaddr *name, int *namelen);
int getpeername(SOCKET s, sockaddr *name, int *namelen);

// The first argument is ignored. Each set is cut down to its ready sockets;
// the result counts them over all three sets, 0 on time-out (a null
// `timeout` waits without limit). Read: data, a pending connection, or a
// closed or reset connection. Write: room to send, or a non-blocking connect
// that succeeded. Exception: out-of-band data, or a non-blocking connect
// that failed. No socket in any set: WSAEINVAL (but a call whose three sets
// are all literal null pointers matches the system's select instead).
int select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const timeval *timeout);

// ---------------------------------------------------------------------------
// Names and addresses.

// The local host name; WSAEFAULT when it does not fit in `namelen` bytes.
int gethostname(char *name, int namelen);
// The IPv4 addresses of a host name or dotted address (null or "": this
// host). The entry belongs to the calling thread and lasts until its next
// call. Null on failure: WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY or
// WSANO_DATA.
hostent *gethostbyname(const char *name);

// An address in the forms a.b.c.d, a.b.c, a.b and a (each part decimal,
// octal with a leading 0 or hexadecimal with 0x), in network order; white
// space ends the text. INADDR_NONE for anything else, also null and "".
ULONG inet_addr(const char *cp);
// "a.b.c.d" in a buffer of the calling thread, valid until its next call.
char *inet_ntoa(in_addr in);

constexpr USHORT htons(USHORT v) { return static_cast<USHORT>((v << 8) | (v >> 8)); }
constexpr USHORT ntohs(USHORT v) { return htons(v); }
constexpr ULONG htonl(ULONG v) { return __builtin_bswap32(v); }
constexpr ULONG ntohl(ULONG v) { return htonl(v); }

// ---------------------------------------------------------------------------
// Notices as window messages.

// Asks for `wMsg` to `hWnd` on the events of `lEvent`, with wParam the socket
// and lParam WSAMAKESELECTREPLY(event, error); replaces an earlier request
// for the socket; an `lEvent` of 0 cancels. Puts the socket in non-blocking
// mode. The notices are posted by WSAAsyncSelectDispatch (AsyncSelect.h),
// which the message loop calls:
// - FD_READ when data is waiting; then not again until the next recv or
//   recvfrom, after which it comes again if data is still waiting.
// - FD_WRITE when the socket is connected (and at this call, when it is
//   already connected); then only after a send failed with WSAEWOULDBLOCK,
//   once there is room again.
// - FD_OOB as FD_READ, for out-of-band data and recv with MSG_OOB.
// - FD_ACCEPT when a connection is pending; again after the next accept.
// - FD_CONNECT once when a connect ends, with its error (WSAECONNREFUSED,
//   WSAETIMEDOUT, ...) or 0; at this call also when already connected.
// - FD_CLOSE once when the peer closed the connection, after the data that
//   arrived before the close was read (error 0), or at once when it was
//   reset (WSAECONNRESET). A graceful close is thus seen only once recv has
//   taken the last byte.
// closesocket ends the registration; nothing is posted for the socket
// afterwards (notices posted before stay in the queue).
//
// WSAAsyncSelectWaitFd makes the descriptor at its first call (WSAStartup or
// not) and keeps it for the life of the process, so the loop can add it to
// its own wait set once. WSAAsyncSelectDispatch calls the poster with the
// layer's lock held: the poster must neither block nor call this layer.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent);
