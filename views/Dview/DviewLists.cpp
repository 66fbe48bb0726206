// TDrawView: the tick list and the option list of the side panel, and the
// view's part of the real-time subscription.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/env/ColorFont.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "net/info/NormalClnt.h"
#include "options/calc/OptionsCalculator.h"
#include "options/datacenter/OptionsDataCenter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "views/Dview/Dview.h"
#include "views/PriceVolume/BigAmount.h"
#include "views/base/MainFrameServices.h"
#include "views/base/OpenViewRequest.h"
#include "views/helpers/PriceColor.h"
#include "views/helpers/ViewFonts.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

// These are shared by every view. SortOptionsBy changes them, so each option list sorts by the
// last column chosen in any view.
int32_t OptionSortColumn = 0;
bool OptionSortAscending = true;

namespace dview_lists {

// Colour indexes of the scheme: index k is COLOR(k + 1).
constexpr int kBackground = 0;
constexpr int kHeader = 21;        // COLOR22
constexpr int kSortedHeader = 22;  // COLOR23
constexpr int kTimeColour = 30;    // COLOR31
constexpr int kNeutral = 32;       // COLOR33
constexpr int kTickHeader = 54;    // COLOR55

// DrawGridText's modes.
constexpr int kCentre = 0;
constexpr int kLeft = 1;
constexpr int kRight = 2;

// A subscription list that holds this many items takes no more.
constexpr int kMaxSubscriptions = 256;
// UnitOf clamps the number of decimals to the range 0 to this value.
constexpr int kMaxDecimals = 10;
// Compared with the market store's info.type. Only types 1 and 5 get the open-interest change and
// nature columns.
constexpr uint8_t kFuturesMarketType = 1;
constexpr uint8_t kMarketType5 = 5;
// Values of a tick's direction. Any other value is drawn in the level colour.
constexpr uint8_t kActiveBuy = 1;
constexpr uint8_t kActiveSell = 2;
// PriceText writes this many bytes at most, so every buffer passed to it must be at least this
// size.
constexpr size_t kTextSize = 64;
// The virtual-key codes of the up and down arrows.
constexpr WORD kKeyUp = 38;
constexpr WORD kKeyDown = 40;

// The index is 0-based and clamped: -3 reads the first entry, and a value past the end reads the
// last.
COLORREF SchemeColour(int k) { return static_cast<COLORREF>(ColorTable[std::clamp(k, 0, kColorCount - 1)]); }

// The extent of a text in a font, measured on a memory DC.
SIZE Extent(HFONT font, const char *text) {
  // Measured on a memory DC compatible with the screen, created and deleted on each call.
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE size{0, 0};
  if (dc == nullptr) return size;
  if (font != nullptr) SelectObject(dc, HGDI(font));
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  DeleteDC(dc);
  return size;
}

uint8_t MarketTypeOf(STKPTR h) {
  const TMarketData *store = GetMarketData(h.market);
  // Returns 0 without a store, and 0 matches neither type 1 nor type 5.
  return store != nullptr ? store->info.type : 0;
}

bool IsIndex(STKPTR h) { return TMarketData::IsIndexKind(h.market, h.kind); }

// Market types whose ticks show the open-interest change and the nature.
bool HasNatureColumns(uint8_t marketType) { return marketType == kFuturesMarketType || marketType == kMarketType5; }

// A zero trade unit counts as 1, so volumes are never divided by zero. Example: volume 500 with
// trade unit 100 is 5 lots.
double VolumeFactor(const StkNameRecord &name) { return name.tradeUnit != 0 ? name.tradeUnit : 1.0; }

// The source with the grid's size and place as they are.
TDrawView::TickListSource WithGridPlace(TDrawView::TickListSource s, const TStringGrid &grid) {
  // These fields make a scroll, a resize or a new selection count as a change when UpdateTickGrid
  // compares sources.
  s.gridHeight = grid.Height;
  s.rowCount = grid.RowCount;
  s.topRow = grid.TopRow;
  s.row = grid.Row;
  return s;
}

// The tick records the list reads: the day's ticks when that series is
// attached, else the latest ticks; none without either.
struct TickSpan {
  const TickRecord *ticks = nullptr;
  int32_t count = 0;
};

TickSpan TicksOf(int32_t detailAgent, int32_t recentAgent) {
  // The day's series is used whenever it is attached (index 0 or above). A null record pointer or
  // a negative count gives an empty span.
  const int32_t index = detailAgent >= 0 ? detailAgent : recentAgent;
  const CDataAgent *agent = index >= 0 ? GetDataAgent(index) : nullptr;
  TickSpan span;
  if (agent == nullptr) return span;
  void *records = nullptr;
  agent->GetRecords(records, span.count);
  span.ticks = static_cast<const TickRecord *>(records);
  if (span.ticks == nullptr || span.count < 0) span = TickSpan{};
  return span;
}

// The indexes of the ticks of at least minVolume, in record order. A full
// array gives way to one twice as large; when that cannot be had no more
// index is added. Returns how many were stored.
int32_t CollectBigOrders(const TickSpan &span, double minVolume, int32_t *&rows, int32_t &capacity) {
  // rows and capacity belong to the caller and are reused from call to call. A capacity of 0 never
  // grows, so no index is stored. Example: capacity 4 and a fifth match grows the array to 8. A
  // NaN volume fails the test and is skipped.
  int32_t n = 0;
  for (int32_t i = 0; i < span.count; ++i) {
    if (!(span.ticks[i].volume >= minVolume)) continue;
    if (n >= capacity) {
      const int32_t larger = capacity > 0 && capacity <= INT32_MAX / 2 ? capacity * 2 : 0;
      auto *grown = larger > 0 ? new (std::nothrow) int32_t[larger] : nullptr;
      if (grown == nullptr) break;
      std::copy(rows, rows + n, grown);
      delete[] rows;
      rows = grown;
      capacity = larger;
    }
    rows[n++] = i;
  }
  return n;
}

void FillCell(HDC dc, RECT rect) {
  // The fill extends one pixel past the cell's right edge.
  rect.right += 1;
  HBRUSH brush = CreateSolidBrush(SchemeColour(kBackground));
  FillRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

void DrawHorizontal(HDC dc, int x1, int x2, int y) {
  MoveToEx(dc, x1, y, nullptr);
  LineTo(dc, x2, y);
}

void DrawVertical(HDC dc, int x, int y1, int y2) {
  MoveToEx(dc, x, y1, nullptr);
  LineTo(dc, x, y2);
}

// The selected row's frame in browse mode, two pixels wide: along the top
// and the bottom of every cell, down the left of the first column and the
// right of the last.
void DrawRowFrame(HDC dc, const RECT &r, bool firstColumn, bool lastColumn) {
  HPEN pen = CreatePen(PS_SOLID, 1, SchemeColour(kNeutral));
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  // Two passes, each one pixel further inside, make the frame two pixels thick.
  for (int i = 0; i < 2; ++i) {
    DrawHorizontal(dc, r.left, r.right, r.top + i);
    DrawHorizontal(dc, r.left, r.right, r.bottom - 1 - i);
    if (firstColumn) DrawVertical(dc, r.left + i, r.top, r.bottom);
    if (lastColumn) DrawVertical(dc, r.right - 1 - i, r.top, r.bottom);
  }
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

bool FramedRow(const TDrawView &view, const TStringGrid &grid, int row) {
  // Used for both grids, and both depend on TickBrowse. Only a data row equal to grid.Row is
  // framed.
  return view.TickBrowse && grid.RowCount > 1 && row == grid.Row;
}

void Text(HDC dc, HFONT font, int colour, const RECT &rect, const char *text, int mode) {
  // The font is left selected; the next call selects its own.
  if (font != nullptr) SelectObject(dc, HGDI(font));
  SetTextColor(dc, SchemeColour(colour));
  TDrawView::DrawGridText(dc, rect, text, mode);
}

// Takes a COLORREF directly, as PriceColor gives one, instead of a scheme index.
void TextIn(HDC dc, HFONT font, COLORREF colour, const RECT &rect, const char *text, int mode) {
  if (font != nullptr) SelectObject(dc, HGDI(font));
  SetTextColor(dc, colour);
  TDrawView::DrawGridText(dc, rect, text, mode);
}

// The price unit of the side panel: the alternative one while it is on.
struct PriceUnit {
  double factor = 1.0;
  int decimals = 0;
};

PriceUnit UnitOf(const TDrawView &view, const StkNameRecord &name) {
  // With the alternative unit off, the decimals come from nameFlags. The result is clamped to 0 to
  // kMaxDecimals.
  const int decimals = view.AltUnitOn ? view.AltUnitDecimals : name.nameFlags;
  return {view.AltUnitOn ? view.AltUnitRate : 1.0, std::clamp(decimals, 0, kMaxDecimals)};
}

double Divisor(const StkNameRecord &name) { return name.priceDivisor != 0 ? name.priceDivisor : 1.0; }

void PriceText(char *text, double value, const PriceUnit &unit, const StkNameRecord &name) {
  // Example: value 12345, factor 1, divisor 100 and 2 decimals give "123.45".
  std::snprintf(text, kTextSize, "%.*f", unit.decimals, value * unit.factor / Divisor(name));
}

int DirectionColour(uint8_t direction) {
  if (direction == kActiveBuy) return kColorRise;
  if (direction == kActiveSell) return kColorFall;
  return kColorLevel;
}

// The name of the time reference the tick times are shown in; the
// market's own zone name for the exchange's time.
std::string TimeReferenceName(uint8_t market) {
  const CReferMgr *refers = CReferMgr::Instance();
  // The name of the current time reference. When that reference is the exchange's time, it is
  // replaced by the market's zone name, but only if GetMarketZoneName returns a positive length.
  std::string name = refers->GetReferName(refers->GetCurrentRefer());
  if (name == "交易所") {
    char zone[64] = {};
    if (refers->GetMarketZoneName(market, zone, sizeof zone) > 0) name = zone;
  }
  return name;
}

// The volume header of the tick list.
const char *VolumeHeader(int32_t bigOrderMin, uint8_t marketType) {
  // A minimum above 1 means the big-order filter is on. A left click on this header cell opens the
  // filter dialog.
  if (bigOrderMin > 1) return "√大单";
  return marketType == kMarketType5 ? "现量" : "现手";
}

// The selected row's offset from the top visible row, as it will stand
// once the row is in sight.
int SelectedRowOffset(const TStringGrid &grid, int row) {
  // visible is the number of rows that fit in the height, clamped to 1 to RowCount, less the fixed
  // rows. Example: height 200, row height 20, 50 rows and 1 fixed row give 9. With TopRow 1, row
  // 12 gives top 4 and offset 8, while row 5 gives offset 4. The result goes into grid.Tag.
  const int rowHeight = std::max(1, static_cast<int>(grid.DefaultRowHeight));
  const int rows = grid.RowCount;
  const int visible = std::clamp(static_cast<int>(grid.Height) / rowHeight, 1, std::max(1, rows)) - grid.FixedRows;
  const int top = row >= grid.TopRow + visible ? row - visible + 1 : static_cast<int>(grid.TopRow);
  return std::max(0, row - top);
}

// Keeps the selection at its place on the screen after a scroll.
void FollowTopRow(TStringGrid &grid) {
  // Applies the offset kept in Tag to the new top row, capped at the last row. A negative result,
  // as with no rows, is ignored.
  const int row = std::min(static_cast<int>(grid.TopRow + static_cast<int>(grid.Tag)), grid.RowCount - 1);
  if (row >= 0 && row != grid.Row) grid.Row = row;
}

bool OptionRowOf(const std::vector<STKPTR> &list, int row, STKPTR &option) {
  // Row 1 holds list[0]. The header row and rows past the list give false.
  if (row < 1 || static_cast<size_t>(row) > list.size()) return false;
  option = list[static_cast<size_t>(row - 1)];
  return true;
}

bool ListHolds(const EArray<STKMS> &list, const STKMS &item) {
  // A linear search from the end of the list.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetAt(i).Equals(item)) return true;
  }
  return false;
}

void AddWithRight(EArray<STKMS> &list, uint32_t market, uint32_t kind, const STKMS &item) {
  // An item is added only when the client holds the market right and the item is not already in
  // the list.
  if (TNormalClnt::HasMarketRight(market, kind) && !ListHolds(list, item)) list.Add(item);
}

// The sign of a comparison of two figures in the chosen direction.
template <class T>
int Ordered(const T &a, const T &b, bool ascending) {
  if (a == b) return 0;
  // Ascending: a < b gives -1. Descending: a < b gives 1.
  return (a < b) == ascending ? -1 : 1;
}

// -1 when a goes first, 1 when b does, 0 for a tie, by the sort column.
int CompareByColumn(const TDrawView::OptionSortKey &a, const TDrawView::OptionSortKey &b, int column,
                    bool ascending) {
  // Column 0 sorts by label, 1 by last price, 2 by change and 3 by change relative to the
  // reference. A last price of 0, or a zero reference, counts as missing. Missing keys go last in
  // either direction. Example: last 110 against reference 100 gives change 10 and ratio 0.1.
  switch (column) {
    case 0:
      return Ordered(a.label, b.label, ascending);
    case 1: {
      const bool aMissing = a.last == 0, bMissing = b.last == 0;
      if (aMissing != bMissing) return aMissing ? 1 : -1;
      return aMissing ? 0 : Ordered(a.last, b.last, ascending);
    }
    case 2:
    case 3: {
      const bool aMissing = a.last == 0 || a.reference == 0, bMissing = b.last == 0 || b.reference == 0;
      if (aMissing != bMissing) return aMissing ? 1 : -1;
      if (aMissing) return 0;
      const double aChange = static_cast<double>(a.last) - a.reference;
      const double bChange = static_cast<double>(b.last) - b.reference;
      if (column == 2) return Ordered(aChange, bChange, ascending);
      return Ordered(aChange / a.reference, bChange / b.reference, ascending);
    }
    default:
      return 0;
  }
}

// The tick list's source as it stands now, the grid's place included.
TDrawView::TickListSource TickListSourceOf(const TDrawView &view, SIZE digit, SIZE glyph) {
  // A snapshot of everything the tick list depends on. Equal snapshots let UpdateTickGrid skip the
  // refill.
  TDrawView::TickListSource s;
  const STKPTR h = view.Attr.Instrument;
  s.instrument = h.ToInt();
  const TickSpan span = TicksOf(view.TickDetailAgent, view.TickAgent);
  s.ticks = span.ticks;
  s.count = span.count;
  // The newest tick's bytes are copied, so a change to the newest record counts as a change even
  // when the count stays the same.
  if (span.count > 0) std::memcpy(s.lastTick.data(), &span.ticks[span.count - 1], sizeof(TickRecord));
  s.refPrice = h.GetRefPrice();
  if (const StkQuoteRecord *quote = h.GetQuote()) s.preOpenInterest = quote->preOpenInt;
  s.bigOrderMin = view.BigOrderMin;
  s.altUnitOn = view.AltUnitOn;
  s.altUnitRate = view.AltUnitRate;
  s.altUnitDecimals = view.AltUnitDecimals;
  s.newestFirst = view.Attr.Property & kPropertyNewestFirst;
  s.timeRefer = CReferMgr::Instance()->GetCurrentRefer();
  s.browse = view.TickBrowse;
  s.digitWidth = digit.cx;
  s.digitHeight = digit.cy;
  s.glyphWidth = glyph.cx;
  s.glyphHeight = glyph.cy;
  s.panelWidth = view.Panel1->Width;
  s.panelHeight = view.Panel1->Height;
  s.boardHeight = view.BoardHeight;
  return WithGridPlace(s, *view.StringGrid1);
}

}  // namespace dview_lists

// ------------------------------------------------------------------ tick list

void TDrawView::UpdateTickGrid(bool full) {
  namespace dl = dview_lists;
  TStringGrid &grid = *StringGrid1;
  // The two extents feed both the snapshot and the column widths.
  const SIZE digit = dl::Extent(ViewFont3, "0");
  const SIZE glyph = dl::Extent(ViewFont2, "芝");
  const TickListSource source = dl::TickListSourceOf(*this, digit, glyph);
  // A partial update returns early when nothing has changed; a full update always refills.
  if (!full && source == TickListShown) return;
  FillTickGrid(digit, glyph, full);
  // The snapshot is stored with the grid's place as it stands after the fill. Otherwise the new
  // RowCount and Row would make the next comparison always differ.
  TickListShown = dl::WithGridPlace(source, grid);
}

void TDrawView::FillTickGrid(SIZE digit, SIZE glyph, bool full) {
  namespace dl = dview_lists;
  TStringGrid &grid = *StringGrid1;
  const int dw = digit.cx;
  const int cw = glyph.cx;
  // The row height is the taller of the two fonts plus 6. A change makes Panel1Resize lay the
  // panel out again.
  const int rowHeight = std::max(digit.cy, glyph.cy) + 6;
  if (grid.DefaultRowHeight != rowHeight) {
    grid.DefaultRowHeight = rowHeight;
    Panel1Resize(Panel1);
  }
  TGridOptions options = grid.Options;
  grid.Options = options << goRowSelect;
  // The columns are cut to the panel: the first one always shows.
  grid.LeftCol = grid.FixedCols;

  const STKPTR h = Attr.Instrument;
  const uint8_t marketType = dl::MarketTypeOf(h);
  const int panelWidth = Panel1->Width;
  // Time column example: dw 8 and cw 16 give 8 + max(48, 40) = 56.
  const int width0 = dw + std::max(3 * cw, 5 * dw);
  // Three columns (time, price, volume). The price and volume columns share the remaining width,
  // less 2 pixels.
  if (dl::IsIndex(h) || !dl::HasNatureColumns(marketType)) {
    grid.ColCount = 3;
    grid.ColWidths[0] = width0;
    grid.ColWidths[1] = std::max(0, (panelWidth - width0 - 2) / 2);
    grid.ColWidths[2] = std::max(0, (panelWidth - width0 - 2) / 2);
  } else {
    const int width2 = dw + std::max(2 * cw, 5 * dw);
    grid.ColCount = 5;
    grid.ColWidths[0] = width0;
    grid.ColWidths[1] = dw + 1 + std::max(2 * cw, 9 * dw);
    grid.ColWidths[2] = width2;
    // Market type 5 hides column 3 by giving it zero width.
    grid.ColWidths[3] = marketType == dl::kMarketType5 ? 0 : width2;
    grid.ColWidths[4] = 2 * cw + dw;
  }

  const dl::TickSpan span = dl::TicksOf(TickDetailAgent, TickAgent);
  int32_t dataRows = span.count;
  // At 2 or more, the rows become the filtered indexes. The threshold is in lots, scaled to raw
  // volume: 50 with trade unit 100 becomes 5000.
  if (BigOrderMin >= 2) {
    const StkNameRecord *name = h.GetNameRecord();
    const double factor = name != nullptr ? dl::VolumeFactor(*name) : 1.0;
    dataRows = dl::CollectBigOrders(span, BigOrderMin * factor, BigOrderRows, BigOrderCapacity);
  }
  // One row is added for the header. FixedRows is set to 0 when there are no data rows, keeping it
  // below RowCount.
  const int rows = dataRows + 1;
  grid.RowCount = rows;
  grid.FixedRows = rows > 1 ? 1 : 0;
  // In browse mode only a full update jumps to the live end; otherwise the selection stays where
  // it was.
  if (!(TickBrowse && !full)) MoveTickGridLive();
  grid.Invalidate();
}

void TDrawView::ScrollTickGrid(WORD key) {
  TStringGrid &grid = *StringGrid1;
  // At least two data rows are needed. Row moves stop at the first data row and at the last row.
  if (grid.RowCount < 3) return;
  if (key == dview_lists::kKeyUp && grid.Row > grid.FixedRows) {
    grid.Row = grid.Row - 1;
  } else if (key == dview_lists::kKeyDown && grid.Row < grid.RowCount - 1) {
    grid.Row = grid.Row + 1;
  }
}

const char *TDrawView::TickNature(int64_t openInterestChange, int64_t lots, uint8_t direction, uint8_t marketType) {
  const bool buy = direction == dview_lists::kActiveBuy;
  const bool orders = marketType == dview_lists::kMarketType5;
  const int64_t I = openInterestChange;
  if (I == 0) return buy ? "多换" : "空换";
  if (I == lots) return orders ? "双订" : "双开";
  if (I == -lots) return orders ? "双转" : "双平";
  if (I > 0) {
    if (orders) return buy ? "多订" : "空订";
    return buy ? "多开" : "空开";
  }
  if (orders) return buy ? "空转" : "多转";
  return buy ? "空平" : "多平";
}

void TDrawView::StringGrid1DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  namespace dl = dview_lists;
  TStringGrid &grid = *StringGrid1;
  HDC dc = grid.Canvas->Handle;
  if (dc == nullptr) return;
  // Every cell is cleared first. When the panel is no taller than BoardHeight, the cell stays
  // blank.
  dl::FillCell(dc, Rect);
  SetBkMode(dc, TRANSPARENT);
  if (Panel1->Height <= BoardHeight) return;
  const STKPTR h = Attr.Instrument;
  const uint8_t marketType = dl::MarketTypeOf(h);
  const bool index = dl::IsIndex(h);
  if (ARow == 0) {
    std::string text;
    int mode = dl::kRight;
    switch (ACol) {
      case 0:
        text = dl::TimeReferenceName(h.market);
        mode = dl::kLeft;
        break;
      case 1: text = "价格"; break;
      case 2:
        // Index instruments have no volume column header.
        if (!index) text = dl::VolumeHeader(BigOrderMin, marketType);
        break;
      case 3:
        if (marketType == dl::kFuturesMarketType) text = "仓差";
        if (marketType == dl::kMarketType5) text = "订差";
        break;
      case 4:
        if (dl::HasNatureColumns(marketType)) text = "性质";
        break;
      default: break;
    }
    if (!text.empty()) dl::Text(dc, ViewFont2, dl::kTickHeader, Rect, text.c_str(), mode);
  } else {
    DrawTickCell(dc, ACol, ARow, Rect);
  }
  // The frame is drawn last so that it lies over the cell's text.
  if (dl::FramedRow(*this, grid, ARow)) dl::DrawRowFrame(dc, Rect, ACol == 0, ACol == grid.ColCount - 1);
}

// One cell of a data row: the tick that row shows, by the list's order and
// the big-order filter.
void TDrawView::DrawTickCell(HDC dc, int col, int row, const RECT &rect) {
  namespace dl = dview_lists;
  const TStringGrid &grid = *StringGrid1;
  const STKPTR h = Attr.Instrument;
  const StkNameRecord *name = h.GetNameRecord();
  const dl::TickSpan span = dl::TicksOf(TickDetailAgent, TickAgent);
  if (name == nullptr || span.count == 0) return;
  const int rows = grid.RowCount;
  // With newest first, with 10 data rows (RowCount 11), row 1 maps to k 9 and row 10 to k 0.
  // Otherwise row 1 maps to k 0.
  const int k = (Attr.Property & kPropertyNewestFirst) != 0 ? rows - row - 1 : row - 1;
  if (k < 0) return;
  int32_t record = k;
  if (BigOrderMin >= 2) {
    // Under the filter, k indexes the kept records. k is checked against the array's capacity, not
    // against the number of matches.
    if (BigOrderRows == nullptr || k >= BigOrderCapacity) return;
    record = BigOrderRows[k];
  }
  if (record < 0 || record >= span.count) return;
  const TickRecord &tick = span.ticks[record];
  const uint8_t marketType = dl::MarketTypeOf(h);
  const double factor = dl::VolumeFactor(*name);
  char text[dl::kTextSize] = {};
  switch (col) {
    case 0: {
      // The reference manager converts the hour to the shown time reference; the minute is used as
      // stored.
      const int hour = CReferMgr::Instance()->MarketToDisplayHour(h.market, static_cast<int32_t>(tick.time.Hour()));
      std::snprintf(text, sizeof text, "%02d:%02d", hour, static_cast<int>(tick.time.Minute()));
      dl::Text(dc, ViewFont3, dl::kTimeColour, rect, text, dl::kLeft);
      break;
    }
    case 1:
      dl::PriceText(text, tick.price, dl::UnitOf(*this, *name), *name);
      dl::TextIn(dc, ViewFont3, PriceColor(tick.price, h.GetRefPrice()), rect, text, dl::kRight);
      break;
    case 2:
      if (dl::IsIndex(h)) break;
      // Shown in lots: 500 with trade unit 100 prints "5".
      std::snprintf(text, sizeof text, "%.0f", tick.volume / factor);
      dl::Text(dc, ViewFont3, dl::DirectionColour(tick.direction), rect, text, dl::kRight);
      break;
    case 3:
    case 4: {
      if (dl::IsIndex(h) || !dl::HasNatureColumns(marketType)) break;
      const StkQuoteRecord *quote = h.GetQuote();
      // The previous record in the span, not the previous shown row, is the base. The first record
      // uses the quote's previous open interest, or 0 without a quote.
      const double before = record > 0 ? span.ticks[record - 1].secondQuantity
                                       : (quote != nullptr ? static_cast<double>(quote->preOpenInt) : 0.0);
      const double change = static_cast<double>(tick.secondQuantity) - before;
      if (col == 3) {
        std::snprintf(text, sizeof text, "%+.0f", change);
        dl::Text(dc, ViewFont3, dl::kNeutral, rect, text, dl::kRight);
      } else {
        // Both values are truncated toward zero so TickNature compares whole numbers.
        const auto lots = static_cast<int64_t>(std::trunc(tick.volume / factor));
        const auto oi = static_cast<int64_t>(std::trunc(change));
        dl::Text(dc, ViewFont2, dl::DirectionColour(tick.direction), rect,
                 TickNature(oi, lots, tick.direction, marketType), dl::kRight);
      }
      break;
    }
    default: break;
  }
}

void TDrawView::StringGrid1SelectCell(TObject *, int, int ARow, bool &) {
  // The offset is kept for FollowTopRow.
  StringGrid1->Tag = dview_lists::SelectedRowOffset(*StringGrid1, ARow);
}

void TDrawView::StringGrid1TopLeftChanged(TObject *) {
  // The selection follows a scroll only in browse mode.
  if (TickBrowse) dview_lists::FollowTopRow(*StringGrid1);
}

void TDrawView::StringGrid1MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  Activate();
  if (Button == mbRight) {
    const POINT screen = StringGrid1->ClientToScreen(POINT{X, Y});
    PopupContextMenu(screen.x, screen.y);
    return;
  }
  if (Button != mbLeft || dview_lists::IsIndex(Attr.Instrument)) return;
  int col = -1, row = -1;
  StringGrid1->MouseToCell(X, Y, col, row);
  // A left click on the volume header opens the big-order dialog.
  if (row == 0 && col == 2) dadantiquClick(dadantiqu);
}

void TDrawView::StringGrid1DblClick(TObject *) {
  // Leaving browse mode jumps back to the live end. Entering it attaches the day's ticks and
  // refills the list in full.
  TickBrowse = !TickBrowse;
  if (!TickBrowse) {
    MoveTickGridLive();
    StringGrid1->Invalidate();
    return;
  }
  AttachTickDetail();
  UpdateTickGrid(true);
}

// The day's ticks for the side lists, attached once for the view's window.
void TDrawView::AttachTickDetail() {
  // Attached once. After that the index stays at 0 or above, and TicksOf prefers it.
  if (TickDetailAgent >= 0) return;
  TickDetailAgent = AttachDataAgent(Attr.Instrument, kSeriesTicks, 0, AgentSubscriber(), kAttachWindow);
}

void TDrawView::dadantiquClick(TObject *) {
  if (!Panel1->Visible) return;
  // A false return from the dialog leaves everything as it was. A filter above 1 needs the day's
  // ticks.
  if (!RunBigAmountDialog(this, BigOrderMin)) return;
  if (BigOrderMin > 1) AttachTickDetail();
  StringGrid1->Invalidate();
  UpdateTickGrid(true);
}

// ------------------------------------------------------------------ option list

uint64_t TDrawView::OptionSortKeysMade = 0;

TDrawView::OptionSortKey TDrawView::OptionSortKeyOf(const STKPTR &option) {
  // Counts every key made.
  ++OptionSortKeysMade;
  OptionSortKey key;
  key.handle = option.ToInt();
  const StkNameRecord *name = option.GetNameRecord();
  // Without a name record or a market store the key holds only the handle, and invalid keys sort
  // after valid ones.
  if (name == nullptr || GetMarketData(option.market) == nullptr) return key;
  key.valid = true;
  key.code.assign(name->code, strnlen(name->code, sizeof name->code));
  if (const OptionsCalculator *calc = GetOptionsCalculator()) key.label = calc->GetStrikeLabel(option);
  if (const StkQuoteRecord *quote = option.GetQuote()) key.last = quote->last;
  key.reference = option.GetRefPrice();
  return key;
}

bool TDrawView::CompareOptionKeys(const OptionSortKey &a, const OptionSortKey &b, int column, bool ascending) {
  // Valid keys come first, then the column order. Ties are broken by code and then by handle, so
  // distinct handles always get a fixed order for std::sort.
  if (a.valid != b.valid) return a.valid;
  if (a.valid) {
    const int order = dview_lists::CompareByColumn(a, b, column, ascending);
    if (order != 0) return order < 0;
  }
  if (a.code != b.code) return a.code < b.code;
  return a.handle < b.handle;
}

void TDrawView::RebuildOptionList() {
  // The list is cleared first, so with no data center it stays empty. The row count is the number
  // of options plus the header.
  OptionList.clear();
  if (OptionsDataCenter *options = GetOptionsDataCenter()) OptionList = options->GetOptionList(Attr.Instrument);
  SortOptionList();
  const int rows = static_cast<int>(OptionList.size()) + 1;
  StringGrid2->RowCount = rows;
  // Row 0 is the fixed header when there is a row below it.
  if (rows > 1) StringGrid2->FixedRows = 1;
}

// Sorted with each option's figures read once.
void TDrawView::SortOptionList() {
  // Each key is built once per option instead of once per comparison. The sort column and
  // direction are read once and captured.
  std::vector<std::pair<OptionSortKey, STKPTR>> keyed;
  keyed.reserve(OptionList.size());
  for (const STKPTR &option : OptionList) keyed.emplace_back(OptionSortKeyOf(option), option);
  const int column = OptionSortColumn;
  const bool ascending = OptionSortAscending;
  std::sort(keyed.begin(), keyed.end(), [column, ascending](const auto &a, const auto &b) {
    return CompareOptionKeys(a.first, b.first, column, ascending);
  });
  // The sorted options are written back in place; the list's size does not change.
  for (size_t i = 0; i < keyed.size(); ++i) OptionList[i] = keyed[i].second;
}

bool TDrawView::CorrectOptionScrollBar(SCROLLINFO &bar, int rows, int visibleRows, int gridHeight) {
  // Acts only when the bar has no page, or its range is shorter than its page, and some rows are
  // hidden. Example: range 0 to 101, 30 rows and 10 visible give 20 hidden, step 5, page 50 and
  // nMax 150.
  if (bar.nPage != 0 && bar.nMax >= static_cast<int>(bar.nPage)) return false;
  if (gridHeight < 1 || visibleRows >= rows) return false;
  const int hidden = rows - visibleRows;
  const double step = static_cast<double>(bar.nMax - bar.nMin - 1) / hidden;
  const int t = static_cast<int>(std::trunc(step));
  if (t < 1) return false;
  const int page = static_cast<int>(std::trunc(visibleRows * step));
  bar.nPage = static_cast<UINT>(std::max(page, 0));
  bar.nMax = ((bar.nMax + page - bar.nMin - 1) / t) * t + bar.nMin;
  return true;
}

void TDrawView::LayoutOptionGrid() {
  TStringGrid &grid = *StringGrid2;
  const int cw = dview_lists::Extent(ViewFont2, "芝").cx;
  // The first column is five glyphs wide. The other three share what is left, less 15 pixels.
  const int width0 = 5 * cw;
  const int width = std::max(0, (static_cast<int>(Panel1->Width) - width0 - 15) / 3);
  grid.ColCount = 4;
  grid.ColWidths[0] = width0;
  for (int c = 1; c < 4; ++c) grid.ColWidths[c] = width;
  // The columns are cut to the panel: the first one always shows.
  grid.LeftCol = grid.FixedCols;
  if (grid.RowCount > 1) {
    grid.FixedRows = 1;
    // The handler is detached so FollowTopRow does not move Row while the top row is reset.
    const TNotifyEvent saved = grid.OnTopLeftChanged;
    grid.OnTopLeftChanged = nullptr;
    grid.TopRow = 1;
    grid.Row = 1;
    grid.OnTopLeftChanged = saved;
  }
  // Turning the bar off and on again makes the grid set its bar afresh before the correction reads
  // it.
  grid.ScrollBars = ssNone;
  grid.ScrollBars = ssVertical;
  CorrectOptionGridBar();
}

// The bar of the option list as the grid handed it to its window, fitted to
// the rows when it came out without a page.
void TDrawView::CorrectOptionGridBar() {
  TStringGrid &grid = *StringGrid2;
  // There is no bar to correct before the window exists.
  if (!grid.HandleAllocated()) return;
  SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(grid.Handle, SB_VERT, &bar)) return;
  const int scrollable = grid.RowCount - grid.FixedRows;
  if (!CorrectOptionScrollBar(bar, scrollable, grid.VisibleRowCount, grid.Height)) return;
  // Only the range and the page are written, so the position stays as it was.
  bar.fMask = SIF_RANGE | SIF_PAGE;
  SetScrollInfo(grid.Handle, SB_VERT, &bar, TRUE);
}

void TDrawView::StringGrid2DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  namespace dl = dview_lists;
  TStringGrid &grid = *StringGrid2;
  HDC dc = grid.Canvas->Handle;
  if (dc == nullptr) return;
  dl::FillCell(dc, Rect);
  SetBkMode(dc, TRANSPARENT);
  if (Panel1->Height <= BoardHeight) return;
  if (ARow == 0) {
    static const char *const kHeaders[] = {"名称", "价格", "涨跌", "幅度"};
    // Columns past 3 have no header.
    if (ACol < 0 || ACol > 3) return;
    std::string text = kHeaders[ACol];
    const bool sorted = ACol == OptionSortColumn;
    if (sorted) text += OptionSortAscending ? "↑" : "↓";
    dl::Text(dc, ViewFont2, sorted ? dl::kSortedHeader : dl::kHeader, Rect, text.c_str(),
             ACol == 0 ? dl::kLeft : dl::kRight);
  } else {
    DrawOptionCell(dc, ACol, ARow, Rect);
  }
  if (dl::FramedRow(*this, grid, ARow)) dl::DrawRowFrame(dc, Rect, ACol == 0, ACol == grid.ColCount - 1);
}

void TDrawView::DrawOptionCell(HDC dc, int col, int row, const RECT &rect) {
  namespace dl = dview_lists;
  STKPTR option;
  if (!dl::OptionRowOf(OptionList, row, option)) return;
  const StkNameRecord *name = option.GetNameRecord();
  const StkQuoteRecord *quote = option.GetQuote();
  if (name == nullptr || GetMarketData(option.market) == nullptr) return;
  if (col == 0) {
    const OptionsCalculator *calc = GetOptionsCalculator();
    const std::string label = calc != nullptr ? calc->GetStrikeLabel(option) : std::string();
    dl::Text(dc, ViewFont2, dl::kTimeColour, rect, label.c_str(), dl::kLeft);
    return;
  }
  // No quote counts as a last price of 0, which the cells show as "---".
  const int32_t last = quote != nullptr ? quote->last : 0;
  const int32_t reference = option.GetRefPrice();
  const dl::PriceUnit unit = dl::UnitOf(*this, *name);
  char text[dl::kTextSize] = "---";
  if (col == 1 && last != 0) {
    dl::PriceText(text, last, unit, *name);
  } else if (col == 2 && last != 0 && reference != 0) {
    dl::PriceText(text, static_cast<double>(last) - reference, unit, *name);
  } else if (col == 3 && last != 0 && reference != 0) {
    // Example: last 110 against reference 100 gives "10.00".
    std::snprintf(text, sizeof text, "%.2f", (static_cast<double>(last) - reference) * 100.0 / reference);
  }
  // The colour is chosen by PriceColor even when the text is "---".
  dl::TextIn(dc, ViewFont3, PriceColor(last, reference), rect, text, dl::kRight);
}

void TDrawView::StringGrid2SelectCell(TObject *, int, int ARow, bool &) {
  StringGrid2->Tag = dview_lists::SelectedRowOffset(*StringGrid2, ARow);
}

// Unlike the tick list, the option list's selection follows every scroll.
void TDrawView::StringGrid2TopLeftChanged(TObject *) { dview_lists::FollowTopRow(*StringGrid2); }

void TDrawView::StringGrid2MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  Activate();
  if (Button == mbRight) {
    const POINT screen = StringGrid2->ClientToScreen(POINT{X, Y});
    PopupContextMenu(screen.x, screen.y);
    return;
  }
  if (Button != mbLeft) return;
  int col = -1, row = -1;
  StringGrid2->MouseToCell(X, Y, col, row);
  // A click on the header ends browse mode.
  if (row == 0 && TickBrowse) {
    TickBrowse = false;
    StringGrid2->Invalidate();
  }
}

void TDrawView::StringGrid2DblClick(TObject *) {
  TStringGrid &grid = *StringGrid2;
  POINT cursor{0, 0};
  // The double-click event carries no position, so the cursor position is converted to a cell. The
  // header sorts by its column. The first double-click on a data row enters browse mode; the next
  // opens the chart.
  GetCursorPos(&cursor);
  const POINT p = grid.ScreenToClient(cursor);
  int col = -1, row = -1;
  grid.MouseToCell(p.x, p.y, col, row);
  if (row == 0) {
    SortOptionsBy(col);
  } else if (row > 0 && !TickBrowse) {
    TickBrowse = true;
    grid.Invalidate();
  } else if (row > 0) {
    OpenOptionChart();
  }
}

// The same column again turns the direction round; another sorts up.
void TDrawView::SortOptionsBy(int column) {
  // A click outside any column, column -1, is ignored.
  if (column < 0) return;
  if (column == OptionSortColumn) {
    OptionSortAscending = !OptionSortAscending;
  } else {
    OptionSortColumn = column;
    OptionSortAscending = true;
  }
  RebuildOptionList();
  StringGrid2->Invalidate();
}

// Asks the main window for a chart of the current row's option: the trend
// chart while the main window prefers it, else the K-line chart.
void TDrawView::OpenOptionChart() {
  STKPTR option;
  // The option comes from the grid's current row.
  if (!dview_lists::OptionRowOf(OptionList, StringGrid2->Row, option)) return;
  const MainFrameServices *host = GetMainFrameServices();
  if (host == nullptr) return;
  VIEW_ATTR_15 request;
  DefaultViewAttr(host->TrendChartFirst() ? kViewTrend : kViewKLine, request);
  request.Instrument = option;
  OpenViewRequest::Post(host->MainWindow(), request);
}

// ------------------------------------------------------------------ shared

void TDrawView::DrawGridText(HDC dc, const RECT &rect, const char *text, int mode) {
  // Left mode starts 5 pixels in, right mode ends 2 pixels from the right edge, and the text is
  // centred vertically by its own height.
  if (dc == nullptr || text == nullptr) return;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  int x = rect.left + 5;
  if (mode == dview_lists::kCentre) {
    x = rect.left + (rect.right - rect.left - size.cx) / 2;
  } else if (mode == dview_lists::kRight) {
    x = rect.right - 2 - size.cx;
  }
  // Text wider than the cell is replaced by "***". Example: a 40-pixel cell with 50-pixel
  // right-aligned text gives x = left - 12, so the stars are drawn.
  if (x < rect.left) {
    static constexpr char kTooNarrow[] = "***";
    GetTextExtentPoint32A(dc, kTooNarrow, 3, &size);
    TextOutA(dc, rect.left, rect.top + (rect.bottom - rect.top - size.cy) / 2, kTooNarrow, 3);
    return;
  }
  TextOutA(dc, x, rect.top + (rect.bottom - rect.top - size.cy) / 2, text, static_cast<int>(std::strlen(text)));
}

// ------------------------------------------------------------------ subscription

void TDrawView::CollectSubscriptions(EArray<STKMS> *list) {
  // The 256 limit is checked once, when the function starts. The options come first, then the
  // underlying of the view's instrument when that instrument is an option.
  if (list == nullptr || list->GetCount() >= dview_lists::kMaxSubscriptions) return;
  for (const STKPTR &option : OptionList) dview_lists::AddWithRight(*list, option.market, option.kind, STKMS(option));
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr || !calc->IsOption(Attr.Instrument)) return;
  const StkNameRecord *underlying = calc->GetUnderlying(Attr.Instrument);
  if (underlying == nullptr) return;
  const uint8_t market = underlying->market;
  const uint16_t index = underlying->index;
  // The right is checked with the underlying's kind index. The item is built from its market and
  // index.
  dview_lists::AddWithRight(*list, market, underlying->kindIndex,
                            STKMS(static_cast<short>(market), static_cast<short>(index)));
}
