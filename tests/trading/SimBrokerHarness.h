// A headless harness around the simulated broker: bound by its path, its
// configuration in a temporary folder, a window that records every message
// 2566 (records copied, then handed back at once), and helpers to place
// orders and read what was pushed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/PathMap.h"
#include "tests/support/TempFolder.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/records/TradeRecords.h"

namespace simtest {

using ControlFn = int (*)(const char *, const char *, char *, int);

// One message 2566 as posted.
struct Posted {
  int kind = 0;
  int code = 0;
  LPARAM lParam = 0;
  std::string bytes;  // the record or text, copied before it went back

  const CZenkCompactOrderField &Order() const { return *reinterpret_cast<const CZenkCompactOrderField *>(bytes.data()); }
  const CZenkCompactTradeField &Trade() const { return *reinterpret_cast<const CZenkCompactTradeField *>(bytes.data()); }
  const CZenkInvestorPositionField &Position() const {
    return *reinterpret_cast<const CZenkInvestorPositionField *>(bytes.data());
  }
  std::string Text() const { return std::string(bytes.c_str()); }
};

inline std::vector<Posted> &Recorded() {
  static std::vector<Posted> posted;
  return posted;
}

// Whether the transfer list (kind 25) arrives as records, else as a text.
inline bool &TransferRecordsExpected() {
  static bool records = false;
  return records;
}

// Size of the record a kind carries; 0: an integer; -1: a text.
inline int RecordSize(int kind, int code, LPARAM lParam) {
  if (lParam == 0) return 0;
  switch (kind) {
    case 2:
    case 30:
      return 0;
    case 14:
    case 39:
    case 40:
      return code == 0 ? 0 : -1;
    case 23:
    case 37:
    case 38:
      return code == 0 ? static_cast<int>(sizeof(CZenkTransferBankField)) : -1;
    case 24:
      return code == 0 ? static_cast<int>(sizeof(CZenkBankBalanceField)) : -1;
    case 25:
      return code == 0 && TransferRecordsExpected() ? static_cast<int>(sizeof(CZenkTransferDetailField)) : -1;
    case 36:
      return code == 0 ? static_cast<int>(sizeof(CZenkTransferLimitField)) : -1;
    case 21:
    case 13:
      return code == 0 ? static_cast<int>(sizeof(CZenkCompactOrderField)) : -1;
    case 22:
    case 12:
      return code == 0 ? static_cast<int>(sizeof(CZenkCompactTradeField)) : -1;
    case 11:
    case 16:
    case 17:
      return code == 0 ? static_cast<int>(sizeof(CZenkInvestorPositionField)) : -1;
    case 15:
      return code == 0 ? static_cast<int>(sizeof(CZenkMaxOrderVolumeField)) : -1;
    case 7:
      return static_cast<int>(sizeof(CZenkCancelErrorField));
    case 9:
      return code == 0 ? static_cast<int>(sizeof(CZenkInvestorInfoField)) : -1;
    case 10:
      return -2;  // the trading-account block
    default:
      return -1;
  }
}

inline LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != 2566) return DefWindowProcA(hwnd, msg, wParam, lParam);
  Posted p;
  p.kind = static_cast<int>(wParam & 0xFFFF);
  p.code = static_cast<int>((wParam >> 16) & 0xFFFF);
  p.lParam = lParam;
  const int size = RecordSize(p.kind, p.code, lParam);
  const char *data = reinterpret_cast<const char *>(lParam);
  if (size > 0) {
    p.bytes.assign(data, static_cast<size_t>(size));
  } else if (size == -1) {
    p.bytes = data;
  } else if (size == -2) {
    // Path, NUL, two doubles, rate text, NUL.
    const size_t path = std::strlen(data) + 1;
    const size_t rate = std::strlen(data + path + 16) + 1;
    p.bytes.assign(data, path + 16 + rate);
  }
  if (size != 0 && lParam != 0) TraderDllApi.TraderDllFree(reinterpret_cast<void *>(lParam));
  Recorded().push_back(p);
  return 0;
}

// The result of OrderInsert.
struct Inserted {
  int result = -1;
  std::string orderNo;
  std::string message;
};

class SimBrokerHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    tradingtest::LoadStubLibrary();
    ASSERT_EQ(BindTraderDllFile(tradingtest::AdapterFile("ZavaVudozu.dll").c_str()), 1);
    control_ = reinterpret_cast<ControlFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ZavaVudozu.dll"), "ZkSimControl")));
    ASSERT_NE(control_, nullptr);
    ASSERT_EQ(Control("config", ConfigPath()), "");
    ASSERT_EQ(Control("password-cost", "minimal"), "");
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &RecordProc;
      wc.lpszClassName = "ZkSimBrokerHarness";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "ZkSimBrokerHarness", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Recorded().clear();
  }

  void TearDown() override {
    TraderDllApi.TradeFinalize();
    Pump();
    DestroyWindow(hwnd_);
    Control("reset-prices");
    Control("clock", "");
    Recorded().clear();
    // Every record went back.
    const std::string stats = Control("stats");
    unsigned long long posted = 0, freed = 0, outstanding = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "posted=%llu freed=%llu outstanding=%llu", &posted, &freed, &outstanding), 3);
    EXPECT_EQ(outstanding, 0u) << stats;
  }

  std::string ConfigPath() { return folder_.Host("ZavaVudozu.ini").string(); }

  std::string Control(const std::string &command, const std::string &argument = "") {
    char out[1024] = {};
    const int result = control_(command.c_str(), argument.c_str(), out, sizeof out);
    return result == 0 ? std::string(out) : "error: " + std::string(out);
  }

  // Adds the account and appends the lines to the configuration: lines
  // starting with "Position" or "Balance" go into the account's section,
  // the others (sections and their keys) at the end.
  void Configure(const std::string &account, const std::vector<std::string> &lines) {
    ASSERT_EQ(Control("add-account", account + ",secret,,0"), "");
    const std::string text = tradingtest::WithAccountLines(ReadHostFile(ConfigPath()), account, lines);
    ASSERT_FALSE(text.empty());
    WriteHostFile(ConfigPath(), text);
    ASSERT_EQ(Control("config", ConfigPath()), "");
  }

  // Logs the account in at the clock given; the investor answer is kind 9.
  void Login(const std::string &account, const std::string &clock) {
    ASSERT_EQ(Control("clock", clock), "");
    ASSERT_EQ(TraderDllApi.TradeInitialize(hwnd_, 2566, 0, account.c_str(), "secret", "", ""), 0);
    Pump();
    ASSERT_FALSE(Recorded().empty());
    ASSERT_EQ(Recorded().back().kind, 9);
    ASSERT_EQ(Recorded().back().code, 0);
    Recorded().clear();
  }

  // Handles every message the broker posted for what was asked so far.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      Control("idle");
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
  }

  Inserted Insert(const std::string &code, double price, int volume, char direction, char offset, char hedge = '1',
                  const std::string &exchange = "") {
    Inserted r;
    char number[1024];
    char message[1024];
    std::memset(number, 0, sizeof number);
    std::memset(message, 0, sizeof message);
    std::strcpy(message, "手工下单");
    r.result = TraderDllApi.OrderInsert(code.c_str(), exchange.c_str(), price, volume, direction, offset, hedge,
                                        price == 0 ? '1' : '2', number, message);
    r.orderNo = number;
    r.message = message;
    Pump();
    return r;
  }

  // Cancels by order number, as the terminal does with its stored order.
  int Cancel(const std::string &orderNo) {
    CZenkOrderField order;
    std::memset(&order, 0, sizeof order);
    std::strncpy(order.OrderNo, orderNo.c_str(), sizeof order.OrderNo - 1);
    const int result = TraderDllApi.OrderAction(&order, "手工撤单");
    Pump();
    return result;
  }

  // The messages of a kind posted since the last Take (all kinds: 0).
  std::vector<Posted> Take(int kind = 0) {
    std::vector<Posted> out;
    for (const Posted &p : Recorded()) {
      if (kind == 0 || p.kind == kind) out.push_back(p);
    }
    Recorded().clear();
    return out;
  }

  // The pushes (kinds 21 and 22) as "21:<submit><status>/<traded>" and
  // "22:<volume>@<price>" in posting order.
  static std::string Sequence(const std::vector<Posted> &posted) {
    std::string s;
    for (const Posted &p : posted) {
      char item[96];
      if (p.kind == 21) {
        std::snprintf(item, sizeof item, "21:%c%c/%d ", p.Order().SubmitStatus, p.Order().OrderStatus,
                      p.Order().VolumeTraded);
      } else if (p.kind == 22) {
        std::snprintf(item, sizeof item, "22:%d@%g ", p.Trade().Volume, p.Trade().Price);
      } else {
        std::snprintf(item, sizeof item, "%d/%d ", p.kind, p.code);
      }
      s += item;
    }
    if (!s.empty()) s.pop_back();
    return s;
  }

  // The figures of the "funds" answer by name.
  double Funds(const std::string &name) {
    const std::string text = Control("funds");
    const size_t at = text.find(name + "=");
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? -1e300 : std::atof(text.c_str() + at + name.size() + 1);
  }

  TempFolder folder_{"zk_simbroker"};
  ControlFn control_ = nullptr;
  HWND hwnd_ = nullptr;
};

}  // namespace simtest
