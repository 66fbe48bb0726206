/*
 * Finds VAVedazU2Z*.klg files in the current folder, reads the eight-digit date in each name, and
 * deletes those more than 30 days old; any name ParseLogDate rejects is kept.
 */
#include "app/startup/LogCleanup.h"

#include <cctype>

#include "core/time/Calendar.h"
#include "platform/kernel/FileApi.h"

namespace zk_logs {

constexpr const char *kPrefix = "VAVEDAZU2Z";
constexpr size_t kPrefixLength = 10;
constexpr const char *kSuffix = ".KLG";
constexpr size_t kDateDigits = 8;
constexpr int kKeepDays = 30;
constexpr long kFirstYear = 1900;
constexpr long kLastYear = 4095;  // the widest year CTime64 holds

std::string Upper(const std::string &s) {
  std::string u = s;
  for (char &c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace zk_logs

bool ParseLogDate(const std::string &fileName, CTime64 *date) {
  const std::string name = zk_logs::Upper(fileName);
  // The prefix may stand anywhere in the name, so characters before it are allowed.
  const size_t prefix = name.find(zk_logs::kPrefix);
  if (prefix == std::string::npos) return false;
  const size_t start = prefix + zk_logs::kPrefixLength;
  const size_t suffix = name.find(zk_logs::kSuffix, start);
  // Exactly eight characters must lie between the prefix and the first ".KLG" after it; seven or
  // nine fail.
  if (suffix == std::string::npos || suffix - start != zk_logs::kDateDigits) return false;
  long n = 0;
  for (size_t i = start; i < suffix; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    n = n * 10 + (name[i] - '0');
  }
  // The first four digits give the year, the next two the month and the last two the day; month 13
  // or day 31 of a 30-day month fails below.
  const long year = n / 10000, month = n % 10000 / 100, day = n % 100;
  if (year < zk_logs::kFirstYear || year > zk_logs::kLastYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  *date = CTime64(static_cast<short>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
  return true;
}

bool IsLogExpired(CTime64 date, CTime64 today) {
  // Stepping day by day carries correctly across month and year ends; today equal to the date plus
  // 30 is not later, so that log stays.
  for (int i = 0; i < zk_logs::kKeepDays; ++i) date.NextDay();
  return date < today;
}

void CleanOldLogs(CTime64 today) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("VAVedazU2Z*.klg", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Inside a do-while, continue still jumps to FindNextFileA.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    CTime64 date;
    if (ParseLogDate(found.cFileName, &date) && IsLogExpired(date, today)) DeleteFileA(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
