// The status bar: the index figures and their units, the entries a
// double-click opens, the news items a double-click hits, the bar's switch
// and the connection indicator's glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "frame/main/NewsTicker.h"
#include "frame/statusbar/StatusBarPaint.h"
#include "options/datacenter/DataCenter.h"
#include "options/datacenter/SBStockDataCenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/frame/ColorBitmap.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace statusbartest {
namespace {

using frametest::SpyView;

// Slot of the configuration that LoadEntries, News and the menu test write and read, so the
// frame's code sees the values the test set and the test sees what the frame stored.
constexpr uint8_t kSettingIni = 4;

using frametest::ColorBitmap;


TEST(StatusFigureTest, UnitsFollowTheAbsoluteValue) {
  const struct {
    double value;
    const char *text;
  } cases[] = {
      {1.5e11, "1500.00亿"},   {9999, "9999"},         {10000, "1.00万"},       {1.5e12, "1.50万亿"},
      {-1.5e11, "-1500.00亿"}, {-10000, "-1.00万"},    {-9999, "-9999"},        {99999999, "10000.00万"},
      {1e8, "1.00亿"},         {-1e12, "-1.00万亿"},   {0, "0"},                {9999.4, "9999"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatStatusFigure(c.value), c.text) << c.value;
}

// The clock's ink stays inside its panel for every time of day, whatever
// face stands in for its font; the last column stays free.
TEST(StatusClockTest, EveryTimeFitsThePanel) {
  const int width = StatusClockWidth();
  EXPECT_GE(width, 36);
  // The spare 24 columns lie past the panel, so ink that runs over the panel's end is still found
  // by the scan rather than cut off by the bitmap's edge.
  constexpr int kHeight = 30, kSpare = 24;
  const COLORREF back = RGB(0, 0, 0), ink = RGB(255, 255, 255);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ColorBitmap(width + kSpare, kHeight);
  HGDIOBJ old = SelectObject(dc, HGDI(bitmap));
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute : {0, 8, 11, 44, 59}) {
      const RECT all{0, 0, width + kSpare, kHeight};
      // The background is filled again before each time so ink from the previous time is not
      // counted.
      HBRUSH brush = CreateSolidBrush(back);
      FillRect(dc, &all, brush);
      DeleteObject(HGDI(brush));
      DrawStatusClock(dc, kHeight, hour, minute, ink);
      // Rightmost inked column, -1 until a pixel differs from the background.
      int right = -1;
      for (int x = 0; x < width + kSpare; ++x)
        for (int y = 0; y < kHeight; ++y)
          if (GetPixel(dc, x, y) != back) right = std::max(right, x);
      // Past column 20 proves the time was drawn at all; below width - 1 keeps the panel's last
      // column free.
      EXPECT_GT(right, 20) << hour << ":" << minute;
      EXPECT_LT(right, width - 1) << hour << ":" << minute << " reaches the panel's end";
    }
  }
  SelectObject(dc, old);
  DeleteObject(HGDI(bitmap));
  DeleteDC(dc);
}

// Items 100 and 50 wide, the first starting at x 0 of a 400-pixel line:
// each reaches 15 pixels beyond its text, the gap between them is split.
TEST(NewsHitTest, ItemsReachFifteenPixelsToEachSide) {
  NewsTickerList list;
  list.Append("first", 100);
  list.Append("second", 50);
  const int width = 400;
  // The first item's left edge lies at width - offset, here 400 - 400 = 0. The cases put the
  // second item at 130 to 180: the 30-pixel gap from 100 to 130 splits at 115, and its right reach
  // ends before 180 + 15 = 195.
  const int32_t offset = 400;  // the first item's left edge at x 0
  const struct {
    int x;
    int item;  // -1 none
  } cases[] = {{-16, -1}, {-15, 0}, {0, 0}, {114, 0}, {115, 1}, {130, 1}, {194, 1}, {195, -1}};
  for (const auto &c : cases) {
    const NewsTickerItem *hit = NewsItemAt(list.First(), offset, c.x, width);
    const NewsTickerItem *want = c.item < 0 ? nullptr : (c.item == 0 ? list.First() : list.First()->next);
    EXPECT_EQ(hit, want) << "x " << c.x;
  }
  // An empty list hits nothing.
  EXPECT_EQ(NewsItemAt(nullptr, offset, 0, width), nullptr);
}

class StatusBarTest : public frametest::FrameTest {
 protected:
  // The data center singleton is freed so the next test's LoadEntries builds its entries afresh.
  void TearDown() override {
    DataCenter::FreeInstance();
    FrameTest::TearDown();
  }
  // Writes the three StatusBar entries, then reloads the stock data center so it reads them; the
  // returned center holds entries 0 to 2 in that order.
  SBStockDataCenter *LoadEntries(const char *stock1, const char *stock2, const char *stock3) {
    ConfigureMgr *cfg = ConfigureMgr::Instance();
    cfg->SetString(kSettingIni, "StatusBar", "Stock1", stock1);
    cfg->SetString(kSettingIni, "StatusBar", "Stock2", stock2);
    cfg->SetString(kSettingIni, "StatusBar", "Stock3", stock3);
    auto *center = static_cast<SBStockDataCenter *>(DataCenter::GetInstance()->GetDataCenter(kSBStockDataCenter));
    center->LoadData(nullptr);
    return center;
  }
};

// "X,1000,000001" has three fields, so entry 1 is not read from it: its name becomes "深" and its
// figure the amount, while entry 0, with four fields, keeps its own name.
TEST_F(StatusBarTest, AValueOfThreeFieldsTakesTheDefault) {
  SBStockDataCenter *center = LoadEntries("沪,1000,000001,2", "X,1000,000001", "300,1000,000300,2");
  EXPECT_EQ(center->GetName(1), "深");
  EXPECT_EQ(center->GetValueColumn(1), kColumnAmount);
  EXPECT_EQ(center->GetName(0), "沪");
  EXPECT_NE(center->GetNameRecord(0), nullptr);
}

// Price, change and colour against the reference; the figure by the value
// kind; the no-number marker counts as 0.
TEST_F(StatusBarTest, IndexFiguresFromTheQuote) {
  // The no-number marker, the lowest int32.
  constexpr int32_t kNone = static_cast<int32_t>(0x80000000u);
  const struct {
    const char *entry;
    int32_t last, preClose;
    double volume, amount;
    uint32_t openInt;
    uint16_t tradeUnit;
    double wantLast, wantChange;
    int trend;
    std::string figure;
  } cases[] = {
      {"沪,1000,000001,2", 310050, 300000, 0, 1.5e11, 0, 1, 3100.50, 100.50, 1, "1500.00亿"},
      {"沪,1000,000001,2", 290000, 300000, 0, 9999, 0, 1, 2900.00, -100.00, -1, "9999"},
      {"沪,1000,000001,0", 300000, 300000, 500000, 0, 0, 100, 3000.00, 0, 0, "5000"},
      {"沪,1000,000001,1", 300000, 300000, 0, 0, 4000000000u, 1, 3000.00, 0, 0, "40.00亿"},
      {"沪,1000,000001,2", kNone, 300000, 0, -1.5e12, 0, 1, 0, 0, -1, "-1.50万亿"},
      {"沪,1000,000001,2", 300000, kNone, 0, 10000, 0, 1, 3000.00, 0, 1, "1.00万"},
  };
  // Each case worked through: 310050 over divisor 100 is 3100.50, 100.50 above 3000.00, trend 1.
  // The entry's last field picks the figure: 2 the amount, 0 the volume over the trade unit
  // (500000 / 100 = 5000), 1 the open interest (4000000000 is "40.00亿"). A missing last reads as 0
  // with change 0 and trend -1; a missing reference leaves change 0 and trend 1.
  for (const auto &c : cases) {
    SBStockDataCenter *center = LoadEntries(c.entry, "深,1001,399001,2", "300,1000,000300,2");
    StkNameRecord *name = center->GetNameRecord(0);
    ASSERT_NE(name, nullptr);
    // Divisor 100 turns the stored 310050 into 3100.50.
    name->priceDivisor = 100;
    name->tradeUnit = c.tradeUnit;
    StkQuoteRecord *quote = center->GetInstrument(0).GetQuote();
    ASSERT_NE(quote, nullptr);
    quote->last = c.last;
    quote->preClose = c.preClose;
    quote->preSettle = 0;
    quote->volume = c.volume;
    quote->amount = c.amount;
    quote->openInt = c.openInt;
    StatusIndexFigures figures;
    ASSERT_TRUE(frame->ReadStatusIndex(0, figures));
    EXPECT_TRUE(figures.quoted);
    EXPECT_EQ(figures.name, "沪");
    EXPECT_DOUBLE_EQ(figures.last, c.wantLast) << c.entry << " " << c.last;
    EXPECT_DOUBLE_EQ(figures.change, c.wantChange) << c.last;
    EXPECT_EQ(figures.trend, c.trend) << c.last;
    EXPECT_EQ(FormatStatusFigure(figures.figure), c.figure) << c.last;
  }
  // An entry whose instrument is unknown draws nothing.
  LoadEntries("沪,1000,000001,2", "深,1001,399001,2", "300,1000,000300,2");
  StatusIndexFigures figures;
  // Entry 1, "深" with code 399001, has no known instrument here, so no figures are read for it.
  EXPECT_FALSE(frame->ReadStatusIndex(1, figures));
}

// The bands of the double-click end at 220 and 448, not at the entries'
// 228-pixel pitch.
TEST_F(StatusBarTest, DoubleClickOpensTheTrendChartOfTheEntryUnderTheMouse) {
  SBStockDataCenter *center = LoadEntries("沪,1000,000001,2", "铜,2200,cu1509,0", "恒,3000,HSI,2");
  const struct {
    int x;
    int entry;
  } cases[] = {{10, 0}, {219, 0}, {224, 1}, {447, 1}, {450, 2}, {680, 2}};
  for (const auto &c : cases) {
    // Checked first, so a failure points at the entries rather than at the click.
    ASSERT_TRUE(center->GetInstrument(c.entry).IsValid()) << c.entry;
    // Each click starts from one quote-table pane, so the active pane afterwards can only be the
    // chart the click opened.
    Panes({kViewQuoteTable});
    frame->Panel2DblClickAt(c.x);
    // Queued window messages run before the active pane is checked.
    Pump();
    TMultiViewChild *active = page->ActivePane;
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Attr.Kind, kViewTrend) << "x " << c.x;
    EXPECT_EQ(active->Attr.Instrument, center->GetInstrument(c.entry)) << "x " << c.x;
  }
}

TEST_F(StatusBarTest, DoubleClickOnAnEntryWithoutInstrumentDoesNothing) {
  LoadEntries("沪,1000,000001,2", "深,1001,399001,2", "300,1000,000300,2");
  std::vector<SpyView *> panes = Panes({kViewQuoteTable});
  // x 224 falls in entry 1's band, and that entry has no instrument, so the quote table stays
  // active and unchanged.
  frame->Panel2DblClickAt(224);
  Pump();
  EXPECT_EQ(page->ActivePane, panes[0]);
  EXPECT_EQ(page->ActivePane->Attr.Kind, kViewQuoteTable);
}

class NewsLineTest : public StatusBarTest {
 protected:
  void SetUp() override {
    StatusBarTest::SetUp();
    // Two items, 100 and 50 wide, with the offset at 10, put the first item's left edge at the
    // panel's width minus 10.
    frame->NewsTicker.Append("头条新闻", 100);
    frame->NewsTicker.Append("第二条", 50);
    frame->NewsTickerOffset = 10;
    // Records which tool button the frame presses, so the tests can tell the news button from the
    // others.
    frame->toolButton = [this](TToolButton *button) {
      log.push_back(button == frame->ToolButton5 ? "news button" : "other button");
    };
    // The title lookups go through this host, which logs each one.
    views = std::make_unique<TitleViews>(*frame, *this);
    frame->SetViewHost(views.get());
  }
  // The news index as the news line looks titles up in it.
  class TitleViews : public frametest::FakeViewHost {
   public:
    TitleViews(TMFrame &frame, NewsLineTest &test) : FakeViewHost(frame, test), test_(test) {}
    // Hands back first = -10 and third = 77; the first test expects -5 and 77 in the posted
    // message, so the frame passes the third on unchanged and changes the first.
    bool FindNewsTitle(const char *title, int32_t &first, int32_t &third) override {
      test_.log.push_back(std::string("find ") + title);
      first = -10;
      third = 77;
      return test_.found;
    }

   private:
    NewsLineTest &test_;
  };
  void News(int webNews, const char *url) {
    ConfigureMgr::Instance()->SetInt(kSettingIni, "News", "WebNews", webNews);
    ConfigureMgr::Instance()->SetString(kSettingIni, "News", "URL", url);
  }
  // x of the first item's left edge.
  int FirstItemX() const { return frame->Panel1->Width - frame->NewsTickerOffset; }

  // Events in the order they happened: lookups as "find <title>", button presses by name.
  std::vector<std::string> log;
  // What FindNewsTitle returns; false makes the title count as not found.
  bool found = true;
};

TEST_F(NewsLineTest, FourteenPixelsLeftOfTheFirstItemStillHitIt) {
  News(0, "");
  Panes({kViewQuoteTable});
  // 14 pixels left of the first item is inside its 15-pixel reach, so the news view opens and the
  // item's title is looked up.
  frame->Panel1DblClickAt(FirstItemX() - 14);
  TMultiViewChild *news = page->ActivePane;
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->Attr.Kind, kViewNews);
  EXPECT_EQ(log, (std::vector<std::string>{"find 头条新闻"}));
  MSG msg;
  // The news pane receives WM_USER + 1 carrying the lookup's results.
  ASSERT_TRUE(PeekMessageA(&msg, news->Handle, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(static_cast<int32_t>(msg.wParam), -5);
  EXPECT_EQ(msg.lParam, 77);
}

TEST_F(NewsLineTest, SixteenPixelsLeftOpenTheNewsViewWithoutAnItem) {
  News(0, "");
  std::vector<SpyView *> panes = Panes({kViewQuoteTable});
  // 16 pixels left is outside every item's reach: the news button is pressed instead, with no
  // lookup and no change of pane.
  frame->Panel1DblClickAt(FirstItemX() - 16);
  EXPECT_EQ(log, (std::vector<std::string>{"news button"}));
  EXPECT_EQ(page->ActivePane, panes[0]);
}

TEST_F(NewsLineTest, AnExistingNewsPaneComesForwardAndATitleNotFoundPostsNothing) {
  News(1, "http://news.example/");
  found = false;
  std::vector<SpyView *> panes = Panes({kViewQuoteTable, kViewNews});
  panes[0]->Activate();
  Pump();
  // 130 pixels past the first item's left edge is 30 past its end, where the second item begins.
  frame->Panel1DblClickAt(FirstItemX() + 130);  // the second item
  EXPECT_EQ(page->ActivePane, panes[1]);
  EXPECT_EQ(log, (std::vector<std::string>{"find 第二条"}));
  MSG msg;
  // With the title not found, the news pane receives nothing.
  EXPECT_FALSE(PeekMessageA(&msg, panes[1]->Handle, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

TEST_F(NewsLineTest, WebNewsWithoutAnAddressIgnoresTheDoubleClick) {
  News(1, "");
  std::vector<SpyView *> panes = Panes({kViewQuoteTable});
  // Web news without an address ignores double-clicks on an item and on empty space alike: no
  // lookup, no button.
  frame->Panel1DblClickAt(FirstItemX());
  frame->Panel1DblClickAt(0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(page->ActivePane, panes[0]);
}

TEST_F(NewsLineTest, TheSnapshotShowsTheNewsPosition) {
  frame->Panel5->Tag = -2;
  std::string out;
  frame->AppendStatusBarState(out);
  // The news line's offset, its item count and the Tag of Panel5, tab-separated.
  EXPECT_EQ(out, "news_line\t10\t2\t-2\n");
}

TEST_F(StatusBarTest, TheMenuItemSwitchesTheBarAndStoresTheChoice) {
  frame->MenuItem103->Checked = true;
  frame->StatusBar->Visible = true;
  frame->MenuItem103->Click();
  EXPECT_FALSE(frame->MenuItem103->Checked);
  EXPECT_FALSE(frame->StatusBar->Visible);
  // -1 as the default shows that the choice was really written, 0 when hidden and 1 when shown.
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(kSettingIni, "Parameter", "StatusBar", -1), 0);
  frame->MenuItem103->Click();
  EXPECT_TRUE(frame->MenuItem103->Checked);
  EXPECT_TRUE(frame->StatusBar->Visible);
  // Shown again, the bar goes back to the bottom edge.
  EXPECT_EQ(frame->StatusBar->Align, alBottom);
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(kSettingIni, "Parameter", "StatusBar", -1), 1);
}

// The indicator drawn on a plain bitmap: the antenna's mark by the state.
class ConnectionGlyphTest : public ::testing::Test {
 protected:
  static constexpr COLORREF kBack = RGB(0, 0, 64);
  static constexpr COLORREF kText = RGB(255, 255, 255);
  static constexpr COLORREF kRed = RGB(255, 0, 0);
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 30;

  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = ColorBitmap(kWidth, kHeight);
    old_ = SelectObject(dc_, HGDI(bitmap_));
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(HGDI(bitmap_));
    DeleteDC(dc_);
  }
  void Draw(intptr_t tag) {
    const RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(kBack);
    FillRect(dc_, &all, brush);
    DeleteObject(HGDI(brush));
    // Of the colours, the second is the text's and the third the red one; the letters are "zenk".
    DrawConnectionIndicator(dc_, kHeight, "zenk", tag, StatusColors{0, kText, kRed, RGB(0, 255, 0), 0});
    // At reads pixels relative to this origin, so the cases do not depend on where the glyph sits
    // in the panel.
    origin_ = ConnectionGlyphOrigin(dc_, kHeight, "zenk");
  }
  COLORREF At(int dx, int dy) const { return GetPixel(dc_, origin_.x + dx, origin_.y + dy); }
  // Whether red ink (the letters' edges blended into the background
  // included) lies in the columns [x0, x1); white ink has as much green as
  // red.
  bool RedIn(int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < kHeight; ++y) {
        const COLORREF c = GetPixel(dc_, x, y);
        // Green 0 with red above 128 finds red ink blended into the dark background, while white
        // ink and its blended edges always have as much green as red.
        if (GetRValue(c) > 128 && GetGValue(c) == 0) return true;
      }
    return false;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  POINT origin_{0, 0};
};

TEST_F(ConnectionGlyphTest, MarksByState) {
  const struct {
    intptr_t tag;
    int dx, dy;
    COLORREF want;
  } cases[] = {
      // Connected: four bars, the tallest reaching y + 2.
      {3, 10, 13, kText}, {3, 19, 2, kText}, {3, 20, 13, kText}, {3, 19, 1, kBack}, {3, 12, 13, kBack},
      // Congested: two red bars only.
      {-2, 10, 11, kRed}, {-2, 13, 8, kRed}, {-2, 14, 13, kRed}, {-2, 16, 12, kBack}, {-2, 19, 12, kBack},
      {-2, 13, 7, kBack},
      // Not connected: the cross, no bars.
      {0, 11, 5, kText}, {0, 18, 5, kText}, {0, 19, 2, kBack}, {0, 10, 13, kBack},
  };
  for (const auto &c : cases) {
    Draw(c.tag);
    EXPECT_EQ(At(c.dx, c.dy), c.want) << "tag " << c.tag << " at +" << c.dx << ",+" << c.dy;
    // The antenna's rows and mast in every state.
    EXPECT_NE(At(0, 1), kBack) << c.tag;
    EXPECT_NE(At(9, 2), kBack) << c.tag;
    EXPECT_NE(At(4, 12), kBack) << c.tag;
  }
}

// The highlighted letter (|tag| - 1) is red, the others are not.
TEST_F(ConnectionGlyphTest, TheHighlightedLetterIsRed) {
  // Each letter's column range, from x 11, measured with a bold 16-pixel Tahoma.
  HFONT font = CreateFontA(-16, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc_, HGDI(font));
  std::vector<int> edges{11};
  for (char letter : std::string("zenk")) {
    SIZE size{};
    GetTextExtentPoint32A(dc_, &letter, 1, &size);
    edges.push_back(edges.back() + size.cx);
  }
  SelectObject(dc_, old);
  DeleteObject(HGDI(font));
  for (intptr_t tag : {1, -3, 4}) {
    Draw(tag);
    // Tag 1 makes letter 0 ("z") red, -3 letter 2 ("n") and 4 letter 3 ("k"); the tag's sign does
    // not matter.
    const int red = static_cast<int>((tag < 0 ? -tag : tag) - 1);
    for (int letter = 0; letter < 4; ++letter)
      EXPECT_EQ(RedIn(edges[letter], edges[letter + 1]), letter == red) << "tag " << tag << " letter " << letter;
  }
  Draw(0);
  // Tag 0 makes no letter red.
  EXPECT_FALSE(RedIn(0, edges[4]));
}

}  // namespace
}  // namespace statusbartest
