// Position keeping: the position list filled from the adapter's position
// stream (kinds 11 and 17) and kept up to date from every trade without
// waiting for the adapter, split into an earlier-days part and a today's
// part for exchanges that settle close-today separately.
//
// A position stream rebuilds the list from the stream alone: its records
// are gathered apart and replace the list at the stream's end, so that a
// trade pushed while the stream runs cannot add to a position the stream
// brings again. When trades were pushed during the stream, the stream may
// not hold them, and the caller is asked to query the positions again.
#pragma once

#include <functional>
#include <string>

#include "core/containers/EArray.h"
#include "trading/records/TradeBookHost.h"
#include "trading/records/TradeRecords.h"

// The part of a position opened today: volume and average price.
struct TodayOpenPart {
  int volume = 0;
  double price = 0;
};

class PositionKeeper {
 public:
  PositionKeeper(const EArray<CZenkOrderField> &orders, const EArray<Trade_Lite> &trades,
                 EArray<InvestorPosition_Lite> &positions);
  PositionKeeper(const PositionKeeper &) = delete;
  PositionKeeper &operator=(const PositionKeeper &) = delete;

  void SetHost(TradeBookHost *host) { host_ = host != nullptr ? host : &noHost_; }
  // The order-origin file scriptorder.ini of the investor (Windows form).
  void SetOriginFile(const std::string &path) { originFile_ = path; }
  // Told after a trade changed, added or closed a record (the record, and
  // the stop just added for its key or null), so that an open stop-order
  // dialog follows its key. A closed record still has its place in the
  // list, with volume 0, when it is told. Unset: nobody is told.
  using StopDialogSync = std::function<void(const InvestorPosition_Lite &record, const NewHoldingStop *added)>;
  void SetStopDialogSync(StopDialogSync sync) { stopDialogSync_ = std::move(sync); }

  // --- The position stream ---------------------------------------------------
  // A position query was started: its stream begins.
  void BeginStream();
  bool InStream() const { return inStream_; }
  // One record of kind 11 (split: today's part apart on exchanges that settle
  // close-today separately) or 17 (no split). A record of volume 0 or less
  // is ignored. kFailedSplit: an append failed after a today's split.
  enum class Stored { kStored, kFailed, kFailedSplit };
  Stored StreamRecord(const CZenkInvestorPositionField &field, bool split);
  // The stream's end: the gathered positions replace the list, sorted, with
  // their frozen volumes. True when trades were pushed while the stream ran
  // and the positions should be queried again (at most twice in a row).
  bool EndStream();

  // --- Trades -----------------------------------------------------------------
  // One trade (offset already normalised) applied to the positions.
  void UpdatePositionsFromTrade(const Trade_Lite &trade);

  // The part of a position opened today, from the trade list. mode 1: the
  // today's part of a close-today exchange (opens less today's closes);
  // mode 0: the newest opens that make up the position's volume.
  TodayOpenPart GetTodayOpenPart(const InvestorPosition_Lite &position, int mode) const;

  // --- Kind 16 -----------------------------------------------------------------
  // The answer of a single-position query: the listed positions of the same
  // instrument, direction and hedge flag take its averages when its volume
  // is their sum; the re-query flags are then cleared.
  void RefreshSinglePosition(const CZenkInvestorPositionField &field, bool tsys2);

  // Sorts the list by code, direction and position date.
  void SortPositions();

 private:
  // The price fields of a record as averages (price forms 1 and 2).
  void ConvertPrices(InvestorPosition_Lite &p, const CZenkInvestorPositionField &field, int multiple) const;
  // The first position a trade opens or closes; -1 when none.
  int FindPosition(const Trade_Lite &trade, bool *opens, int skip) const;
  // The stop of a new holding, handed to the stop engine; true when one
  // was (then *added holds it).
  bool AddStops(InvestorPosition_Lite &position, const Trade_Lite &trade, const CContractInfo &contract,
                NewHoldingStop *added);
  void SyncStopDialog(const InvestorPosition_Lite &record, const NewHoldingStop *added) const {
    if (stopDialogSync_) stopDialogSync_(record, added);
  }
  // Closes volume of one position; true when it was removed.
  bool ClosePosition(int index, int volume);

  const EArray<CZenkOrderField> &orders_;
  const EArray<Trade_Lite> &trades_;
  EArray<InvestorPosition_Lite> &positions_;
  EArray<InvestorPosition_Lite> staging_{kPositionListCapacity};
  TradeBookHost noHost_;
  TradeBookHost *host_ = &noHost_;
  std::string originFile_;
  StopDialogSync stopDialogSync_;
  bool inStream_ = false;
  bool streamFailed_ = false;
  int tradesDuringStream_ = 0;
  int requeries_ = 0;
};
