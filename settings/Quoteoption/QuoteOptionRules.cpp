/*
 * Converts the quote settings dialog's values to and from their stored form without touching any
 * window. Period combo items map to DefCycle codes through one fixed table, and the wheel combo
 * maps to two bits of the flag word through WithBit. Information-window item ids get titles that
 * depend on the layout tab. The indicator checks split an edit's text with IndicatorNames, ask the
 * caller's place lookup where each name sits, and return the first message. Skin names are read
 * from numbered skin.ini files until one yields no name.
 */
#include "settings/Quoteoption/QuoteOptionRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/SplitString.h"
#include "core/base/Strings.h"
#include "platform/kernel/Profile.h"

namespace quoteoption {

namespace {

// A position in this table is the combo item, so its order must follow PeriodCaptions: item 4
// (1分钟) stores code 1, and code 14 reads back as item 11.
constexpr int32_t kPeriodCodes[] = {8, 9, 10, 11, 1, 2, 4, 5, 6, 7, 13, 14};
constexpr int kPeriodCount = static_cast<int>(sizeof kPeriodCodes / sizeof kPeriodCodes[0]);
constexpr int32_t kDayCode = 8;
// Each indicator name keeps at most kNameBytes bytes, the list is read up to kListBytes, and
// kMaxSkins bounds the skin probe loop.
constexpr size_t kNameBytes = 15;
constexpr size_t kListBytes = 255;
constexpr int kMaxSkins = 1000;

// Where an indicator must sit.
constexpr int kSubChart = 0;
constexpr int kOverlay = 1;
constexpr int kMainChart = 2;

// snprintf cuts the result to 127 bytes; the format holds one %s, which receives the name.
std::string Formatted(const char *format, const std::string &name) {
  char text[128];
  std::snprintf(text, sizeof text, format, name.c_str());
  return text;
}

// The message for a name that is missing or in the wrong place; empty when
// it is where it must be.
std::string CheckPlace(const std::string &name, int wanted, const IndexPlaceLookup &place, const char *missing,
                       const char *wrongPlace) {
  // An empty lookup counts as "no indicator", so every name then gets the missing message.
  const int found = place ? place(name.c_str()) : -1;
  if (found < 0) return Formatted(missing, name);
  if (found != wanted) return Formatted(wrongPlace, name);
  return {};
}

}  // namespace

// -1, the combo's no-selection value, and any item past 11 fall back to the day code.
int32_t PeriodCodeOfItem(int item) { return item >= 0 && item < kPeriodCount ? kPeriodCodes[item] : kDayCode; }

int PeriodItemOfCode(int32_t code) {
  const auto *found = std::find(std::begin(kPeriodCodes), std::end(kPeriodCodes), code);
  // A code outside the table shows item 0, which is also the day period.
  return found == std::end(kPeriodCodes) ? 0 : static_cast<int>(found - std::begin(kPeriodCodes));
}

const std::vector<const char *> &PeriodCaptions() {
  static const std::vector<const char *> captions = {"日线",   "周线",   "月线",    "季线",    "1分钟",   "3分钟",
                                                     "5分钟",  "15分钟", "30分钟",  "60分钟",  "120分钟", "240分钟"};
  return captions;
}

int WheelItemOfProperty(int32_t property) {
  // kBitWheelNext wins when both bits are set, so a word holding 0x180 shows item 2.
  if ((property & kBitWheelNext) != 0) return 2;
  if ((property & kBitWheelPage) != 0) return 1;
  return 0;
}

int32_t PropertyWithWheel(int32_t property, int item) {
  // Each bit is set or cleared explicitly, so switching from item 2 to item 1 also clears the old
  // bit; item 0 or any other value clears both.
  property = WithBit(property, kBitWheelPage, item == 1);
  return WithBit(property, kBitWheelNext, item == 2);
}

int32_t WithBit(int32_t word, int32_t bit, bool on) { return on ? (word | bit) : (word & ~bit); }

int32_t ClampZoom(const char *text) {
  // atol reads only the leading number: "150x" gives 150, which is clamped to 100, while text with
  // no number or a negative number gives 0.
  const long value = text != nullptr ? std::atol(text) : 0;
  return static_cast<int32_t>(std::clamp(value, 0L, 100L));
}

const char *DetailLayoutCaption(int layout) {
  static const char *const captions[kDetailLayouts] = {"期货", "股票",     "外汇", "指数",    "港股",
                                                       "国外期货", "现货", "国债利率", "国债期货"};
  return layout >= 0 && layout < kDetailLayouts ? captions[layout] : "";
}

const std::vector<uint8_t> &KnownDetailItems() {
  // Built once on the first call; the four ranges give 21+5+4+10 = 40 ids.
  static const std::vector<uint8_t> items = [] {
    std::vector<uint8_t> ids;
    for (int id = 1; id <= 21; ++id) ids.push_back(static_cast<uint8_t>(id));
    for (int id = 27; id <= 31; ++id) ids.push_back(static_cast<uint8_t>(id));
    for (int id = 37; id <= 40; ++id) ids.push_back(static_cast<uint8_t>(id));
    for (int id = 43; id <= 52; ++id) ids.push_back(static_cast<uint8_t>(id));
    return ids;
  }();
  return items;
}

bool IsKnownDetailItem(uint8_t id) {
  const std::vector<uint8_t> &known = KnownDetailItems();
  return std::find(known.begin(), known.end(), id) != known.end();
}

const char *DetailItemTitle(uint8_t id, int layout) {
  // Layout 6 renames several items, and layouts 0, 5 and 8 show 持仓 and 仓差 for ids 11 and 12; id 2
  // reads 结算 only on layout 0.
  const bool spot = layout == 6;
  const bool futures = layout == 0 || layout == 5 || layout == 8;
  switch (id) {
    case 1: return spot ? "现价" : "最新";
    case 2: return layout == 0 ? "结算" : "均价";
    case 3: return "涨跌";
    case 4: return spot ? "前均" : "昨结";
    case 5: return "幅度";
    case 6: return "开盘";
    case 7: return spot ? "成交量" : "总手";
    case 8: return "最高";
    case 9: return spot ? "现量" : "现手";
    case 10: return "最低";
    case 11: return futures ? "持仓" : (spot ? "订货量" : "金额");
    case 12: return futures ? "仓差" : (spot ? "订货差" : "量比");
    case 13: return "外盘";
    case 14: return "内盘";
    case 15: return "委比";
    case 16: return "委差";
    case 17: return "买一";
    case 18: return "买二";
    case 19: return "买三";
    case 20: return "买四";
    case 21: return "买五";
    case 27: return "卖一";
    case 28: return "卖二";
    case 29: return "卖三";
    case 30: return "卖四";
    case 31: return "卖五";
    case 37: return "涨停";
    case 38: return "跌停";
    case 39: return "买均";
    case 40: return "卖均";
    case 43: return "昨收";
    case 44: return "市盈";
    case 45: return "市净";
    case 46: return "换手";
    case 47: return "均价";
    case 48: return "利率";
    case 49: return "利息";
    case 50: return "全价";
    case 51: return "±BP";
    case 52: return "金额";
    default: return nullptr;
  }
}

std::vector<std::string> IndicatorNames(const std::string &text) {
  // Text beyond 255 bytes is dropped before splitting, so a name straddling that point is cut.
  const std::string list = text.substr(0, std::min(text.size(), kListBytes));
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // The zeroed buffer, with at most 15 bytes copied into it, keeps the name terminated; an empty
    // piece, such as the one between two commas, stays as an empty entry.
    char name[kNameBytes + 1] = {};
    std::memcpy(name, piece.data(), std::min(piece.size(), kNameBytes));
    TrimString(name);
    names.emplace_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

std::string CheckMainGraph(const std::string &text, const IndexPlaceLookup &place) {
  const std::vector<std::string> names = IndicatorNames(text);
  // The first name must sit on the main chart and later non-empty names must be overlays; the loop
  // stops at the first failure.
  if (names.empty() || names[0].empty()) return "主图指标不能为空。  ";
  std::string failure = CheckPlace(names[0], kMainChart, place, "主图指标 %s 不存在。  ", "%s 不是主图指标。  ");
  for (size_t i = 1; failure.empty() && i < names.size(); ++i) {
    if (names[i].empty()) continue;
    failure = CheckPlace(names[i], kOverlay, place, "主图叠加指标 %s 不存在。  ", "%s 不是主图叠加指标。  ");
  }
  return failure;
}

std::string CheckSubGraph(const std::string &text, const IndexPlaceLookup &place) {
  for (const std::string &name : IndicatorNames(text)) {
    // Empty names are skipped, so empty text or a list of bare commas passes.
    if (name.empty()) continue;
    std::string failure = CheckPlace(name, kSubChart, place, "副图指标 %s 不存在。  ", "%s 不是副图指标。  ");
    if (!failure.empty()) return failure;
  }
  return {};
}

std::vector<std::string> SkinNames(int layout) {
  std::vector<std::string> names;
  // Skins are numbered from 0 without gaps: the first index whose skin.ini yields no NAME,
  // including a missing file, ends the list and hides every later skin.
  for (int n = 0; n < kMaxSkins; ++n) {
    char path[64];
    std::snprintf(path, sizeof path, ".\\skin\\%i\\%i\\skin.ini", layout, n);
    char name[32] = {};
    GetPrivateProfileStringA("GENERAL", "NAME", "", name, sizeof name, path);
    if (name[0] == '\0') break;
    names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> StatusBarParts(const std::string &entry) {
  std::vector<std::string> parts;
  SplitString(entry.c_str(), ",", parts);
  return parts;
}

std::string StatusBarEntry(const std::string &name, int marketCode, const std::string &code, int valueItem) {
  // Writes the four parts in the order StatusBarParts reads them back; for example ("a", 1, "b",
  // 3) gives "a,1,b,3".
  return name + "," + std::to_string(marketCode) + "," + code + "," + std::to_string(valueItem);
}

}  // namespace quoteoption
