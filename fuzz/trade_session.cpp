// The trading link's dispatcher on arbitrary adapter results, in the world
// of net_world.cpp (the program tree, the user folder and the messages),
// with an adapter of this target's own whose calls succeed, and a trading
// panel that shows nothing.
//
// Byte 0 picks the login state the session starts in; byte 1 the trade
// system (bits 0-1: TSYS1, TSYS2, TSYS3 or another), bit 2 the statistics
// dialog open, bit 3 the margin-centre form set, bit 4 a dated trade query
// outstanding, bit 5 positions by open trade. Then the results, each a
// 4-byte head (kind selector, code, u16 length) and that many bytes: the
// selector picks one of the kinds below 0xF0 and is the kind itself above.
// A result whose lParam is a record gets a block of its own with the
// bytes: a record of the kind's layout (padded with zeros, cut when
// longer), the trading account's block (path, two doubles, rate text), or
// the text with a NUL after it where the result carries a text;
// other results take the bytes' first 4 as their value.
//
// Besides memory errors (a record used after it was handed back, read past
// its layout or its text) the target checks what must hold after every
// result: every record handed to the session is handed back exactly once,
// and no value that is not a record ever is; the lists stay within their
// capacities.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "adapter/AdapterRecords.h"
#include "fuzz/net_world.h"
#include "trading/dispatch/StatementDialogLink.h"
#include "trading/dispatch/TradePanelView.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

constexpr int kStates[] = {loginstate::kLoggedOut,       loginstate::kStatementShown,
                           loginstate::kInvestorKnown,   loginstate::kQueryingOrders,
                           loginstate::kQueryingTrades,  loginstate::kQueryingPositions,
                           loginstate::kBrokerNoteShown, loginstate::kNoticeDone,
                           loginstate::kCheckList,       loginstate::kTrading,
                           loginstate::kQueriesPage,     loginstate::kTasksPage};
constexpr int kKinds[] = {
    tradekind::kLinkState,      tradekind::kServerChosen,   tradekind::kSettlement,
    tradekind::kConfirmed,      tradekind::kInsertFailed,   tradekind::kCancelFailed,
    tradekind::kContract,       tradekind::kInvestor,       tradekind::kTradingAccount,
    tradekind::kPosition,       tradekind::kTrade,          tradekind::kOrder,
    tradekind::kPasswordChanged, tradekind::kMaxVolume,     tradekind::kPositionDetail,
    tradekind::kPositionNoSplit, tradekind::kOrderReturn,   tradekind::kTradeReturn,
    tradekind::kBank,           tradekind::kBankBalance,    tradekind::kTransferRecord,
    tradekind::kBankToFuture,   tradekind::kFutureToBank,   tradekind::kBrokerNotice,
    tradekind::kSystemNotice,   tradekind::kExchangeState,  tradekind::kCfmmc,
    tradekind::kTransferLimit,  tradekind::kBankAccount,    tradekind::kBankChanged,
    tradekind::kFundPasswordChanged, tradekind::kFundPasswordChecked};

// The records handed to the session and not yet back.
std::set<void *> &Outstanding() {
  static std::set<void *> blocks;
  return blocks;
}

int FreeRecord(void *p) {
  Check(Outstanding().erase(p) == 1);
  std::free(p);
  return 0;
}

int System = 0;  // 0-3: TSYS1, TSYS2, TSYS3, another

int ShortName(char *name) {
  static const char *const kNames[] = {"TSYS1", "TSYS2", "TSYS3", "OTHER"};
  if (name != nullptr) std::strcpy(name, kNames[System]);
  return System == 3 ? 0 : System + 1;
}
int Version() { return kTraderDllVersion; }
int Zero() { return 0; }
int ZeroFlag(int) { return 0; }
int TradeDate(char *date) {
  std::strcpy(date, "20150901");
  return 0;
}
int Investor(char *name, char *id, char *password) {
  if (name != nullptr) std::strcpy(name, "investor");
  if (id != nullptr) std::strcpy(id, "80001");
  if (password != nullptr) std::strcpy(password, "pw");
  return 0;
}
int QueryTrades(const char *, const char *, int) { return 0; }
int QueryAccount(const char *, int) { return 0; }
int QueryBankAccount(CZenkTransferBankField *) { return 0; }
int QueryLimit(CZenkTransferBankField *, const char *) { return 0; }
int Exchange(int, char *exchange) {
  std::strcpy(exchange, "SHFE");
  return 0;
}
int Initialize(HWND, UINT, int, const char *, const char *, const char *, const char *) { return 0; }
int Settlement(const char *, int, int) { return 0; }
unsigned Servers() { return 2; }

void BindAdapter() {
  TraderDllApi = TraderDllTable{};
  TraderDllApi.GetTraderDllVersion = Version;
  TraderDllApi.GetShortNameOfTradeSystem = ShortName;
  TraderDllApi.GetServerCount = Servers;
  TraderDllApi.TradeInitialize = Initialize;
  TraderDllApi.TradeFinalize = Zero;
  TraderDllApi.TraderDllFree = FreeRecord;
  TraderDllApi.GetTradeDate = TradeDate;
  TraderDllApi.GetInvestor = Investor;
  TraderDllApi.QuerySettlementInfo = Settlement;
  TraderDllApi.SettlementInfoConfirm = Zero;
  TraderDllApi.QueryContract = Zero;
  TraderDllApi.QueryTradingAccount = QueryAccount;
  TraderDllApi.QueryInvestorPosition = ZeroFlag;
  TraderDllApi.QueryTrade = QueryTrades;
  TraderDllApi.QueryOrder = ZeroFlag;
  TraderDllApi.QueryInvestorPositionDetail = Zero;
  TraderDllApi.QueryBrokerNotice = Zero;
  TraderDllApi.GetExchangeID = Exchange;
  TraderDllApi.QueryBank = Zero;
  TraderDllApi.QueryBankAccount = QueryBankAccount;
  TraderDllApi.QueryFutureToBankLimit = QueryLimit;
  TraderDllApi.QueryCFMMC = Zero;
}

// A panel that shows nothing.
class Panel : public TradePanelView {
 public:
  void OnLoginState(int) override {}
  void ShowLoginStatus(const std::string &, uint32_t, int) override {}
  void ShowQueryStatus(const std::string &, uint32_t) override {}
  void ClearStatement() override {}
  bool LoadStatementFile(const std::string &, int, bool, bool) override { return true; }
  void SetStatementButtons(const std::string &, const std::string &) override {}
  void FocusStatement() override {}
  bool LoadQueryMemo(const std::string &) override { return true; }
  void InitTradePanel(int) override {}
  void ResetQuickOrderPage() override {}
  void ReloginAfterLinkLost(const std::string &, const std::string &, const std::string &) override {}
  void ShowQueryDateHint() override {}
  void ShowInvestor(const std::string &, const std::string &) override {}
  int GetServerItemCount() override { return 2; }
  void SelectServer(int index) override { Check(index >= 0 && index < 2); }
  void ClearContractCombos() override {}
  void FillContractCombos(const std::vector<std::string> &) override {}
  void SetBankItems(const std::vector<std::string> &) override {}
  void OnTradingStarted() override {}
};

class Dialog : public StatementDialogLink {
 public:
  void AddSettlementStatement(const char *text) override { Check(text != nullptr); }
  void StatementQueryFailed(const char *) override {}
};

// The layout of a kind's record: of a success, or of a failed
// cancellation; 0 where the result carries a text (every other failure).
size_t RecordSize(int kind, int code) {
  if (kind == tradekind::kCancelFailed) return code != 0 ? sizeof(CZenkCancelErrorField) : 0;
  if (code != 0) return 0;
  switch (kind) {
    case tradekind::kContract:
      return sizeof(CZenkInstrumentField);
    case tradekind::kInvestor:
      return sizeof(CZenkInvestorInfoField);
    case tradekind::kPosition:
    case tradekind::kPositionDetail:
    case tradekind::kPositionNoSplit:
      return sizeof(CZenkInvestorPositionField);
    case tradekind::kTrade:
    case tradekind::kTradeReturn:
      return System == 0 ? sizeof(CZenkTradeField) : sizeof(CZenkCompactTradeField);
    case tradekind::kOrder:
    case tradekind::kOrderReturn:
      return System == 0 ? sizeof(CZenkOrderField) : sizeof(CZenkCompactOrderField);
    case tradekind::kMaxVolume:
      return sizeof(CZenkMaxOrderVolumeField);
    case tradekind::kBank:
    case tradekind::kBankAccount:
    case tradekind::kBankChanged:
      return sizeof(CZenkTransferBankField);
    case tradekind::kBankBalance:
      return sizeof(CZenkBankBalanceField);
    case tradekind::kTransferLimit:
      return sizeof(CZenkTransferLimitField);
    case tradekind::kCfmmc:
      return sizeof(CZenkCfmmcField);
    default:
      return 0;
  }
}

// The block of a trading-account result as the adapter lays it out: the
// path up to the bytes' first NUL, the two doubles that follow (zeros where
// the bytes end), the rest as the safety-rate text; each text ends with a
// NUL.
std::string AccountBlock(const uint8_t *bytes, size_t length) {
  const char *text = reinterpret_cast<const char *>(bytes);
  const size_t path = strnlen(text, length);
  std::string block(text, path);
  block.push_back('\0');
  const size_t at = std::min(length, path + 1);
  std::string doubles(text + at, std::min<size_t>(length - at, 16));
  doubles.resize(16, '\0');
  block += doubles;
  const size_t rate = std::min(length, at + 16);
  block.append(text + rate, strnlen(text + rate, length - rate));
  block.push_back('\0');
  return block;
}

void *Hand(const void *bytes, size_t length, size_t size) {
  auto *block = static_cast<uint8_t *>(std::calloc(size, 1));
  if (block == nullptr) std::abort();
  std::memcpy(block, bytes, std::min(length, size));
  Outstanding().insert(block);
  return block;
}

// The lParam of one result.
LPARAM MakeParam(int kind, int code, const uint8_t *bytes, size_t length) {
  if (!IsReturnedRecord(kind, code)) {
    int32_t value = 0;
    std::memcpy(&value, bytes, std::min(length, sizeof value));
    return static_cast<LPARAM>(value);
  }
  // An empty result: the end of a stream, or no record at all.
  if (length == 0) return 0;
  if (kind == tradekind::kTradingAccount && code == 0) {
    const std::string block = AccountBlock(bytes, length);
    return reinterpret_cast<LPARAM>(Hand(block.data(), block.size(), block.size()));
  }
  const size_t layout = RecordSize(kind, code);
  return reinterpret_cast<LPARAM>(Hand(bytes, length, layout != 0 ? layout : length + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 65536) return 0;
  const netfuzz::WorldScope world;
  BindAdapter();
  System = data[1] & 3;
  Panel panel;
  Dialog dialog;
  TradeSession session(netfuzz::MainWindow(), &panel);
  session.SetLoginState(kStates[data[0] % std::size(kStates)]);
  if ((data[1] & 4) != 0) session.SetStatementDialog(&dialog);
  if ((data[1] & 8) != 0) session.SetMarginCenterOpener([](const int32_t (&)[13]) {});
  session.SetHistoryTradeQuery((data[1] & 16) != 0);
  session.NotePositionQuery((data[1] & 32) != 0);

  size_t at = 2;
  while (at + 4 <= size) {
    const uint8_t pick = data[at];
    const int kind = pick < 0xF0 ? kKinds[pick % std::size(kKinds)] : pick;
    const int code = data[at + 1];
    const size_t announced = static_cast<size_t>(data[at + 2] | data[at + 3] << 8);
    at += 4;
    const size_t length = std::min(announced, size - at);
    const LPARAM lParam = MakeParam(kind, code, data + at, length);
    at += length;
    session.OnTradeReturn(static_cast<WPARAM>(static_cast<uint32_t>(code) << 16 | static_cast<uint32_t>(kind)),
                          lParam);
    Check(Outstanding().empty());
    Check(session.Orders().GetCount() <= kOrderListCapacity);
    Check(session.Trades().GetCount() <= kTradeListCapacity);
  }
  return 0;
}
