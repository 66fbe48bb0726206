// Chart views on a test page over small markets loaded from a throw-away
// program tree, with a recording main window as their host:
//  0  1000 "SH"   type 0 stock market: index 000001, share 600000
//  1  2200 "CZCE" type 1 futures: SR509 (mapped SR1509), CF509 (mapped
//                 CF509), WH509 (no mapped code)
//  2  2300 "TFX"  type 1 futures: TF1506 (mapped TF1506)
// Quotes start zeroed; tests set the fields they need.
#pragma once

#include <memory>
#include <string>

#include "core/env/ColorFont.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "tests/market/store/StoreTree.h"
#include "tests/options/OptionsDemo.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "tests/views/support/TestPage.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFonts.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace dviewtest {

// Closes a view as the page does: WM_CLOSE, then delete.
inline void CloseChartView(TMultiViewChild *view) {
  SendMessageA(view->Handle, WM_CLOSE, 0, 0);
  delete view;
}

class DviewFixture : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    using storetest::MakeMarket;
    using storetest::MakeMapped;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    markets = {
        MakeMarket(1000, 0, "SH", 8, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "CZCE", 8, 900, 1500, {{100, "Futures", fut}}),
        MakeMarket(2300, 1, "TFX", 8, 900, 1515, {{100, "Futures", fut}}),
    };
    WriteTable(0, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "000001", "idx"),
                                                                          MakeName(1, "600000", "bank")}));
    WriteTable(1, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{
                                 MakeName(0, "SR509", "sugar"), MakeName(0, "CF509", "cotton"),
                                 MakeName(0, "WH509", "wheat")}));
    WriteTable(1, "nametble", storetest::Bytes(std::vector<MappedCodeRecord>{
                                  MakeMapped("SR1509"), MakeMapped("CF509"), MakeMapped("")}));
    WriteTable(2, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{MakeName(0, "TF1506", "tf")}));
    WriteTable(2, "nametble", storetest::Bytes(std::vector<MappedCodeRecord>{MakeMapped("TF1506")}));
    ASSERT_TRUE(Load());
    host = std::make_unique<viewtest::RecordingMainFrame>();
    page = std::make_unique<viewtest::TestPage>(800, 600);
  }
  void TearDown() override {
    page.reset();
    host.reset();
    storetest::StoreTest::TearDown();
  }

  static STKPTR H(int market, int index) {
    return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index));
  }
  static StkQuoteRecord &Q(int market, int index) { return GetMarketData(static_cast<uint32_t>(market))->quotes[index]; }

  // Attributes of a chart kind showing the instrument.
  static VIEW_ATTR_15 ChartAttr(uint16_t kind, STKPTR instrument) {
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kind, attr);
    attr.Instrument = instrument;
    return attr;
  }

  // A chart view in the test page (which frees it), with the pane record
  // given (null: a new one).
  TDrawView *MakeView(VIEW_ATTR_15 *attr, uint16_t kind = kViewTrend, MVCDATA_16 *data = nullptr, int width = 800,
                      int height = 600) {
    PaneViewArgs args;
    args.page = page.get();
    args.attr = attr;
    args.data = data;
    auto *view = new TDrawView(args, kind);
    view->SetBounds(0, 0, width, height);
    return view;
  }

  static void CloseView(TMultiViewChild *view) { CloseChartView(view); }

  std::unique_ptr<viewtest::RecordingMainFrame> host;
  std::unique_ptr<viewtest::TestPage> page;
};

// Colour index k of the scheme (COLOR(k + 1)): every entry distinct, none
// black or white.
inline COLORREF Scheme(int k) { return RGB(20 + k * 3, 210 - k * 2, 40 + k); }

// While it lives: the distinct scheme colours, a title font larger than the
// label and value fonts, and an enlarged value font for level 1; the scheme
// and fonts before it come back afterwards.
class TestScheme {
 public:
  TestScheme() {
    std::memcpy(savedColours_, ColorTable, sizeof savedColours_);
    std::memcpy(savedFonts_, FontTable, sizeof savedFonts_);
    for (int k = 0; k < kColorCount; ++k) ColorTable[k] = static_cast<int32_t>(Scheme(k));
    ParseFontValue("0,16,宋体", &FontTable[2]);
    ParseFontValue("0,12,宋体", &FontTable[3]);
    ParseFontValue("0,12,Arial", &FontTable[4]);
    CreateViewFonts();
  }
  ~TestScheme() {
    std::memcpy(ColorTable, savedColours_, sizeof savedColours_);
    std::memcpy(FontTable, savedFonts_, sizeof savedFonts_);
  }
  TestScheme(const TestScheme &) = delete;
  TestScheme &operator=(const TestScheme &) = delete;

 private:
  int32_t savedColours_[kColorCount];
  FontRecord savedFonts_[kFontCount];
};

// Chart views over the demo market with its options: m2701-C-2900 and
// m2701-P-2900 on m2701, and another underlying m2705.
class DviewOptionsFixture : public optionstest::OptionsDemoTest {
 protected:
  void SetUp() override {
    optionstest::OptionsDemoTest::SetUp();
    LoadAll();
    host = std::make_unique<viewtest::RecordingMainFrame>();
    page = std::make_unique<viewtest::TestPage>(800, 600);
    call = Handle(2101, "m2701-C-2900");
    put = Handle(2101, "m2701-P-2900");
    underlying = Handle(2100, "m2701");
    other = Handle(2100, "m2705");
    ASSERT_TRUE(call.IsValid() && put.IsValid() && underlying.IsValid() && other.IsValid());
  }
  void TearDown() override {
    page.reset();
    host.reset();
    optionstest::OptionsDemoTest::TearDown();
  }

  // A trend view of the instrument with its side panel shown.
  TDrawView *ShownView(STKPTR instrument) {
    auto *data = new MVCDATA_16{};
    data->InfoVisible = 1;
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewTrend, attr);
    attr.Instrument = instrument;
    PaneViewArgs args;
    args.page = page.get();
    args.attr = &attr;
    args.data = data;
    auto *view = new TDrawView(args, kViewTrend);
    view->SetBounds(0, 0, 800, 600);
    view->Panel1->Visible = true;
    return view;
  }

  std::unique_ptr<viewtest::RecordingMainFrame> host;
  std::unique_ptr<viewtest::TestPage> page;
  STKPTR call, put, underlying, other;
};

// A surface a control's canvas paints into while the object lives.
class CanvasSurface {
 public:
  CanvasSurface(TCanvas *canvas, int width, int height)
      : canvas_(canvas),
        pixels_(PixelBuffer::Make(width, height, 32)),
        dc_(CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr)) {
    canvas_->Handle = dc_;
  }
  ~CanvasSurface() {
    canvas_->Handle = nullptr;
    DeleteDC(dc_);
  }
  CanvasSurface(const CanvasSurface &) = delete;
  CanvasSurface &operator=(const CanvasSurface &) = delete;

  int Width() const { return pixels_->width; }
  int Height() const { return pixels_->height; }
  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  void Set(int x, int y, COLORREF c) { WritePixel(*pixels_, x, y, ColorToPixel(c)); }
  std::vector<COLORREF> Snapshot() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) all.push_back(At(x, y));
    return all;
  }

 private:
  TCanvas *canvas_;
  std::shared_ptr<PixelBuffer> pixels_;
  HDC dc_;
};

}  // namespace dviewtest
