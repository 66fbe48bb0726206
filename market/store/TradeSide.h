// The one rule that assigns a trade to the buy or the sell side, for live
// trades (from the change mask of their quote notice) and for trades
// rebuilt from the tick file (from their stored direction) alike, so that
// the side volumes of a tick series do not jump when it is rebuilt.
//
// Direction 1 is a buyer-initiated trade (at or above the ask, mask bit
// 0x200) and counts to the first side; direction 2 is a seller-initiated
// trade (at or below the bid, 0x400) and counts to the second side; any
// other direction is neutral and counts half to each side.
#pragma once

#include <cstdint>

#include "market/store/QuoteNotice.h"

inline constexpr uint8_t kTradeBuy = 1;
inline constexpr uint8_t kTradeSell = 2;
inline constexpr uint8_t kTradeNeutral = 3;

enum class TradeSide { kFirst, kSecond, kNeutral };

// The direction of a live trade from the change mask of its notice.
inline uint8_t TradeDirectionFromMask(int32_t mask) {
  if ((mask & kChangeBuyTrade) != 0) return kTradeBuy;
  if ((mask & kChangeSellTrade) != 0) return kTradeSell;
  return kTradeNeutral;
}

// The side a trade of that direction counts to.
inline TradeSide SideOfDirection(uint8_t direction) {
  switch (direction) {
    case kTradeBuy:
      return TradeSide::kFirst;
    case kTradeSell:
      return TradeSide::kSecond;
    default:
      return TradeSide::kNeutral;
  }
}
