#include "core/env/CycleOrder.h"

#include <cstring>
#include <string>

#include "core/config/Configure.h"

uint8_t CyclePeriods[kCyclePeriodCount];
uint8_t CycleEnabled[kCyclePeriodCount];
int32_t CycleCount;

namespace {

constexpr uint8_t kSettingKind = 4;  // Setting.ini
constexpr const char *kSection = "Parameter";
constexpr const char *kKey = "CycleOrder";
constexpr size_t kCycleTextMax = 63;

constexpr const char *kTokens[kCyclePeriodCount] = {"T",  "1", "3", "Y", "5",  "15",  "30", "60",
                                                    "D",  "W", "M", "S", "X", "120", "240"};

// The code of the token at p that is followed by a comma or the end of the
// text, with its length; -1 when none is.
int MatchToken(const char *p, size_t *length) {
  for (int code = 0; code < kCyclePeriodCount; ++code) {
    const size_t n = std::strlen(kTokens[code]);
    if (std::strncmp(p, kTokens[code], n) == 0 && (p[n] == ',' || p[n] == '\0')) {
      *length = n;
      return code;
    }
  }
  return -1;
}

bool Contains(int count, uint8_t code) {
  for (int i = 0; i < count; ++i) {
    if (CyclePeriods[i] == code) return true;
  }
  return false;
}

}  // namespace

const char *CycleToken(int code) { return code >= 0 && code < kCyclePeriodCount ? kTokens[code] : nullptr; }

void LoadCycleOrder() {
  const std::string value =
      ConfigureMgr::Instance()->GetString(kSettingKind, kSection, kKey, kDefaultCycleOrder);
  const std::string text = value.substr(0, kCycleTextMax);
  const size_t end = text.size();

  CycleCount = 0;
  size_t pos = 0;
  while (pos < end && CycleCount < kCyclePeriodCount) {
    const uint8_t enabled = text[pos] == '0' ? 0 : 1;
    ++pos;
    size_t length = 0;
    const int code = pos < end ? MatchToken(text.c_str() + pos, &length) : -1;
    if (code < 0) {
      ++pos;  // resynchronise: the next character is read as a flag
      continue;
    }
    CycleEnabled[CycleCount] = enabled;
    CyclePeriods[CycleCount] = static_cast<uint8_t>(code);
    ++CycleCount;
    pos += length + 1;  // the token and its comma
    if (CycleCount >= 2 && Contains(CycleCount - 1, static_cast<uint8_t>(code))) --CycleCount;
  }

  for (int code = 0; code < kCyclePeriodCount && CycleCount < kCyclePeriodCount; ++code) {
    if (Contains(CycleCount, static_cast<uint8_t>(code))) continue;
    CyclePeriods[CycleCount] = static_cast<uint8_t>(code);
    CycleEnabled[CycleCount] = 0;
    ++CycleCount;
  }
}

void SaveCycleOrder() {
  std::string text;
  for (int i = 0; i < kCyclePeriodCount; ++i) {
    const char *token = CycleToken(CyclePeriods[i]);
    if (token == nullptr) continue;
    text += CycleEnabled[i] ? '1' : '0';
    text += token;
    text += ',';
  }
  if (!text.empty()) text.pop_back();
  ConfigureMgr::Instance()->SetString(kSettingKind, kSection, kKey, text.c_str());
}
