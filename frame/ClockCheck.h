// The start-up clock check: once per start, on a detached thread, it checks
// that the PC runs in the China Standard Time zone (UTC+8) and that its
// clock agrees with a time server's, and talks to the user only through
// topmost message boxes without an owner.
//
// This program never changes the clock or the time zone. The questions are
// still asked, as advice; the default operations behind a Yes change nothing
// and fail, so a Yes leads to the failure box ("调整时区失败..." for the
// zone, "调整系统时间失败..." for the clock).
#pragma once

#include <functional>
#include <string>

#include "net/sntp/SntpClient.h"

// The public time server asked by default.
constexpr const char *kTimeServerHost = "cn.pool.ntp.org";

// What the check works with; the defaults are the real ones.
struct ClockCheckSetup {
  std::string host = kTimeServerHost;
  int port = kSntpPort;
  int32_t timeoutMs = 5000;
  // The local zone's standard bias in minutes (UTC = local time + bias).
  std::function<LONG()> zoneBias;
  // Switch the zone to China Standard Time; true on success.
  std::function<bool()> setZone;
  // Set the system clock (UTC); true on success.
  std::function<bool(const NtpTimestamp &)> setClock;
};

// The local zone's standard bias in minutes, as the C library's zone (TZ)
// gives it: -480 for UTC+8. Daylight-saving time does not count.
LONG LocalZoneBias();

// The whole check, once; returns 0.
DWORD RunClockCheck(const ClockCheckSetup &setup);
// The check with the default setup; the argument is ignored.
DWORD ClockCheckThread(LPVOID);
