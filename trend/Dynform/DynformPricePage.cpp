// TRendForm: the price-volume page, the price table (every traded price
// with its seller- and buyer-initiated volume as two bars and the share of
// buyers) and, for futures, the kind table (the eight open/close kinds of
// the day's trades). The cells are drawn through the grids' window
// contexts; bar cells are composed off-screen and copied in one block.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/user/Input.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/DynformPaintSteps.h"
#include "trend/TickData/TrendInstruments.h"

namespace dynform_price_page {

namespace {

using namespace dynform_paint;

// Palette index of the caption row's fill.
constexpr int kCaptionFill = 34;   // COLOR34
constexpr int kCaptionText = 22;   // COLOR22
constexpr int kMostActive = 38;    // COLOR38
constexpr int kFigures = 48;       // COLOR48
constexpr int kBuyShare = 31;      // COLOR31
// Example: a cell 300 pixels wide leaves 180 pixels of room for its bars.
constexpr int32_t kBarRoom = 120;  // a bar cell's width not given to bars
// The figure column is ten digit widths wide, and the bars start where it ends.
constexpr int32_t kFigureDigits = 10;
// Market type whose instruments show the second set of kind names.
constexpr int32_t kMarketCommodity = 5;

// A window context of a grid while the object lives.
class GridDc {
 public:
  // Holds the grid's window context from construction to destruction; copying is deleted so each
  // GetDC is matched by one ReleaseDC, and a null context is never released.
  explicit GridDc(TWinControl *grid) : window_(grid->Handle), dc_(GetDC(window_)) {}
  ~GridDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  GridDc(const GridDc &) = delete;
  GridDc &operator=(const GridDc &) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory context holding a bitmap while the object lives.
class CellBitmap {
 public:
  // A null bitmap leaves dc_ null, so Usable() reports false and the destructor does nothing;
  // otherwise the bitmap is selected into a memory context compatible with the screen.
  explicit CellBitmap(HBITMAP bitmap) : dc_(bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, HGDI(bitmap));
  }
  ~CellBitmap() {
    if (dc_ == nullptr) return;
    // The object selected first is put back before DeleteDC, so the cell bitmap is not left
    // selected in a deleted context.
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  CellBitmap(const CellBitmap &) = delete;
  CellBitmap &operator=(const CellBitmap &) = delete;
  bool Usable() const { return dc_ != nullptr; }
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Width of the digit 8 in the cell font, the unit of the figure column; TextScope selects the font
// only for this call.
int32_t DigitWidth(HDC dc, HFONT font) {
  TextScope scope(dc, font, Colour(kBackground));
  return TextWidth(dc, "8");
}

// Share of room for part of whole, truncated and never negative; a zero or negative whole or room
// gives 0. Example: part 30 of whole 120 in room 200 gives 50.
int32_t BarLength(double part, double whole, int32_t room) {
  if (whole <= 0 || room <= 0) return 0;
  return std::max(static_cast<int32_t>(part / whole * room), 0);
}

// A bar cell: the figure ending 2 pixels left of 10d, the bars from 10d
// (drawn by bars into the cell bitmap), the percentage 5 pixels after them.
template <typename Bars>
void DrawBarCell(HDC dc, dynform::KeptBitmap &kept, HFONT cellFont, const RECT &cell, const char *figure,
                 COLORREF figureColour, double percent, Bars bars) {
  // bars gets the memory context, the left edge 10d, a height 4 pixels short of the cell and the
  // room cw minus kBarRoom, and returns the x where its last bar ends. Example: with d 7 and
  // figure 1234, the figure starts at (10-4)*7-2 = 40 and the bars at 70.
  const int32_t cw = cell.right - cell.left;
  const int32_t ch = cell.bottom - cell.top;
  CellBitmap off(kept.For(dc, cw, ch));
  // Without a bitmap the cell is left unpainted.
  if (!off.Usable()) return;
  Fill(off, RECT{0, 0, cw, ch}, Colour(kBackground));
  // One font for the digit width and both texts.
  TextScope font(off, cellFont, figureColour);
  const int32_t d = TextWidth(off, "8");
  const int32_t length = static_cast<int32_t>(std::strlen(figure));
  const int32_t barLeft = kFigureDigits * d;
  const int32_t barEnd = bars(static_cast<HDC>(off), barLeft, std::max(ch - 4, 0), cw - kBarRoom);
  TextAt(off, (kFigureDigits - length) * d - 2, 0, figure);
  char text[32];
  std::snprintf(text, sizeof text, "%.02f%%", percent);
  // The percentage always takes the kFigures colour, whatever colour the figure used.
  font.SetColour(Colour(kFigures));
  TextAt(off, barEnd + 5, 0, text);
  BitBlt(dc, cell.left, cell.top, cw, ch, off, 0, 0, SRCCOPY);
}

void TextCell(HDC dc, HFONT cellFont, const RECT &cell, const char *text, COLORREF colour) {
  TextScope font(dc, cellFont, colour);
  TextAt(dc, cell.left + 2, cell.top, text);
}

// Price table, row 0.
void DrawPriceCaption(HDC dc, HFONT cellFont, int col, const RECT &cell) {
  // The caption fill covers the whole cell, even for a column that has no caption.
  Fill(dc, cell, Colour(kCaptionFill));
  static const char *const kCaptions[] = {"成交价", "成交量--占比", "竞买率"};
  if (col < 0 || col > 2) return;
  TextCell(dc, cellFont, cell, kCaptions[col], Colour(kCaptionText));
  if (col != 1) return;
  TextScope font(dc, cellFont, Colour(kMostActive));
  // Column 1 gets a second label where a bar of full room length would end in the cells below: the
  // cell's right edge minus kBarRoom, plus ten digit widths.
  TextAt(dc, cell.right - kBarRoom + kFigureDigits * DigitWidth(dc, cellFont), cell.top, "最活跃");
}

// Relations 1, 2 and 3 pick the above-, at- and below-reference colours; any other value gets the
// frame line colour.
COLORREF RelationColour(uint8_t relation) {
  switch (relation) {
    case 1:
      return Colour(kAboveReference);
    case 2:
      return Colour(kAtReference);
    case 3:
      return Colour(kBelowReference);
    default:
      return Colour(kFrameLines);
  }
}

void DrawBucketCell(HDC dc, dynform::KeptBitmap &kept, HFONT cellFont, int col, const RECT &cell,
                    const CDistributePrice &model, const PriceBar &bar, uint32_t unit) {
  const double both = static_cast<double>(bar.SellVolume) + bar.BuyVolume;
  char text[48];
  if (col == 0) {
    // A zero divisor is treated as 1, so the price is printed undivided.
    const double divisor = model.PriceDivisor != 0 ? model.PriceDivisor : 1;
    std::snprintf(text, sizeof text, "%6.*f", ClampDecimals(model.Decimals), bar.Price / divisor);
    TextCell(dc, cellFont, cell, text, RelationColour(bar.Relation));
  } else if (col == 1) {
    // Bars are scaled against the largest bucket volume, so in the busiest bucket the sell and buy
    // bars together span the room, and only that bucket's figure takes the kMostActive colour.
    const double most = model.MaxBucketVolume;
    // The bucket's two volumes are summed in 64 bits, then divided by the instrument's volume unit
    // for display.
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>((static_cast<uint64_t>(bar.SellVolume) + bar.BuyVolume) / unit));
    const COLORREF figure = both == most ? Colour(kMostActive) : Colour(kFigures);
    // Share of the day's total volume; 0 when the total is zero.
    const double percent = model.TotalVolume > 0 ? both / model.TotalVolume * 100 : 0;
    const auto bars = [&](HDC off, int32_t left, int32_t height, int32_t room) {
      const int32_t sell = BarLength(bar.SellVolume, most, room);
      const int32_t buy = BarLength(bar.BuyVolume, most, room);
      Fill(off, RECT{left, 0, left + sell, height}, Colour(kBelowReference));
      // The buy bar starts 2 pixels after the sell bar, and the percentage follows the buy bar's
      // end.
      const int32_t second = left + sell + 2;
      Fill(off, RECT{second, 0, second + buy, height}, Colour(kAboveReference));
      return second + buy;
    };
    DrawBarCell(dc, kept, cellFont, cell, text, figure, percent, bars);
  } else if (col == 2) {
    // Buy share of this bucket alone; an empty bucket shows 0.00%.
    if (both > 0)
      std::snprintf(text, sizeof text, "%.2f%%", bar.BuyVolume / both * 100);
    else
      std::snprintf(text, sizeof text, "0.00%%");
    TextCell(dc, cellFont, cell, text, Colour(kBuyShare));
  }
}

// The kind table's rows 1-8.
struct KindRow {
  const char *name;
  // Name used instead of name when the instrument's market type is kMarketCommodity.
  const char *commodityName;
  // Member of the distribution whose count gives the row's figure, bar and percentage.
  uint32_t CDistributePrice::*counter;
  uint32_t CDistributePrice::*other;  // null: no second part
  // Palette index of the main bar.
  int colour;
};

// Array order gives kind-grid rows 1 to 8.
const KindRow kKindRows[] = {
    {"多换", "多换", &CDistributePrice::ExchangeBuy, nullptr, kAboveReference},
    {"空换", "空换", &CDistributePrice::ExchangeSell, nullptr, kBelowReference},
    {"双开", "双订", &CDistributePrice::DualOpen, nullptr, kAboveReference},
    {"双平", "双转", &CDistributePrice::DualClose, nullptr, kAboveReference},
    {"多开", "多订", &CDistributePrice::OpenBuy, &CDistributePrice::OpenBuyOther, kAboveReference},
    {"空开", "空订", &CDistributePrice::OpenSell, &CDistributePrice::OpenSellOther, kBelowReference},
    {"空平", "空转", &CDistributePrice::CloseBuy, &CDistributePrice::CloseBuyOther, kAboveReference},
    {"多平", "多转", &CDistributePrice::CloseSell, &CDistributePrice::CloseSellOther, kBelowReference},
};

void DrawKindCell(HDC dc, dynform::KeptBitmap &kept, HFONT cellFont, int col, const RECT &cell,
                  const CDistributePrice &model, const KindRow &row, bool commodity) {
  if (col == 0) {
    TextScope font(dc, cellFont, Colour(kFigures));
    RECT box = cell;
    // Column 0 shows the kind's name centred in the cell.
    DrawTextA(dc, commodity ? row.commodityName : row.name, -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  // Other columns draw nothing here; the caller has already filled them with the background.
  if (col != 1) return;
  const double value = model.*row.counter;
  const double total = model.TotalVolume;
  char text[32];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(model.*row.counter));
  const double percent = total > 0 ? value / total * 100 : 0;
  const auto bars = [&](HDC off, int32_t left, int32_t height, int32_t room) {
    const int32_t length = BarLength(value, total, room);
    Fill(off, RECT{left, 0, left + length, height}, Colour(row.colour));
    // When a row has a second part, its first p pixels are blanked and redrawn 2 pixels shorter in
    // kFigures; the figure and percentage still count only counter.
    if (row.other != nullptr && total > 0) {
      const int32_t p = BarLength(model.*row.other, total, room);
      Fill(off, RECT{left, 0, left + p, height}, Colour(kBackground));
      if (p > 2) Fill(off, RECT{left, 0, left + p - 2, height}, Colour(kFigures));
    }
    return left + length;
  };
  DrawBarCell(dc, kept, cellFont, cell, text, Colour(kFigures), percent, bars);
}

}  // namespace

}  // namespace dynform_price_page

// 100 means loading is done and the title names the instrument; any other value shows the loading
// percentage. Nothing changes without Panel4 or the instrument's name record.
void TRendForm::ShowPricePageTitle(int32_t percent) {
  if (Panel4 == nullptr || Attr.Instrument.GetNameRecord() == nullptr) return;
  char text[160];
  if (percent == 100) {
    char title[96];
    dynform_paint::InstrumentTitle(title, sizeof title, Attr.Instrument);
    std::snprintf(text, sizeof text, " 价量分布－%s", title);
  } else {
    std::snprintf(text, sizeof text, " 正在读取数据: %u%%", static_cast<unsigned>(percent));
  }
  Panel4->Caption = text;
}

void TRendForm::DrawGrid2DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  namespace pp = dynform_price_page;
  pp::GridDc dc(DrawGrid2);
  if (static_cast<HDC>(dc) == nullptr) return;
  // For row 0 the subtraction wraps to the largest size_t, so k is only relied on after ARow >= 1
  // has been checked.
  const size_t k = static_cast<size_t>(ARow - 1);
  const bool barCell = ARow >= 1 && k < Distribution.Buckets.size() && ACol == 1;
  // A bar cell is copied whole from its composed image.
  if (!barCell) dynform_paint::Fill(dc, Rect, dynform_paint::Colour(dynform_paint::kBackground));
  if (ARow == 0) {
    pp::DrawPriceCaption(dc, pageFont_.For(dynform_paint::kTitleFont), ACol, Rect);
    return;
  }
  // The caption row is done, and rows past the last bucket keep only the background.
  if (ARow < 1 || k >= Distribution.Buckets.size()) return;
  pp::DrawBucketCell(dc, priceCellBitmap_, pageFont_.For(dynform_paint::kTitleFont), ACol, Rect, Distribution,
                     Distribution.Buckets[k], TrendVolumeUnit(Attr.Instrument.GetNameRecord()));
}

void TRendForm::DrawGrid3DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  namespace pp = dynform_price_page;
  pp::GridDc dc(DrawGrid3);
  if (static_cast<HDC>(dc) == nullptr) return;
  // Eight kind rows, drawn in grid rows 1 to 8; other rows are only cleared.
  constexpr int kRows = static_cast<int>(sizeof pp::kKindRows / sizeof pp::kKindRows[0]);
  // A bar cell is copied whole from its composed image.
  if (ACol != 1 || ARow < 1 || ARow > kRows)
    dynform_paint::Fill(dc, Rect, dynform_paint::Colour(dynform_paint::kBackground));
  if (ARow < 1 || ARow > kRows) return;
  pp::DrawKindCell(dc, priceCellBitmap_, pageFont_.For(dynform_paint::kTitleFont), ACol, Rect, Distribution,
                   pp::kKindRows[ARow - 1], MarketTypeOf(Attr.Instrument) == pp::kMarketCommodity);
}

void TRendForm::DrawGrid2MouseDown(TObject *Sender, TMouseButton Button, TShiftState, int X, int Y) {
  Activate();
  // Sender is resolved at run time so either grid can use this handler; any button activates the
  // view, and only the right one opens the menu.
  auto *grid = dynamic_cast<TWinControl *>(Sender);
  if (Button != mbRight || PopupMenu1 == nullptr || grid == nullptr) return;
  POINT point{X, Y};
  ::ClientToScreen(grid->Handle, &point);
  PopupMenu1->Popup(point.x, point.y);
}
