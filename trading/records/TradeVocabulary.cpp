#include "trading/records/TradeVocabulary.h"

#include <cstdlib>
#include <cstring>

#include "core/env/UtilData.h"
#include "trading/link/TraderDllApi.h"

bool OffsetWordingSwitch = false;
bool CloseYesterdaySwitch = false;

namespace {

// Bounded text of a fixed field.
std::string FieldText(const char *field, size_t size) {
  const void *end = std::memchr(field, '\0', size);
  return std::string(field, end ? static_cast<size_t>(static_cast<const char *>(end) - field) : size);
}

int CompareNoCase(const std::string &a, const std::string &b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareLong(long a, long b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The trade time as it sorts: with night trading on, a time at or after the
// night start has its first digit lowered by 3, so that the night's trades
// come before the next morning's.
std::string SortableTime(const char *field, size_t size) {
  std::string t = FieldText(field, size);
  if (ResortTrade == 0) return t;
  size_t i = 0;
  while (i < t.size() && (t[i] < '0' || t[i] > '9')) ++i;
  if (i == t.size()) return t;
  // In 64 bits: a field of digits without its colons is no time of day,
  // and its hours times 60 need not fit an int.
  const long long hours = std::strtoll(t.c_str() + i, nullptr, 10);
  const size_t colon = t.find(':', i);
  const long long minutes = colon == std::string::npos ? 0 : std::strtoll(t.c_str() + colon + 1, nullptr, 10);
  if (hours * 60 + minutes >= BeginMinute) t[i] = static_cast<char>(t[i] - 3);
  return t;
}

bool EndsWith(const char *text, size_t len, const char *tail) {
  const size_t n = std::strlen(tail);
  return len >= n && std::memcmp(text + len - n, tail, n) == 0;
}

}  // namespace

const char *OffsetFlagName(char flag) {
  const bool w = OffsetWordingSwitch;
  switch (flag) {
    case '1':
      if (!CloseYesterdaySwitch) return "转让";
      return w ? "平昨" : "转昨";
    case '3':
      return w ? "平今" : "转今";
    case '4':
      return w ? "平昨" : "转昨";
    case '6':
      return "转今优先";
    default:
      return w ? "开仓" : "订立";
  }
}

std::string MapOffsetFlagText(const std::string &text) {
  if (!OffsetWordingSwitch) return text;
  if (text == "订立") return "开仓";
  if (text == "转今") return "平今";
  if (text == "转昨") return "平昨";
  return text;
}

int OffsetFlagIndex(const std::string &text) {
  if (text == MapOffsetFlagText("订立")) return 0;
  if (text == MapOffsetFlagText("转今")) return 1;
  if (text == "转让") return 2;
  if (text == "转今优先") return 3;
  if (text == MapOffsetFlagText("转昨")) return 4;
  return -1;
}

const char *HedgeFlagName(char flag) {
  if (flag == '2') return "套利";
  if (flag == '3') return "保值";
  return "投机";
}

const char *HedgeFlagShortName(char flag) {
  if (flag == '2') return "  套";
  if (flag == '3') return "  保";
  return "投";
}

void GetOrderStatusText(const CZenkOrderField &order, char *text) {
  const char u = order.SubmitStatus;
  const char *s = "未知";
  switch (order.OrderStatus) {
    case '1':
      s = u == '1' ? "部分成交，申请撤单"
          : u == '2' ? "部分成交，申请修改"
          : u == '5' ? "部分成交，拒绝撤单"
          : u == '6' ? "部分成交，拒绝修改"
                     : "部分成交";
      break;
    case '2':
      s = "部分成交 (NQ)";
      break;
    case '3':
      s = u == '0' ? "正在申报"
          : u == '1' ? "未成交，申请撤单"
          : u == '2' ? "未成交，申请修改"
          : u == '3' ? "已申报，未成交"
          : u == '5' ? "未成交，拒绝撤单"
          : u == '6' ? "未成交，拒绝修改"
                     : "未成交 (Q)";
      break;
    case '4':
      s = u == '4' ? "拒绝申报" : "未成交 (NQ)";
      break;
    case '0':
      s = "已成交";
      break;
    case '5':
      s = order.VolumeTraded > 0 ? "部分成交，已撤单" : "未成交，已撤单";
      break;
    case 'a':
      s = "正在申报";
      break;
    case 'p':
      s = "等待申报";
      break;
    default:
      break;
  }
  std::strcpy(text, s);
}

bool IsOrderCancellable(const CZenkOrderField &order) {
  const char s = order.OrderStatus;
  if (s == '0' || s == '5') return false;
  return !(s == '4' && order.SubmitStatus == '4');
}

void TrimPriceText(char *text) {
  size_t len = std::strlen(text);
  bool cut = false;
  if (len >= 5 && EndsWith(text, len, ".000")) {
    len -= 4;
    cut = true;
  } else if (len >= 4 && EndsWith(text, len, ".00")) {
    len -= 3;
    cut = true;
  }
  if (cut) {
    text[len] = '\0';
    if (std::strcmp(text, "-0") == 0) std::strcpy(text, "0");
    return;
  }
  if (std::strchr(text, '.') == nullptr) return;
  while (len > 0 && text[len - 1] == '0') text[--len] = '\0';
}

bool IsCloseTodayExchange(const char *exchangeID) {
  return TraderDllApi.ProcessCloseToday != nullptr && TraderDllApi.ProcessCloseToday(exchangeID) != 0;
}

const char *RemoveBlanks(const char *text) {
  static char buffer[1024];
  size_t n = 0;
  for (const char *p = text; p != nullptr && *p != '\0' && n + 1 < sizeof buffer; ++p) {
    if (*p != ' ') buffer[n++] = *p;
  }
  buffer[n] = '\0';
  return buffer;
}

int CompareContracts(const CContractInfo &a, const CContractInfo &b) {
  const STKPTR x = a.Instrument;
  const STKPTR y = b.Instrument;
  if (x.market != y.market) return x.market < y.market ? -1 : 1;
  if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
  if (x.index != y.index) return x.index < y.index ? -1 : 1;
  return 0;
}

int CompareOrdersByNumber(const CZenkOrderField &a, const CZenkOrderField &b) {
  return CompareLong(std::atol(FieldText(a.OrderNo, sizeof a.OrderNo).c_str()),
                     std::atol(FieldText(b.OrderNo, sizeof b.OrderNo).c_str()));
}

int CompareTransferDetails(const CZenkTransferDetailField &a, const CZenkTransferDetailField &b) {
  return CompareNoCase(FieldText(a.Text112, sizeof a.Text112), FieldText(b.Text112, sizeof b.Text112));
}

int CompareTradesByTime(const Trade_Lite &a, const Trade_Lite &b) {
  const int byTime = SortableTime(a.TradeTime, sizeof a.TradeTime).compare(SortableTime(b.TradeTime, sizeof b.TradeTime));
  if (byTime != 0) return byTime < 0 ? -1 : 1;
  return CompareLong(std::atol(FieldText(a.TradeNo, sizeof a.TradeNo).c_str()),
                     std::atol(FieldText(b.TradeNo, sizeof b.TradeNo).c_str()));
}

int ComparePositions(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
  const int byCode =
      CompareNoCase(FieldText(a.InstrumentID, sizeof a.InstrumentID), FieldText(b.InstrumentID, sizeof b.InstrumentID));
  if (byCode != 0) return byCode;
  if (a.Direction != b.Direction) return static_cast<unsigned char>(a.Direction) < static_cast<unsigned char>(b.Direction) ? -1 : 1;
  if (a.PositionDate != b.PositionDate) return a.PositionDate < b.PositionDate ? -1 : 1;
  return 0;
}
