/*
 * Checks that the local time zone is eight hours east of UTC and that the clock lies within an
 * hour of an SNTP server, and asks the user before changing either. setup can supply zoneBias,
 * setZone and setClock in place of the system calls, and it gives the server's host, port and
 * timeout.
 */
#include "frame/ClockCheck.h"

#include <time.h>

#include <cmath>

#include "platform/user/MessageBox.h"

namespace {

constexpr LONG kChinaBias = -480;
constexpr double kAskFrom = 300;      // seconds
constexpr double kIgnoreFrom = 3600;  // an hour or more is a wrong date or zone

int Ask(const char *text) {
  return MessageBoxA(nullptr, text, "提示", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
}

void Tell(const char *text) {
  MessageBoxA(nullptr, text, "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

void Warn(const char *text) {
  MessageBoxA(nullptr, text, "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

bool QueryOffset(const ClockCheckSetup &setup, double *offset) {
  SntpClient client;
  client.timeout = setup.timeoutMs;
  SntpResult result;
  if (!client.Query(setup.host.c_str(), setup.port, &result)) return false;
  *offset = result.offset;
  return true;
}

bool SetClockBy(const ClockCheckSetup &setup, double offset) {
  const NtpTimestamp corrected = NtpTimestamp::AddSeconds(NtpTimestamp::Now(), offset);
  return setup.setClock ? setup.setClock(corrected)
                        : SntpClient::SetSystemClock(corrected) != FALSE;
}

}  // namespace

LONG LocalZoneBias() {
  // The offset of a moment outside daylight-saving time: now, or half a year
  // from now.
  tzset();  // follow the zone as it is now
  const time_t now = time(nullptr);
  long gmtoff = 0;
  // If now falls in daylight-saving time, the moment half a year later is tried; when neither
  // moment is outside it, the offset of now is used. For UTC+8, tm_gmtoff 28800 gives -28800 / 60
  // = -480.
  for (const time_t when : {now, now + 183 * 86400}) {
    tm local{};
    if (localtime_r(&when, &local) == nullptr) continue;
    if (when == now) gmtoff = local.tm_gmtoff;
    if (local.tm_isdst <= 0) {
      gmtoff = local.tm_gmtoff;
      break;
    }
  }
  return static_cast<LONG>(-gmtoff / 60);
}

DWORD RunClockCheck(const ClockCheckSetup &setup) {
  const LONG bias = setup.zoneBias ? setup.zoneBias() : LocalZoneBias();
  if (bias != kChinaBias) {
    if (Ask("时区设置为东8区（北京）时，青岚星图才能正常运行。是否调整时区？  ") != IDYES) return 0;
    const bool switched = setup.setZone ? setup.setZone() : SetChinaStandardTimeZone();
    if (!switched) {
      Warn("调整时区失败，青岚星图可能无法正常运行。  ");
      return 0;
    }
    double offset = 0;
    // The clock is corrected only when the server answers; the restart message is shown either
    // way.
    if (QueryOffset(setup, &offset)) SetClockBy(setup, offset);
    Tell("调整时区成功，请退出并重新运行青岚星图。  ");
    return 0;
  }

  double offset = 0;
  if (!QueryOffset(setup, &offset)) return 0;
  const double size = std::fabs(offset);
  // Only offsets from 300 up to, but not including, 3600 seconds are offered: 120 s or 7200 s
  // returns quietly, while 400 s asks. The test is written as a negation, so a NaN offset also
  // returns.
  if (!(size >= kAskFrom && size < kIgnoreFrom)) return 0;
  if (Ask("系统时间误差大于5分钟，青岚星图可能无法正常运行。是否自动调整？  ") != IDYES) return 0;
  if (SetClockBy(setup, offset)) {
    Tell("调整系统时间成功，请退出并重新运行青岚星图。  ");
  } else {
    Warn("调整系统时间失败，青岚星图可能无法正常运行。  ");
  }
  return 0;
}

DWORD ClockCheckThread(LPVOID) { return RunClockCheck(ClockCheckSetup{}); }
