/*
 * Turns the order panel's state into one QueryMaxOrderVolume call on the adapter.
 * RequestMaxOrderVolume checks the layout and the contract text, then throttles repeat user
 * queries of one contract using LastVolumeQueryTick and LastVolumeQueryCode. It then finds the
 * contract, takes the price from the edit or from a price word quoted on the contract's quote, and
 * calls the adapter. Each refusal appears on the simple layout's line or in a message box,
 * depending on the layout. The tick and code are recorded before the contract lookup, so a query
 * of an unknown contract still starts the interval.
 */
#include "trading/submit/MaxOrderVolume.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/Numbers.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/records/StatusColors.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Reads the typed price only when its first character after an optional sign is a digit or a
// point, so a price word, "inf" or "nan" gives 0, as does a non-finite value. "3500.5" gives
// 3500.5 and "对手价" gives 0. Leading spaces are not skipped here.
double TypedPrice(const std::string &text) {
  const char *start = text.c_str();
  const char c = *start == '+' || *start == '-' ? start[1] : *start;
  if (!((c >= '0' && c <= '9') || c == '.')) return 0;
  const double value = std::strtod(start, nullptr);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

// Uses the injected clock when one is set, otherwise GetTickCount.
uint32_t MaxVolumeQuery::Now() const { return clock_ ? clock_() : GetTickCount(); }

MaxVolumeOutcome MaxVolumeQuery::RequestMaxOrderVolume(const OrderEntryForm &form, bool fromButton, char direction) {
  const bool simple = IsSimpleLayout(form.layout);
  // The keyboard page and a disabled query button never query. On the simple layouts the offset
  // combo must also show the open word.
  if (!form.queryButtonEnabled || form.layout == panellayout::kKeyboard) return MaxVolumeOutcome::kNotRun;
  if (simple && !form.offsetOnOpenWord) return MaxVolumeOutcome::kNotRun;
  // 1. The contract text.
  const std::string code = form.contract.substr(0, 31);
  if (code.empty()) return MaxVolumeOutcome::kNotRun;

  // 2. The throttle.
  const uint32_t now = Now();
  // Only user presses are throttled. They need an earlier query (tick not 0), the interval not yet
  // passed, and the same contract compared without case. The dispatcher's sell-side query passes
  // through.
  if (fromButton && LastVolumeQueryTick != 0 && !TickElapsed(LastVolumeQueryTick, now, QueryIntervalMs) &&
      GbkEqualNoCase(code, LastVolumeQueryCode)) {
    char text[160];
    if (simple) {
      // The interval is shown in whole seconds: 10000 ms gives 10.
      std::snprintf(text, sizeof text, "两次查询之间应间隔 %u 秒。", QueryIntervalMs / 1000);
      host_->ShowVolumeLine(text, kTextRed, true);
    } else {
      std::snprintf(text, sizeof text, "为减轻对交易服务器的压力，两次查询之间应间隔 %u 秒。  ", QueryIntervalMs / 1000);
      MessageBoxA(owner_, text, "提示", MB_ICONWARNING | MB_TOPMOST);
      host_->FocusAfterIntervalBox();
    }
    return MaxVolumeOutcome::kThrottled;
  }

  // 3. This query.
  LastVolumeQueryTick = now != 0 ? now : 1;
  // The buffer is zeroed first so a shorter code leaves no bytes of the previous one. Since the
  // code is at most 31 bytes, the NUL survives.
  std::memset(LastVolumeQueryCode, 0, sizeof LastVolumeQueryCode);
  std::memcpy(LastVolumeQueryCode, code.data(), code.size());

  // 4. The contract and the price.
  const CContractInfo *contract = FindContractInfo(code.c_str());
  if (contract == nullptr) return MaxVolumeOutcome::kNoContract;
  double price = 0;
  // A market order keeps price 0 for the adapter.
  if (!form.marketOrder) {
    price = TypedPrice(form.price);
    // A typed value at or below 0.0001 counts as no number, and the text is then tried as a price
    // word by its first 6 bytes.
    if (!(price > 0.0001)) {
      price = 0;
      const int word = FindPriceWordPrefix(form.price.c_str());
      const StkNameRecord *name = contract->Instrument.GetNameRecord();
      // The quote is read only when the name record exists, because PriceDivisor needs that
      // record.
      const StkQuoteRecord *quote = name != nullptr ? contract->Instrument.GetQuote() : nullptr;
      if (word >= 0 && quote != nullptr) {
        // direction '0' is taken as the buy side. With useLastClose on, any 0 price falls back to
        // the previous close, and every price passes the validity filter.
        const int32_t raw = PriceWordQuote(word, direction == '0', *quote,
                                           useLastClose_ ? CloseFallback::kAnyZero : CloseFallback::kNone, true);
        // Converts the quote's integer units to a price through the instrument's divisor.
        price = static_cast<double>(raw) / PriceDivisor(name);
      }
      // A quote price below 0 cannot be an order price either.
      if (!(price > 0)) {
        if (simple) {
          host_->ShowVolumeLine("请填入正确的价格。", kTextRed, true);
        } else {
          MessageBoxA(owner_, "请填入正确的价格。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
          host_->FocusPriceEdit();
        }
        return MaxVolumeOutcome::kNoPrice;
      }
    }
  }

  // 5-6. The adapter.
  if (TraderDllApi.QueryMaxOrderVolume == nullptr) return MaxVolumeOutcome::kNotRun;
  // The offset is always sent as '0', and the hedge flag is the panel's current one.
  const int result = TraderDllApi.QueryMaxOrderVolume(contract->InstrumentID, contract->ExchangeID, price, direction,
                                                      '0', CurrentHedgeFlag);
  if (result != 0) {
    char text[96];
    if (simple) {
      std::snprintf(text, sizeof text, "查询可开数量失败 (%i) ", result);
      host_->ShowVolumeLine(text, kTextRed, true);
    } else {
      std::snprintf(text, sizeof text, "查询可开数量失败(%i)。  ", result);
      MessageBoxA(owner_, text, "提示", MB_ICONWARNING | MB_TOPMOST);
      host_->ActivateTradePanel();
    }
    return MaxVolumeOutcome::kFailed;
  }
  // Only a buy-side query on the simple layouts shows the waiting line.
  if (simple && direction == '0') host_->ShowVolumeLine("正在查询可开数量...", kTextBlue, true);
  return MaxVolumeOutcome::kSent;
}
