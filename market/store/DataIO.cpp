#include "market/store/DataIO.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "market/calendar/ProfileSection.h"
#include "market/calendar/ReferMgr.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"

namespace {

constexpr char kLoadFailedText[] = "下载市场信息失败";
static_assert(sizeof(kLoadFailedText) == 17);


// Counts the loads of the process; the stores belong to the latest loader.
uint32_t &CurrentGeneration() {
  static uint32_t generation = 0;
  return generation;
}

// Reads ..\data\ver.id; false when it does not hold 4 bytes. exact: the
// file is those 4 bytes and nothing more.
bool ReadDataVersion(int32_t &version, bool &exact) {
  exact = false;
  const int32_t h = FileOpen("..\\data\\ver.id", "rb", 64);
  if (h <= 0) {
    return false;
  }
  const bool ok = FileRead(h, &version, 1, sizeof version) == static_cast<int32_t>(sizeof version);
  exact = ok && FileSize(h) == static_cast<int32_t>(sizeof version);
  FileClose(h);
  return ok;
}

void WriteDataVersion() {
  CreateDirectoryPath("..\\data");
  const int32_t h = FileOpen("..\\data\\ver.id", "wb", 64);
  if (h <= 0) {
    return;
  }
  const int32_t version = kDataVersion;
  FileWrite(h, &version, 1, sizeof version);
  FileTruncate(h, sizeof version);
  FileClose(h);
}

// Renames ..\data to the first of ..\data_0 ... ..\data_254 not in use; a
// failure is ignored.
void MoveDataFolderAside() {
  if (!DirectoryExists("..\\data")) {
    return;
  }
  for (unsigned i = 0; i < 255; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%u", "..\\data", i);
    if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES) {
      MoveFileA("..\\data", name);
      return;
    }
  }
}

// Adds the markets named by Trading.ini "ContractMapPriority", in order.
void LoadContractMapPriority() {
  ClearContractMapList();
  char buffer[1024] = {};
  GetPrivateProfileStringA("Option", "ContractMapPriority", "", buffer, sizeof buffer,
                           ConfigureMgr::GetDefaultsReadPath(8).c_str());  // ..\cfg\Trading.ini
  std::vector<std::string> items;
  SplitString(buffer, ",", items);
  for (const std::string &item : items) {
    const long code = std::atol(item.c_str());
    if (code < 0) {
      continue;
    }
    const uint8_t index = FindMarketIndex(static_cast<int32_t>(code));
    if (index != kNoMarket) {
      AddContractMapMarket(index);
    }
  }
}

bool InfoClientExists(const MarketLoadHooks &hooks) {
  return hooks.client != nullptr && hooks.client->InfoClientExists();
}

// Zeroes, when the load returns, the arrays of the stores it created but did
// not load (a load that failed on the way).
class UnloadedStoresZeroing {
 public:
  explicit UnloadedStoresZeroing(uint32_t count) : count_(count) {}
  ~UnloadedStoresZeroing() {
    for (uint32_t i = 0; i < count_; ++i) {
      if (TMarketData *store = GetMarketData(i)) store->ZeroUnfilledArrays();
    }
  }
  UnloadedStoresZeroing(const UnloadedStoresZeroing &) = delete;
  UnloadedStoresZeroing &operator=(const UnloadedStoresZeroing &) = delete;

 private:
  uint32_t count_;
};

}  // namespace

TDataIO::TDataIO(HWND progressWindow) : window_(progressWindow), generation_(++CurrentGeneration()) {
  ClearMarketTablesForLoad();  // LoadMarketInfo reads or zeroes the records
  market_tables::SetLoadStatus(0);
  market_tables::SetLoading(true);
  succeeded_ = Load();
  market_tables::SetLoading(false);
  if (!succeeded_) {
    market_tables::SetLoadStatus(-1);
  }
}

TDataIO::~TDataIO() {
  if (generation_ == CurrentGeneration()) {
    DeleteMarketStores();
  }
}

bool TDataIO::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (window_ == nullptr) {
    return false;
  }
  const MarketLoadHooks &hooks = GetMarketLoadHooks();
  if (hooks.postMessage) {
    return hooks.postMessage(window_, message, wParam, lParam);
  }
  return PostMessageA(window_, message, wParam, lParam) != FALSE;
}

void TDataIO::PostFailureText() const {
  auto *text = static_cast<char *>(MemAlloc(sizeof kLoadFailedText));
  if (text == nullptr) {
    Post(kMsgMarketLoadFailed, 0, 0);
    return;
  }
  std::memcpy(text, kLoadFailedText, sizeof kLoadFailedText);
  if (!Post(kMsgMarketLoadFailed, reinterpret_cast<WPARAM>(text), 0)) {
    MemFree(text);
  }
}

bool TDataIO::Load() {
  MarketLoadHooks &hooks = GetMarketLoadHooks();
  // The load looks for several absent settings files in the same folders:
  // each folder is listed once for them.
  const FolderListingScope listings;

  int32_t version = 0;
  bool exact = false;
  if (!ReadDataVersion(version, exact) || version < kDataVersion) {
    MoveDataFolderAside();
  }
  // A version file that already says what the load would write stays.
  const bool versionCurrent = exact && version == kDataVersion;
  DeleteMarketStores();
  CReferMgr::Instance()->Load();
  CWorkdayMgr::Instance()->LoadFiles("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
  if (!LoadMarketInfo()) {
    return false;
  }
  LoadContractMapPriority();

  const uint8_t count = GetMarketCount();
  const ProfileSection averages(kAverageSettingsFile, "AVGSET");
  // Offline the stores read their tables from files, and zero only what the
  // files leave; a store whose load is not reached is zeroed on the way out.
  const bool loadFills = !InfoClientExists(hooks);
  const UnloadedStoresZeroing zeroing(count);
  for (uint32_t i = 0; i < count; ++i) {
    TMarketData *store = TMarketData::Create(*GetMarketInfo(i), i, &averages, loadFills);
    if (store == nullptr) {
      Post(kMsgMarketLoadFailed, 0, 0);
      return false;
    }
    market_tables::SetStore(static_cast<uint8_t>(i), store);
    store->InitMarketTime();
    store->ComputeTradeDate();
  }

  if (InfoClientExists(hooks)) {
    hooks.client->QueryMarketStates();
  }

  const int32_t downEach = ConfigureMgr::Instance()->GetInt(4, "Parameter", "DownEach", 1);
  for (uint32_t i = 0; i < count; ++i) {
    TMarketData *store = GetMarketData(i);
    const bool allow = store->IsStockMarket() ? downEach == 1 : true;
    if (allow) {
      Post(kMsgMarketLoadProgress, count, static_cast<LPARAM>(i));
    }
    if (store->errorCode == kStoreAllocError) {
      continue;  // no tables; counts as loaded
    }
    if (!store->Load(true, allow)) {
      PostFailureText();
      return false;
    }
  }

  if (hooks.bonds != nullptr) {
    hooks.bonds->LoadTFContractCodes();
    hooks.bonds->LoadBondsInfo();
    hooks.bonds->LoadBondValues();
  }
  if (!versionCurrent) {
    WriteDataVersion();
  }
  return true;
}
