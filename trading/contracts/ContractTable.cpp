#include "trading/contracts/ContractTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "trading/records/TradeVocabulary.h"

CContractInfo *ContractTable = nullptr;
int ContractCount = 0;

namespace {

constexpr uint8_t kUserSettingIni = 7;

bool SelectContractTwice() {
  return ConfigureMgr::Instance()->GetInt(kUserSettingIni, "Parameter", "SelectContractTwice", 0) != 0;
}

bool EqualNoCase(const char *a, const char *b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// Automatic stop defaults "%u,%u,%u": stop-loss, take-profit, trailing
// ticks; no trailing without a stop-loss.
void ReadAutoStop(const char *section, const char *key, const std::string &file, uint32_t *loss, uint32_t *profit,
                  uint32_t *trailing) {
  char text[65];
  GetPrivateProfileStringA(section, key, "0,0,0", text, sizeof text, file.c_str());
  unsigned a = 0, b = 0, c = 0;
  if (std::sscanf(text, "%u,%u,%u", &a, &b, &c) < 3) {
    // Fields that are not there stay 0.
  }
  *loss = a;
  *profit = b;
  *trailing = a == 0 ? 0 : c;
}

}  // namespace

EArray<ContractNameList> &ProductGroups() {
  static EArray<ContractNameList> *groups = new EArray<ContractNameList>(kProductListCapacity);
  return *groups;
}

void FreeContractTable() {
  MemFree(ContractTable);
  ContractTable = nullptr;
  ContractCount = 0;
}

const CContractInfo *FindContractInfo(const char *code) {
  if (code == nullptr) return nullptr;
  for (int i = 0; i < ContractCount; ++i) {
    if (EqualNoCase(ContractTable[i].InstrumentID, code)) return &ContractTable[i];
  }
  return nullptr;
}

const char *GetContractSettingKey(const char *code) {
  static char key[32];
  const size_t len = std::strlen(code);
  size_t n = len < sizeof key - 1 ? len : sizeof key - 1;
  if (len <= 6 && SelectContractTwice()) {
    size_t k = 0;
    while (k < n && static_cast<unsigned char>(code[k]) > '9') ++k;
    n = k;
  }
  std::memcpy(key, code, n);
  key[n] = '\0';
  return key;
}

void GetContractGroupKey(const CContractInfo &contract, char *key) {
  std::memset(key, 0, 32);
  const size_t len = strnlen(contract.InstrumentID, sizeof contract.InstrumentID);
  if (len > 12) {
    std::strcpy(key, "其它");
    return;
  }
  const bool twice = SelectContractTwice();
  std::string text(contract.InstrumentID, len);
  if (twice) {
    size_t k = 0;
    while (k < text.size() && static_cast<unsigned char>(text[k]) > '9') ++k;
    text.resize(k);
  }
  const STKPTR handle = contract.Instrument;
  if (const StkNameRecord *record = handle.GetNameRecord()) {
    if (text.size() == 1) text += ' ';
    std::string name(record->name, strnlen(record->name, sizeof record->name));
    if (twice) {
      size_t k = 0;
      while (k < name.size() && name[k] != ' ' && !(name[k] >= '0' && name[k] <= '9')) {
        k += (static_cast<unsigned char>(name[k]) >= 0x81 && k + 1 < name.size()) ? 2 : 1;
      }
      name.resize(std::min(k, name.size()));
    }
    text += ' ';
    text += name;
  }
  std::memcpy(key, text.data(), std::min<size_t>(text.size(), 31));
}

void RebuildProductGroups() {
  EArray<ContractNameList> &groups = ProductGroups();
  groups.Clear();
  char previous[32] = {};
  for (int i = 0; i < ContractCount; ++i) {
    char key[32];
    GetContractGroupKey(ContractTable[i], key);
    if (i > 0 && std::memcmp(key, previous, sizeof key) == 0) continue;
    if (groups.GetCount() > 0) groups.GetData()[groups.GetCount() - 1].Last = i - 1;
    ContractNameList group;
    std::memcpy(group.Key, key, sizeof key);
    group.First = i;
    group.Last = i;
    if (groups.Add(group) < 0) break;
    std::memcpy(previous, key, sizeof key);
  }
  if (groups.GetCount() > 0) groups.GetData()[groups.GetCount() - 1].Last = ContractCount - 1;
}

bool MakeContractInfo(const CZenkInstrumentField &field, const std::string &investorConsign, CContractInfo *out) {
  char code[32];
  CopyText(code, field.InstrumentID);
  const StkNameRecord *record = nullptr;
  for (int n = 0; n < GetContractMapMarketCount() && record == nullptr; ++n) {
    record = MapContractCode(code, GetContractMapMarket(n));
  }
  if (record == nullptr) return false;
  std::memset(static_cast<void *>(out), 0, sizeof *out);
  CopyText(out->InstrumentID, field.InstrumentID);
  CopyText(out->ExchangeID, field.ExchangeID);
  out->VolumeMultiple = field.VolumeMultiple;
  out->PriceTick = field.PriceTick;
  const std::string key = GetContractSettingKey(out->InstrumentID);
  const char *file = investorConsign.c_str();
  out->DefaultVolume = static_cast<int32_t>(GetPrivateProfileIntA("DefVol", key.c_str(), 1, file));
  out->DefaultCloseVolume = static_cast<int32_t>(GetPrivateProfileIntA("DefCloseVol", key.c_str(), 0, file));
  out->DefaultHedgeItem = static_cast<int32_t>(GetPrivateProfileIntA("DefaultHeage", key.c_str(), 0, file));
  out->Instrument = STKPTR(record);
  ReadAutoStop("AutoBuyStop", key.c_str(), investorConsign, &out->StopLossLong, &out->TakeProfitLong,
               &out->TrailingLong);
  ReadAutoStop("AutoSellStop", key.c_str(), investorConsign, &out->StopLossShort, &out->TakeProfitShort,
               &out->TrailingShort);
  out->Reserved = 0;
  return true;
}

ContractStream::~ContractStream() { Close(); }

void ContractStream::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void ContractStream::Reset() {
  Close();
  if (!path_.empty()) DeleteFileA(path_.c_str());
  path_.clear();
  count_ = 0;
}

bool ContractStream::Open(const std::string &path) {
  if (IsOpen()) return true;
  file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  if (!IsOpen()) return false;
  path_ = path;
  count_ = 0;
  return true;
}

bool ContractStream::Append(const CContractInfo &contract) {
  ++count_;
  DWORD written = 0;
  return IsOpen() && WriteFile(file_, &contract, sizeof contract, &written, nullptr) && written == sizeof contract;
}

std::string ContractStream::Finish() {
  Close();
  const int count = count_;
  count_ = 0;
  if (path_.empty()) return "没有可以交易的商品。";
  const std::string path = path_;
  path_.clear();
  if (count < 1) {
    DeleteFileA(path.c_str());
    return "没有可以交易的商品。";
  }
  HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    DeleteFileA(path.c_str());
    return "读取临时文件失败。";
  }
  const uint64_t expected = static_cast<uint64_t>(count) * sizeof(CContractInfo);
  DWORD high = 0;
  const DWORD low = GetFileSize(in, &high);
  if ((static_cast<uint64_t>(high) << 32 | low) != expected) {
    CloseHandle(in);
    DeleteFileA(path.c_str());
    return "写入临时文件失败。";
  }
  FreeContractTable();
  auto *table = static_cast<CContractInfo *>(MemAlloc(static_cast<size_t>(expected)));
  if (table == nullptr) {
    CloseHandle(in);
    DeleteFileA(path.c_str());
    return "内存不足。";
  }
  int read = 0;
  while (read < count) {
    DWORD n = 0;
    if (!ReadFile(in, &table[read], sizeof(CContractInfo), &n, nullptr) || n != sizeof(CContractInfo)) break;
    ++read;
  }
  CloseHandle(in);
  DeleteFileA(path.c_str());
  if (read < count) {
    MemFree(table);
    return "读取临时文件失败。";
  }
  std::stable_sort(table, table + count,
                   [](const CContractInfo &a, const CContractInfo &b) { return CompareContracts(a, b) < 0; });
  ContractTable = table;
  ContractCount = count;
  RebuildProductGroups();
  return std::string();
}
