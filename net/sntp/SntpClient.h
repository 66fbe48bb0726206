// One SNTP query (client mode, version 3) that measures how far the local
// clock is from a time server's, and the clock and time-zone changes that a
// correction would make. The query blocks; it is meant for a worker thread.
//
// A reply is believed only when it comes from the server's address and port,
// is at least 48 bytes long, has mode 4 (server), stratum 1-15, a leap
// indicator other than 3 (clock not synchronised), echoes our transmit time
// as its originate time and carries a transmit time. Replies that fail are
// dropped and the wait goes on until the time-out.
//
// This program never changes the system clock or time zone: SetSystemClock
// and SetChinaStandardTimeZone change nothing and fail with
// ERROR_NOT_SUPPORTED.
#pragma once

#include <cstdint>

#include "net/sntp/NtpTimestamp.h"

// The time server's UDP port.
constexpr int kSntpPort = 123;
// The last error when only unbelievable replies came within the time-out
// (ERROR_INVALID_DATA).
constexpr DWORD kSntpBadReplyError = 13;

struct SntpResult {
  NtpTimestamp originate;    // T1: our transmit time, echoed by the server
  NtpTimestamp receive;      // T2: when the server received the request
  NtpTimestamp transmit;     // T3: when the server sent the reply
  NtpTimestamp destination;  // T4: local time when the reply became readable
  double offset = 0;         // seconds the server's clock is ahead of ours
};

class SntpClient {
 public:
  SntpClient();

  // True when `result` holds a believed answer. On false the thread's last
  // error tells why: the platform's socket or name-lookup error,
  // WSAETIMEDOUT (10060) when nothing came in time, kSntpBadReplyError when
  // only replies that failed the checks came.
  bool Query(const char *host, int port, SntpResult *result);

  // Would set the system clock (UTC) to the timestamp: always FALSE with
  // ERROR_NOT_SUPPORTED here.
  static BOOL SetSystemClock(const NtpTimestamp &timestamp);

  int32_t timeout;  // reply time-out in milliseconds
};

// Would switch the PC to the China Standard Time zone: always false with
// ERROR_NOT_SUPPORTED here.
bool SetChinaStandardTimeZone();

// The checks a reply must pass; `request` is the 48 bytes we sent and
// `reply` the `length` bytes received.
bool IsBelievableSntpReply(const uint8_t *request, const uint8_t *reply, int length);
