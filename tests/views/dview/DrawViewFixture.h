// Fixture of the chart-view base tests: markets loaded from a throw-away
// program tree, a recording main window, a page, and chart views on it
// with the side-panel components the tests paint through.
//
// Markets:
//  0  1000 "SH"   type 0 stock market: index kind 10 and share kind 1
//  1  2200 "SHFE" type 1 futures kind 100
//  2  2300 "TFX"  type 1 treasury futures kind 102
//  3  5000 "BOND" type 0 bonds kind 202
//  4  2100 "DCE"  and 5 2101 "DCEO": futures and their options
//                 (tests/quotetable/OptionFixture.h)
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/print/PrintDialog.h"
#include "tests/market/store/StoreTree.h"
#include "tests/quotetable/OptionFixture.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"

namespace dviewtest {

inline constexpr uint8_t kStockMarket = 0;
inline constexpr uint8_t kFuturesMarket = 1;
inline constexpr uint8_t kTFMarket = 2;
inline constexpr uint8_t kBondMarket = 3;
inline constexpr uint16_t kTrendKind = 4097;

// The four markets before the option markets.
class ChartMarkets : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    markets = {
        MakeMarket(1000, 0, "SH", 8, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "SHFE", 8, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(2300, 1, "TFX", 8, 900, 1515, {{102, "TF", fut}}),
        MakeMarket(5000, 0, "BOND", 8, 930, 1500, {{202, "Bonds", stock}}),
    };
    WriteTable(0, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "000001", "idx"),
                                                                         MakeName(1, "600000", "bank")}));
    WriteTable(1, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "cu1509", "cu", 10)}));
    WriteTable(2, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "TF1506", "tf", 1000)}));
    WriteTable(3, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "010303", "bond", 1000),
                                                                         MakeName(0, "010304", "bare", 1000)}));
    AddMarkets();
    ASSERT_TRUE(Load());
  }

  virtual void AddMarkets() {}

  static TMarketData &Store(uint8_t market) { return *GetMarketData(market); }
  static STKPTR H(uint8_t market, uint16_t index) { return STKPTR(market, index); }
};

// A colour scheme whose entries all differ and are neither black nor white,
// put back at the end.
class DistinctScheme {
 public:
  DistinctScheme() {
    std::memcpy(saved_, ColorTable, sizeof saved_);
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(Of(i + 1));
  }
  ~DistinctScheme() { std::memcpy(ColorTable, saved_, sizeof saved_); }
  DistinctScheme(const DistinctScheme &) = delete;
  DistinctScheme &operator=(const DistinctScheme &) = delete;

  static COLORREF Of(int n) { return RGB(20 + n * 3, 210 - n * 2, 40 + n); }

 private:
  int32_t saved_[kColorCount];
};

// A surface a paint box's canvas draws into while the object lives.
class BoxSurface {
 public:
  BoxSurface(TPaintBox *box, int width, int height)
      : box_(box), pixels_(PixelBuffer::Make(width, height, 32)),
        dc_(CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr)) {
    box_->SetBounds(0, 0, width, height);
    box_->Canvas->Handle = dc_;
  }
  ~BoxSurface() {
    box_->Canvas->Handle = nullptr;
    DeleteDC(dc_);
  }
  BoxSurface(const BoxSurface &) = delete;
  BoxSurface &operator=(const BoxSurface &) = delete;

  HDC Dc() const { return dc_; }
  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  void Set(int x, int y, COLORREF colour) { WritePixel(*pixels_, x, y, ColorToPixel(colour)); }
  void Fill(COLORREF colour) const {
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) WritePixel(*pixels_, x, y, ColorToPixel(colour));
  }

 private:
  TPaintBox *box_;
  std::shared_ptr<PixelBuffer> pixels_;
  HDC dc_;
};

class DrawViewTest : public optionfixture::WithOptionMarkets<ChartMarkets> {
 protected:
  void SetUp() override {
    WithOptionMarkets<ChartMarkets>::SetUp();
    if (HasFatalFailure()) return;
    tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nProperty=0\r\n");
    std::memcpy(savedFonts_, FontTable, sizeof savedFonts_);
    SetFont(3, "宋体", 12);   // FONT03-FONT05: the views' fonts
    SetFont(4, "宋体", 12);
    SetFont(5, "Arial", 13);
    CreateViewFonts();
    frame = std::make_unique<viewtest::RecordingMainFrame>();
    page = new viewtest::TestPage(800, 600);
  }
  void TearDown() override {
    delete page;
    page = nullptr;
    viewtest::PumpMessages();
    frame.reset();
    std::memcpy(FontTable, savedFonts_, sizeof savedFonts_);
    CreateViewFonts();
    WithOptionMarkets<ChartMarkets>::TearDown();
  }

  static void SetFont(int n, const char *face, int height) {
    FontRecord &font = FontTable[n - 1];
    font.style = 0;
    font.height = height;
    std::snprintf(font.face, sizeof font.face, "%s", face);
  }

  // A chart view of the instrument with the side-panel components the
  // tests need, made here when the construction did not make them.
  TDrawView *MakeView(STKPTR instrument, uint16_t kind = kTrendKind) {
    VIEW_ATTR_15 attr{};
    DefaultViewAttr(kind, attr);
    attr.Instrument = instrument;
    PaneViewArgs args;
    args.page = page;
    args.attr = &attr;
    auto *view = new TDrawView(args, kind);
    view->Attr.Instrument = instrument;
    if (view->Panel1 == nullptr) {
      view->Panel1 = new TPanel(view);
      view->Panel1->Parent = view;
    }
    if (view->PaintBox1 == nullptr) view->PaintBox1 = new TPaintBox(view->Panel1);
    if (view->PriceVolume == nullptr) view->PriceVolume = new TPaintBox(view->Panel1);
    if (view->PrintDialog1 == nullptr) view->PrintDialog1 = new TPrintDialog(view);
    return view;
  }

  std::unique_ptr<viewtest::RecordingMainFrame> frame;
  viewtest::TestPage *page = nullptr;

 private:
  FontRecord savedFonts_[kFontCount];
};

}  // namespace dviewtest
