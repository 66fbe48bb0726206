// The screening form over a small generated market with index and futures
// options, and a scripted information client:
//  0  1000 "SH"   type 0 index kind: 0 000300, price divisor 100
//  1  2100 "DCE"  type 1 futures, price divisor 1: 0 m1509, 1 m1601
//  2  2101 "DCEO" type 1 futures options, price divisor 1: m1509 strikes
//       2900, 2950, ... (kStrikes of them; option 2k the call, 2k+1 the
//       put of the k-th strike), then m1601-C-3000, m1601-P-3000
//  3  2301 "IDXO" type 1 index options on 000300, price divisor 10:
//       0-3 IO1509-C-3400 ... IO1509-C-3700, 4 IO1509-P-3500,
//       5 IO1602-C-3600, 6 IO1602-P-3600
// The scripted client answers each request from `server` (quotes by
// handle) with one record per requested instrument in request order, as a
// file of the private temporary folder announced by a posted 2529, unless
// the test's `onRequest` says otherwise. Message boxes are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "options/board/Optionfilterform.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "tests/market/store/StoreTree.h"
#include "tests/optionsboard/RankingSupport.h"

namespace screentest {

inline constexpr int kIndexMarket = 0;
inline constexpr int kFuturesMarket = 1;
inline constexpr int kOptionMarket = 2;
inline constexpr int kIndexOptionMarket = 3;
inline constexpr int16_t kCodes[4] = {1000, 2100, 2101, 2301};

struct Request {
  int32_t seq;
  uint32_t column;
  std::vector<RankingItem> items;
};

struct Box {
  std::string text;
  std::string caption;
};

class ScreeningFixture : public storetest::StoreTest {
 protected:
  // Strikes of the month m1509, from 2900 in steps of 50.
  virtual int Strikes() const { return 7; }

  void SetUp() override {
    storetest::StoreTest::SetUp();
    WriteMarkets();
    ASSERT_TRUE(Load());
    GetOptionsDataCenter()->LoadData(nullptr);
    ClearBlocks(true);
    BlockGroupRecord *group = NewBlockGroup(kUserGroup, "用户板块");
    std::strcpy(group->file, "..\\..\\ZenkUser\\blocks.ini");
    tree.Write("ZenkUser/keep", "");
    ASSERT_TRUE(EnsurePrivateTempFolder());
    TOptionFilterForm::SendRankingRequest = [this](int32_t seq, uint32_t column, const std::vector<RankingItem> &items,
                                                  HWND window) {
      requests.push_back({seq, column, items});
      if (onRequest && onRequest(requests.back(), window)) return true;
      Answer(requests.back(), window);
      return true;
    };
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back({text, caption});
      return IDOK;
    });
  }

  void TearDown() override {
    delete form;
    form = nullptr;
    SetMessageBoxSink(previousSink_);
    TOptionFilterForm::SendRankingRequest = nullptr;
    RemovePrivateTempFolder();
    ClearBlocks(true);
    DataCenter::FreeInstance();
    CalcCenter::FreeInstance();
    storetest::StoreTest::TearDown();
  }

  void WriteMarkets() {
    using storetest::Bytes;
    using storetest::MakeMapped;
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &fut = storetest::kFuturesHours;
    tree.Write("Zenk/cfg/Trading.ini", storetest::TradingIni("3000,9999,2200,2100,2101"));
    const auto capacity = static_cast<uint16_t>(2 * Strikes() + 8);
    markets = {
        MakeMarket(kCodes[0], 0, "SH", 4, 930, 1500, {{10, "Index", storetest::kStockHours}}),
        MakeMarket(kCodes[1], 1, "DCE", 4, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(kCodes[2], 1, "DCEO", capacity, 900, 1500, {{110, "Options", fut}}),
        MakeMarket(kCodes[3], 1, "IDXO", 8, 930, 1500, {{112, "IndexOptions", storetest::kStockHours}}),
    };
    Table(kIndexMarket, {"000300"}, 100, false);
    Table(kFuturesMarket, {"m1509", "m1601"}, 1, true);
    std::vector<std::string> options;
    for (int k = 0; k < Strikes(); ++k) {
      options.push_back("m1509-C-" + std::to_string(Strike(k)));
      options.push_back("m1509-P-" + std::to_string(Strike(k)));
    }
    options.push_back("m1601-C-3000");
    options.push_back("m1601-P-3000");
    Table(kOptionMarket, options, 1, true);
    Table(kIndexOptionMarket,
          {"IO1509-C-3400", "IO1509-C-3500", "IO1509-C-3600", "IO1509-C-3700", "IO1509-P-3500", "IO1602-C-3600",
           "IO1602-P-3600"},
          10, true);
  }

  void Table(int market, const std::vector<std::string> &codes, uint32_t divisor, bool mapped) {
    std::vector<StkNameRecord> names;
    std::vector<MappedCodeRecord> maps;
    for (const std::string &code : codes) {
      names.push_back(storetest::MakeName(0, code.c_str(), code.c_str(), divisor));
      maps.push_back(storetest::MakeMapped(code.c_str()));
    }
    WriteTable(market, "nametbl", storetest::Bytes(names));
    if (mapped) WriteTable(market, "nametble", storetest::Bytes(maps));
  }

  static int Strike(int k) { return 2900 + 50 * k; }
  static STKPTR H(int market, int index) { return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index)); }
  static STKPTR Index() { return H(kIndexMarket, 0); }
  static STKPTR Future(int i) { return H(kFuturesMarket, i); }
  static STKPTR Option(int i) { return H(kOptionMarket, i); }
  static STKPTR IndexOption(int i) { return H(kIndexOptionMarket, i); }
  // The call (0) or put (1) of the k-th strike of m1509.
  static STKPTR M1509(int k, int side) { return Option(2 * k + side); }
  STKPTR M1601(int side) const { return Option(2 * Strikes() + side); }

  // The form, made on first use, shown as the opener shows it.
  TOptionFilterForm *Form() {
    if (form == nullptr) {
      form = new TOptionFilterForm(nullptr);
      form->BuildUserBlockMenu = [this] { ++menuBuilds; };
      form->Show();
    }
    return form;
  }
  // Ticks exactly the underlyings whose keys are given.
  void TickOnly(std::initializer_list<std::string> keys) {
    TOptionFilterForm *f = Form();
    for (int i = 0; i < static_cast<int>(f->UnderlyingKeys().size()); ++i) {
      bool ticked = false;
      for (const std::string &key : keys) ticked = ticked || f->UnderlyingKeys()[static_cast<size_t>(i)] == key;
      f->XPCheckListBox1->Checked[i] = ticked;
    }
  }
  void Run(const char *block = "筛选") {
    Form()->XPComboBox1->Text = block;
    Form()->XPButton1Click(nullptr);
  }

  // One record per requested instrument, from the server's quotes.
  std::string Records(const Request &r) {
    std::string bytes;
    for (const RankingItem &item : r.items) {
      const StkQuoteRecord &q = server[H(item.market, item.index).ToInt()];
      boardtest::RecordBytes record(kCodes[item.market], item.index);
      if (r.column == 10) {
        record.I32(q.last).I32(q.preSettle);
      } else if (r.column == 7) {
        record.F64(q.volume);
      } else {
        record.I32(static_cast<int32_t>(q.openInt));
      }
      bytes += record;
    }
    return bytes;
  }
  // Lays the reply down under a new number and announces it.
  int Reply(HWND window, int32_t seq, const std::string &bytes) {
    const int n = nextFile++;
    std::ofstream(HostPath(n), std::ios::binary) << bytes;
    PostMessageA(window, kMsgRankingReady, static_cast<WPARAM>(n), seq);
    return n;
  }
  void Answer(const Request &r, HWND window) { Reply(window, r.seq, Records(r)); }
  static std::string HostPath(int n) { return MapPathToHost(RankingResultPath(n).c_str()); }

  StkQuoteRecord &Server(STKPTR h) { return server[h.ToInt()]; }
  static StkQuoteRecord &Local(STKPTR h) { return *h.GetQuote(); }
  static OptionsData *Record(STKPTR h) { return GetOptionsDataCenter()->GetOptionsData(h); }

  // The members of a block as handles' packed forms.
  static std::vector<uint32_t> Members(const BlockRecord *block) {
    std::vector<uint32_t> out;
    for (int i = 0; i < block->count; ++i) {
      out.push_back(STKPTR(static_cast<uint8_t>(block->members[i].market), block->members[i].index).ToInt());
    }
    return out;
  }
  static std::vector<uint32_t> Packed(const std::vector<STKPTR> &handles) {
    std::vector<uint32_t> out;
    for (const STKPTR &h : handles) out.push_back(h.ToInt());
    return out;
  }

  TOptionFilterForm *form = nullptr;
  std::vector<Request> requests;
  // Answers a request itself when it returns true.
  std::function<bool(const Request &, HWND)> onRequest;
  std::map<uint32_t, StkQuoteRecord> server;
  std::vector<Box> boxes;
  int menuBuilds = 0;
  int nextFile = 100;

 private:
  MessageBoxSink previousSink_;
};

}  // namespace screentest
