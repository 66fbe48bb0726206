// The max-order-volume query of the order panel: the price resolved like
// the submission does, the user's queries throttled per contract, and the
// adapter's QueryMaxOrderVolume (the answer arrives as kind 15). GUI thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/WinTypes.h"
#include "trading/submit/OrderEntryForm.h"

// What the query shows on the panel. Every operation defaults to nothing.
class MaxVolumeHost {
 public:
  virtual ~MaxVolumeHost() = default;
  // The simple layout's information line (Label1005); an empty text with
  // visible false hides it.
  virtual void ShowVolumeLine(const std::string & /*text*/, uint32_t /*color*/, bool /*visible*/) {}
  // After the interval box: the synthetic click that gives the focus back.
  virtual void FocusAfterIntervalBox() {}
  // After the price box: the focus back to the price edit.
  virtual void FocusPriceEdit() {}
  // After a failed call: the focus back to the trading panel.
  virtual void ActivateTradePanel() {}
};

// What became of a request.
enum class MaxVolumeOutcome {
  kNotRun,      // not in this layout or state, or no contract text
  kThrottled,   // the same contract asked again within the interval
  kNoContract,  // the text names no contract of the table
  kNoPrice,     // the price edit gives no price
  kFailed,      // the adapter refused the call
  kSent,
};

class MaxVolumeQuery {
 public:
  MaxVolumeQuery(HWND owner, MaxVolumeHost *host) : owner_(owner), host_(host) {}

  // The tick count source (GetTickCount unless a test sets another).
  void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
  void SetUseLastClose(bool on) { useLastClose_ = on; }

  // fromButton: pressed by the user ("查可开", "查可开数量", or the contract
  // exit acting as if pressed); false for the sell-side query the
  // dispatcher starts, which is never throttled. direction '0' or '1'.
  MaxVolumeOutcome RequestMaxOrderVolume(const OrderEntryForm &form, bool fromButton, char direction);

  // The interval between two user queries of one contract
  // (..\cfg\Consign.ini UI/QueryInterval seconds × 1000).
  uint32_t QueryIntervalMs = 10000;
  // The last query: tick (never 0; 0 before the first) and contract code.
  uint32_t LastVolumeQueryTick = 0;
  char LastVolumeQueryCode[32] = {};

 private:
  uint32_t Now() const;

  HWND owner_;
  MaxVolumeHost *host_;
  std::function<uint32_t()> clock_;
  bool useLastClose_ = false;
};
