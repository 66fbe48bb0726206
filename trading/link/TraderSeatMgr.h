// The trading seats: the broker trade systems the terminal can log in to,
// read from TraderSeat.ini, and the user's choice among them.
#pragma once

#include <string>
#include <vector>

class TraderSeatMgr {
 public:
  struct SeatBaseCfg {
    std::string id;           // stored as the user's choice
    std::string name;         // shown in the seat combo
    std::string dll;          // file name of the seat's adapter library
    std::string consign;      // the seat's settings file in ..\cfg\ .
    std::string reserved;     // always empty
  };

  // The process-wide manager, created on first use.
  static TraderSeatMgr *Instance();

  // Clear, then Load; returns 1.
  int Reload();
  void Clear();
  // Appends one seat per key of section SeatList of ..\cfg\TraderSeat.ini
  // (no user override), in key order; a value of fewer than four
  // comma-separated texts is not a seat, texts after the fourth are dropped.
  void Load();

  int GetSeatCount() const { return static_cast<int>(seats_.size()); }
  const std::vector<SeatBaseCfg> &GetSeats() const { return seats_; }
  std::vector<std::string> GetSeatNames() const;
  // The seat's library; ZavaVudozu.dll for an index outside the list.
  std::string GetSeatDll(int index) const;
  // The first seat whose id equals User/SelectSeat (the user's value first);
  // -1 when none does.
  int GetSelectedSeat() const;
  // Stores the seat's id as SelectSeat; false for an invalid index.
  bool SaveSelectedSeat(int index);
  // Copies the seat's settings file over ..\cfg\consign.ini; 0 for an
  // invalid index, else 1 whether or not the copy worked.
  int ApplySeatConsign(int index);
  // Deletes ..\cfg\consign.ini.
  void RemoveSeatConsign();

 private:
  TraderSeatMgr() { seats_.reserve(12); }

  std::vector<SeatBaseCfg> seats_;
};
