// The ranking view on a test page over the demo market's shares of kind
// SHSE2 (the Shanghai A-share kind block): the request chain driven by
// reply files, the files taken only under their number and deleted always,
// the layout figures, the panes' pixels and cell texts, the cursor keys and
// the mouse, Enter and Escape, the link item and the view events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/kernel/FileApi.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "platform/user/WindowCapture.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "tools/demomarket/DemoMarket.h"
#include "views/Integsort/Integsort.h"
#include "views/base/OpenViewRequest.h"
#include "views/base/ViewEventCode.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

struct SentRequest {
  int tag;
  int column;
  int block;
  HWND window;
  bool operator==(const SentRequest &) const = default;
};

COLORREF Scheme(int n) { return RGB(30 + n * 3, 200 - n * 2, 50 + n); }

// The demo market's first shares of the kind the tables rank.
constexpr size_t kShares = 4;

class InteSortView : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketLoadHooks() = MarketLoadHooks{};
    SetUserFolder("..\\..\\ZenkUser\\");
    tree_.Write("Zenk/cfg/Trading.ini", storetest::TradingIni());
    std::string error;
    ASSERT_TRUE(demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 12, &error)) << error;
    markets_ = std::make_unique<TDataIO>();
    ASSERT_TRUE(markets_->Succeeded());
    ClearBlocks(true);
    ASSERT_NO_FATAL_FAILURE(FindShares());
    block_ = AddKindBlock("上证Ａ股", market_, kind_);
    ASSERT_GE(block_, 0);
    // The tables below rank the kind's first four shares.
    BlockRecord *kindBlock = FindBlockById(block_);
    ASSERT_NE(kindBlock, nullptr);
    ASSERT_GE(kindBlock->count, kShares);
    kindBlock->count = kShares;
    for (size_t i = 0; i < kShares; ++i) ASSERT_EQ(static_cast<uint16_t>(kindBlock->members[i].index), shares_[i]);
    shares_.resize(kShares);
    ASSERT_EQ(GetKindBlockId(1000, "SHSE2"), block_);
    std::memcpy(savedRights_, MarketRights, sizeof savedRights_);
    std::memset(static_cast<void *>(MarketRights), 0, sizeof MarketRights);
    MarketRights[0].marketCode = 1000;
    MarketRights[0].kindMask = 1u << (31 - kind_);
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(Scheme(k + 1));
    savedRequests_ = TInteSort::RankingRequests();
    TInteSort::RankingRequests().clientPresent = [this] { return clientPresent; };
    TInteSort::RankingRequests().send = [this](int tag, int column, int block, HWND window) {
      sent.push_back({tag, column, block, window});
    };
    ASSERT_TRUE(EnsurePrivateTempFolder());
    host = std::make_unique<viewtest::RecordingMainFrame>();
    page = std::make_unique<viewtest::TestPage>(1300, 1300);
  }
  void TearDown() override {
    page.reset();
    host.reset();
    RemovePrivateTempFolder();
    TInteSort::RankingRequests() = savedRequests_;
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    std::memcpy(MarketRights, savedRights_, sizeof savedRights_);
    ClearBlocks(true);
    markets_.reset();
    ClearMarketTables();
  }

  // Market 1000 and its kind SHSE2, and the shares' instrument indexes.
  void FindShares() {
    for (uint32_t m = 0; m < GetMarketCount(); ++m) {
      const TMarketData *store = GetMarketData(m);
      if (store == nullptr || store->info.code != 1000) continue;
      market_ = m;
      for (uint32_t k = 0; k < store->info.kindCount; ++k)
        if (std::strcmp(store->info.kinds[k].name, "SHSE2") == 0) kind_ = k;
      for (uint32_t i = 0; i < store->instrumentCount; ++i)
        if (store->names[i].kindIndex == kind_) shares_.push_back(static_cast<uint16_t>(i));
    }
    ASSERT_GE(shares_.size(), kShares);
  }

  StkQuoteRecord &Quote(size_t share) const { return GetMarketData(market_)->quotes[shares_[share]]; }
  std::string NameOf(size_t share) const { return GetMarketData(market_)->names[shares_[share]].name; }

  // A view of the block at client size width x height, shown and laid out.
  TInteSort *Open(int width, int height, int32_t block) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewRanking, attr);
    attr.BlockCount = 1;
    attr.Blocks[0] = static_cast<int16_t>(block);
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    auto *view = new TInteSort(args);
    view->SetBounds(0, 0, width, height);
    SendMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
    return view;
  }
  TInteSort *Open(int width, int height) { return Open(width, height, block_); }

  // Writes a reply file under number n and announces it to the view.
  std::string Reply(TInteSort *view, int n, int tag, const std::string &bytes) {
    const std::string path = RankingResultPath(n);
    WriteFile(path, bytes);
    SendMessageA(view->Handle, kMsgRankingReady, static_cast<WPARAM>(n), tag);
    return path;
  }

  // Records of two int32 fields after the 4 unread bytes.
  static std::string Pairs(const std::vector<std::pair<int32_t, int32_t>> &records) {
    std::string bytes;
    for (const auto &[a, b] : records) {
      const int32_t v[3] = {0x11111111, a, b};
      bytes.append(reinterpret_cast<const char *>(v), sizeof v);
    }
    return bytes;
  }

  // Files in the program's path form.
  static void WriteFile(const std::string &path, const std::string &bytes) {
    const int32_t file = FileOpen(path.c_str(), "wb", 0);
    ASSERT_GT(file, 0) << path;
    EXPECT_EQ(FileWrite(file, bytes.data(), 1, bytes.size()), static_cast<int32_t>(bytes.size()));
    FileClose(file);
  }
  static bool Exists(const std::string &path) { return PathAccess(path.c_str(), 0) == 0; }

  static std::vector<std::string> Names(const InteSortChild *pane) {
    std::vector<std::string> names;
    for (int i = 0; i < pane->Rows.GetCount(); ++i) names.emplace_back(pane->Rows.GetAt(i).name);
    return names;
  }

  static std::vector<int> Cursors(const TInteSort *view) {
    std::vector<int> rows;
    for (const InteSortChild *pane : view->Panes) rows.push_back(pane->Cursor);
    return rows;
  }

  // The client height that gives r rows per pane.
  static int HeightFor(const TInteSort *view, int rows) { return 3 * view->PaintContext.rowHeight * (rows + 1); }

  void Key(TInteSort *view, WPARAM key) { SendMessageA(view->Handle, WM_KEYDOWN, key, 0); }

  // The chart request posted to the main window, taken off the queue.
  std::unique_ptr<VIEW_ATTR_15> TakeOpenRequest() {
    MSG msg{};
    if (!PeekMessageA(&msg, host->MainWindow(), kMsgDataEvent, kMsgDataEvent, PM_REMOVE)) return nullptr;
    OpenViewRequest request(msg.lParam);
    return request.Attr() != nullptr ? std::make_unique<VIEW_ATTR_15>(*request.Attr()) : nullptr;
  }

  ProgramTree tree_;
  std::unique_ptr<TDataIO> markets_;
  uint32_t market_ = 0;
  uint32_t kind_ = 0;
  std::vector<uint16_t> shares_;
  int32_t block_ = -1;
  bool clientPresent = true;
  std::vector<SentRequest> sent;
  std::unique_ptr<viewtest::RecordingMainFrame> host;
  std::unique_ptr<viewtest::TestPage> page;

 private:
  MarketRight savedRights_[kMaxMarketRights];
  int32_t savedColours_[kColorCount];
  TInteSort::Requests savedRequests_;
};

TEST_F(InteSortView, FirstLayoutAsksForTheChangeRankingOfItsExchangeBlock) {
  TInteSort *view = Open(1200, 600);
  EXPECT_EQ(view->Attr.Kind, kViewRanking);
  EXPECT_EQ(view->InstrumentCount(), 4);
  EXPECT_EQ(sent, (std::vector<SentRequest>{{1, 11, block_, view->Handle}}));
  EXPECT_EQ(view->CurrentPane, 0);
  EXPECT_EQ(Cursors(view), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1}));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(view->Panes[i]->Rows.GetCount(), 0) << i;
  // The sort tick asks again; another layout below 21 rows does not.
  view->NotifyEvent(kEventRefresh, STKPTR(), kRefreshSort, 0);
  view->NotifyEvent(kEventRefresh, STKPTR(), kRefreshPageTurn, 0);
  view->SetBounds(0, 0, 1200, 610);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(InteSortView, NoRequestWithoutTheClientTheRightsOrAnExchangeBlock) {
  clientPresent = false;
  Open(600, 300);
  EXPECT_TRUE(sent.empty());
  clientPresent = true;
  MarketRights[0].kindMask = 0;
  TInteSort *noRights = Open(600, 300);
  EXPECT_TRUE(sent.empty());
  noRights->NotifyEvent(kEventRefresh, STKPTR(), kRefreshSort, 0);
  EXPECT_TRUE(sent.empty());
  MarketRights[0].kindMask = 1u << (31 - kind_);
  const int32_t marketBlock = AddMarketBlock("上海市场", market_);
  ASSERT_GE(marketBlock, 0);
  TInteSort *notExchange = Open(600, 300, marketBlock);
  EXPECT_EQ(notExchange->InstrumentCount(), static_cast<int>(GetMarketData(market_)->instrumentCount));
  EXPECT_TRUE(sent.empty());
  // The view turns to an exchange block it is told of, and asks for it.
  notExchange->NotifyEvent(kEventShowInstrument, STKPTR(), block_, 0);
  EXPECT_EQ(notExchange->Attr.Blocks[0], block_);
  EXPECT_EQ(notExchange->InstrumentCount(), 4);
  EXPECT_EQ(sent, (std::vector<SentRequest>{{1, 11, block_, notExchange->Handle}}));
  // A block that is no exchange block is not taken.
  notExchange->NotifyEvent(kEventShowInstrument, STKPTR(), marketBlock, 0);
  EXPECT_EQ(notExchange->Attr.Blocks[0], block_);
}

TEST_F(InteSortView, EachReplyFillsItsListsAndAsksForTheNext) {
  TInteSort *view = Open(1200, 600);
  ASSERT_EQ(sent.size(), 1u);
  // Share 1 lacks its prices and takes the file's; share 3 has no record.
  for (size_t i = 0; i < 4; ++i) std::memset(static_cast<void *>(&Quote(i)), 0, sizeof(StkQuoteRecord));
  Quote(0).last = 1050, Quote(0).preSettle = 1000;
  Quote(2).last = 990, Quote(2).preSettle = 1000;
  const std::string change = Reply(view, 41, 1, Pairs({{1050, 1000}, {1200, 1000}, {990, 1000}}));
  EXPECT_FALSE(Exists(change));
  EXPECT_EQ(Names(view->Panes[0]), (std::vector<std::string>{NameOf(1), NameOf(0), NameOf(2), NameOf(3)}));
  EXPECT_EQ(view->Panes[0]->Rows.GetAt(3).value, -1e15);
  // The falling list ranks the quotes' own changes; share 3 has none.
  EXPECT_EQ(Names(view->Panes[3]), (std::vector<std::string>{NameOf(2), NameOf(0), NameOf(1), NameOf(3)}));
  const int32_t tookLast = Quote(1).last;
  EXPECT_EQ(tookLast, 1200);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], (SentRequest{6, 21, block_, view->Handle}));

  const std::string fast = Reply(view, 42, 6, Pairs({{100, 100}, {103, 100}, {98, 100}, {101, 100}}));
  EXPECT_FALSE(Exists(fast));
  EXPECT_EQ(Names(view->Panes[1]), (std::vector<std::string>{NameOf(1), NameOf(3), NameOf(0), NameOf(2)}));
  EXPECT_EQ(Names(view->Panes[4]), (std::vector<std::string>{NameOf(2), NameOf(0), NameOf(3), NameOf(1)}));
  const std::vector<SentRequest> rest{{2, 20, block_, view->Handle}};
  EXPECT_EQ(std::vector<SentRequest>(sent.begin() + 2, sent.end()), rest);

  // The remaining steps of the chain, each sent by the reply before it.
  const std::pair<int, int> chain[] = {{3, 12}, {4, 13}, {5, 8}};
  int tag = 2;
  for (const auto &[next, column] : chain) {
    Reply(view, 50 + tag, tag, std::string(80, '\0'));
    ASSERT_EQ(sent.back(), (SentRequest{next, column, block_, view->Handle}));
    tag = next;
  }
  const size_t before = sent.size();
  Reply(view, 60, 5, std::string(48, '\0'));
  EXPECT_EQ(sent.size(), before);  // the chain ends after the amounts
  EXPECT_EQ(view->Panes[8]->Rows.GetCount(), 4);
}

TEST_F(InteSortView, ReplyFilesAreTakenOnlyUnderTheirNumberAndAlwaysDeleted) {
  TInteSort *view = Open(1200, 600);
  sent.clear();
  // A tag outside 1-6: the file goes, nothing is read or asked for.
  EXPECT_FALSE(Exists(Reply(view, 7, 9, Pairs({{1, 1}}))));
  EXPECT_TRUE(sent.empty());
  // Without the client the file is read but the chain stops.
  clientPresent = false;
  EXPECT_FALSE(Exists(Reply(view, 8, 1, Pairs({{1050, 1000}}))));
  EXPECT_EQ(view->Panes[0]->Rows.GetCount(), 4);
  EXPECT_TRUE(sent.empty());
  // A number the client never writes names no file of the view's.
  clientPresent = true;
  const std::string foreign = RankingResultPath(40000);
  WriteFile(foreign, Pairs({{1, 1}}));
  SendMessageA(view->Handle, kMsgRankingReady, 40000, 1);
  EXPECT_TRUE(Exists(foreign));
  DeleteFileA(foreign.c_str());
  // A file that is not there: nothing read, nothing asked for.
  SendMessageA(view->Handle, kMsgRankingReady, 9, 1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(InteSortView, FontSizeAndRowsFollowTheClientSize) {
  struct Case {
    int width;
    int fontSize;
  };
  for (const Case &c : {Case{1200, 25}, Case{600, 15}, Case{900, 22}}) {
    TInteSort *view = Open(c.width, 400);
    EXPECT_EQ(view->PaintContext.fontSize, c.fontSize) << c.width;
    EXPECT_GT(view->PaintContext.rowHeight, c.fontSize / 2) << c.width;
    EXPECT_GT(view->PaintContext.nameWidth, 4) << c.width;
    EXPECT_EQ(view->PaintContext.rowsPerPane,
              (400 - 3 * view->PaintContext.rowHeight) / (3 * view->PaintContext.rowHeight));
    for (int i = 0; i < 9; ++i) {
      RECT r{};
      GetWindowRect(view->Panes[i]->GetHandle(), &r);
      POINT origin{0, 0};
      ClientToScreen(view->Handle, &origin);
      EXPECT_EQ(r.left - origin.x, c.width / 3 * (i % 3)) << i;
      EXPECT_EQ(r.top - origin.y, 400 / 3 * (i / 3)) << i;
      EXPECT_EQ(r.right - r.left, c.width / 3) << i;
      EXPECT_EQ(r.bottom - r.top, 400 / 3) << i;
    }
  }
}

TEST_F(InteSortView, TwentyRowsArePreparedAndTwentyOneAskAgain) {
  TInteSort *view = Open(600, 300);
  sent.clear();
  view->SetBounds(0, 0, 600, HeightFor(view, 12));
  ASSERT_EQ(view->PaintContext.rowsPerPane, 12);
  EXPECT_TRUE(sent.empty());
  view->SetBounds(0, 0, 600, HeightFor(view, 20));
  EXPECT_TRUE(sent.empty());
  view->SetBounds(0, 0, 600, HeightFor(view, 21));
  ASSERT_EQ(view->PaintContext.rowsPerPane, 21);
  EXPECT_EQ(sent, (std::vector<SentRequest>{{1, 11, block_, view->Handle}}));
}

TEST_F(InteSortView, PanesPaintBackgroundFrameTitleLineAndCursor) {
  TInteSort *view = Open(1200, 600);
  Reply(view, 11, 1, Pairs({{1050, 1000}, {1200, 1000}, {990, 1000}, {1000, 1000}}));
  const InteSortChild *pane = view->Panes[0];
  SendMessageA(view->Panes[0]->GetHandle(), WM_PAINT, 0, 0);
  std::shared_ptr<PixelBuffer> shot = CaptureWindow(pane->GetHandle());
  ASSERT_TRUE(shot);
  const int w = static_cast<int>(pane->ClientWidth());
  const int h = static_cast<int>(pane->ClientHeight());
  const int rh = view->PaintContext.rowHeight;
  const COLORREF back = Scheme(17);
  const COLORREF inverse = back ^ 0xFFFFFF;
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  const Probe probes[] = {
      {0, 0, inverse},          {w - 1, h - 1, inverse},    {w / 2, rh, inverse},  // frame and title line
      {3, h - 3, back},         {w - 3, rh + 1, back},                              // the background
      {2, rh + 2, Scheme(26)},  {w - 3, rh + 2, Scheme(26)},                       // the cursor on row 0
      {2, 2 * rh, Scheme(26)},
  };
  for (const Probe &p : probes)
    EXPECT_EQ(PixelToColor(ReadPixel(*shot, p.x, p.y)), p.colour) << p.x << "," << p.y;
  // Some text of each colour: the title, the names and the rising values.
  auto count = [&](COLORREF colour, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 1; x < w - 1; ++x) n += PixelToColor(ReadPixel(*shot, x, y)) == colour ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(inverse, 1, rh - 1), 0);
  EXPECT_GT(count(Scheme(47), rh + 3, 2 * rh), 0);
  // Another pane without a cursor shows no cursor colour.
  std::shared_ptr<PixelBuffer> other = CaptureWindow(view->Panes[4]->GetHandle());
  ASSERT_TRUE(other);
  EXPECT_EQ(PixelToColor(ReadPixel(*other, 2, rh + 2)), back);
}

TEST_F(InteSortView, CellTextsTurnToAStarWhenTooWide) {
  TInteSort *view = Open(600, 300);
  const InteSortChild *pane = view->Panes[0];
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(view->PaintContext.font));
  ISCI row{};
  row.price = 12345678.90;
  row.value = 1e15;
  const int width = static_cast<int>(pane->ClientWidth());
  EXPECT_EQ(pane->PriceCell(dc, row, width), "*");
  EXPECT_EQ(pane->ValueCell(dc, row, width), "---");
  row.price = 12.5;
  row.value = -3.256;
  EXPECT_EQ(pane->PriceCell(dc, row, width), "12.50");
  EXPECT_EQ(pane->ValueCell(dc, row, width), "-3.26");
  EXPECT_EQ(view->Panes[2]->ValueCell(dc, row, width), "-3.256");
  row.price = 0;
  EXPECT_EQ(pane->PriceCell(dc, row, width), "---");
  EXPECT_EQ(pane->PriceCell(dc, row, 1200), "---");
  row.price = 12345678.90;
  EXPECT_EQ(pane->PriceCell(dc, row, 4000), "12345678.90");
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(InteSortView, ArrowKeysWalkTheGridWithTheirWraps) {
  TInteSort *view = Open(600, 300);
  view->SetBounds(0, 0, 600, HeightFor(view, 12));
  Reply(view, 12, 1, Pairs({{1050, 1000}, {1200, 1000}, {990, 1000}, {1000, 1000}}));
  // Four rows, twelve per pane: Down passes the empty rows before it leaves.
  for (int i = 0; i < 11; ++i) Key(view, VK_DOWN);
  EXPECT_EQ(view->CurrentPane, 0);
  EXPECT_EQ(view->Panes[0]->Cursor, 11);
  Key(view, VK_DOWN);
  EXPECT_EQ(view->CurrentPane, 3);
  EXPECT_EQ(Cursors(view), (std::vector<int>{-1, -1, -1, 0, -1, -1, -1, -1, -1}));
  struct Step {
    WPARAM key;
    int pane;
    int row;
  };
  const Step steps[] = {
      {VK_DOWN, 3, 1},  {VK_LEFT, 5, 1}, {VK_RIGHT, 3, 1}, {VK_RIGHT, 4, 1}, {VK_UP, 4, 0},
      {VK_UP, 1, 11},   {VK_UP, 1, 10},  {VK_UP, 1, 9},
  };
  for (const Step &s : steps) {
    Key(view, s.key);
    EXPECT_EQ(view->CurrentPane, s.pane) << s.key;
    EXPECT_EQ(view->Panes[s.pane]->Cursor, s.row) << s.key;
    for (int i = 0; i < 9; ++i)
      if (i != s.pane) {
        EXPECT_EQ(view->Panes[i]->Cursor, -1) << i;
      }
  }
  // Up from the top row wraps to the bottom one, Down from the bottom to the top.
  view->Panes[1]->Cursor = 0;
  Key(view, VK_UP);
  EXPECT_EQ(view->CurrentPane, 7);
  EXPECT_EQ(view->Panes[7]->Cursor, 11);
  Key(view, VK_DOWN);
  EXPECT_EQ(view->CurrentPane, 1);
  EXPECT_EQ(view->Panes[1]->Cursor, 0);
  // A smaller view keeps the current cursor inside its rows.
  view->Panes[1]->Cursor = 11;
  view->SetBounds(0, 0, 600, HeightFor(view, 5));
  EXPECT_EQ(view->Panes[1]->Cursor, 4);
}

TEST_F(InteSortView, EnterOpensAChartOfTheRowUnderTheCursorOnly) {
  TInteSort *view = Open(600, 300);
  view->SetBounds(0, 0, 600, HeightFor(view, 12));
  Reply(view, 13, 1, Pairs({{1050, 1000}, {1200, 1000}, {990, 1000}, {1000, 1000}}));
  Key(view, VK_DOWN);
  Key(view, VK_RETURN);
  std::unique_ptr<VIEW_ATTR_15> chart = TakeOpenRequest();
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->Kind, kViewTrend);
  EXPECT_EQ(chart->Instrument, view->Panes[0]->Rows.GetAt(1).instrument);
  EXPECT_EQ(chart->Instrument.index, shares_[0]);
  EXPECT_EQ(chart->CurrentBlock, block_);
  // The view kept its own copy, the request carried another.
  EXPECT_EQ(view->OpenAttr.Instrument, chart->Instrument);
  // On row 5 of a list of four nothing opens.
  for (int i = 0; i < 4; ++i) Key(view, VK_DOWN);
  ASSERT_EQ(view->Panes[0]->Cursor, 5);
  Key(view, VK_RETURN);
  EXPECT_FALSE(TakeOpenRequest());
  // Escape asks the page for the previous view.
  Key(view, VK_ESCAPE);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, page->Handle, kMsgPaneBack, kMsgPaneBack, PM_REMOVE));
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(view)));
}

// Opening the view activates the main window, which takes the focus; the
// view's first showing takes it back when the view is the active pane, so
// that the arrow keys reach it at once.
TEST_F(InteSortView, TheActiveViewTakesTheFocusWhenFirstShown) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "not active");
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewRanking, attr);
    attr.BlockCount = 1;
    attr.Blocks[0] = static_cast<int16_t>(block_);
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    auto *view = new TInteSort(args);
    view->SetBounds(0, 0, 600, 300);
    view->IsActive = active;
    ::SetFocus(host->MainWindow());
    SendMessageA(view->Handle, kMsgPaneFirstShow, 0, 0);
    EXPECT_EQ(GetFocus() == view->Handle, active);
    view->IsActive = false;
  }
}

TEST_F(InteSortView, MouseMovesTheCursorAndADoubleClickPressesEnter) {
  TInteSort *view = Open(600, 300);
  view->SetBounds(0, 0, 600, HeightFor(view, 12));
  const int rh = view->PaintContext.rowHeight;
  struct Click {
    int pane;
    int y;
    int row;
  };
  const Click clicks[] = {{4, rh * 3 + 1, 2}, {4, 1, 0}, {8, rh * 40, 11}, {0, rh * 2 - 1, 0}, {0, rh * 2, 1}};
  for (const Click &c : clicks) {
    SendMessageA(view->Panes[c.pane]->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, c.y));
    EXPECT_EQ(view->CurrentPane, c.pane) << c.y;
    std::vector<int> want(9, -1);
    want[static_cast<size_t>(c.pane)] = c.row;
    EXPECT_EQ(Cursors(view), want) << c.pane << " " << c.y;
  }
  EXPECT_EQ(page->activePane, view);
  SendMessageA(view->Panes[0]->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, rh * 2));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, view->Handle, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN));
}

TEST_F(InteSortView, LinkItemFollowsAndTogglesTheLinkFlag) {
  TInteSort *view = Open(600, 300);
  view->Linked = true;
  view->PopupMenu1Popup(nullptr);
  EXPECT_TRUE(view->NISS1->Checked);
  view->NISS1Click(nullptr);
  EXPECT_FALSE(view->Linked);
  EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "UncheckLinkItem()"), 1);
  view->PopupMenu1Popup(nullptr);
  EXPECT_FALSE(view->NISS1->Checked);
  EXPECT_STREQ(view->NISS1->Caption.c_str(), "联动(&S)");
}

TEST_F(InteSortView, ClosingLetsThePanesAndTheirDrawingGo) {
  TInteSort *view = Open(600, 300);
  Reply(view, 14, 1, Pairs({{1050, 1000}}));
  std::vector<HWND> panes;
  for (const InteSortChild *pane : view->Panes) panes.push_back(pane->GetHandle());
  SendMessageA(view->Handle, WM_CLOSE, 0, 0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(view->Panes[i], nullptr) << i;
    EXPECT_FALSE(IsWindow(panes[static_cast<size_t>(i)])) << i;
  }
  EXPECT_EQ(view->PaintContext.font, nullptr);
  EXPECT_EQ(view->PaintContext.bitmap, nullptr);
  EXPECT_EQ(view->CmdBox, nullptr);
  // Late messages find nothing to work on.
  view->NotifyEvent(kEventRefresh, STKPTR(), kRefreshSort, 0);
  delete view;
}

TEST_F(InteSortView, TheFactoryBuildsTheViewForItsKind) {
  RegisterRankingView();
  PaneViewArgs args;
  args.page = page.get();
  TMultiViewChild *view = ViewFactory::Instance().CreateForPane(kViewRanking, args);
  ASSERT_NE(dynamic_cast<TInteSort *>(view), nullptr);
  EXPECT_EQ(view->Attr.Kind, kViewRanking);
  ViewFactory::Instance().Register(kViewRanking, nullptr);
}

}  // namespace
