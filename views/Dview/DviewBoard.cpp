// TDrawView: the quote board at the top of the side panel, its values and
// the per-instrument settings of the alternative price unit.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/SplitString.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "views/BoardFormat/BoardFormat.h"
#include "views/Dview/Dview.h"
#include "views/base/MainFrameServices.h"
#include "views/helpers/ViewFonts.h"

BoardUnderline BoardHoverUnderline;

namespace dviewboard {

constexpr int kMargin = 5;
constexpr size_t kValueSize = 64;
constexpr uint8_t kDefUiFile = 6;  // defui.ini

// Colour indexes of the scheme: index k is COLOR(k + 1).
constexpr int kBackground = 0;
constexpr int kSeparator = 13;
constexpr int kTitle = 23;
constexpr int kLabel = 30;
constexpr int kUnderline = 32;
constexpr int kUnitRowFill = 63;

// Hot rectangles of the board's values (see kBoardHotRects).
constexpr int kHotAskLevel1 = 4;
constexpr int kHotBidLevel1 = 5;
constexpr int kHotPriceRects = 17;  // 0-16: the rectangles that hold a price

// Item ids of the list.
constexpr int kBidLevel1 = 17;
constexpr int kBidLevel5 = 21;
constexpr int kAskLevel1 = 27;
constexpr int kAskLevel5 = 31;
constexpr int kBuyAverage = 39;
constexpr int kSellAverage = 40;

// Width of the check mark's pattern in front of the unit in use, and the
// top row of each of its seven columns from the mark's middle row.
constexpr int kCheckMarkInset = 14;
constexpr int kCheckMarkTop[7] = {0, 1, 2, 1, 0, -1, -2};
constexpr int kCheckMarkHeight = 3;

constexpr uint8_t kForeignFuturesMarketType = 4;

const char *const kBidLabels[5] = {"买一", "买二", "买三", "买四", "买五"};
const char *const kAskLabels[5] = {"卖一", "卖二", "卖三", "卖四", "卖五"};

struct IndexRow {
  const char *label;
  int type;
};
const IndexRow kIndexRows[] = {
    {"最新指数", 0}, {"指数涨跌", 2}, {"涨跌幅度", 4}, {"昨日收盘", 3}, {"今日开盘", 5},
    {"今日最高", 7}, {"今日最低", 9}, {"总成交量", 6}, {"总成交额", 10},
};

COLORREF SchemeColour(int k) { return static_cast<COLORREF>(ColorTable[std::clamp(k, 0, kColorCount - 1)]); }

// The hot rectangle of a general item's value; -1 for an item without one.
int HotRectOfItem(int id) {
  switch (id) {
    case 4: return 10;   // pre-settlement
    case 10: return 11;  // low
    case 6: return 12;   // open
    case 8: return 13;   // high
    case 37: return 14;  // limit up
    case 38: return 15;  // limit down
    case 43: return 16;  // pre-close
    default: return -1;
  }
}

// The raw quote price behind a hot rectangle 0-16.
int32_t HotRectPrice(const StkQuoteRecord &q, int rect) {
  if (rect <= kHotAskLevel1) return q.ask[kHotAskLevel1 - rect].price;
  if (rect < kHotBidLevel1 + 5) return q.bid[rect - kHotBidLevel1].price;
  switch (rect) {
    case 10: return q.preSettle;
    case 11: return q.low;
    case 12: return q.open;
    case 13: return q.high;
    case 14: return q.limitUp;
    case 15: return q.limitDown;
    default: return q.preClose;
  }
}

bool Contains(const RECT &r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// The same with the right and bottom edges included; never for a rectangle
// that was not drawn.
bool ContainsWithEdges(const RECT &r, int x, int y) {
  const bool drawn = r.left < r.right && r.top < r.bottom;
  return drawn && r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// Index of the first of count rectangles that holds the point; -1 for none.
int HitRect(const RECT *rects, int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    if (Contains(rects[i], x, y)) return i;
  }
  return -1;
}

// A text field of a record that may fill its whole size without a NUL.
std::string FieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

SIZE TextExtent(HDC dc, HFONT font, const char *text) {
  if (font != nullptr) SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

// One line across the board in a pen's colour, on any device context.
void DrawLine(HDC dc, COLORREF colour, int x1, int x2, int y) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, x1, y, nullptr);
  LineTo(dc, x2, y);
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

// The underline remembered by the boards, drawn in a colour on the side
// panel's device context.
void DrawUnderline(HDC dc, COLORREF colour) {
  const BoardUnderline &u = BoardHoverUnderline;
  DrawLine(dc, colour, u.X1, u.X2, u.Y);
}

// The instrument's title: its mapped trading code (or its code) for option
// kinds and kind 211, else its name and that code.
std::string TitleOf(STKPTR h, const StkNameRecord &name) {
  std::string code;
  if (const MappedCodeRecord *mapped = h.GetMappedCode()) code = FieldText(mapped->code, sizeof mapped->code);
  if (code.empty()) code = FieldText(name.code, sizeof name.code);
  if (TMarketData::IsOptionKind(h.market, h.kind) || TMarketData::IsKindType211(h.market, h.kind)) return code;
  return FieldText(name.name, sizeof name.name) + "(" + code + ")";
}

bool PriceSet(int32_t raw) { return ValidValue(raw) != 0; }

bool LevelSet(const QuoteLevel &level) { return PriceSet(level.price) || level.volume != 0; }

bool AnyLevelSet(const QuoteLevel *levels, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (LevelSet(levels[i - 1])) return true;
  }
  return false;
}

// Which levels of the order book the item list shows.
struct LevelModes {
  bool five = false;
  bool three = false;
};

LevelModes LevelModesOf(const StkQuoteRecord &q, uint8_t marketType) {
  LevelModes modes;
  if (marketType == 0 || marketType == 6) {
    modes.five = true;
  } else if (marketType == 1 || marketType == 5) {
    modes.five = AnyLevelSet(q.bid, 2, 5) || AnyLevelSet(q.ask, 2, 5);
  }
  modes.three = !AnyLevelSet(q.bid, 4, 5) || !AnyLevelSet(q.ask, 4, 5);
  return modes;
}

// One thing the board draws: a text, a one-pixel line, a filled rectangle
// or the check mark. A paint keeps the list of them, so that the next one
// can tell what changed.
struct BoardOp {
  enum Kind : uint8_t { kText, kLine, kFill, kCheckMark };
  Kind kind = kText;
  HFONT font = nullptr;  // a text's font: the one selected when it is drawn
  COLORREF colour = 0;
  // A text's top left and its extent's bottom right; a line from (x, y) to
  // (right, y); a fill's rectangle; the check mark's left end of its
  // middle row at (x, y).
  int x = 0;
  int y = 0;
  int right = 0;
  int bottom = 0;
  std::string text;

  bool operator==(const BoardOp &) const = default;

  // The pixels it may touch. A glyph's ink may stand out of its text's
  // extent: a text's box takes in its height around it.
  RECT Box() const {
    switch (kind) {
      case kText: {
        const int margin = std::max(2, bottom - y);
        return RECT{x - margin, y - margin, right + margin, bottom + margin};
      }
      case kLine: return RECT{std::min(x, right), y, std::max(x, right) + 1, y + 1};
      case kFill: return RECT{x, y, right, bottom};
      case kCheckMark: return RECT{x, y - 2, x + 7, y + 5};
    }
    return RECT{0, 0, 0, 0};
  }
};

void DrawOp(HDC dc, const BoardOp &op) {
  switch (op.kind) {
    case BoardOp::kText:
      SetTextColor(dc, op.colour);
      TextOutA(dc, op.x, op.y, op.text.c_str(), static_cast<int>(op.text.size()));
      break;
    case BoardOp::kLine:
      DrawLine(dc, op.colour, op.x, op.right, op.y);
      break;
    case BoardOp::kFill: {
      const RECT rect{op.x, op.y, op.right, op.bottom};
      HBRUSH fill = CreateSolidBrush(op.colour);
      FillRect(dc, &rect, fill);
      DeleteObject(HGDI(fill));
      break;
    }
    case BoardOp::kCheckMark:
      for (int i = 0; i < static_cast<int>(std::size(kCheckMarkTop)); ++i) {
        for (int j = 0; j < kCheckMarkHeight; ++j) SetPixelV(dc, op.x + i, op.y + kCheckMarkTop[i] + j, op.colour);
      }
      break;
  }
}

bool Meets(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Draws the ops in their order; with a limit, those that may touch it
// alone, each text's font selected all the same, as the full drawing
// leaves it selected for the texts after.
void DrawOps(HDC dc, const std::vector<BoardOp> &ops, const RECT *limit) {
  SetBkMode(dc, TRANSPARENT);
  for (const BoardOp &op : ops) {
    if (op.kind == BoardOp::kText && op.font != nullptr) SelectObject(dc, HGDI(op.font));
    if (limit == nullptr || Meets(op.Box(), *limit)) DrawOp(dc, op);
  }
}

// The sizes everything on the board is placed by.
struct Metrics {
  int m = kMargin;
  int W = 0;   // board width
  int Lw = 0;  // extent of "卖一" in the label font
  int Lh = 0;
  int Dw = 0;  // extent of "0" in the value font
  int Dh = 0;
  int Bh = 0;  // height of "0" in the enlarged font
  int E = 0;   // right end of the left value column
  int R = 0;   // row height
  int R1 = 0;  // row height of level 1
};

// Lays the board out and lists what it draws, measuring its texts on a
// device context (the off-screen surface's), and fills the view's hot
// rectangles; Paint returns the board's height. A text the last paint
// drew at the same place in its list keeps its measure.
class BoardPainter {
 public:
  BoardPainter(TDrawView &view, HDC dc, int width, const StkNameRecord &name, const std::vector<BoardOp> &last)
      : view_(view), dc_(dc), name_(name), h_(view.Attr.Instrument), last_(last) {
    const TMarketData *store = GetMarketData(h_.market);
    marketType_ = store != nullptr ? store->info.type : 0;
    MeasureBoard(width);
  }

  int Paint() {
    PaintTitle();
    Separator();
    if (TMarketData::IsIndexKind(h_.market, h_.kind) && (marketType_ == 0 || marketType_ == 6)) {
      PaintIndexRows();
    } else {
      PaintItemList();
    }
    Separator();
    if (marketType_ == kForeignFuturesMarketType && view_.UnitName[0] != '\0') {
      PaintUnitRow();
      Separator();
    }
    return y_;
  }

  std::vector<BoardOp> TakeOps() { return std::move(ops_); }

 private:
  void MeasureBoard(int width) {
    mt_.W = width;
    const SIZE label = Measure(ViewFont2, "卖一");
    const SIZE digit = Measure(ViewFont3, "0");
    mt_.Lw = label.cx;
    mt_.Lh = label.cy;
    mt_.Dw = digit.cx;
    mt_.Dh = digit.cy;
    mt_.Bh = Measure(ViewFontZoomed, "0").cy;
    mt_.E = mt_.m + mt_.Lw + 10 * mt_.Dw;
    mt_.R = std::max(mt_.Dh, mt_.Lh) + 4;
    mt_.R1 = std::max(mt_.Bh, mt_.Lh) + 4;
  }

  // The extent of a text in a font (the one selected before when null),
  // which stays selected.
  SIZE Measure(HFONT font, const char *text) {
    if (font != nullptr) selected_ = font;
    const size_t next = ops_.size();
    if (next < last_.size()) {
      const BoardOp &was = last_[next];
      if (was.kind == BoardOp::kText && was.font == selected_ && was.text == text) {
        return SIZE{was.right - was.x, was.bottom - was.y};
      }
    }
    return TextExtent(dc_, font, text);
  }

  // Text at (x, y) in a font and colour; its box.
  RECT Text(HFONT font, int colour, int x, int y, const char *text) {
    const SIZE size = Measure(font, text);
    BoardOp op;
    op.kind = BoardOp::kText;
    op.font = selected_;
    op.colour = SchemeColour(colour);
    op.x = x;
    op.y = y;
    op.right = x + size.cx;
    op.bottom = y + size.cy;
    op.text = text;
    ops_.push_back(std::move(op));
    return RECT{x, y, x + size.cx, y + size.cy};
  }
  RECT TextRight(HFONT font, int colour, int right, int y, const char *text) {
    return Text(font, colour, right - Measure(font, text).cx, y, text);
  }
  void Label(int x, int rowHeight, const char *text) {
    Text(ViewFont2, kLabel, x, y_ + (rowHeight - mt_.Lh) / 2, text);
  }
  void Line(COLORREF colour, int x1, int x2, int y) {
    BoardOp op;
    op.kind = BoardOp::kLine;
    op.colour = colour;
    op.x = x1;
    op.y = y;
    op.right = x2;
    ops_.push_back(std::move(op));
  }
  void Fill(COLORREF colour, const RECT &rect) {
    BoardOp op;
    op.kind = BoardOp::kFill;
    op.colour = colour;
    op.x = rect.left;
    op.y = rect.top;
    op.right = rect.right;
    op.bottom = rect.bottom;
    ops_.push_back(std::move(op));
  }

  struct Value {
    char text[kValueSize] = {};
    int colour = kColorLevel;
  };
  Value ValueOf(int type) {
    Value v;
    view_.FormatBoardValue(type, v.text, sizeof v.text, v.colour);
    return v;
  }
  RECT ValueRight(int type, int right) {
    const Value v = ValueOf(type);
    return TextRight(ViewFont3, v.colour, right, y_ + (mt_.R - mt_.Dh) / 2, v.text);
  }

  void Separator() {
    Line(SchemeColour(kSeparator), 0, mt_.W, y_);
    y_ += 1;
  }

  void PaintTitle() {
    const std::string title = TitleOf(h_, name_);
    const SIZE size = Measure(ViewFont1, title.c_str());
    Text(ViewFont1, kTitle, (mt_.W - size.cx) / 2, 2, title.c_str());
    y_ = size.cy + 4;
  }

  void PaintIndexRows() {
    const int right = 2 * mt_.m + 2 * mt_.Lw + 10 * mt_.Dw;
    for (const IndexRow &row : kIndexRows) {
      Label(mt_.m, mt_.R, row.label);
      ValueRight(row.type, right);
      y_ += mt_.R;
    }
  }

  void PaintItemList() {
    const uint8_t *items = view_.Attr.DetailItems;
    const StkQuoteRecord *quote = h_.GetQuote();
    modes_ = quote != nullptr ? LevelModesOf(*quote, marketType_) : LevelModes{};
    left_ = true;
    for (int i = 0; i < kDetailItemsSize && items[i] != 0; ++i) {
      const int id = items[i];
      if (i > 0 && BoardItemGroup(items[i - 1]) != BoardItemGroup(id)) GroupBreak();
      const bool lastItem = i + 1 >= kDetailItemsSize || items[i + 1] == 0;
      PaintItem(id, lastItem);
    }
    if (BoardHoverUnderline.Drawn) {
      const BoardUnderline &u = BoardHoverUnderline;
      Line(SchemeColour(kUnderline), u.X1, u.X2, u.Y);
    }
  }

  void GroupBreak() {
    if (!left_) y_ += mt_.R;
    Separator();
    left_ = true;
  }

  void PaintItem(int id, bool lastItem) {
    if (id == kBidLevel1 || id == kAskLevel1) {
      PaintLevelOne(id);
    } else if ((id > kBidLevel1 && id <= kBidLevel5) || (id > kAskLevel1 && id <= kAskLevel5)) {
      PaintDeeperLevel(id);
    } else if (id == kBuyAverage || id == kSellAverage) {
      PaintAverages(id);
    } else {
      PaintGeneralItem(id, lastItem);
    }
  }

  // Bid 1 or ask 1 in the enlarged font; "买入" and "卖出" when the book
  // has one level only.
  void PaintLevelOne(int id) {
    const bool bid = id == kBidLevel1;
    const char *label = modes_.five ? (bid ? kBidLabels[0] : kAskLabels[0]) : (bid ? "买入" : "卖出");
    Label(mt_.m, mt_.R1, label);
    const Value price = ValueOf(id - 1);
    const int width = Measure(ViewFontZoomed, price.text).cx;
    const int leftmost = mt_.Lw + 2 * mt_.m;
    const int right = mt_.E - width < leftmost ? leftmost + width : mt_.E;
    const int top = y_ + (mt_.R1 - mt_.Bh) / 2;
    view_.BoardHotRects[bid ? kHotBidLevel1 : kHotAskLevel1] =
        Text(ViewFontZoomed, price.colour, right - width, top, price.text);
    const Value volume = ValueOf(id + 4);
    Text(ViewFontZoomed, volume.colour, right == mt_.E ? mt_.W - mt_.E : right + mt_.m, top, volume.text);
    y_ += mt_.R1;
    left_ = true;
  }

  // Levels 2-5: all in five-level mode, 2 and 3 in three-level mode.
  void PaintDeeperLevel(int id) {
    const bool bid = id <= kBidLevel5;
    const int level = bid ? id - kBidLevel1 + 1 : id - kAskLevel1 + 1;
    if (!modes_.five || (modes_.three && level > 3)) return;
    Label(mt_.m, mt_.R, bid ? kBidLabels[level - 1] : kAskLabels[level - 1]);
    view_.BoardHotRects[bid ? id - 12 : 31 - id] = ValueRight(id - 1, mt_.E);
    const Value volume = ValueOf(id + 4);
    Text(ViewFont3, volume.colour, mt_.W - mt_.E, y_ + (mt_.R - mt_.Dh) / 2, volume.text);
    y_ += mt_.R;
    left_ = true;
  }

  void PaintAverages(int id) {
    Label(mt_.m, mt_.R, view_.BoardItemLabel(id - 1));
    ValueRight(id - 1, mt_.E);
    ValueRight(id + 1, mt_.W - mt_.m);
    y_ += mt_.R;
    left_ = true;
  }

  // Two items a row: label and value in the left column, then in the right.
  void PaintGeneralItem(int id, bool lastItem) {
    const int labelX = left_ ? mt_.m : mt_.W - mt_.m - mt_.Lw - 10 * mt_.Dw;
    const int right = left_ ? mt_.E : mt_.W - mt_.m;
    Label(labelX, mt_.R, view_.BoardItemLabel(id - 1));
    const RECT box = ValueRight(id - 1, right);
    const int hot = HotRectOfItem(id);
    if (hot >= 0) view_.BoardHotRects[hot] = RECT{box.left, y_, box.right, y_ + mt_.R};
    if (!left_ || lastItem) y_ += mt_.R;
    left_ = !left_;
  }

  // The unit row: both unit names with a check mark before the one in use.
  void PaintUnitRow() {
    Fill(SchemeColour(kUnitRowFill), RECT{0, y_, mt_.W, y_ + mt_.R});
    Label(mt_.m, mt_.R, "单位");
    const int textY = y_ + (mt_.R - mt_.Lh) / 2;
    const RECT unit = TextRight(ViewFont2, kLabel, mt_.W - mt_.m, textY, view_.UnitName);
    const RECT alt = TextRight(ViewFont2, kLabel, mt_.E, textY, view_.AltUnitName);
    CheckMark((view_.AltUnitOn ? alt : unit).left - kCheckMarkInset, y_ + mt_.R / 2 - 1);
    view_.BoardHotRects[kBoardUnitRow] = RECT{mt_.m, y_, mt_.W - mt_.m, y_ + mt_.R};
    y_ += mt_.R;
  }

  void CheckMark(int x0, int y0) {
    BoardOp op;
    op.kind = BoardOp::kCheckMark;
    op.colour = SchemeColour(kTitle);
    op.x = x0;
    op.y = y0;
    ops_.push_back(std::move(op));
  }

  TDrawView &view_;
  HDC dc_;
  const StkNameRecord &name_;
  STKPTR h_;
  const std::vector<BoardOp> &last_;
  std::vector<BoardOp> ops_;
  HFONT selected_ = nullptr;
  uint8_t marketType_ = 0;
  Metrics mt_;
  LevelModes modes_;
  bool left_ = true;
  int y_ = 0;
};

// The caption of the side panel's current tab; empty without one.
std::string CurrentTabCaption(const TDrawView &view) {
  TZenkTabSet *tabs = view.TabChooser;
  if (tabs == nullptr) return {};
  const int index = tabs->TabIndex;
  if (index < 0 || index >= tabs->Tabs->Count) return {};
  return tabs->Tabs->Strings[index];
}

// A tab is known by the first two bytes of its caption.
bool IsTab(const std::string &caption, const char *tab) { return caption.compare(0, 2, tab) == 0; }

void FillBackground(HDC dc, int width, int height) {
  const RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(SchemeColour(kBackground));
  FillRect(dc, &all, brush);
  DeleteObject(HGDI(brush));
}

// The board's canvas for one paint: the paint box's own DC when it has one,
// else one taken for the paint and let go afterwards.
class BoardCanvas {
 public:
  explicit BoardCanvas(TPaintBox *box) : box_(box), owned_(!box->Canvas->HandleAllocated()) {}
  ~BoardCanvas() {
    if (owned_) box_->Canvas->FreeHandle();
  }
  BoardCanvas(const BoardCanvas &) = delete;
  BoardCanvas &operator=(const BoardCanvas &) = delete;
  HDC Dc() const { return box_->Canvas->Handle; }

 private:
  TPaintBox *box_;
  bool owned_;
};

// What a picture of the board was drawn for besides its list of ops: one
// of another size, background, instrument or fonts is drawn afresh.
struct BoardPictureKey {
  int width = 0;
  int height = 0;
  COLORREF background = 0;
  uint32_t instrument = 0;
  std::array<HFONT, 4> fonts{};
  // The fonts' descriptions: a font made anew may come back with the handle
  // of one deleted.
  std::array<std::array<unsigned char, sizeof(LOGFONTA)>, 4> fontLooks{};

  bool operator==(const BoardPictureKey &) const = default;
};

}  // namespace dviewboard

// The board's off-screen surface: a memory DC with a bitmap at least as
// large as the board, made again only when the board outgrows it, and the
// picture last drawn on it.
struct QuoteBoardSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  int width = 0;
  int height = 0;
  // Whether the bitmap holds the picture of ops drawn for key.
  bool pictureKept = false;
  dviewboard::BoardPictureKey key;
  std::vector<dviewboard::BoardOp> ops;

  QuoteBoardSurface() = default;
  QuoteBoardSurface(const QuoteBoardSurface &) = delete;
  QuoteBoardSurface &operator=(const QuoteBoardSurface &) = delete;
  ~QuoteBoardSurface() {
    if (dc != nullptr) {
      SelectObject(dc, oldBitmap);
      DeleteDC(dc);
    }
    if (bitmap != nullptr) DeleteObject(HGDI(bitmap));
  }

  // The memory DC holding at least width x height; null when it cannot
  // be had.
  HDC Get(HDC target, int w, int h) {
    if (dc == nullptr) dc = CreateCompatibleDC(target);
    if (dc == nullptr) return nullptr;
    if (bitmap != nullptr && width >= w && height >= h) return dc;
    HBITMAP larger = CreateCompatibleBitmap(target, std::max(w, width), std::max(h, height));
    if (larger == nullptr) return nullptr;
    HGDIOBJ previous = SelectObject(dc, HGDI(larger));
    if (bitmap != nullptr) {
      DeleteObject(HGDI(bitmap));
    } else {
      oldBitmap = previous;
    }
    bitmap = larger;
    width = std::max(w, width);
    height = std::max(h, height);
    pictureKept = false;
    return dc;
  }
};

namespace dviewboard {

BoardPictureKey PictureKeyOf(const TDrawView &view, int width, int height) {
  BoardPictureKey key;
  key.width = width;
  key.height = height;
  key.background = SchemeColour(kBackground);
  key.instrument = view.Attr.Instrument.ToInt();
  key.fonts = {ViewFont1, ViewFont2, ViewFont3, ViewFontZoomed};
  for (size_t i = 0; i < key.fonts.size(); ++i) {
    if (key.fonts[i] != nullptr) GetObjectA(HGDI(key.fonts[i]), sizeof(LOGFONTA), key.fontLooks[i].data());
  }
  return key;
}

RECT Union(const RECT &a, const RECT &b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Where two lists of ops draw differently: for each place in the lists
// where they differ, the boxes of both ops there.
std::vector<RECT> ChangedAreas(const std::vector<BoardOp> &was, const std::vector<BoardOp> &now) {
  std::vector<RECT> areas;
  for (size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
    if (i >= was.size()) {
      areas.push_back(now[i].Box());
    } else if (i >= now.size()) {
      areas.push_back(was[i].Box());
    } else if (!(was[i] == now[i])) {
      areas.push_back(Union(was[i].Box(), now[i].Box()));
    }
  }
  return areas;
}

// Brings the picture of one list of ops to that of the next: each area
// where they differ is filled with the background again and the new ops
// that may touch it are drawn there, clipped to it, as a whole paint would
// leave it.
void RedrawChanges(HDC dc, const std::vector<BoardOp> &was, const std::vector<BoardOp> &now, int width,
                   int height) {
  for (const RECT &changed : ChangedAreas(was, now)) {
    const RECT area{std::max<LONG>(changed.left, 0), std::max<LONG>(changed.top, 0),
                    std::min<LONG>(changed.right, width), std::min<LONG>(changed.bottom, height)};
    if (area.left >= area.right || area.top >= area.bottom) continue;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    HBRUSH brush = CreateSolidBrush(SchemeColour(kBackground));
    FillRect(dc, &area, brush);
    DeleteObject(HGDI(brush));
    DrawOps(dc, now, &area);
    RestoreDC(dc, saved);
  }
}

// Without a surface the board is laid out all the same: its height and its
// hot rectangles follow its rows.
int LayOut(TDrawView &view, HDC target, int width, const StkNameRecord &name) {
  HDC dc = CreateCompatibleDC(target);
  const std::vector<BoardOp> none;
  const int height = BoardPainter(view, dc, width, name, none).Paint();
  if (dc != nullptr) DeleteDC(dc);
  return height;
}

// Paints the board off-screen at the paint box's size and copies it over
// in one piece, and gives the board's height; false when the surface could
// not be had. The picture on the surface is kept: only what changed since
// the last paint is drawn again, unless the size, the colours, the fonts
// or the instrument changed.
bool PaintOffScreen(TDrawView &view, HDC target, const StkNameRecord &name, int &boardHeight) {
  const int width = view.MsgPage->Width;
  const int height = view.MsgPage->Height;
  if (view.BoardSurface == nullptr) view.BoardSurface = new QuoteBoardSurface;
  QuoteBoardSurface &surface = *view.BoardSurface;
  HDC memory = surface.Get(target, std::max(width, 1), std::max(height, 1));
  if (memory == nullptr) {
    boardHeight = LayOut(view, target, width, name);
    return false;
  }
  const BoardPictureKey key = PictureKeyOf(view, width, height);
  const bool kept = surface.pictureKept && surface.key == key;
  if (!kept) surface.ops.clear();
  const int saved = SaveDC(memory);
  BoardPainter painter(view, memory, width, name, surface.ops);
  boardHeight = painter.Paint();
  std::vector<BoardOp> ops = painter.TakeOps();
  if (kept) {
    RedrawChanges(memory, surface.ops, ops, width, height);
  } else {
    FillBackground(memory, width, height);
    DrawOps(memory, ops, nullptr);
  }
  RestoreDC(memory, saved);
  surface.ops = std::move(ops);
  surface.key = key;
  surface.pictureKept = true;
  if (target != nullptr) BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  return true;
}

// The board's height follows its rows; the panel is laid out again when it
// changes.
void FitBoardHeight(TDrawView &view, int height) {
  view.BoardHeight = height;
  if (view.MsgPage->Height == height) return;
  view.MsgPage->Height = height;
  if (view.Panel1 != nullptr) view.Panel1Resize(view.Panel1);
}

// Erases the remembered underline from the side panel and forgets it.
void EraseUnderline(HDC dc) {
  if (!BoardHoverUnderline.Drawn) return;
  DrawUnderline(dc, SchemeColour(kBackground));
  BoardHoverUnderline = BoardUnderline{};
}

void UnderlineHotRect(HDC dc, const RECT &r) {
  BoardHoverUnderline = BoardUnderline{r.left, r.right, r.bottom - 1, true};
  DrawUnderline(dc, SchemeColour(kUnderline));
}

BoardContext ContextOf(const TDrawView &view) {
  BoardContext context;
  context.instrument = view.Attr.Instrument;
  context.altUnitOn = view.AltUnitOn;
  context.altUnitRate = view.AltUnitRate;
  context.altUnitDecimals = view.AltUnitDecimals;
  context.trendAgent = view.TrendAgent;
  return context;
}

void CopyUnitName(const char (&from)[kAltUnitFieldSize], char (&to)[kUnitNameSize]) {
  static_assert(kAltUnitFieldSize <= kUnitNameSize);
  std::memcpy(to, from, kAltUnitFieldSize);
}

}  // namespace dviewboard

bool TDrawView::PaintQuoteBoard() {
  namespace db = dviewboard;
  const std::string tab = db::CurrentTabCaption(*this);
  if (db::IsTab(tab, "价")) return false;
  if (db::IsTab(tab, "资")) PaintBox1Paint(PaintBox1);
  std::fill(std::begin(BoardHotRects), std::end(BoardHotRects), RECT{0, 0, 0, 0});
  if (MsgPage == nullptr) return false;
  db::BoardCanvas canvas(MsgPage);
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  if (name == nullptr) {
    if (canvas.Dc() == nullptr) return false;
    db::FillBackground(canvas.Dc(), MsgPage->Width, MsgPage->Height);
    return true;
  }
  int height = 0;
  const bool painted = db::PaintOffScreen(*this, canvas.Dc(), *name, height);
  db::FitBoardHeight(*this, height);
  return painted && canvas.Dc() != nullptr;
}

void TDrawView::InvalidateQuoteBoard() {
  if (MsgPage != nullptr) MsgPage->Invalidate();
}

void TDrawView::FreeBoardSurface() {
  delete BoardSurface;
  BoardSurface = nullptr;
}

void TDrawView::FormatBoardValue(int type, char *text, size_t size, int &colour) {
  ::FormatBoardValue(dviewboard::ContextOf(*this), type, text, size, &colour);
}

const char *TDrawView::BoardItemLabel(int type) { return ::BoardItemLabel(Attr.Instrument, type); }

void TDrawView::LoadInstrumentSettings() {
  namespace db = dviewboard;
  LoadOwnOrders();
  AltUnitRate = 1.0;
  UnitName[0] = '\0';
  AltUnitName[0] = '\0';
  const AltUnit unit = LoadAltUnit(Attr.Instrument);
  if (unit.present) {
    AltUnitRate = unit.rate;
    db::CopyUnitName(unit.unitName, UnitName);
    db::CopyUnitName(unit.altUnitName, AltUnitName);
    AltUnitDecimals = unit.decimals;
  }
  // Without a unit row the user could not switch back.
  if (UnitName[0] == '\0') AltUnitOn = false;
  ConfigureMgr *config = ConfigureMgr::Instance();
  const bool bigOrders = config->GetInt(db::kDefUiFile, "UI", "BVEnabled", 0) != 0;
  BigOrderMin = bigOrders ? config->GetInt(db::kDefUiFile, "UI", "BigVol", 0) : 0;
}

void TDrawView::TakeBoardPrice() {
  namespace db = dviewboard;
  if (!IsActive || MsgPage == nullptr) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  const POINT p = MsgPage->ScreenToClient(cursor);
  const int rect = db::HitRect(BoardHotRects, db::kHotPriceRects, p.x, p.y);
  const StkNameRecord *name = Attr.Instrument.GetNameRecord();
  const StkQuoteRecord *quote = Attr.Instrument.GetQuote();
  MainFrameServices *services = GetMainFrameServices();
  if (rect < 0 || name == nullptr || quote == nullptr || name->priceDivisor == 0 || services == nullptr) return;
  const double price = ValidValue(db::HotRectPrice(*quote, rect)) / static_cast<double>(name->priceDivisor);
  services->SetOrderFromChart(Attr.Instrument, price, 0);
}

void TDrawView::MsgPagePaint(TObject *) {
  if (Panel1 != nullptr && Panel1->Visible) PaintQuoteBoard();
}

void TDrawView::MsgPageMouseMove(TObject *, TShiftState, int X, int Y) {
  namespace db = dviewboard;
  if (Panel1 != nullptr) {
    HWND panel = Panel1->Handle;
    HDC dc = GetDC(panel);
    db::EraseUnderline(dc);
    const int hit = db::HitRect(BoardHotRects, kBoardHotRects, X, Y);
    if (hit >= 0 && HandCursor != nullptr) SetCursor(HandCursor);
    if (hit >= 0 && hit != kBoardUnitRow) db::UnderlineHotRect(dc, BoardHotRects[hit]);
    ReleaseDC(panel, dc);
  }
  if (MainFrameServices *services = GetMainFrameServices()) services->HideChartToolTip();
  PostMessageA(Handle, WM_NCMOUSEMOVE, 0, 0);
}

void TDrawView::MsgPageMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  Activate();
  if (Button == mbRight) {
    const POINT screen = MsgPage != nullptr ? MsgPage->ClientToScreen(POINT{X, Y}) : POINT{X, Y};
    PopupContextMenu(screen.x, screen.y);
  }
  if (Button != mbLeft) return;
  if (GrapPriceMode == 1) TakeBoardPrice();
  if (dviewboard::ContainsWithEdges(BoardHotRects[kBoardUnitRow], X, Y)) {
    AltUnitOn = !AltUnitOn;
    if (MainFrameServices *services = GetMainFrameServices()) {
      PostMessageA(services->MainWindow(), kMsgBoardUnitChanged, 0, 0);
    }
  }
}

void TDrawView::MsgPageDblClick(TObject *) {
  if (GrapPriceMode == 0) {
    TakeBoardPrice();
  } else if (GrapPriceMode == 1) {
    if (MainFrameServices *services = GetMainFrameServices()) services->PickOrderButton();
  }
}
