// Blocking and select-driven use of the socket layer over loopback.
#include "platform/net/WinSock.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/net/NetTestSupport.h"

namespace win_sock_test {

namespace {

using namespace nettest;

constexpr size_t kMegabyte = 1 << 20;

// Runs as a plain TEST, not under the fixture, and expects no WSAStartup to be in effect yet:
// cleanup, socket creation and name lookup each fail and leave WSANOTINITIALISED.
TEST(WinSockStartTest, CountsStartsAndRefusesUseBeforeStart) {
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(gethostbyname("127.0.0.1"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

  WSADATA data{};
  // MAKEWORD puts the major number in the low byte, so this asks for version 0.9. That is refused
  // with WSAVERNOTSUPPORTED, and a null WSADATA is refused with WSAEFAULT. Neither refused call
  // counts as a start, which is why only three cleanups succeed further down.
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
  // A request for 1.1 is granted as 1.1. A request for 3.0 is above the highest version, so it is
  // answered with 2.2, the value reported in wHighVersion.
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  ASSERT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));

  // Three starts, three cleanups; the socket made in between survives them.
  SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  // The fourth cleanup fails because the count started by the three accepted WSAStartup calls is
  // back at zero.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(closesocket(s), 0);
}

using BlockingTest = WinSockTest;

// The server thread sends a one-megabyte pattern in 7919-byte pieces: 132 full pieces and a last
// one of 3268 bytes. The client reads in 4096-byte chunks. The two sizes never line up, so the
// test checks that the stream is put back together across piece boundaries.
TEST_F(BlockingTest, StreamCarriesAMegabyteInPieces) {
  Socket listener = Listener();
  USHORT port = LocalPort(listener);
  std::atomic<bool> sentAll{false};
  std::thread server([&] {
    sockaddr_in peer{};
    int len = sizeof peer;
    // The client's read loop stops only when recv returns 0, so it needs this connection closed
    // when c leaves scope at the end of the lambda.
    Socket c(accept(listener, reinterpret_cast<sockaddr *>(&peer), &len));
    // Inside the lambda, an ASSERT only returns from the lambda. sentAll then stays false, and the
    // checks on the main thread report the failure.
    ASSERT_NE(static_cast<SOCKET>(c), INVALID_SOCKET);
    EXPECT_EQ(len, static_cast<int>(sizeof peer));
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
    std::vector<char> data(kMegabyte);
    for (size_t i = 0; i < data.size(); ++i) data[i] = Pattern(i);
    size_t off = 0;
    while (off < data.size()) {
      // Takes the smaller of 7919 and what is left, so the last send carries 1048576 - 132 * 7919
      // = 3268 bytes.
      int piece = static_cast<int>(std::min<size_t>(7919, data.size() - off));
      // A blocking send is expected to take the whole piece. A short count fails the test.
      ASSERT_EQ(send(c, data.data() + off, piece, 0), piece) << WSAGetLastError();
      off += static_cast<size_t>(piece);
    }
    sentAll = true;
  });

  Socket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  ASSERT_EQ(Connect(client, port), 0) << WSAGetLastError();
  sockaddr_in peer{};
  int len = sizeof peer;
  ASSERT_EQ(getpeername(client, reinterpret_cast<sockaddr *>(&peer), &len), 0);
  // getpeername on the client reports the listener's port, converted back to host order with
  // ntohs.
  EXPECT_EQ(ntohs(peer.sin_port), port);

  size_t got = 0;
  bool intact = true;
  char buf[4096];
  for (;;) {
    int n = recv(client, buf, sizeof buf, 0);
    ASSERT_GE(n, 0) << WSAGetLastError();
    // A return of 0 marks the server's orderly close, which ends the read loop.
    if (n == 0) break;
    // Each byte is compared with Pattern at its absolute offset got + i. A byte lost, duplicated
    // or reordered anywhere clears intact for good.
    for (int i = 0; i < n; ++i) intact = intact && buf[i] == Pattern(got + static_cast<size_t>(i));
    got += static_cast<size_t>(n);
  }
  // The thread is joined before sentAll and the totals are read, so the server's writes are
  // complete.
  server.join();
  EXPECT_TRUE(sentAll);
  EXPECT_EQ(got, kMegabyte);
  EXPECT_TRUE(intact);
}

TEST_F(BlockingTest, ConnectToAPortWithoutListenerIsRefused) {
  // Connecting to a port that is bound but not listening is refused with WSAECONNREFUSED.
  Socket unused = Bound(SOCK_STREAM);  // holds the port, does not listen
  Socket s(socket(AF_INET, SOCK_STREAM, 0));
  EXPECT_EQ(Connect(s, LocalPort(unused)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

TEST_F(BlockingTest, ReceiveTimeOutFailsWithTimedOut) {
  Pair p = Connected();
  DWORD ms = 150;
  // SO_RCVTIMEO takes a DWORD of milliseconds. Reading it back yields 150 and a length of 4, the
  // size of a DWORD.
  ASSERT_EQ(setsockopt(p.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms), 0);
  DWORD back = 0;
  int len = sizeof back;
  ASSERT_EQ(getsockopt(p.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char *>(&back), &len), 0);
  EXPECT_EQ(back, 150u);
  EXPECT_EQ(len, 4);

  char buf[16];
  // Nothing has been sent yet, so recv waits about 150 ms and then fails with WSAETIMEDOUT.
  EXPECT_EQ(recv(p.client, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // The connection still works after the time-out.
  ASSERT_EQ(send(p.server, "ok", 2, 0), 2);
  EXPECT_EQ(recv(p.client, buf, sizeof buf, 0), 2);
  EXPECT_EQ(std::string(buf, 2), "ok");
}

TEST_F(BlockingTest, PeekLeavesDataAndCloseGivesZero) {
  Pair p = Connected();
  ASSERT_EQ(send(p.server, "abcdef", 6, 0), 6);
  char buf[16];
  // MSG_PEEK copies the first three bytes without consuming them, so the next plain recv still
  // returns all six.
  EXPECT_EQ(recv(p.client, buf, 3, MSG_PEEK), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(recv(p.client, buf, sizeof buf, 0), 6);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
  p.server.Close();
  // Once the peer has closed, recv on the client reports end of stream as 0.
  EXPECT_EQ(recv(p.client, buf, sizeof buf, 0), 0);
  // Sending into a closed connection fails without a signal.
  int result = 0;
  // The first sends into a closed connection can still be accepted locally. The loop allows up to
  // 50 attempts and needs one of them to fail with WSAECONNRESET.
  for (int i = 0; i < 50 && result != SOCKET_ERROR; ++i) result = send(p.client, buf, sizeof buf, 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

// With a listening target, the connect completes: the socket lands in the write set and SO_ERROR
// is 0. With a target that is only bound, the connect is refused: the socket lands in the except
// set and SO_ERROR holds WSAECONNREFUSED.
TEST_F(BlockingTest, NonBlockingConnectEndsInSelectSets) {
  struct Case {
    bool listening;
    int writeReady;
    int exceptReady;
    int soError;
  };
  for (const Case &c : {Case{true, 1, 0, 0}, Case{false, 0, 1, WSAECONNREFUSED}}) {
    SCOPED_TRACE(c.listening ? "listening" : "refused");
    Socket target = c.listening ? Listener() : Bound(SOCK_STREAM);
    Socket s(socket(AF_INET, SOCK_STREAM, 0));
    u_long on = 1;
    // A nonzero FIONBIO makes the socket non-blocking, so connect returns at once with
    // WSAEWOULDBLOCK instead of waiting.
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    EXPECT_EQ(Connect(s, LocalPort(target)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    fd_set wr, ex;
    FD_ZERO(&wr);
    FD_ZERO(&ex);
    FD_SET(s, &wr);
    FD_SET(s, &ex);
    // Waits kLimitMs / 1000 whole seconds. Integer division drops any sub-second part of kLimitMs.
    timeval tv{kLimitMs / 1000, 0};
    // The first argument is passed as 0. select returns how many sockets are ready and removes the
    // ones that are not, so fd_count shows which set kept the socket.
    EXPECT_EQ(select(0, nullptr, &wr, &ex, &tv), 1);
    EXPECT_EQ(static_cast<int>(wr.fd_count), c.writeReady);
    EXPECT_EQ(static_cast<int>(ex.fd_count), c.exceptReady);
    EXPECT_EQ(FD_ISSET(s, c.listening ? &wr : &ex), 1);

    int error = -1;
    int len = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &len), 0);
    EXPECT_EQ(error, c.soError);
    if (c.listening) {
      // A second connect on a socket that is already connected fails with WSAEISCONN.
      EXPECT_EQ(Connect(s, LocalPort(target)), SOCKET_ERROR);
      EXPECT_EQ(WSAGetLastError(), WSAEISCONN);
    }
  }
}

TEST_F(BlockingTest, SelectReportsListenerDataAndCloseAsReadable) {
  Socket listener = Listener();
  Socket client(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(Connect(client, LocalPort(listener)), 0);

  fd_set rd;
  FD_ZERO(&rd);
  FD_SET(listener, &rd);
  timeval tv{kLimitMs / 1000, 0};
  // A listener counts as readable when a connection is waiting to be accepted.
  EXPECT_EQ(select(0, &rd, nullptr, nullptr, &tv), 1);
  Socket server(accept(listener, nullptr, nullptr));
  ASSERT_NE(static_cast<SOCKET>(server), INVALID_SOCKET);

  // Nothing to read yet: a short select times out and empties the set.
  FD_ZERO(&rd);
  FD_SET(client, &rd);
  timeval shortWait{0, 20000};
  // 20000 microseconds is a 20 ms wait.
  EXPECT_EQ(select(0, &rd, nullptr, nullptr, &shortWait), 0);
  EXPECT_EQ(rd.fd_count, 0u);

  // A socket in two sets counts twice.
  ASSERT_EQ(send(server, "x", 1, 0), 1);
  fd_set wr;
  FD_ZERO(&rd);
  FD_ZERO(&wr);
  FD_SET(client, &rd);
  FD_SET(client, &wr);
  // The client is readable because one byte is waiting, and writable because its send buffer has
  // room, so select returns 2.
  EXPECT_EQ(select(0, &rd, &wr, nullptr, &tv), 2);
  u_long waiting = 0;
  // FIONREAD reports the number of bytes queued for reading: here 1.
  ASSERT_EQ(ioctlsocket(client, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 1u);
  char c;
  ASSERT_EQ(recv(client, &c, 1, 0), 1);

  server.Close();
  FD_ZERO(&rd);
  FD_SET(client, &rd);
  // After the server closes, the client becomes readable and recv returns 0 for end of stream.
  EXPECT_EQ(select(0, &rd, nullptr, nullptr, &tv), 1);
  EXPECT_EQ(recv(client, &c, 1, 0), 0);

  // No socket at all, or one that is not open.
  fd_set *none = nullptr;
  EXPECT_EQ(select(0, none, none, none, &tv), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  // The handle is closed before select sees it, so select fails with WSAENOTSOCK rather than
  // skipping it.
  SOCKET gone = socket(AF_INET, SOCK_STREAM, 0);
  closesocket(gone);
  FD_ZERO(&rd);
  FD_SET(gone, &rd);
  EXPECT_EQ(select(0, &rd, nullptr, nullptr, &tv), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(BlockingTest, DatagramsWithSelectAndTimeOut) {
  Socket a = Bound(SOCK_DGRAM);
  Socket b = Bound(SOCK_DGRAM);

  fd_set rd;
  FD_ZERO(&rd);
  FD_SET(b, &rd);
  timeval shortWait{0, 30000};
  // 30000 microseconds is a 30 ms wait.
  EXPECT_EQ(select(0, &rd, nullptr, nullptr, &shortWait), 0);
  EXPECT_EQ(rd.fd_count, 0u);

  sockaddr_in to = Loopback(LocalPort(b));
  ASSERT_EQ(sendto(a, "hello", 5, 0, reinterpret_cast<sockaddr *>(&to), sizeof to), 5);
  // The timed-out select emptied rd, so b has to be added again before the next wait.
  FD_SET(b, &rd);
  timeval tv{kLimitMs / 1000, 0};
  ASSERT_EQ(select(0, &rd, nullptr, nullptr, &tv), 1);
  EXPECT_TRUE(FD_ISSET(b, &rd));

  char buf[64];
  sockaddr_in from{};
  int fromLen = sizeof from;
  ASSERT_EQ(recvfrom(b, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // The sender's address comes back as a's bound port and the loopback address, formatted by
  // inet_ntoa.
  EXPECT_EQ(ntohs(from.sin_port), LocalPort(a));
  EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");

  // A datagram larger than the buffer: the buffer is filled, the rest lost.
  std::string big(100, 'z');
  big[0] = 'a';
  ASSERT_EQ(sendto(a, big.data(), 100, 0, reinterpret_cast<sockaddr *>(&to), sizeof to), 100);
  // A 10-byte buffer for a 100-byte datagram fails with WSAEMSGSIZE, yet buf[0] holds 'a'. The
  // other 90 bytes are dropped, so the timed recvfrom that follows finds nothing to read.
  EXPECT_EQ(recvfrom(b, buf, 10, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
  EXPECT_EQ(buf[0], 'a');

  // A receive time-out on a datagram socket, as the link port uses it.
  DWORD ms = 50;
  ASSERT_EQ(setsockopt(b, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms), 0);
  EXPECT_EQ(recvfrom(b, buf, sizeof buf, 0, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);

  // A connected datagram socket uses send and recv.
  ASSERT_EQ(Connect(a, LocalPort(b)), 0);
  ASSERT_EQ(send(a, "ping", 4, 0), 4);
  EXPECT_EQ(recv(b, buf, sizeof buf, 0), 4);

  // Nobody at the other end: the answer makes the socket readable and the
  // receive fails with a reset.
  b.Close();
  ASSERT_EQ(send(a, "ping", 4, 0), 4);
  FD_ZERO(&rd);
  FD_SET(a, &rd);
  // Waits up to kLimitMs for the answer to the ping sent to the closed port.
  ASSERT_EQ(select(0, &rd, nullptr, nullptr, &tv), 1);
  EXPECT_EQ(recv(a, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(BlockingTest, CloseFromAnotherThreadEndsABlockedCall) {
  // A listener whose queue is full, so that a further connect waits.
  Socket full = Bound(SOCK_STREAM);
  // A backlog of 0 lets only a small number of connections queue before further connects have to
  // wait.
  ASSERT_EQ(listen(full, 0), 0);
  std::vector<Socket> queued;
  // Six non-blocking connects occupy the queue. Their results are not checked: they only need to
  // be queued so that the blocking connect case has to wait.
  for (int i = 0; i < 6; ++i) {
    queued.emplace_back(socket(AF_INET, SOCK_STREAM, 0));
    u_long on = 1;
    ioctlsocket(queued.back(), FIONBIO, &on);
    Connect(queued.back(), LocalPort(full));
  }
  Pair pair = Connected();
  Socket udp = Bound(SOCK_DGRAM);
  Socket idle = Listener();
  Socket fresh(socket(AF_INET, SOCK_STREAM, 0));
  char buf[16];
  struct Case {
    const char *what;
    Socket *target;
    std::function<bool(SOCKET)> call;  // true when the call failed
  };
  // Each call would block forever on its own. There is no data on the stream, no datagram, no
  // incoming connection, and the listener's queue is full.
  const Case cases[] = {
      {"stream recv", &pair.client, [&](SOCKET s) { return recv(s, buf, sizeof buf, 0) == SOCKET_ERROR; }},
      {"datagram recvfrom", &udp,
       [&](SOCKET s) { return recvfrom(s, buf, sizeof buf, 0, nullptr, nullptr) == SOCKET_ERROR; }},
      {"accept", &idle, [&](SOCKET s) { return accept(s, nullptr, nullptr) == INVALID_SOCKET; }},
      {"connect", &fresh, [&](SOCKET s) { return Connect(s, LocalPort(full)) == SOCKET_ERROR; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SOCKET target = *c.target;
    DWORD safety = kLimitMs;  // a receive that is not woken fails the test instead of hanging it
    setsockopt(target, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&safety), sizeof safety);
    // started tells the main thread that the caller thread is running before the sleep and the
    // close.
    std::atomic<bool> started{false};
    bool failed = false;
    int error = 0;
    std::thread caller([&] {
      started = true;
      failed = c.call(target);
      error = WSAGetLastError();
    });
    while (!started) std::this_thread::yield();
    usleep(50000);  // lets the call block
    // The handle is closed from the main thread while the other thread is blocked inside the call
    // on it.
    EXPECT_EQ(closesocket(target), 0);
    caller.join();
    // Forget is called on the wrapper because the handle was already closed through closesocket
    // above.
    c.target->Forget();
    EXPECT_TRUE(failed);
    // Either WSAEINTR or WSAENOTSOCK is accepted as the error of the interrupted call.
    EXPECT_TRUE(error == WSAEINTR || error == WSAENOTSOCK) << error;
    // The descriptor is gone once the call has returned.
    EXPECT_EQ(fcntl(static_cast<int>(target), F_GETFD), -1);
    // A second close of the same handle fails with WSAENOTSOCK.
    EXPECT_EQ(closesocket(target), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  }
}

TEST_F(BlockingTest, OptionsRoundTrip) {
  Pair p = Connected();
  struct Case {
    int level;
    int name;
    int value;
    int expected;
  };
  // Each option is set and read back, and the exact value is expected, including the buffer sizes
  // 65536 and 32768. SO_KEEPALIVE is checked both on and off.
  for (const Case &c : {Case{SOL_SOCKET, SO_REUSEADDR, 1, 1}, Case{SOL_SOCKET, SO_KEEPALIVE, 1, 1},
                        Case{SOL_SOCKET, SO_KEEPALIVE, 0, 0}, Case{SOL_SOCKET, SO_RCVBUF, 65536, 65536},
                        Case{SOL_SOCKET, SO_SNDBUF, 32768, 32768}, Case{IPPROTO_TCP, TCP_NODELAY, 1, 1}}) {
    // The trace prints the option's number, which tells the cases apart.
    SCOPED_TRACE(c.name);
    ASSERT_EQ(setsockopt(p.client, c.level, c.name, reinterpret_cast<const char *>(&c.value), sizeof c.value), 0);
    int back = -1;
    int len = sizeof back;
    ASSERT_EQ(getsockopt(p.client, c.level, c.name, reinterpret_cast<char *>(&back), &len), 0);
    EXPECT_EQ(back, c.expected);
  }
  linger l{1, 0};
  // l_onoff 1 with l_linger 0 is the setting that makes the close further down abortive.
  ASSERT_EQ(setsockopt(p.client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&l), sizeof l), 0);
  linger lb{};
  int len = sizeof lb;
  ASSERT_EQ(getsockopt(p.client, SOL_SOCKET, SO_LINGER, reinterpret_cast<char *>(&lb), &len), 0);
  EXPECT_EQ(lb.l_onoff, 1);
  EXPECT_EQ(lb.l_linger, 0);

  int type = 0;
  len = sizeof type;
  // SO_TYPE is only read here and reports the socket's type, SOCK_STREAM.
  ASSERT_EQ(getsockopt(p.client, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &len), 0);
  EXPECT_EQ(type, SOCK_STREAM);

  // A buffer too small, an option not provided, a level not known.
  char small = 0;
  len = 1;
  // A one-byte buffer is smaller than the 4 bytes an int option needs, so the call fails with
  // WSAEFAULT instead of truncating.
  EXPECT_EQ(getsockopt(p.client, SOL_SOCKET, SO_RCVBUF, &small, &len), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  int v = 1;
  EXPECT_EQ(setsockopt(p.client, SOL_SOCKET, 0x7777, reinterpret_cast<const char *>(&v), sizeof v),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  EXPECT_EQ(setsockopt(p.client, 12345, SO_REUSEADDR, reinterpret_cast<const char *>(&v), sizeof v),
            SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

  // The abortive close set above resets the connection.
  p.client.Close();
  char buf[8];
  // After the abortive close, the server's recv fails with WSAECONNRESET instead of returning 0.
  EXPECT_EQ(recv(p.server, buf, sizeof buf, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST_F(BlockingTest, CallsOnWrongSocketsFail) {
  Socket listener = Listener();
  Socket udp = Bound(SOCK_DGRAM);
  Socket fresh(socket(AF_INET, SOCK_STREAM, 0));
  Socket async(socket(AF_INET, SOCK_STREAM, 0));
  // Registers the socket for FD_READ with WSAAsyncSelect. While it is registered, setting FIONBIO
  // back to 0 is refused with WSAEINVAL.
  ASSERT_EQ(WSAAsyncSelect(async, reinterpret_cast<HWND>(0x10), 883, FD_READ), 0);
  char buf[4] = {};
  // This address carries the listener's port with INADDR_ANY. Connecting to it fails with
  // WSAEADDRNOTAVAIL, binding the already bound udp socket to it fails with WSAEINVAL, and
  // getsockname uses it as its output buffer.
  sockaddr_in any = Loopback(LocalPort(listener));
  any.sin_addr.s_addr = INADDR_ANY;
  auto anyAddr = reinterpret_cast<sockaddr *>(&any);
  u_long off = 0;
  struct Case {
    const char *what;
    int error;
    std::function<bool()> fails;
  };
  const Case cases[] = {
      {"recv on a listener", WSAENOTCONN, [&] { return recv(listener, buf, 4, 0) == SOCKET_ERROR; }},
      {"send unconnected", WSAENOTCONN, [&] { return send(fresh, buf, 4, 0) == SOCKET_ERROR; }},
      {"accept without listen", WSAEINVAL, [&] { return accept(fresh, nullptr, nullptr) == INVALID_SOCKET; }},
      {"listen on datagram", WSAEOPNOTSUPP, [&] { return listen(udp, 1) == SOCKET_ERROR; }},
      {"listen unbound", WSAEINVAL, [&] { return listen(fresh, 1) == SOCKET_ERROR; }},
      {"connect to any", WSAEADDRNOTAVAIL, [&] { return connect(fresh, anyAddr, sizeof any) == SOCKET_ERROR; }},
      {"short address", WSAEFAULT, [&] { return connect(fresh, anyAddr, 8) == SOCKET_ERROR; }},
      {"bind twice", WSAEINVAL, [&] { return bind(udp, anyAddr, sizeof any) == SOCKET_ERROR; }},
      {"name of unbound", WSAEINVAL,
       [&] {
         int len = sizeof any;
         return getsockname(fresh, anyAddr, &len) == SOCKET_ERROR;
       }},
      {"blocking while registered", WSAEINVAL, [&] { return ioctlsocket(async, FIONBIO, &off) == SOCKET_ERROR; }},
      {"bad shutdown", WSAEINVAL, [&] { return shutdown(listener, 7) == SOCKET_ERROR; }},
      {"unknown ioctl", WSAEINVAL, [&] { return ioctlsocket(udp, 0x1234, &off) == SOCKET_ERROR; }},
      {"bad protocol", WSAEPROTONOSUPPORT,
       [&] { return socket(AF_INET, SOCK_STREAM, IPPROTO_UDP) == INVALID_SOCKET; }},
      {"bad family", WSAEAFNOSUPPORT, [&] { return socket(23, SOCK_STREAM, 0) == INVALID_SOCKET; }},
  };
  for (const Case &c : cases) {
    // The error is cleared before each case, so a code left over from the previous case cannot
    // satisfy the check.
    WSASetLastError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(WSAGetLastError(), c.error) << c.what;
  }
}

TEST_F(BlockingTest, NamesAndAddresses) {
  struct Case {
    const char *text;
    ULONG hostOrder;
  };
  for (const Case &c : {Case{"127.0.0.1", 0x7f000001}, Case{"10.1", 0x0a000001}, Case{"10.1.2", 0x0a010002},
                        Case{"0x7f.1", 0x7f000001}, Case{"010.0.0.1", 0x08000001}, Case{"1.16777215", 0x01ffffff},
                        Case{"3232235777", 0xc0a80101}, Case{"1.2.3.4 trailing", 0x01020304},
                        Case{"1.2.3.4.1", INADDR_NONE}, Case{"256.1.1.1", INADDR_NONE},
                        Case{"1.16777216", INADDR_NONE}, Case{"08.1.1.1", INADDR_NONE}, Case{"1.2.3.", INADDR_NONE},
                        Case{"www.example", INADDR_NONE}, Case{"", INADDR_NONE}, Case{" 1.2.3.4", INADDR_NONE}}) {
    EXPECT_EQ(ntohl(inet_addr(c.text)), c.hostOrder) << c.text;
  }
  EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
  in_addr a{};
  a.s_addr = htonl(0xc0a80114);
  EXPECT_STREQ(inet_ntoa(a), "192.168.1.20");
  EXPECT_EQ(a.S_un.S_un_b.s_b1, 192);
  EXPECT_EQ(htons(0x1234), 0x3412);
  EXPECT_EQ(ntohl(htonl(0x12345678)), 0x12345678u);
  // This expectation holds only on a little-endian host, where htonl reverses the bytes.
  EXPECT_EQ(htonl(0x12345678), 0x78563412u);

  for (const char *name : {"127.0.0.1", "localhost"}) {
    hostent *h = gethostbyname(name);
    ASSERT_NE(h, nullptr) << name << " " << WSAGetLastError();
    EXPECT_EQ(h->h_addrtype, AF_INET);
    EXPECT_EQ(h->h_length, 4);
    ASSERT_NE(h->h_addr_list[0], nullptr);
    ULONG first;
    // h_addr is the first entry of h_addr_list. It is copied out with memcpy instead of being
    // dereferenced as a ULONG.
    std::memcpy(&first, h->h_addr, 4);
    EXPECT_EQ(ntohl(first), INADDR_LOOPBACK) << name;
  }

  char host[256];
  ASSERT_EQ(gethostname(host, static_cast<int>(sizeof host)), 0);
  EXPECT_GT(std::strlen(host), 0u);
  // The name checked above is not empty, so a one-byte buffer cannot hold it plus its terminator,
  // and the call fails with WSAEFAULT.
  EXPECT_EQ(gethostname(host, 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST(FdSetTest, SetClearAndCapacity) {
  fd_set set;
  FD_ZERO(&set);
  EXPECT_EQ(set.fd_count, 0u);
  FD_SET(5, &set);
  // Adding 5 a second time leaves the count unchanged, so three distinct sockets give 3.
  FD_SET(5, &set);
  FD_SET(9, &set);
  FD_SET(7, &set);
  EXPECT_EQ(set.fd_count, 3u);
  // Clearing 9 moves 7 down into its slot, so the array stays packed as 5, 7.
  FD_CLR(9, &set);
  ASSERT_EQ(set.fd_count, 2u);
  EXPECT_EQ(set.fd_array[0], 5u);
  EXPECT_EQ(set.fd_array[1], 7u);
  EXPECT_TRUE(FD_ISSET(7, &set));
  EXPECT_FALSE(FD_ISSET(9, &set));
  // After the two sockets already present, only 62 of these 100 are taken. Adding stops silently
  // at FD_SETSIZE, which is 64.
  for (SOCKET s = 100; s < 200; ++s) FD_SET(s, &set);
  EXPECT_EQ(set.fd_count, static_cast<UINT>(FD_SETSIZE));
  EXPECT_EQ(FD_SETSIZE, 64);
}

}  // namespace

}  // namespace win_sock_test
