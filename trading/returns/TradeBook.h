// The order list and the trade list of the trading day, kept consistent with
// what the adapter reports: the streams of today's orders (kind 13) and
// trades (kind 12) and the pushed order returns (kind 21) and trade returns
// (kind 22); each position's frozen volume; and, through the position
// keeper, the positions every trade changes.
//
// Trades are told apart by trade number, direction and instrument: a trade
// that is listed already (a push that a refresh stream brings again, or a
// push the adapter sent twice) is neither listed nor applied to the
// positions a second time.
//
// GUI thread only. The lists belong to the caller.
#pragma once

#include <cstdint>
#include <string>

#include "core/containers/EArray.h"
#include "trading/positions/PositionKeeping.h"
#include "trading/records/TradeBookHost.h"
#include "trading/records/TradeRecords.h"
#include "trading/returns/OrderTimeFile.h"

// The latency recorder's key of trade returns: stage 0 arrival, 1 the deal
// shown, 2 listed, 3 the trades view told, 4 the positions updated.
inline constexpr uint32_t kTradeLatencyKey = 3;

class TradeBook {
 public:
  TradeBook(EArray<CZenkOrderField> &orders, EArray<Trade_Lite> &trades, EArray<InvestorPosition_Lite> &positions);
  TradeBook(const TradeBook &) = delete;
  TradeBook &operator=(const TradeBook &) = delete;

  void SetHost(TradeBookHost *host);
  // The investor folder (Windows form, ending in a backslash) that holds
  // ordrtime.ini and scriptorder.ini; empty: neither file is used. Forgets
  // what was remembered of the insert-time file.
  void SetInvestorFolder(const std::string &folder);

  PositionKeeper &Positions() { return keeper_; }

  // --- Kind 13 ------------------------------------------------------------------
  // One streamed order; false when it could not be stored (the stream's
  // memory-failure mark is set).
  bool OrderStreamRecord(const CZenkOrderField &order);
  // The stream's end: log of a failure, sort, frozen volumes, orders view
  // (the caller then lets the kept orders join the list).
  void OrderStreamEnd();

  // --- Kind 12 ------------------------------------------------------------------
  // One streamed trade; false when it could not be stored.
  bool TradeStreamRecord(const Trade_Lite &trade);
  void TradeStreamEnd();

  // --- Kind 21 ------------------------------------------------------------------
  // One order return (converted). A full return (volume ordered not 0)
  // never downgrades the stored order; an incremental return (volume
  // ordered 0) carries one fill, from which the trade is made here.
  void OrderReturn(const CZenkOrderField &order);

  // --- Kind 22 ------------------------------------------------------------------
  // One trade return (converted); the trade list and the positions.
  void TradeReturn(const Trade_Lite &trade);

  // --- Lookups --------------------------------------------------------------------
  // Index of the order with that number (without case); -1 when none.
  // Orders kept locally (their numbers are the terminal's own) never match.
  int FindOrder(const char *orderNo) const;
  // Copies the second reference of the first order with that number into
  // ref (32 bytes); false (ref unchanged) when none.
  bool SecondRefOf(const char *orderNo, char *ref) const;
  // Whether a trade with the same number, direction and instrument is listed.
  bool IsTradeListed(const Trade_Lite &trade) const;

  // Frozen volumes of all positions, and the positions of one order.
  void RecomputeFrozenVolumes();
  void RecomputeOrderFrozenVolumes(const CZenkOrderField &order);

  // Sorts the orders by the numeric value of their numbers.
  void SortOrders();

  // The time of day "HH:MM:SS" used for an order that brings none; a test
  // may fix it.
  static std::string LocalTimeText();

 private:
  // Offset normalisation of a listed trade; the list append with the
  // duplicate check. -1: not stored (duplicate or append failure; *failed
  // tells which).
  int AppendTrade(Trade_Lite &trade, bool *failed);

  EArray<CZenkOrderField> &orders_;
  EArray<Trade_Lite> &trades_;
  EArray<InvestorPosition_Lite> &positions_;
  PositionKeeper keeper_;
  OrderTimeFile orderTimes_;
  TradeBookHost noHost_;
  TradeBookHost *host_ = &noHost_;
  bool ordersFailed_ = false;
  bool tradesFailed_ = false;
};
