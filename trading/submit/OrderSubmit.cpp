/*
 * Turns the order panel's state into adapter orders. SubmitOrder resolves the contract and the
 * price (a typed price checked against the tick, or a price word with the configured offsets). It
 * then settles the volume, logs the request, asks for confirmation unless express ordering is on,
 * fills the message buffer and calls CallOrderInsert. On an accepted order it keeps the order
 * number in lastOrderNo_. On a refusal it shows the text and may hand the order to the
 * KeptOrderLink. SubmitAutoOpenClose splits one volume into close-today, close and open orders
 * from the closable volumes that AutoCloseVolumes reads off the position list.
 */
#include "trading/submit/OrderSubmit.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderInsertCall.h"
#include "trading/submit/OrderPrice.h"

namespace {

constexpr int kLogMessage = 0;
constexpr int kLogOrderSent = 3011;
constexpr int kLogInsertResult = 3012;

std::string Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Formats into 1,024 bytes; longer output is cut by vsnprintf.
std::string Printf(const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A format whose precision is filled in first ("%%.%if" with 2 → "%.2f"),
// then applied to one double. The precision is 0-9.
std::string FormatWithDecimals(const char *outer, int decimals, double value) {
  char format[256];
  // With the tick-multiple text and 2 decimals, the first pass gives "%.2f", and a tick of 0.2
  // then prints as "0.20".
  std::snprintf(format, sizeof format, outer, decimals);
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Folds ASCII letters only and compares at most n bytes. The strings are equal once both reach a
// NUL together. Bytes of 0x80 and above, such as GBK text, must match exactly.
bool EqualNoCase(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
  return true;
}

// The numeric value of an edit's text: its leading number; 0 when it has
// none or the number is not finite.
double NumberOf(const std::string &text) {
  const char *start = text.c_str();
  while (*start == ' ') ++start;
  // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
  const char c = *start == '+' || *start == '-' ? start[1] : *start;
  if (!((c >= '0' && c <= '9') || c == '.')) return 0;
  char *end = nullptr;
  const double value = std::strtod(start, &end);
  return std::isfinite(value) ? value : 0;
}

int IntegerOf(const std::string &text) {
  const double value = NumberOf(text);
  // Clamps to the int range and truncates toward zero: "3.9" gives 3 and "1e20" gives 2147483647.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

// The refusal texts of a price word whose price is 0, for a buy and a sell.
const char *ZeroPriceText(int word, bool buy) {
  // The text names the book side the word read. A counterparty buy reads ask 1, so its text blames
  // the sell-one price.
  switch (word) {
    case 0:
      return buy ? "卖一价为 0 ，请手工设定下单价格。" : "买一价为 0 ，请手工设定下单价格。";
    case 1:
      return buy ? "买一价为 0 ，请手工设定下单价格。" : "卖一价为 0 ，请手工设定下单价格。";
    case 2:
      return "最新价为 0 ，请手工设定下单价格。";
    case 3:
      return "涨停价为 0 ，请手工设定下单价格。";
    default:
      return "跌停价为 0 ，请手工设定下单价格。";
  }
}

}  // namespace

void AutoCloseVolumes(const EArray<InvestorPosition_Lite> &positions, const char *code, bool buy, char hedge,
                      int *today, int *earlier) {
  *today = 0;
  *earlier = 0;
  // A buy closes short positions and a sell closes long ones.
  const char side = buy ? tradecode::kShort : tradecode::kLong;
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &p = positions.GetData()[i];
    // For each row of the same side, hedge flag and code, a PositionDate of 2 sets today's
    // closable volume and any other date sets the earlier one, each as volume minus frozen. A
    // later matching row of the same date replaces the value instead of adding to it.
    if (p.Direction != side || p.HedgeFlag != hedge) continue;
    if (!EqualNoCase(p.InstrumentID, code, sizeof p.InstrumentID)) continue;
    (p.PositionDate == 2 ? *today : *earlier) = p.Volume - p.FrozenVolume;
  }
}

// Returns 0 so each refusal path can return it directly.
int OrderSubmitter::Refuse(const OrderEntryForm &form, const char *text) {
  MessageBoxA(owner_, text, "下单出错", MB_ICONWARNING | MB_TOPMOST);
  host_->FocusPriceEdit(form.layout);
  return 0;
}

int OrderSubmitter::SubmitOrder(const OrderEntryForm &form, bool buy, char offset, int volume) {
  // Cleared first so a failed submission leaves no stale order number.
  lastOrderNo_.clear();
  // 1. The contract.
  if (form.contract.empty()) return 0;
  const CContractInfo *contract = FindContractInfo(form.contract.substr(0, 31).c_str());
  if (contract == nullptr) return 0;
  const std::string code(contract->InstrumentID, strnlen(contract->InstrumentID, sizeof contract->InstrumentID));
  const std::string exchange(contract->ExchangeID, strnlen(contract->ExchangeID, sizeof contract->ExchangeID));
  const double tick = contract->PriceTick;
  const StkNameRecord *name = contract->Instrument.GetNameRecord();
  const StkQuoteRecord *quote = name != nullptr ? contract->Instrument.GetQuote() : nullptr;
  // decimals is used only for the texts shown to the user.
  const int decimals = PriceDecimals(name);

  // 2. The price.
  double price = 0;
  double adjust = 0;
  if (!form.marketOrder) {
    const double typed = NumberOf(form.price);
    if (typed > 0.0001) {
      // A contract without a usable tick cannot be checked: refused.
      if (!(tick > 0)) return Refuse(form, "请填入正确的下单价格。  ");
      // The 1e-7 keeps a quotient just under a whole number from flooring one step low. With tick
      // 0.2, 3500.2 gives n = 17501 with remainder about 0 and is accepted. 3500.3 leaves 0.1 and
      // is refused.
      const double n = std::floor(typed / tick + 0.0000001);
      if (std::fabs(typed - n * tick) > 0.0001) {
        const std::string text = FormatWithDecimals("下单价格应为 %%.%if 的倍数。  ", decimals, tick);
        return Refuse(form, text.c_str());
      }
      price = typed;
    } else {
      const int word = FindPriceWord(form.price.c_str());
      if (word < 0) return Refuse(form, "请填入正确的下单价格。  ");
      // The order rule lets the book words fall back only when both sides are 0.
      const CloseFallback fallback = settings_.useLastClose != 0 ? CloseFallback::kOrderRule : CloseFallback::kNone;
      const int32_t raw = quote != nullptr ? PriceWordQuote(word, buy, *quote, fallback, false) : 0;
      price = static_cast<double>(raw) / PriceDivisor(name);
      // Without a quote the raw price is 0, so a price word is refused with its zero-price text.
      if (price <= 0.0001) return Refuse(form, ZeroPriceText(word, buy));
      if (PriceWordTakesOffsets(word) && tick > 0) {
        if (settings_.manualOffset != 0) {
          // Manual offset ticks are added for a buy and subtracted for a sell. With last 3500,
          // tick 1 and offset 2, a buy gets 3502.0000001 and a sell 3498.0000001.
          price = buy ? price + settings_.manualOffset * tick + 0.0000001
                      : price - settings_.manualOffset * tick + 0.0000001;
        }
        // The automatic adjustment is kept aside and applied at step 5, after the volume. Typed
        // and market prices get none.
        adjust = settings_.autoAdjustPrice * tick;
      }
    }
  }

  // 3. The direct-order warning.
  if (settings_.expressOrder != 0) host_->ShowDirectOrderWarning();

  // 4. The volume.
  int editVolume = IntegerOf(form.volume);
  // A volume below the up-down's minimum is raised to it. The up-down is moved only when the value
  // is within its maximum.
  if (editVolume < form.volumeMin) editVolume = form.volumeMin;
  if (editVolume <= form.volumeMax) host_->SetVolumePosition(form.layout, editVolume);
  // An explicit volume, as passed by SubmitAutoOpenClose, overrides the edit.
  const int quantity = volume != 0 ? volume : editVolume;
  if (quantity < 1) return 0;

  // 5. The automatic adjustment.
  price = buy ? price + adjust : price - adjust;
  // Offsets that take a limit price to 0 or below would send a market
  // order or a negative price: refused like an empty price.
  if (!form.marketOrder && price <= 0.0001) return Refuse(form, "请填入正确的下单价格。  ");

  // 6. The order as requested.
  const char direction = buy ? tradecode::kBuy : tradecode::kSell;
  const char hedge = CurrentHedgeFlag;
  host_->TradeLog(kLogOrderSent,
                  Printf("%s|%c|%c|%c|%.3f|%i|手动", code.c_str(), direction, offset, hedge, price, quantity));

  // 7. Close today where the exchange does not tell today's holding apart.
  if (offset == tradecode::kCloseToday && !IsCloseTodayExchange(exchange.c_str())) {
    host_->TradeLog(kLogMessage, Printf("0|市场%s无需使用转今，以转让代替", exchange.c_str()));
    offset = tradecode::kClose;
  }

  // 8. Confirmation.
  if (settings_.expressOrder == 0) {
    std::string format;
    if (form.marketOrder) {
      format = "%s %s %s %i手 价格: 市价（任意价），确认吗？  ";
    } else {
      char built[128];
      // name missing gives 2 decimals. The doubled percent signs leave literal conversions for the
      // second snprintf.
      std::snprintf(built, sizeof built, "%%s %%s %%s %%i手 价格: %%.%df，确认吗？  ", name != nullptr ? decimals : 2);
      format = built;
    }
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The market format has no %f, so the trailing price argument is simply not read.
    std::snprintf(text, sizeof text, format.c_str(), code.c_str(), buy ? "买入" : "卖出", OffsetFlagName(offset),
                  quantity, price);
#pragma GCC diagnostic pop
    const int answer = MessageBoxA(owner_, text, "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    // The button panel is clicked whatever the answer.
    host_->ClickButtonPanel(form.layout);
    if (answer != IDYES) {
      host_->TradeLog(kLogMessage, "0|用户放弃下单");
      return 0;
    }
  }

  // 9-10. The adapter.
  char message[kOrderInsertBufferSize] = {};
  // The selected position row goes with the order in the single-positions view, except on a simple
  // layout that is opening automatically.
  const bool positionRow = form.singlePositions &&
                           !(IsSimpleLayout(form.layout) && form.autoOpenClose && form.offsetOnOpenWord);
  if (positionRow) {
    // i32 0 (the by-product flag), the open date at 4, the open trade number at 36.
    std::memcpy(message + 4, form.openDate.data(), std::min<size_t>(form.openDate.size(), 31));
    std::memcpy(message + 36, form.openTradeNo.data(), std::min<size_t>(form.openTradeNo.size(), 31));
  } else {
    std::strcpy(message, "手工下单");
  }
  OrderInsertRequest request;
  request.code = code;
  request.exchange = exchange;
  request.price = price;
  request.volume = quantity;
  request.direction = direction;
  request.offset = offset;
  request.hedge = hedge;
  request.priceType = PriceTypeOf(price);
  OrderInsertResult result;
  // 68 bytes reach through the 32-byte trade-number field at offset 36. A plain text sends only
  // its length.
  if (!CallOrderInsert(request, message, positionRow ? 68 : std::strlen(message), &result)) return 0;

  // 11. Accepted.
  if (result.result == 0) {
    host_->TradeLogValues(kLogInsertResult, "0|", result.orderNo);
    // Callers read this number after a return of 1.
    lastOrderNo_ = result.orderNo;
    return 1;
  }

  // 12. Refused.
  std::string text = CutServerMessage(result.message);
  host_->TradeLogValues(kLogInsertResult, "1||", text);
  // The closable-volume help is added only for close orders.
  if (offset != tradecode::kOpen && IsCloseVolumeText(text)) text += kCloseVolumeHelp;
  int outcome = 0;
  // autopending1 set to 2 never offers to keep the order, 1 keeps it without asking, and any other
  // value asks. The outcome becomes 1 only when the order was actually kept.
  if (settings_.autopending1 != 2 && IsMarketClosedText(text)) {
    text += "\r\n\r\n是否将该委托保存，待开盘后自动发出？";
    if (settings_.autopending1 == 1 ||
        MessageBoxA(owner_, text.c_str(), "下单出错", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES) {
      if (kept_ != nullptr &&
          kept_->KeepRefusedOrder(exchange.c_str(), code.c_str(), direction, offset, hedge, price, quantity, "手动")) {
        outcome = 1;
      }
    }
  } else if (!text.empty() && text != "手工下单") {
    MessageBoxA(owner_, text.c_str(), "错误", MB_ICONWARNING | MB_TOPMOST);
  }
  // Reached on every refusal path, whether or not the order was kept.
  host_->ActivateTradePanel();
  return outcome;
}

int OrderSubmitter::SubmitAutoOpenClose(const OrderEntryForm &form, bool buy) {
  // The wanted volume comes from the edit, raised to the minimum, the same way SubmitOrder reads
  // it.
  int wanted = IntegerOf(form.volume);
  if (wanted < form.volumeMin) wanted = form.volumeMin;
  int today = 0;
  int earlier = 0;
  if (positions_ != nullptr) {
    AutoCloseVolumes(*positions_, form.contract.substr(0, 31).c_str(), buy, CurrentHedgeFlag, &today, &earlier);
  }
  int result = 0;
  // Today's holding is closed first, then the earlier one, then the rest is opened. Wanting 5 with
  // today 2 and earlier 1 sends close-today 2, close 1 and open 2. A failed partial order stops
  // the chain with 0. A side that covers all of the remaining volume ends the chain with its own
  // result.
  for (const auto &[offset, closable] : {std::pair{tradecode::kCloseToday, today}, {tradecode::kClose, earlier}}) {
    if (closable <= 0 || wanted < 1) continue;
    if (closable >= wanted) return SubmitOrder(form, buy, offset, wanted);
    result = SubmitOrder(form, buy, offset, closable);
    if (result == 0) return 0;
    wanted -= closable;
  }
  // Only the last order's result is returned; the earlier partial results are replaced.
  if (wanted >= 1) result = SubmitOrder(form, buy, tradecode::kOpen, wanted);
  return result;
}
