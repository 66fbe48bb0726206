// TRendForm: the tick-detail page, every trade of the day in side-by-side
// column groups, oldest at the top left. The body is composed off-screen
// and copied in one block so that paging does not flicker.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/env/SchemeFont.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "options/calc/CalcCenter.h"
#include "options/calc/CommonCalculator.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/DynformPaintSteps.h"
#include "trend/Dynform/FixedText.h"
#include "trend/Dynform/TickPageMetrics.h"
#include "trend/Tick/TickOpenInterest.h"
#include "trend/TickData/TrendInstruments.h"
#include "views/helpers/PriceColor.h"
#include "views/helpers/ViewFonts.h"

namespace dynform_tick_page {

namespace {

using namespace dynform_paint;

// The instrument's market type is compared with this to choose the commodity set of kind words.
constexpr int32_t kMarketCommodity = 5;
// Colour entry for the caption row and for the time column.
constexpr int kCaptionText = 31;  // captions and times

// What every row of a paint reads.
struct PageFacts {
  STKPTR instrument;
  const StkNameRecord *name = nullptr;
  int32_t marketType = -1;
  bool fullChange = false;  // markets 2300 and 21004: open and close not halved
  // Decimals 2 and divisor 1 stay as they are when the instrument has no name record.
  int decimals = 2;
  double divisor = 1;
  // Volume per counting unit; Row divides each trade's volume by it before showing it.
  double unit = 1;
  int32_t reference = 0;  // valid reference price
  // Open interest before the day's first trade; Row measures the first trade's change against it.
  int64_t previousOI = 0;
};

// Passes a price through the common calculator's ValidValue; without a calculator the value comes
// back unchanged.
int32_t Valid(int32_t value) {
  const CommonCalculator *calc = CalcCenter::GetInstance()->GetCalculator(kCommonCalculator);
  return calc != nullptr ? calc->ValidValue(value) : value;
}

// Gathered once per paint, so each row reads plain fields.
PageFacts FactsOf(STKPTR instrument) {
  PageFacts f;
  f.instrument = instrument;
  f.name = instrument.GetNameRecord();
  f.marketType = MarketTypeOf(instrument);
  const int16_t code = GetMarketCode(instrument.market);
  f.fullChange = code == 2300 || code == 21004;
  if (f.name != nullptr) {
    f.decimals = ClampDecimals(f.name->nameFlags);
    f.divisor = PriceDivisor(f.name);
  }
  f.unit = TrendVolumeUnit(f.name);
  f.reference = Valid(instrument.GetRefPrice());
  const StkQuoteRecord *quote = instrument.GetQuote();
  // Without a quote the previous open interest is 0, so the first trade's change is its whole open
  // interest.
  f.previousOI = quote != nullptr ? quote->preOpenInt : 0;
  return f;
}

// The kind word of a trade from its change of open interest a and its
// volume b in counting units.
const char *KindWord(int64_t a, int64_t b, bool buyer, bool commodity) {
  // A change of 0 picks the word by side alone, with the buyer side being direction 1.
  if (a == 0) return buyer ? "多换" : "空换";
  // A change equal to the volume (4 and 4), or its negative below, picks a word whatever the side;
  // commodity markets use their own set of words.
  if (a == b) return commodity ? "双订" : "双开";
  if (a == -b) return commodity ? "双转" : "双平";
  // Otherwise a rise (change 2 on volume 5) picks an opening word by side, and a fall picks a
  // closing word in which the buyer takes the prefix that the rising case gives the seller.
  if (a > 0) return buyer ? (commodity ? "多订" : "多开") : (commodity ? "空订" : "空开");
  return buyer ? (commodity ? "空转" : "空平") : (commodity ? "多转" : "多平");
}

// Direction 1 is drawn in the above-reference colour and 2 in the below-reference colour; any
// other value is drawn neutral.
COLORREF DirectionColour(uint8_t direction) {
  if (direction == 1) return Colour(kAboveReference);
  if (direction == 2) return Colour(kBelowReference);
  return Colour(kAtReference);
}

COLORREF SignColour(double value) {
  if (value > 0) return Colour(kAboveReference);
  if (value < 0) return Colour(kBelowReference);
  return Colour(kAtReference);
}

// Indexed through CaptionOf; entry 6 is the kind-word caption.
const char *const kCaptions[] = {"时间", "价格", "涨跌", "现手", "开仓", "平仓", "性质"};

// The caption index of column k of a column set.
int CaptionOf(TickPageColumns columns, int k) {
  // In the kind set, column 4 holds the kind word, so it takes caption 6; every other column keeps
  // its own index, which also covers the open, close and kind columns 4 to 6.
  if (columns == TickPageColumns::WithKind && k == 4) return 6;
  return k;
}

// Draws the page on one DC: Frame once, then Group for each column group. CellText keeps the
// selected font and colour across every call made by one painter.
class TickPagePainter {
 public:
  TickPagePainter(HDC dc, const RECT &body, const PageFacts &facts, const TickRecord *ticks, int32_t count,
                  const TickPageMetrics &m)
      : dc_(dc), body_(body), f_(facts), ticks_(ticks), count_(count), m_(m) {}

  void Frame() {
    // Background first, then the top line, the line under the caption row, and the right and
    // bottom edges; each group's left edge is drawn by Group.
    Fill(dc_, body_, Colour(kBackground));
    PenScope pen(dc_, Colour(kFrameLines));
    Line(dc_, body_.left, body_.top, body_.right, body_.top);
    Line(dc_, body_.left, body_.top + m_.rowHeight, body_.right, body_.top + m_.rowHeight);
    Line(dc_, body_.right - 1, body_.top, body_.right - 1, body_.bottom);
    Line(dc_, body_.left, body_.bottom - 1, body_.right, body_.bottom - 1);
  }

  // first is the trade shown in the top row of group 0; group g starts g times rows trades later.
  void Group(int32_t g, int32_t first) {
    const int32_t x = m_.GroupLeft(body_, g);
    {
      PenScope pen(dc_, Colour(kFrameLines));
      Line(dc_, x, body_.top, x, body_.bottom);
    }
    int32_t right = x;
    for (int k = 0; k < m_.columnCount; ++k) {
      right += m_.columnWidths[k];
      // Captions are right-aligned at the running right edge of each column, the same edges the
      // rows below use.
      CellText(right, body_.top + m_.textOffset, kCaptions[CaptionOf(m_.columns, k)], ViewFont2,
               Colour(kCaptionText));
    }
    for (int32_t j = 0; j < m_.rows; ++j) {
      // With rows 20 and first 40, group 1 row 0 shows trade 60. The index is computed in 64 bits
      // before the range test.
      const int64_t i = static_cast<int64_t>(g) * m_.rows + first + j;
      // Once the trades run out, the remaining rows and any later groups stay empty.
      if (i < 0 || i >= count_) break;
      // j + 1 leaves the first row for the captions.
      Row(x, body_.top + m_.rowHeight * (j + 1), static_cast<int32_t>(i));
    }
  }

 private:
  // Text right-aligned in a column (the body's context aligns text by its
  // right end). The font and the colour are set only when they change: a
  // page writes thousands of cells in a handful of both.
  void CellText(int32_t right, int32_t y, const char *text, HFONT font, COLORREF colour) {
    if (font != font_) {
      SelectObject(dc_, HGDI(font));
      font_ = font;
    }
    if (colour != colour_) {
      SetTextColor(dc_, colour);
      colour_ = colour;
    }
    TextOutA(dc_, right, y, text, static_cast<int>(std::strlen(text)));
  }

  // Writes one trade's cells from left to right; right adds up the column widths because the
  // body's text is aligned by its right end.
  void Row(int32_t x, int32_t top, int32_t i) {
    const TickRecord &t = ticks_[i];
    char text[64];
    int32_t right = x + m_.columnWidths[0];
    const int32_t y = top + m_.numberOffset;
    TimeText(t, text, sizeof text);
    CellText(right, y, text, ViewFont3, Colour(kCaptionText));
    // Price and change share one colour, found by comparing the validated price with the
    // reference.
    const int32_t price = Valid(t.price);
    const COLORREF priceColour = PriceColor(price, f_.reference);
    dynform::ScaledText(text, sizeof text, 8, price, f_.divisor, f_.decimals);
    right += m_.columnWidths[1];
    CellText(right, y, text, ViewFont3, priceColour);
    // The difference is taken in 64 bits, so two int32 prices cannot overflow it.
    dynform::ScaledText(text, sizeof text, 0, static_cast<int64_t>(price) - f_.reference, f_.divisor, f_.decimals);
    right += m_.columnWidths[2];
    CellText(right, y, text, ViewFont3, priceColour);
    // A non-finite volume is shown as 0.
    const double volume = std::isfinite(t.volume) ? t.volume / f_.unit : 0;
    // The volume cell and the kind word both use the trade's direction colour.
    const COLORREF direction = DirectionColour(t.direction);
    dynform::WholeText(text, sizeof text, 0, volume);
    right += m_.columnWidths[3];
    CellText(right, y, text, ViewFont3, direction);
    // The plain set ends at the volume column.
    if (m_.columns == TickPageColumns::Plain) return;
    // The first trade is compared with the previous open interest in PageFacts and each later
    // trade with the one before it, so the change is per trade on every page.
    const int64_t previous = i > 0 ? TickOpenInterest(ticks_[i - 1]) : f_.previousOI;
    const double change = static_cast<double>(TickOpenInterest(t) - previous);
    if (m_.columns == TickPageColumns::WithOpenClose) {
      // Open is (volume + change) × share and close is (volume − change) × share: volume 10 with
      // change 4 gives 7 and 3 at share 0.5, or 14 and 6 in the two full-change markets.
      const double share = f_.fullChange ? 1.0 : 0.5;
      const COLORREF sign = SignColour(change);
      dynform::WholeText(text, sizeof text, 0, (volume + change) * share);
      right += m_.columnWidths[4];
      CellText(right, y, text, ViewFont3, sign);
      dynform::WholeText(text, sizeof text, 0, (volume - change) * share);
      right += m_.columnWidths[5];
      CellText(right, y, text, ViewFont3, sign);
    }
    // The kind word goes in the last column, which is index 4 in the kind set and index 6 after
    // open and close.
    right += m_.columnWidths[m_.columnCount - 1];
    // Both values are truncated to integers before KindWord compares them, so a volume of 4.6
    // counts as 4.
    const char *word = KindWord(static_cast<int64_t>(change), static_cast<int64_t>(volume), t.direction == 1,
                                f_.marketType == kMarketCommodity);
    // The word uses the text font and the text offset, not the number font.
    CellText(right, top + m_.textOffset, word, ViewFont2, direction);
  }

  // The trade's second stamp is cut to minutes and turned into display time; without a calendar
  // manager, market time is shown.
  void TimeText(const TickRecord &t, char *text, size_t size) const {
    DateTimeRecord time{};
    time.FromMinuteStamp(SecondStampToMinuteStamp(t.time));
    const CReferMgr *refer = CReferMgr::Instance();
    const DateTimeRecord shown = refer != nullptr ? refer->MarketToDisplayTime(f_.instrument.market, time) : time;
    // Hour and minute are taken modulo 100, which keeps each within two digits for ClockText.
    dynform::ClockText(text, size, shown.hour % 100, shown.minute % 100);
  }

  HDC dc_;
  RECT body_;
  const PageFacts &f_;
  const TickRecord *ticks_;
  int32_t count_;
  const TickPageMetrics &m_;
  HFONT font_ = nullptr;  // selected by CellText, none yet
  // Never a real colour, so the first CellText call always sets the text colour.
  COLORREF colour_ = CLR_INVALID;
};

// A memory context holding a bitmap while the object lives.
class OffScreen {
 public:
  // No DC is made without a bitmap, and Usable then reports false.
  explicit OffScreen(HBITMAP bitmap) : dc_(bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, HGDI(bitmap));
  }
  ~OffScreen() {
    if (dc_ == nullptr) return;
    // The bitmap is selected out before the DC is deleted, because it belongs to KeptBitmap and is
    // drawn into again on later paints.
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  OffScreen(const OffScreen &) = delete;
  OffScreen &operator=(const OffScreen &) = delete;
  bool Usable() const { return dc_ != nullptr; }
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

}  // namespace dynform_tick_page

namespace dynform {

KeptBitmap::~KeptBitmap() {
  if (bitmap_ != nullptr) DeleteObject(HGDI(bitmap_));
}

KeptFont::~KeptFont() {
  if (font_ != nullptr) DeleteObject(HGDI(font_));
}

// Entries run from 1 to kFontCount and index FontTable from 0; any other entry gives null.
HFONT KeptFont::For(int entry) {
  if (entry < 1 || entry > kFontCount) return nullptr;
  const FontRecord &now = FontTable[entry - 1];
  // The font is reused while the entry and every byte of its table record stay the same; a changed
  // record builds a new font.
  if (font_ != nullptr && entry == entry_ && std::memcmp(&now, &record_, sizeof now) == 0) return font_;
  if (font_ != nullptr) DeleteObject(HGDI(font_));
  font_ = CreateSchemeFont(entry);
  // Counts the fonts created.
  ++made_;
  entry_ = entry;
  record_ = now;
  return font_;
}

// Sizes below 1 are raised to 1, and the bitmap is reused while the size does not change.
HBITMAP KeptBitmap::For(HDC dc, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (bitmap_ != nullptr && width == width_ && height == height_) return bitmap_;
  if (bitmap_ != nullptr) DeleteObject(HGDI(bitmap_));
  bitmap_ = CreateCompatibleBitmap(dc, width, height);
  // A failed creation records size 0, so the next call tries again.
  width_ = bitmap_ != nullptr ? width : 0;
  height_ = bitmap_ != nullptr ? height : 0;
  return bitmap_;
}

}  // namespace dynform

// FullTicks is called here only for the trade count, which the last-page start needs.
TickPageMetrics TRendForm::TickPageLayout(HDC dc, const RECT &body) const {
  int32_t count = 0;
  FullTicks(count);
  const TickPageFontMeasures fonts = MeasureTickPageFonts(dc, ViewFont3, ViewFont2);
  return ComputeTickPageMetrics(fonts, TickPageColumnsFor(MarketTypeOf(Attr.Instrument)), body, count);
}

// At 100 the caption shows the instrument title with the paging keys; any other value shows the
// loading percentage.
void TRendForm::ShowTickPageTitle(int32_t percent) {
  if (Panel5 == nullptr || Attr.Instrument.GetNameRecord() == nullptr) return;
  char text[160];
  if (percent == 100) {
    char title[96];
    dynform_paint::InstrumentTitle(title, sizeof title, Attr.Instrument);
    std::snprintf(text, sizeof text, " 成交明细－%s    PageUp 上翻、PageDown 下翻", title);
  } else {
    std::snprintf(text, sizeof text, " 正在读取数据: %u%%", static_cast<unsigned>(percent));
  }
  Panel5->Caption = text;
}

void TRendForm::OwnerDrawPanel1Draw(TObject *, HDC dc, RECT *rect) {
  namespace tp = dynform_tick_page;
  if (dc == nullptr || rect == nullptr) return;
  const int32_t width = rect->right - rect->left;
  const int32_t height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return;
  // The kept bitmap follows the panel's size, so one bitmap serves every paint until the panel is
  // resized.
  tp::OffScreen screen(tickPageBitmap_.For(dc, width, height));
  if (!screen.Usable()) return;
  const RECT body{0, 0, width, height};
  // CellText and the column sums rely on the transparent mode and right-top alignment set here;
  // all three settings are restored before the copy.
  HGDIOBJ previousFont = SelectObject(screen, HGDI(ViewFont3));
  const int previousMode = SetBkMode(screen, TRANSPARENT);
  const UINT previousAlign = SetTextAlign(screen, TA_RIGHT | TA_TOP);
  // Metrics are measured on the off-screen DC with the same fonts the painter uses.
  const TickPageMetrics m = TickPageLayout(screen, body);
  const tp::PageFacts facts = tp::FactsOf(Attr.Instrument);
  int32_t count = 0;
  const TickRecord *ticks = FullTicks(count);
  // A null trade array leaves count 0, so the groups draw captions and no rows.
  if (ticks == nullptr) count = 0;
  tp::TickPagePainter painter(screen, body, facts, ticks, count, m);
  painter.Frame();
  // Without a name record or market data, only the empty frame is drawn.
  if (facts.name != nullptr && GetMarketData(Attr.Instrument.market) != nullptr) {
    const int32_t tag = static_cast<int32_t>(OwnerDrawPanel1->Tag);
    // A Tag of -1 pages to the end (lastPageFirst); any other value is the first trade, with
    // negatives taken as 0.
    const int32_t first = tag == -1 ? m.lastPageFirst : std::max(tag, 0);
    for (int32_t g = 0; g < m.groups; ++g) painter.Group(g, first);
  }
  SetTextAlign(screen, previousAlign);
  SetBkMode(screen, previousMode);
  // Restored before OffScreen deletes its DC at the end of the scope.
  SelectObject(screen, previousFont);
  // The finished body reaches the panel in one copy, so paging never shows a half-drawn page.
  BitBlt(dc, rect->left, rect->top, width, height, screen, 0, 0, SRCCOPY);
}

void TRendForm::OwnerDrawPanel1MouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  // Any button activates the form; only the right button opens the popup menu, at the click point
  // converted from panel to screen coordinates.
  Activate();
  if (Button != mbRight || PopupMenu1 == nullptr) return;
  POINT point{X, Y};
  ::ClientToScreen(OwnerDrawPanel1->Handle, &point);
  PopupMenu1->Popup(point.x, point.y);
}
