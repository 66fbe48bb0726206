#include "trading/link/TraderSeatMgr.h"

#include "core/config/Configure.h"
#include "platform/kernel/FileApi.h"

namespace {

constexpr uint8_t kTraderSeatIni = 10;
constexpr const char *kDefaultSeatDll = "ZavaVudozu.dll";
constexpr const char *kSharedConsign = "..\\cfg\\consign.ini";

}  // namespace

TraderSeatMgr *TraderSeatMgr::Instance() {
  static TraderSeatMgr *instance = new TraderSeatMgr();
  return instance;
}

int TraderSeatMgr::Reload() {
  Clear();
  Load();
  return 1;
}

void TraderSeatMgr::Clear() { seats_.clear(); }

void TraderSeatMgr::Load() {
  ConfigureMgr *store = ConfigureMgr::Instance();
  for (const std::string &key : store->GetSectionKeys(kTraderSeatIni, "SeatList", "", true)) {
    const std::vector<std::string> items =
        store->GetStringList(kTraderSeatIni, "SeatList", key.c_str(), "", ",", true);
    if (items.size() < 4) continue;
    seats_.push_back(SeatBaseCfg{items[0], items[1], items[2], items[3], std::string()});
  }
}

std::vector<std::string> TraderSeatMgr::GetSeatNames() const {
  std::vector<std::string> names;
  for (const SeatBaseCfg &seat : seats_) names.push_back(seat.name);
  return names;
}

std::string TraderSeatMgr::GetSeatDll(int index) const {
  if (index < 0 || index >= GetSeatCount()) return kDefaultSeatDll;
  return seats_[static_cast<size_t>(index)].dll;
}

int TraderSeatMgr::GetSelectedSeat() const {
  const std::string id = ConfigureMgr::Instance()->GetString(kTraderSeatIni, "User", "SelectSeat", "");
  if (id.empty()) return -1;
  for (size_t i = 0; i < seats_.size(); ++i) {
    if (seats_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

bool TraderSeatMgr::SaveSelectedSeat(int index) {
  if (index < 0 || index >= GetSeatCount()) return false;
  ConfigureMgr::Instance()->SetString(kTraderSeatIni, "User", "SelectSeat",
                                      seats_[static_cast<size_t>(index)].id.c_str());
  return true;
}

int TraderSeatMgr::ApplySeatConsign(int index) {
  if (index < 0 || index >= GetSeatCount()) return 0;
  const std::string source = "..\\cfg\\" + seats_[static_cast<size_t>(index)].consign;
  CopyFileA(source.c_str(), kSharedConsign, FALSE);
  return 1;
}

void TraderSeatMgr::RemoveSeatConsign() { DeleteFileA(kSharedConsign); }
