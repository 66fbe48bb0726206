#include "net/sntp/SntpClient.h"

#include <cstring>

#include "net/sntp/NtpSocket.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr int kPacketSize = 48;
constexpr int kReceiveSize = 68;  // room for a key id and digest after the header
constexpr int kOriginateAt = 24;
constexpr int kReceiveAt = 32;
constexpr int kTransmitAt = 40;

bool SameEndpoint(const sockaddr_in &a, const sockaddr_in &b) {
  return a.sin_family == b.sin_family && a.sin_port == b.sin_port &&
         a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

bool IsBelievableSntpReply(const uint8_t *request, const uint8_t *reply, int length) {
  if (length < kPacketSize) return false;
  const int leap = reply[0] >> 6;
  const int mode = reply[0] & 7;
  const int stratum = reply[1];
  if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15) return false;
  if (std::memcmp(reply + kOriginateAt, request + kTransmitAt, 8) != 0) return false;
  return !NtpTimestamp::FromNetwork(reply + kTransmitAt).IsZero();
}

SntpClient::SntpClient() : timeout(5000) {}

bool SntpClient::Query(const char *host, int port, SntpResult *result) {
  CNtpSocket sock;
  if (!sock.Create()) return false;
  sockaddr_in server{};
  if (!sock.Connect(host, port) || !sock.Peer(&server)) return false;

  uint8_t request[kPacketSize] = {};
  request[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
  NtpTimestamp::Now().ToNetwork(request + kTransmitAt);
  if (!sock.Send(request, kPacketSize)) return false;

  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout > 0 ? timeout : 0);
  bool rejected = false;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    bool readable = false;
    if (now >= deadline || !sock.WaitReadable(static_cast<DWORD>(deadline - now), &readable) ||
        !readable) {
      sock.Close();
      WSASetLastError(rejected ? static_cast<int>(kSntpBadReplyError) : WSAETIMEDOUT);
      return false;
    }
    const NtpTimestamp destination = NtpTimestamp::Now();
    uint8_t reply[kReceiveSize] = {};
    sockaddr_in from{};
    const int got = sock.Recv(reply, sizeof reply, &from);
    if (got < 0) return false;  // an empty datagram fails the checks below
    if (!SameEndpoint(from, server) || !IsBelievableSntpReply(request, reply, got)) {
      rejected = true;
      continue;
    }
    result->originate = NtpTimestamp::FromNetwork(reply + kOriginateAt);
    result->receive = NtpTimestamp::FromNetwork(reply + kReceiveAt);
    result->transmit = NtpTimestamp::FromNetwork(reply + kTransmitAt);
    result->destination = destination;
    result->offset = (NtpTimestamp::DiffSeconds(result->receive, result->originate) +
                      NtpTimestamp::DiffSeconds(result->transmit, destination)) /
                     2;
    return true;
  }
}

BOOL SntpClient::SetSystemClock(const NtpTimestamp &) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

bool SetChinaStandardTimeZone() {
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}
