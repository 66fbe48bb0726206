#include "trading/link/TraderDllApi.h"

#include <cstring>
#include <string>

#include "platform/kernel/ModuleApi.h"
#include "platform/user/MessageBox.h"
#include "trading/link/TraderSeatMgr.h"

TraderDllTable TraderDllApi{};
int TradeSeatIndex = -1;
HWND TradeMainWindow = nullptr;

const TraderDllExport kTraderDllExports[kTraderDllExportCount] = {
    {"CheckUserSendHttpReq", nullptr, false},
    {"GetTraderDllVersion", nullptr, true},
    {"GetNameOfTradeSystem", nullptr, true},
    {"GetShortNameOfTradeSystem", nullptr, true},
    {"GetServerCount", nullptr, true},
    {"GetServerName", "GetTradeServerName", true},
    {"TradeInitialize", "Initialize", true},
    {"TradeFinalize", "Finalize", true},
    {"TraderDllFree", nullptr, true},
    {"GetTradeDate", nullptr, true},
    {"GetInvestor", nullptr, true},
    {"QueryMoneyHistory", nullptr, true},
    {"QuerySettlementInfo", nullptr, true},
    {"SettlementInfoConfirm", nullptr, true},
    {"QueryContract", nullptr, true},
    {"QueryMaxOrderVolume", nullptr, true},
    {"OrderInsert", nullptr, true},
    {"OrderAction", nullptr, true},
    {"QueryTradeStatistics", nullptr, true},
    {"QueryTradingAccount", nullptr, true},
    {"QueryInvestorPosition", nullptr, true},
    {"QuerySinglePosition", nullptr, true},
    {"QueryTrade", nullptr, true},
    {"QueryOrder", nullptr, true},
    {"QuerySingleOrder", nullptr, true},
    {"ChangePassword", nullptr, true},
    {"IOfundChangePassword", nullptr, false},
    {"IOfundPwdValidate", nullptr, false},
    {"ProcessCloseToday", nullptr, true},
    {"QueryInvestorPositionDetail", nullptr, true},
    {"QueryBrokerNotice", nullptr, true},
    {"GetExchangeID", nullptr, false},
    {"QueryBank", nullptr, false},
    {"QueryBankAccount", nullptr, false},
    {"QueryBankBalance", nullptr, false},
    {"QueryBankTransferDetail", nullptr, false},
    {"QueryFutureToBankLimit", nullptr, false},
    {"TransferBankToFuture", nullptr, false},
    {"TransferFutureToBank", nullptr, false},
    {"QueryCFMMC", nullptr, false},
};

// The table is 40 pointers of one size in slot order.
static_assert(sizeof(TraderDllTable) == kTraderDllExportCount * sizeof(void *));
static_assert(offsetof(TraderDllTable, QueryCFMMC) == 39 * sizeof(void *));

namespace {

TraderDllFreeFn lastBoundFree = nullptr;

void SetSlot(int index, void *entry) {
  std::memcpy(reinterpret_cast<char *>(&TraderDllApi) + static_cast<size_t>(index) * sizeof(void *), &entry,
              sizeof entry);
}

// Slots 2-40 back to null; slot 1 keeps its value.
void ClearTable() {
  for (int i = 1; i < kTraderDllExportCount; ++i) SetSlot(i, nullptr);
}

void ShowBindError(const char *text) {
  MessageBoxA(TradeMainWindow, text, "错误", MB_ICONERROR | MB_TOPMOST);
}

HMODULE TakeModule(const char *name) {
  HMODULE module = GetModuleHandleA(name);
  return module != nullptr ? module : LoadLibraryA(name);
}

}  // namespace

void *GetTraderDllSlot(int index) {
  if (index < 0 || index >= kTraderDllExportCount) return nullptr;
  void *entry = nullptr;
  std::memcpy(&entry, reinterpret_cast<const char *>(&TraderDllApi) + static_cast<size_t>(index) * sizeof(void *),
              sizeof entry);
  return entry;
}

int BindTraderDll() {
  const std::string library = TraderSeatMgr::Instance()->GetSeatDll(TradeSeatIndex);
  return BindTraderDllFile(library.c_str());
}

int BindTraderDllFile(const char *libraryName) {
  // Loaded first, as the trade system's own libraries expect.
  if (TakeModule("VaVudovo.dll") == nullptr) return 0;
  HMODULE module = TakeModule(libraryName);
  if (module == nullptr) return 0;
  bool complete = true;
  for (int i = 0; i < kTraderDllExportCount; ++i) {
    const TraderDllExport &e = kTraderDllExports[i];
    FARPROC entry = GetProcAddress(module, e.name);
    if (entry == nullptr && e.alternative != nullptr) entry = GetProcAddress(module, e.alternative);
    SetSlot(i, reinterpret_cast<void *>(entry));
    if (entry == nullptr && e.required) complete = false;
  }
  if (!complete) {
    ClearTable();
    ShowBindError("交易初始化失败，请重新安装本软件。  ");
    return 0;
  }
  if (TraderDllApi.GetTraderDllVersion() != kTraderDllVersion) {
    ClearTable();
    ShowBindError("文件 zavavudozu.dll 不匹配，交易初始化失败。  ");
    return 0;
  }
  lastBoundFree = TraderDllApi.TraderDllFree;
  return 1;
}

TraderDllFreeFn LastBoundTraderDllFree() { return lastBoundFree; }
