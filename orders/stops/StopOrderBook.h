// The stop lists of the position list and their files: each position key's
// shared list, the position helpers that add, sort, trim and read its items,
// and the per-investor files <user folder><investor>\stoporder\<code><d><h>.sto
// that keep the lists between sessions (the older stopordr.ini is read once
// and converted).
//
// Files are replaced whole (temporary file and rename), so that a crash in
// the middle of a save leaves the old or the new file. The stoporder folder
// is created before each save; a save that fails is logged and shown once:
// again only after every failing file has been written since.
//
// The book owns every list it hands to position records. A list that no
// record points to any more (the position list was rebuilt by a stream or a
// login) is freed at the next load or release of all lists.
//
// GUI thread only. The position list must outlive the book.
#pragma once

#include <string>
#include <unordered_set>

#include "core/containers/EArray.h"
#include "orders/stops/StopOrder.h"
#include "trading/records/TradeBookHost.h"
#include "trading/records/TradeRecords.h"

// What the stop lists need of the main window.
class StopOrderHost {
 public:
  virtual ~StopOrderHost() = default;
  // One trade event log record.
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  // A save failed: the default shows a warning box. It is called once the
  // list work in hand is over (never in the middle of a walk over the
  // lists), but a host whose box runs a message loop should still post it.
  virtual void ShowSaveFailure(const std::string &text);
  // The stop cells of a position's row are to be rewritten.
  virtual void StopCellsChanged(const InvestorPosition_Lite & /*position*/) {}
};

// The nearest stop and take-profit of a position with their units.
struct StopLevels {
  double stopPrice = 0;
  int stopVolume = 0;
  double takeProfit = 0;
  int takeProfitVolume = 0;
};

class StopOrderBook {
 public:
  StopOrderBook(EArray<InvestorPosition_Lite> &positions, StopOrderHost *host);
  ~StopOrderBook();
  StopOrderBook(const StopOrderBook &) = delete;
  StopOrderBook &operator=(const StopOrderBook &) = delete;

  void SetHost(StopOrderHost *host) { host_ = host != nullptr ? host : &noHost_; }
  // The investor whose folder holds the files; an id that cannot name a
  // folder leaves the book without files (loads find nothing, saves fail).
  void SetInvestor(const std::string &investorID);
  // The day flag of stops added for new holdings (Script/StopExpiredDefault).
  void SetDayFlagDefault(int dayFlag) { dayFlagDefault_ = dayFlag; }
  int DayFlagDefault() const { return dayFlagDefault_; }

  EArray<InvestorPosition_Lite> &Positions() { return positions_; }
  StopOrderHost &Host() { return *host_; }
  // <user folder><investor>\ ; empty without a valid investor.
  const std::string &InvestorFolder() const { return folder_; }
  // The file of a position's key; empty when the investor or the code (or
  // the hedge character) cannot name a file.
  std::string StopFilePath(const InvestorPosition_Lite &position) const;

  // --- Position helpers -------------------------------------------------------
  // Adds an item to the position's key: the key's list is created (or the
  // list of another record of the key joined) when the position has none,
  // and shared with every record of the key. V ≤ 0 or no price: true,
  // nothing done. False when a list or an item cannot be allocated.
  bool AddStopOrder(InvestorPosition_Lite &position, int volume, double stop, double trailing, double target,
                    double reference, int dayFlag);
  void SortStopOrders(InvestorPosition_Lite &position);
  int CountStopItems(const InvestorPosition_Lite &position) const;
  StopLevels GetStopLevels(const InvestorPosition_Lite &position) const;
  bool TrimStopOrders(InvestorPosition_Lite &position);
  // Releases the list of every record and clears the pointers.
  void ReleaseAllStopOrders();
  // Drops one record's hold on its list (freed when it was the last).
  void ReleaseList(InvestorPosition_Lite &position);

  // --- Files ---------------------------------------------------------------------
  // Rebuilds every record's list from the files (trading date yyyymmdd):
  // deletes files of keys without a position, drops expired day items,
  // converts stopordr.ini once, rewrites every file and logs the snapshot.
  // True when a list or an item could not be allocated.
  bool LoadStopOrders(int32_t tradeDate);
  // Writes the file of one record (null: of every record); with log, the
  // snapshot 3006 follows. True when a file could not be written.
  bool SaveStopOrders(const InvestorPosition_Lite *position, bool log);
  // Record 3006: every list once, then the empty record.
  void LogStopOrders();

  // --- Position keeping ----------------------------------------------------------
  // A new holding's stop (the day flag is the default): added, sorted,
  // trimmed (when the record is in the list already) and saved.
  void AddHoldingStop(InvestorPosition_Lite &position, const NewHoldingStop &stop);
  // A closing trade reduced a position; removed: it is about to leave the
  // list (its hold on the list is dropped).
  void PositionReduced(InvestorPosition_Lite &position, bool removed);
  // Records without a list (a new today's part opened without stops of its
  // own) join the list of another record of their key; each list joined is
  // sorted, trimmed and saved. Run after records were added to the position
  // list. True when any record joined.
  bool ShareKeyLists();

  // True when any record's list holds a live item.
  bool HasArmedStops() const;

  // While held (the holds nest), the notice of a failed save waits; it is
  // shown when the last hold ends. Walks over the lists hold it, so that no
  // box (and no message loop) runs in their middle.
  void HoldNotices() { ++noticeHolds_; }
  void ReleaseNotices();

 private:
  StopOrderPointer *NewList();
  void FreeList(StopOrderPointer *list);
  // Frees the owned lists no record points to and sets every count to the
  // number of records that point to its list.
  void SweepLists();
  bool InList(const InvestorPosition_Lite &position) const;
  bool SameKey(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) const;
  // Writes the record's file; false when it could not be written.
  bool WriteFile(const InvestorPosition_Lite &position);
  // The name of the record's file (or key) in failingFiles_.
  std::string FileKey(const InvestorPosition_Lite &position) const;
  // Shows the notice of a failed save unless notices are held.
  void ShowPendingNotice();
  void Log(int code, const std::string &text) { host_->TradeLog(code, text); }
  // Reads the list of one record from stopordr.ini (old) or its .sto file.
  StopOrderPointer *ReadList(const InvestorPosition_Lite &position, bool fromIni, int32_t tradeDate, bool *failed);
  void DeleteFilesWithoutPosition();

  EArray<InvestorPosition_Lite> &positions_;
  StopOrderHost noHost_;
  StopOrderHost *host_;
  std::string folder_;
  std::unordered_set<StopOrderPointer *> owned_;
  int dayFlagDefault_ = 1;
  // The files whose last save failed (a path, or the key's name when it
  // cannot be a file); a failure is shown when this set stops being empty.
  std::unordered_set<std::string> failingFiles_;
  int noticeHolds_ = 0;
  std::string pendingNotice_;
};

// Holds the book's notices for a scope.
class StopNoticeHold {
 public:
  explicit StopNoticeHold(StopOrderBook &book) : book_(book) { book_.HoldNotices(); }
  ~StopNoticeHold() { book_.ReleaseNotices(); }
  StopNoticeHold(const StopNoticeHold &) = delete;
  StopNoticeHold &operator=(const StopNoticeHold &) = delete;

 private:
  StopOrderBook &book_;
};
