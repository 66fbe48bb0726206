/*
 * Keeps the stop lists of a position array and the files that persist them. The book owns every
 * list it creates in owned_ and links records of one key (instrument code, direction, hedge flag)
 * to one reference-counted list. LoadStopOrders reads each key once, from an older ini entry or
 * from the key's .sto file, then sorts, trims to the holding and saves every record. Later changes
 * come through AddHoldingStop, PositionReduced and ShareKeyLists. Write failures are remembered
 * per file key in failingFiles_, and their warning waits in pendingNotice_ while noticeHolds_ is
 * above zero.
 */
#include "orders/stops/StopOrderBook.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "orders/TradeLog.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/positions/FrozenVolumes.h"

namespace {

// Far above any real list (a few items per key).
constexpr size_t kMaxStopFileSize = 1u << 20;

char DirectionChar(char direction) {
  // Directions other than long and short are written as the character '1', so such keys still form
  // a three-part name.
  return direction == tradecode::kLong || direction == tradecode::kShort ? direction : '1';
}

std::string CodeOf(const InvestorPosition_Lite &p) {
  // The code field need not be terminated; strnlen stops at its size.
  return std::string(p.InstrumentID, strnlen(p.InstrumentID, sizeof p.InstrumentID));
}

bool FileExists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A directory of that name does not count as a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The old format's value: at least four commas; stop, trailing step,
// take-profit and reference before the fourth.
bool ParseOldStopValue(const char *text, double v[4]) {
  const char *p = text;
  for (int i = 0; i < 4; ++i) {
    const char *comma = std::strchr(p, ',');
    if (comma == nullptr) return false;
    // atof of an empty or non-numeric field gives 0. Example: "10,0.5,12,11," gives 10, 0.5, 12
    // and 11, while text with fewer than four commas is rejected.
    v[i] = std::atof(std::string(p, comma).c_str());
    p = comma + 1;
  }
  return true;
}

}  // namespace

void StopOrderHost::ShowSaveFailure(const std::string &text) {
  // The box has no owner window, and MB_TOPMOST keeps it above other windows.
  MessageBoxA(nullptr, text.c_str(), "错误", MB_ICONWARNING | MB_TOPMOST);
}

// A null host is replaced with the book's own noHost_, so host_ is never null afterwards.
StopOrderBook::StopOrderBook(EArray<InvestorPosition_Lite> &positions, StopOrderHost *host)
    : positions_(positions), host_(host != nullptr ? host : &noHost_) {}

StopOrderBook::~StopOrderBook() {
  for (int i = 0; i < positions_.GetCount(); ++i) {
    InvestorPosition_Lite &p = positions_.GetData()[i];
    // Records that point at lists the book owns are cleared first, so none is left pointing at a
    // list deleted below. Pointers to other lists stay.
    if (owned_.count(p.Stops) != 0) p.Stops = nullptr;
  }
  for (StopOrderPointer *list : owned_) delete list;
  owned_.clear();
}

void StopOrderBook::SetInvestor(const std::string &investorID) {
  // An invalid investor ID leaves folder_ empty, which turns off file paths, the file sweep and
  // the ini import.
  folder_ = IsValidInvestorID(investorID.c_str()) ? std::string(UserFolder) + investorID + "\\" : std::string();
}

std::string StopOrderBook::StopFilePath(const InvestorPosition_Lite &p) const {
  if (folder_.empty()) return std::string();
  const std::string code = CodeOf(p);
  // Empty codes and codes longer than 31 characters get no file.
  if (code.empty() || code.size() > 31) return std::string();
  std::string name = code;
  name += DirectionChar(p.Direction);
  name += p.HedgeFlag;
  name += ".sto";
  // Example: code "abcde", direction '2' and hedge '1' give "abcde21.sto" in the stoporder folder.
  // A name unfit as one path component gives no path.
  if (!IsSafePathComponent(name)) return std::string();
  return folder_ + "stoporder\\" + name;
}

// --- Lists ------------------------------------------------------------------------

StopOrderPointer *StopOrderBook::NewList() {
  StopOrderPointer *list = new (std::nothrow) StopOrderPointer;
  if (list == nullptr) return nullptr;
  // Registering each new list lets FreeList and the destructor tell the book's lists from any
  // others.
  owned_.insert(list);
  return list;
}

void StopOrderBook::FreeList(StopOrderPointer *list) {
  // A list the book did not create is not deleted.
  if (owned_.erase(list) != 0) delete list;
}

void StopOrderBook::ReleaseList(InvestorPosition_Lite &p) {
  StopOrderPointer *list = p.Stops;
  // The record is detached before the release, so it never points at a freed list.
  p.Stops = nullptr;
  if (list == nullptr) return;
  if (list->Release()) FreeList(list);
}

void StopOrderBook::SweepLists() {
  std::vector<StopOrderPointer *> unused;
  for (StopOrderPointer *list : owned_) {
    int refs = 0;
    // Stored counts are replaced with the number of records that actually point at each list.
    for (int i = 0; i < positions_.GetCount(); ++i) refs += positions_.GetData()[i].Stops == list;
    if (refs == 0) {
      // Unused lists are collected and freed after the loop, because FreeList erases from owned_,
      // which is being walked here.
      unused.push_back(list);
    } else {
      list->count = refs;
    }
  }
  for (StopOrderPointer *list : unused) FreeList(list);
}

bool StopOrderBook::InList(const InvestorPosition_Lite &p) const {
  const InvestorPosition_Lite *begin = positions_.GetData();
  // True only when p is an element of the array itself, not a copy held elsewhere. An empty array
  // holds nothing.
  return begin != nullptr && &p >= begin && &p < begin + positions_.GetCount();
}

bool StopOrderBook::SameKey(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) const {
  return a.Direction == b.Direction && a.HedgeFlag == b.HedgeFlag && SameCode(a.InstrumentID, b.InstrumentID);
}

bool StopOrderBook::AddStopOrder(InvestorPosition_Lite &p, int volume, double stop, double trailing, double target,
                                 double reference, int dayFlag) {
  // Nothing to add counts as success: either no volume, or neither a stop nor a take-profit is
  // set.
  if (volume <= 0) return true;
  if (!(stop > kStopPriceSet) && !(target > kStopPriceSet)) return true;
  if (p.Stops == nullptr) {
    // Another record of the key may hold the key's list already: join it.
    for (int i = 0; i < positions_.GetCount() && p.Stops == nullptr; ++i) {
      InvestorPosition_Lite &other = positions_.GetData()[i];
      if (&other != &p && other.Stops != nullptr && SameKey(other, p)) {
        p.Stops = other.Stops;
        p.Stops->AddRef();
      }
    }
  }
  if (p.Stops == nullptr) {
    // The new list starts at count 1 for p. Each other record of the key is then attached with one
    // AddRef.
    StopOrderPointer *list = NewList();
    if (list == nullptr) return false;
    p.Stops = list;
    for (int i = 0; i < positions_.GetCount(); ++i) {
      InvestorPosition_Lite &other = positions_.GetData()[i];
      if (&other == &p || !SameKey(other, p)) continue;
      if (other.Stops != nullptr) ReleaseList(other);
      other.Stops = list;
      list->AddRef();
    }
  }
  // AddItem chooses between merging and appending; a false result means an allocation failed.
  return p.Stops->AddItem(p.Instrument, volume, stop, trailing, target, reference, dayFlag);
}

void StopOrderBook::SortStopOrders(InvestorPosition_Lite &p) {
  if (p.Stops != nullptr) p.Stops->Sort(p.Direction);
}

int StopOrderBook::CountStopItems(const InvestorPosition_Lite &p) const {
  return p.Stops != nullptr ? p.Stops->CountItems() : 0;
}

StopLevels StopOrderBook::GetStopLevels(const InvestorPosition_Lite &p) const {
  StopLevels levels;
  if (p.Stops == nullptr) return levels;
  const bool longSide = p.Direction == tradecode::kLong;
  bool haveStop = false;
  bool haveTarget = false;
  for (const StopItem *i = p.Stops->first; i != nullptr; i = i->next) {
    const StopOrder &o = i->order;
    if (HasStop(o)) {
      // Long side: the highest stop is nearest, otherwise the lowest. A nearer price restarts the
      // volume.
      const bool nearer = !haveStop || (longSide ? o.StopPrice > levels.stopPrice : o.StopPrice < levels.stopPrice);
      if (nearer) {
        levels.stopPrice = o.StopPrice;
        levels.stopVolume = 0;
        haveStop = true;
      }
      // The volume sums all items at exactly that price. Example, long side: stops 10 (2), 12 (1)
      // and 12 (3) give 12 with volume 4, in any chain order.
      if (o.StopPrice == levels.stopPrice) levels.stopVolume += o.Volume;
    }
    if (HasTakeProfit(o)) {
      const bool nearer =
          !haveTarget || (longSide ? o.TakeProfit < levels.takeProfit : o.TakeProfit > levels.takeProfit);
      if (nearer) {
        levels.takeProfit = o.TakeProfit;
        levels.takeProfitVolume = 0;
        haveTarget = true;
      }
      if (o.TakeProfit == levels.takeProfit) levels.takeProfitVolume += o.Volume;
    }
  }
  return levels;
}

bool StopOrderBook::TrimStopOrders(InvestorPosition_Lite &p) {
  if (p.Stops == nullptr) return false;
  // The holding is summed over all records of the instrument, direction and hedge flag, not taken
  // from p's volume alone.
  return p.Stops->TrimToHolding(positions_, p.Instrument, p.Direction, p.HedgeFlag);
}

void StopOrderBook::ReleaseAllStopOrders() {
  for (int i = 0; i < positions_.GetCount(); ++i) ReleaseList(positions_.GetData()[i]);
  // The sweep frees every owned list no record points at, including any whose count had not
  // reached 0.
  SweepLists();
}

bool StopOrderBook::HasArmedStops() const {
  for (int i = 0; i < positions_.GetCount(); ++i) {
    const StopOrderPointer *list = positions_.GetData()[i].Stops;
    if (list == nullptr) continue;
    for (const StopItem *item = list->first; item != nullptr; item = item->next) {
      // A list shared by several records is walked once per record; the answer is the same.
      if (IsLiveStopItem(item->order)) return true;
    }
  }
  return false;
}

// --- Files ------------------------------------------------------------------------

void StopOrderBook::DeleteFilesWithoutPosition() {
  if (folder_.empty()) return;
  const std::string pattern = folder_ + "stoporder\\*.sto";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // Names are collected first so the search handle is closed before any file is deleted.
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string &name : names) {
    // A name ends with direction, hedge flag and ".sto", so "abcde21.sto" splits into code
    // "abcde", '2' and '1'. Names under 11 characters, that is codes under five, are left alone.
    if (name.size() < 11) continue;
    const std::string code = name.substr(0, name.size() - 6);
    const char direction = name[name.size() - 6];
    const char hedge = name[name.size() - 5];
    bool held = false;
    for (int i = 0; i < positions_.GetCount() && !held; ++i) {
      const InvestorPosition_Lite &p = positions_.GetData()[i];
      // The length check keeps the code within the record's field before SameCode compares them.
      held = p.Direction == direction && p.HedgeFlag == hedge && code.size() < sizeof p.InstrumentID &&
             SameCode(p.InstrumentID, code.c_str());
    }
    if (held) continue;
    Log(tradelog::kMessage, TradeLogFormat("1|由于没有持仓，删除%s%s%s止损设置", code.c_str(),
                                           direction == '2' ? "买" : "卖", hedge == '1' ? "投机" : "保值"));
    DeleteFileA((folder_ + "stoporder\\" + name).c_str());
  }
}

StopOrderPointer *StopOrderBook::ReadList(const InvestorPosition_Lite &p, bool fromIni, int32_t tradeDate,
                                          bool *failed) {
  if (fromIni) {
    char key[48];
    // The ini key is the file name without ".sto".
    std::snprintf(key, sizeof key, "%s%c%c", CodeOf(p).c_str(), DirectionChar(p.Direction), p.HedgeFlag);
    char value[64] = {};
    GetPrivateProfileStringA("Stop", key, "", value, sizeof value, (folder_ + "stopordr.ini").c_str());
    double v[4] = {};
    if (!ParseOldStopValue(value, v)) return nullptr;
    StopOrder item;
    std::memset(static_cast<void *>(&item), 0, sizeof item);
    item.StopPrice = v[0];
    // A trailing step is kept only with a stop, and the item takes the record's whole volume.
    item.Trailing = v[0] > kStopPriceSet ? v[1] : 0;
    item.TakeProfit = v[2];
    item.Reference = v[3];
    item.Volume = p.Volume;
    item.SetTime = StopTimeNow();
    // An entry that arms nothing gives no list and sets no failure.
    if (!IsLiveStopItem(item)) return nullptr;
    StopOrderPointer *list = NewList();
    if (list == nullptr || !list->Append(item)) {
      *failed = true;
      if (list != nullptr) FreeList(list);
      return nullptr;
    }
    return list;
  }
  const std::string path = StopFilePath(p);
  if (path.empty()) return nullptr;
  std::vector<uint8_t> bytes;
  // Any read result other than kRead gives no list and leaves failed unset.
  if (ReadFileWhole(path.c_str(), kMaxStopFileSize, &bytes) != WholeFileRead::kRead) return nullptr;
  std::vector<StopOrder> items;
  if (ParseStopFile(bytes.data(), bytes.size(), tradeDate, &items) == StopFileKind::kUnknown) return nullptr;
  StopOrderPointer *list = NewList();
  if (list == nullptr) {
    *failed = true;
    return nullptr;
  }
  for (const StopOrder &item : items) {
    // An item that cannot be allocated is dropped and reported, but the list keeps the rest.
    if (!list->Append(item)) *failed = true;
  }
  return list;
}

bool StopOrderBook::LoadStopOrders(int32_t tradeDate) {
  StopNoticeHold hold(*this);
  bool failed = false;
  // Lists no record points at are freed and counts corrected before the records are reassigned.
  SweepLists();
  DeleteFilesWithoutPosition();
  const std::string ini = folder_.empty() ? std::string() : folder_ + "stopordr.ini";
  const bool fromIni = !ini.empty() && FileExists(ini);
  for (int i = 0; i < positions_.GetCount(); ++i) {
    InvestorPosition_Lite &p = positions_.GetData()[i];
    ReleaseList(p);
    bool shared = false;
    for (int j = 0; j < i && !shared; ++j) {
      const InvestorPosition_Lite &earlier = positions_.GetData()[j];
      if (!SameKey(earlier, p)) continue;
      shared = true;
      // The first record of a key reads the key, and later ones share its list, even a null one.
      // Each key is therefore read once.
      p.Stops = earlier.Stops;
      if (p.Stops != nullptr) p.Stops->AddRef();
    }
    if (shared) continue;
    p.Stops = ReadList(p, fromIni, tradeDate, &failed);
  }
  // The ini is removed after the loop whatever each read gave, so its entries are imported only
  // once.
  if (!ini.empty()) DeleteFileA(ini.c_str());
  // Files of keys that have left the position list are no longer saved:
  // they do not count as failing.
  std::unordered_set<std::string> current;
  for (int i = 0; i < positions_.GetCount(); ++i) current.insert(FileKey(positions_.GetData()[i]));
  std::erase_if(failingFiles_, [&current](const std::string &key) { return current.count(key) == 0; });
  for (int i = 0; i < positions_.GetCount(); ++i) {
    InvestorPosition_Lite &p = positions_.GetData()[i];
    SortStopOrders(p);
    TrimStopOrders(p);
    // Every record is saved, so a key with two records has its file written twice with the same
    // items.
    SaveStopOrders(&p, false);
  }
  LogStopOrders();
  // true when a list or item could not be allocated while reading. Write failures go through the
  // notice instead.
  return failed;
}

bool StopOrderBook::WriteFile(const InvestorPosition_Lite &p) {
  const std::string path = StopFilePath(p);
  if (path.empty()) return false;
  // A record that has not joined its key's list yet (a new today's part)
  // writes the key's file from the list of the key's other record: the file
  // is one per key, and an empty one would lose the key's stops.
  const StopOrderPointer *list = p.Stops;
  for (int i = 0; i < positions_.GetCount() && list == nullptr; ++i) {
    const InvestorPosition_Lite &other = positions_.GetData()[i];
    if (&other != &p && other.Stops != nullptr && SameKey(other, p)) list = other.Stops;
  }
  std::vector<StopOrder> items;
  if (list != nullptr) {
    for (const StopItem *item = list->first; item != nullptr; item = item->next) {
      // Only live items are written; an empty or missing list writes a file with no items.
      if (IsLiveStopItem(item->order)) items.push_back(item->order);
    }
  }
  // The folder may be missing (a new investor, or removed by hand).
  CreateDirectoryPath((folder_ + "stoporder").c_str());
  const std::vector<uint8_t> bytes = EncodeStopFile(items);
  return WriteFileReplacing(path.c_str(), bytes.data(), bytes.size());
}

std::string StopOrderBook::FileKey(const InvestorPosition_Lite &p) const {
  const std::string path = StopFilePath(p);
  // Without a path (no folder or an unfit name), the key falls back to code, direction and hedge
  // flag, so such failures are still tracked.
  if (!path.empty()) return path;
  std::string key = CodeOf(p);
  key += DirectionChar(p.Direction);
  key += p.HedgeFlag;
  return key;
}

bool StopOrderBook::SaveStopOrders(const InvestorPosition_Lite *position, bool log) {
  // The notice is raised only when the failing set goes from empty to non-empty.
  const bool wasFailing = !failingFiles_.empty();
  bool failed = false;
  const auto save = [&](const InvestorPosition_Lite &p) {
    if (WriteFile(p)) {
      // Success clears the key, so once every failing file has been written, the next failure
      // warns again.
      failingFiles_.erase(FileKey(p));
    } else {
      failingFiles_.insert(FileKey(p));
      failed = true;
    }
  };
  if (position != nullptr) {
    save(*position);
  } else {
    // A null position saves every record.
    for (int i = 0; i < positions_.GetCount(); ++i) save(positions_.GetData()[i]);
  }
  if (failed && !wasFailing) {
    // Told once, until every failing file has been written again: the stops
    // live in memory only.
    Log(tradelog::kMessage, "2|写文件失败，止损止盈设置无法保存");
    pendingNotice_ = "写文件失败，止损止盈设置无法保存，重新登录或刷新持仓后将丢失。  ";
  }
  if (log) LogStopOrders();
  ShowPendingNotice();
  // true when any file written by this call failed.
  return failed;
}

void StopOrderBook::ReleaseNotices() {
  // The hold count never drops below 0. Lifting the last hold shows a waiting notice.
  if (noticeHolds_ > 0) --noticeHolds_;
  ShowPendingNotice();
}

void StopOrderBook::ShowPendingNotice() {
  if (noticeHolds_ > 0 || pendingNotice_.empty()) return;
  const std::string text = std::move(pendingNotice_);
  pendingNotice_.clear();
  // The text is moved out and pendingNotice_ cleared before the host is called, so a call made
  // while the box is showing finds nothing left to show.
  host_->ShowSaveFailure(text);
}

void StopOrderBook::LogStopOrders() {
  for (int i = 0; i < positions_.GetCount(); ++i) {
    const InvestorPosition_Lite &p = positions_.GetData()[i];
    if (p.Stops == nullptr || p.Stops->first == nullptr) continue;
    // A list shared by two records is written once, from the today's part.
    if (p.Stops->count == 2 && p.PositionDate != 2) continue;
    for (const StopItem *item = p.Stops->first; item != nullptr; item = item->next) {
      const StopOrder &o = item->order;
      Log(tradelog::kStopItems,
          TradeLogFormat("%s|%c|%c|%i|%.3f|%.3f|%.3f|%.3f|%i", CodeOf(p).c_str(), p.Direction, p.HedgeFlag, o.Volume,
                         o.StopPrice, o.Trailing, o.TakeProfit, o.Reference, o.Validity));
    }
  }
  // An empty entry closes every dump, even one with no items.
  Log(tradelog::kStopItems, "");
}

// --- Position keeping ---------------------------------------------------------------

void StopOrderBook::AddHoldingStop(InvestorPosition_Lite &p, const NewHoldingStop &stop) {
  // The item uses the book's dayFlagDefault_, and AddStopOrder's result is not checked.
  AddStopOrder(p, stop.volume, stop.stop, stop.trail, stop.target, stop.entry, dayFlagDefault_);
  SortStopOrders(p);
  // A record not yet in the list does not count in the holding: trimming
  // now would take its own units away.
  if (InList(p)) TrimStopOrders(p);
  SaveStopOrders(&p, true);
  host_->StopCellsChanged(p);
}

void StopOrderBook::PositionReduced(InvestorPosition_Lite &p, bool removed) {
  if (!removed) {
    // A partial reduction only trims, and the file is written only when something was cut.
    if (TrimStopOrders(p)) SaveStopOrders(&p, true);
    host_->StopCellsChanged(p);
    return;
  }
  // Items are counted before the release, so the save below logs only when the key had items.
  const int items = CountStopItems(p);
  if (p.Stops != nullptr) {
    StopOrderPointer *list = p.Stops;
    if (list->Release()) {
      FreeList(list);
      p.Stops = nullptr;
    } else {
      // The key's other records keep the list, trimmed to what they hold.
      p.Volume = 0;
      list->TrimToHolding(positions_, p.Instrument, p.Direction, p.HedgeFlag);
    }
  }
  // When the list survives, p still points at it and the file gets the trimmed items. When it was
  // freed, WriteFile looks for another record of the key.
  SaveStopOrders(&p, items > 0);
  p.Stops = nullptr;
}

bool StopOrderBook::ShareKeyLists() {
  StopNoticeHold hold(*this);
  bool joined = false;
  for (int i = 0; i < positions_.GetCount(); ++i) {
    InvestorPosition_Lite &p = positions_.GetData()[i];
    if (p.Stops != nullptr) continue;
    for (int j = 0; j < positions_.GetCount(); ++j) {
      const InvestorPosition_Lite &other = positions_.GetData()[j];
      // The first other record of the key that has a list is joined. A record joined earlier in
      // this loop can serve as that record too.
      if (j == i || other.Stops == nullptr || !SameKey(other, p)) continue;
      p.Stops = other.Stops;
      p.Stops->AddRef();
      SortStopOrders(p);
      TrimStopOrders(p);
      SaveStopOrders(&p, true);
      host_->StopCellsChanged(p);
      joined = true;
      break;
    }
  }
  // true when at least one record joined a list.
  return joined;
}
