#include "trading/panel/OrderEntry/ChartMarks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/Gbk.h"
#include "trading/contracts/ContractTable.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// Copies a code field up to its NUL into a zeroed field of the mark,
// keeping a terminating NUL.
template <size_t N, size_t M>
void CopyCode(char (&to)[N], const char (&from)[M]) {
  std::memcpy(to, from, strnlen(from, (M < N ? M : N - 1)));
}

int32_t Thousandths(double price) { return static_cast<int32_t>(price * 1000 + 0.1); }

bool NonEmpty(const char *text) { return text != nullptr && text[0] != '\0'; }

bool OrderOfCodes(const CZenkOrderField &order, const char *code, const char *otherCode) {
  const std::string_view own(order.InstrumentID, strnlen(order.InstrumentID, sizeof order.InstrumentID));
  if (code != nullptr && GbkEqualNoCase(own, code)) return true;
  return NonEmpty(otherCode) && GbkEqualNoCase(own, otherCode);
}

}  // namespace

PositionMarkRecord MakePositionMark(const InvestorPosition_Lite &position, int32_t volumeMultiple) {
  PositionMarkRecord mark;
  std::memset(&mark, 0, sizeof mark);
  CopyCode(mark.Code, position.InstrumentID);
  mark.Direction = position.Direction == '2' ? '0' : '1';
  mark.PositionDate = position.PositionDate;
  mark.Volume = position.Volume;
  mark.OpenPrice1000 = Thousandths(position.OpenAvgPrice);
  mark.VolumeMultiple = volumeMultiple;
  return mark;
}

OrderMarkRecord MakeOrderMark(const CZenkOrderField &order) {
  OrderMarkRecord mark;
  std::memset(&mark, 0, sizeof mark);
  std::memcpy(mark.Exchange, order.ExchangeID, strnlen(order.ExchangeID, sizeof order.ExchangeID));
  CopyCode(mark.Code, order.InstrumentID);
  const std::string number(order.OrderNo, strnlen(order.OrderNo, sizeof order.OrderNo));
  mark.OrderNumber = static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10));
  mark.Direction = order.Direction;
  mark.OffsetFlag = order.OffsetFlag;
  mark.VolumeOrdered = order.VolumeOrdered;
  mark.VolumeTraded = order.VolumeTraded;
  mark.LimitPrice1000 = Thousandths(order.LimitPrice);
  return mark;
}

void CollectChartTradeMarks(const char *code, const char *otherCode, STKPTR instrument, const MarkLists &lists,
                            const MarkSlots &slots) {
  if (!lists.loggedIn) {
    if (lists.peer) lists.peer(code != nullptr ? code : "", otherCode != nullptr ? otherCode : "", slots);
    return;
  }
  const CContractInfo *contract = code != nullptr ? FindContractInfo(code) : nullptr;
  if (contract == nullptr && NonEmpty(otherCode)) contract = FindContractInfo(otherCode);
  if (contract == nullptr || contract->Instrument.ToInt() != instrument.ToInt()) return;

  int filled = 0;
  if (lists.positions != nullptr && slots.positions != nullptr) {
    const InvestorPosition_Lite *list = lists.positions->GetData();
    for (int i = 0; i < lists.positions->GetCount() && filled < slots.positionRoom; ++i) {
      if (list[i].Instrument.ToInt() != instrument.ToInt()) continue;
      slots.positions[filled++] = MakePositionMark(list[i], contract->VolumeMultiple);
    }
  }
  filled = 0;
  if (lists.orders != nullptr && slots.orders != nullptr) {
    const CZenkOrderField *list = lists.orders->GetData();
    for (int i = 0; i < lists.orders->GetCount() && filled < slots.orderRoom; ++i) {
      if (!OrderOfCodes(list[i], code, otherCode) || !IsOrderCancellable(list[i])) continue;
      slots.orders[filled++] = MakeOrderMark(list[i]);
    }
  }
}

bool ChartClickResets(int grabMode, bool simpleLayout, int offsetIndex, bool bothButtonsEnabled) {
  if (!simpleLayout) return false;
  if (grabMode == 0) return true;
  if (grabMode == 1) return offsetIndex < 0 || (offsetIndex < 3 && bothButtonsEnabled);
  return false;
}

std::string ChartPriceText(double price, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : (decimals > 10 ? 10 : decimals), price);
  return text;
}
