// Orders kept until login or opening: orders that the adapter refused
// because the exchange was not open, kept in the orders list with status
// 'p' and in the investor's Pending.dat ("ZKPO03" and whole order records),
// numbered from the investor's Consign.ini Config/Pending (first 10000001),
// and sent after the login's confirmation and at each exchange's opening.
//
// The file is replaced whole (temporary file and rename) after every change
// and the counter is written the same way. A save that fails is shown; a
// new order that cannot be saved is not kept, and a kept order is sent only
// after the file without it has been saved, so that a restart never sends
// it twice. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "orders/TradeLog.h"
#include "platform/kernel/WinTypes.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/submit/KeptOrderLink.h"

// The magic at the start of Pending.dat.
inline constexpr char kPendingMagic[6] = {'Z', 'K', 'P', 'O', '0', '3'};
// The first order number of an investor.
inline constexpr uint32_t kFirstPendingOrderNo = 10000001;

class KeptOrders : public KeptOrderLink {
 public:
  // The session holds the orders list, the investor and the TradeReady
  // flag; the log may be null (nothing is logged then).
  KeptOrders(HWND mainWindow, TradeSession *session, TradeEventLog *log)
      : mainWindow_(mainWindow), session_(session), log_(log) {}

  // The orders view is rebuilt (OnOrderRadioClick).
  void SetOrdersChanged(std::function<void()> changed) { ordersChanged_ = std::move(changed); }

  // The investor's Pending.dat; empty while no valid investor id is known.
  std::string PendingFilePath() const;

  // The next order number; Config/Pending then holds the one after it.
  // False, with *number unset, when the counter cannot be saved.
  bool NextPendingOrderNo(uint32_t *number);
  // Writes the kept orders of the list (in list order); logs the snapshot
  // and posts 2565 in every case. False (after the box) when the file could
  // not be replaced.
  bool SavePendingOrders();
  // Removes the kept orders marked for removal (submit status '1').
  void RemoveCancelledPendingOrders();

  bool KeepRefusedOrder(const char *exchange, const char *code, char direction, char offset, char hedge, double price,
                        int volume, const char *origin) override;
  void LoadPendingOrders() override;
  bool HasPendingOrders() const override;
  void SendPendingOrders(const char *exchange) override;

 private:
  void Log(int code, const std::string &text);
  void LogValues(int code, const std::string &text1, const std::string &text2);
  void SortOrders();
  void ShowSaveFailure(const char *log, const char *box);

  HWND mainWindow_;
  TradeSession *session_;
  TradeEventLog *log_;
  std::function<void()> ordersChanged_;
};
