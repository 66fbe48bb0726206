/*
 * Draws and drives a strip of slanted tabs between two spin buttons on its own canvas. Its state
 * is the title list, the measured widths, the tab rectangles and three indices: FFirstIndex is the
 * first full tab, FFirstIndex - 1 the sliver of the tab scrolled off to the left, FLastIndex one
 * past the last tab laid out, and FActiveIndex the selected tab. Setters and input change these,
 * lay the tabs out again through CalculateTitlesWidth or CalculateTabRects, then repaint through
 * PaintNow.
 */
#include "controls/ZKPageTab.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Rects.h"
#include "platform/vcl/CommonControlPaint.h"

namespace {

// a / 2 rounded towards minus infinity.
int HalfDown(int a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }

// Raises red, green and blue by p percent of their distance to 255. Works
// on the stored value as it is (a system colour is not converted first).
TColor Lighten(TColor c, int p) {
  p = std::clamp(p, 0, 100);
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // A channel of 192 with p = 50 becomes 192 + 50 * 63 / 100 = 223.
  r += p * (255 - r) / 100;
  g += p * (255 - g) / 100;
  b += p * (255 - b) / 100;
  return static_cast<TColor>(RGB(r, g, b));
}

}  // namespace

TZKPageTab::TZKPageTab(TComponent *AOwner)
    : TCustomControl(AOwner),
      FColor(clBackground),
      FActiveFontColor(clBlue),
      FBorderColor(clGray),
      FArrowColor(clBlack),
      FButtonColor(clSilver),
      FActiveButtonColor(clBlack),
      FSlope(4),
      FTitles(new TStringList) {
  // The base Color is kept equal to FColor, so the CM_COLORCHANGED check in WndProc only takes
  // over colours set through the base.
  TControl::Color = FColor;
  TFont *font = TControl::Font;
  font->Name = "Tahoma";
  font->Size = 9;
  font->Style = TFontStyles{fsBold};
  font->Color = static_cast<TColor>(RGB(255, 255, 255));
  font->Charset = DEFAULT_CHARSET;
  SetBounds(0, 0, 188, 24);
  // 255 means no spin button is pressed; PaintSpinButtons only tests for 0 (left) and 1 (right).
  FSpinState = 255;
  FFirstIndex = FLastIndex = FActiveIndex = 0;
}

TZKPageTab::~TZKPageTab() { delete FTitles; }

int TZKPageTab::TitleCount() const { return std::min(FTitles->Count(), kMaxTitles); }

template <class F>
void TZKPageTab::PaintNow(F step) {
  // Inside Paint the step runs at once. Otherwise nothing is drawn before the window exists, and
  // if the canvas had no DC before the step, its DC is freed afterwards.
  if (painting_) {
    step();
    return;
  }
  if (!HandleAllocated()) return;
  bool hadDc = Canvas->HandleAllocated();
  step();
  if (!hadDc) Canvas->FreeHandle();
}

// ----------------------------------------------------------------- setters

void TZKPageTab::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  TControl::Color = Value;  // what the window's background erase uses
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::SetFont(TFont *Value) {
  // The copy's change notice lands in FontChanged, which measures and paints.
  if (Value) TControl::Font = Value;
}

void TZKPageTab::SetFontColor(TColor Value) { TControl::Font->Color = Value; }

void TZKPageTab::FontChanged() {
  TCustomControl::FontChanged();
  CalculateTitlesWidth();
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::SetActiveFontColor(TColor Value) {
  if (Value == FActiveFontColor) return;
  FActiveFontColor = Value;
  // The sliver at FFirstIndex - 1 has no caption, so it is left out here, unlike in
  // SetActiveButtonColor, whose colour also fills the sliver.
  if (FFirstIndex <= FActiveIndex && FActiveIndex < FLastIndex) PaintNow([this] { PaintActiveTitle(); });
}

void TZKPageTab::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  PaintNow([this] { Paint(); });
}

void TZKPageTab::SetArrowColor(TColor Value) {
  if (Value == FArrowColor) return;
  FArrowColor = Value;
  PaintNow([this] { PaintSpinButtons(); });
}

void TZKPageTab::SetButtonColor(TColor Value) {
  if (Value == FButtonColor) return;
  FButtonColor = Value;
  PaintNow([this] { Paint(); });
}

void TZKPageTab::SetActiveButtonColor(TColor Value) {
  if (Value == FActiveButtonColor) return;
  FActiveButtonColor = Value;
  if (FFirstIndex - 1 <= FActiveIndex && FActiveIndex < FLastIndex) PaintNow([this] { PaintActiveTitle(); });
}

void TZKPageTab::SetSlope(int Value) {
  if (Value == FSlope) return;
  FSlope = Value;
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::SetTitles(TStrings *Value) {
  if (!Value) return;
  // Passing the control's own list skips the copy but still resets the indices and remeasures;
  // only the first kMaxTitles strings and their objects are copied.
  if (Value != FTitles) {
    FTitles->Clear();
    int n = std::min(Value->Count(), kMaxTitles);
    for (int i = 0; i < n; ++i) FTitles->AddObject(Value->Strings[i], Value->Objects[i]);
  }
  FFirstIndex = FLastIndex = FActiveIndex = 0;
  CalculateTitlesWidth();
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::ClearTitle() {
  FTitles->Clear();
  FFirstIndex = FLastIndex = FActiveIndex = 0;
  CalculateTitlesWidth();
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::AddTitle(const char *AText) {
  if (!AText || FTitles->Count() >= kMaxTitles) return;
  FTitles->Add(AText);
  CalculateTitlesWidth();
  PaintNow([this] { PaintTitles(); });
}

// ----------------------------------------------------------------- layout

void TZKPageTab::LayOutButtons() {
  // e is the font's pixel height when Font->Height is negative; each button is e wide and full
  // height. For e = 12 on a 188 x 24 client, the buttons span 0 .. 12 and 176 .. 188 with arrow
  // tips at (4, 12) and (184, 12); the pressed arrows sit one pixel further out.
  int e = -TControl::Font->Height;
  int w = ClientWidth, h = ClientHeight;
  FLeftButtonRect = RECT{0, 0, e, h};
  FRightButtonRect = RECT{w - e, 0, w, h};
  int cy = h / 2;
  int cx = FLeftButtonRect.right / 2;
  FLeftArrow[0] = POINT{cx - 2, cy};
  FLeftArrow[1] = POINT{cx + 2, cy - 4};
  FLeftArrow[2] = POINT{cx + 2, cy + 4};
  cx = w - e / 2;
  FRightArrow[0] = POINT{cx + 2, cy};
  FRightArrow[1] = POINT{cx - 2, cy - 4};
  FRightArrow[2] = POINT{cx - 2, cy + 4};
  for (int i = 0; i < 3; ++i) {
    FLeftArrowDown[i] = POINT{FLeftArrow[i].x - 1, FLeftArrow[i].y};
    FRightArrowDown[i] = POINT{FRightArrow[i].x + 1, FRightArrow[i].y};
  }
}

void TZKPageTab::BoundsChanged() {
  TCustomControl::BoundsChanged();
  LayOutButtons();
}

void TZKPageTab::CalculateTitlesWidth() {
  int n = TitleCount();
  for (int i = 0; i < n; ++i) FTitleWidths[i] = static_cast<int>(TextExtent(TControl::Font, FTitles->Strings[i]).cx);
  CalculateTabRects();
}

void TZKPageTab::CalculateTabRects() {
  int n = TitleCount();
  int s = FSlope;
  int h = ClientHeight;
  // The walk starts at the sliver, which is s wide against the left button; each full tab is title
  // width + 4s + 8 wide and abuts the one before. With s = 4, a left button ending at 12 and a
  // 40-pixel title, the first tab spans 16 .. 80. The first tab passing FRightButtonRect.left - s
  // is cut there and still counted, so FLastIndex becomes its index + 1.
  for (int i = FFirstIndex - 1; i < n; ++i) {
    if (i < 0) continue;
    RECT &r = FTabRects[i];
    if (i == FFirstIndex - 1) {
      r.left = FLeftButtonRect.right;
      r.right = r.left + s;
    } else {
      r.left = i == FFirstIndex ? FLeftButtonRect.right + s : FTabRects[i - 1].right;
      r.right = r.left + FTitleWidths[i] + 4 * s + 8;
    }
    r.top = 0;
    r.bottom = h;
    if (r.right > FRightButtonRect.left - s) {
      r.right = FRightButtonRect.left - s;
      FLastIndex = i + 1;
      return;
    }
  }
  FLastIndex = n;
}

// Counts back from FRightButtonRect.left - 2s, taking 4s + width per tab. With that edge at 176, s
// = 4, a left button ending at 12 and 40-pixel titles, x goes 112, 56, 0 and the loop stops at
// index - 2, so the result is index - 1.
int TZKPageTab::ScrolledFirstFor(int index) const {
  int s = FSlope;
  int x = FRightButtonRect.left - 2 * s;
  int i = index;
  for (; i >= 0; --i) {
    x -= 4 * s + FTitleWidths[i];
    if (x < FLeftButtonRect.right) break;
  }
  int first = i >= 0 ? i + 1 : 0;
  // When the tab at `index` alone does not fit, the loop stops at once, and index + 1 is brought
  // back to index.
  if (index < first) first = index;
  return first;
}

// --------------------------------------------------------------- painting

bool TZKPageTab::CanPaint() const { return painting_ || HandleAllocated(); }

// painting_ lets CanPaint and PaintNow draw at once during the paint; the old value is restored
// for nested calls. The layout and the widths are recomputed on every paint.
void TZKPageTab::Paint() {
  bool was = painting_;
  painting_ = true;
  Canvas->Pen->Width = 1;
  LayOutButtons();
  PaintSpinButtons();
  CalculateTitlesWidth();
  PaintTitles();
  painting_ = was;
}

void TZKPageTab::PaintSpinButtons() {
  if (!CanPaint()) return;
  TCanvas *c = Canvas;
  c->Pen->Style = psSolid;
  c->Pen->Width = 1;
  c->Pen->Color = FBorderColor;
  c->Brush->Style = bsSolid;
  c->Brush->Color = FButtonColor;
  c->Rectangle(FLeftButtonRect);
  c->Rectangle(FRightButtonRect);
  c->Pen->Color = FArrowColor;
  c->Brush->Color = FArrowColor;
  c->Polygon(FSpinState == 0 ? FLeftArrowDown : FLeftArrow, 3);
  c->Polygon(FSpinState == 1 ? FRightArrowDown : FRightArrow, 3);
}

void TZKPageTab::DrawTrapezoid(const RECT &r) {
  int s = FSlope;
  // The top is widened and the bottom narrowed by s on each side, so neighbouring tabs overlap at
  // the top: r = 16 .. 80 with s = 4 gives a top from 12 to 84 and a bottom from 20 to 76.
  const POINT pts[4] = {{r.left - s, r.top}, {r.right + s, r.top}, {r.right - s, r.bottom}, {r.left + s, r.bottom}};
  Canvas->Polygon(pts, 4);
}

void TZKPageTab::DrawSliver() {
  const RECT &r = FTabRects[FFirstIndex - 1];
  int l = FLeftButtonRect.right;
  // A triangle 2s wide along the top, against the left button; FFirstIndex must be at least 1.
  const POINT pts[3] = {{l, r.top}, {l + 2 * FSlope, r.top}, {l, r.bottom}};
  Canvas->Polygon(pts, 3);
}

void TZKPageTab::PaintTitles() {
  if (!CanPaint()) return;
  TCanvas *c = Canvas;
  TBrushStyle saved = c->Brush->Style;
  c->Brush->Color = FColor;
  c->FillRect(RECT{FLeftButtonRect.right, FLeftButtonRect.top, FRightButtonRect.left, FRightButtonRect.bottom});
  c->Font = TControl::Font();
  int s = FSlope;
  int fh = std::abs(static_cast<int>(TControl::Font->Height));
  int n = TitleCount();
  // Inactive tabs are drawn left to right, each over the right slope of the one before; the active
  // tab is skipped here and drawn last, so it lies on top.
  for (int i = FFirstIndex - 1; i < FLastIndex && i < n; ++i) {
    if (i < 0 || i == FActiveIndex) continue;
    c->Pen->Style = psSolid;
    c->Pen->Color = FBorderColor;
    c->Brush->Style = bsSolid;
    c->Brush->Color = FButtonColor;
    if (i == FFirstIndex - 1) {
      // No sliver for straight tabs.
      if (s != 0) DrawSliver();
      continue;
    }
    const RECT &r = FTabRects[i];
    DrawTrapezoid(r);
    c->Brush->Style = bsClear;
    // HalfDown rounds towards minus infinity, so a font taller than the tab gives a negative
    // offset: HalfDown(-3) is -2, where -3 / 2 would give -1.
    c->TextRect(r, r.left + 2 * s + 4, r.top + HalfDown(r.bottom - r.top - fh), FTitles->Strings[i]);
  }
  c->Brush->Style = saved;
  if (FFirstIndex - 1 <= FActiveIndex && FActiveIndex < FLastIndex) PaintActiveTitle();
}

void TZKPageTab::PaintActiveTitle() {
  if (!CanPaint()) return;
  int a = FActiveIndex;
  if (a < FFirstIndex - 1 || a >= FLastIndex || a < 0 || a >= TitleCount()) return;
  TCanvas *c = Canvas;
  int s = FSlope;
  c->Pen->Style = psSolid;
  c->Pen->Color = FActiveButtonColor;
  TBrushStyle saved = c->Brush->Style;
  c->Brush->Color = FActiveButtonColor;
  if (a == FFirstIndex - 1) {
    if (s != 0) DrawSliver();
    c->Brush->Style = saved;
    return;
  }
  const RECT &r = FTabRects[a];
  DrawTrapezoid(r);
  int h = r.bottom - r.top;
  // Row m is drawn by both loops at 0 percent; with top 0 and bottom 24 (m = 12), rows 1 and 23
  // get 11 * 80 / 24 = 36 percent.
  if (s == 0 && h > 0) {
    // Straight tabs: lightest at the top and bottom edges, ButtonColor in
    // the middle.
    int m = (r.top + r.bottom) / 2;
    for (int y = m; y >= r.top + 1; --y) {
      c->Pen->Color = Lighten(FButtonColor, (m - y) * 80 / h);
      c->MoveTo(r.left, y);
      c->LineTo(r.right, y);
    }
    for (int y = m; y <= r.bottom - 1; ++y) {
      c->Pen->Color = Lighten(FButtonColor, (y - m) * 80 / h);
      c->MoveTo(r.left, y);
      c->LineTo(r.right, y);
    }
  }
  int fh = std::abs(static_cast<int>(TControl::Font->Height));
  c->Font = TControl::Font();
  c->Font->Color = FActiveFontColor;
  c->Brush->Style = bsClear;
  // The active caption is centred both ways, unlike the fixed offset of the others. Its colour is
  // set on the canvas font, which PaintTitles resets to the control's font before drawing its
  // captions.
  c->TextRect(r, r.left + HalfDown(r.right - r.left - FTitleWidths[a]), r.top + HalfDown(h - fh),
              FTitles->Strings[a]);
  c->Brush->Style = saved;
}

// ----------------------------------------------------------------- input

void TZKPageTab::SetActiveTabItem(int Index) {
  // Unchanged or out-of-range indices do nothing. A tab before FFirstIndex becomes the first, and
  // one at or past FLastIndex is scrolled in with ScrolledFirstFor. OnTitleChange fires before the
  // relayout and the repaint.
  if (Index == FActiveIndex || Index < 0 || Index >= TitleCount()) return;
  FActiveIndex = Index;
  CalculateTitlesWidth();
  if (Index < FFirstIndex) FFirstIndex = Index;
  if (Index >= FLastIndex) FFirstIndex = ScrolledFirstFor(Index);
  if (OnTitleChange) OnTitleChange(this, Index);
  CalculateTabRects();
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    POINT p{X, Y};
    int s = FSlope;
    int n = TitleCount();
    if (PtInRect(&FLeftButtonRect, p)) {
      FSpinState = 0;
      PaintNow([this] { PaintSpinButtons(); });
      if (FFirstIndex >= 1) {
        --FFirstIndex;
        CalculateTabRects();
        PaintNow([this] { PaintTitles(); });
      }
    } else if (PtInRect(&FRightButtonRect, p)) {
      FSpinState = 1;
      PaintNow([this] { PaintSpinButtons(); });
      int last = FLastIndex - 1;
      // Scrolls right only while the last laid-out tab's title plus 9s reaches past the right
      // button's left edge.
      if (n > 0 && last >= 0 && FRightButtonRect.left < FTabRects[last].left + FTitleWidths[last] + 9 * s) {
        ++FFirstIndex;
        CalculateTabRects();
        PaintNow([this] { PaintTitles(); });
      }
    } else {
      // Hit-tests from the sliver on, and a click on the active tab does nothing. A click on the
      // sliver makes that tab first, and a click on the last tab, tested with a 5s margin, scrolls
      // it fully in. Here OnTitleChange fires after the repaint.
      for (int i = std::max(FFirstIndex - 1, 0); i < FLastIndex && i < n; ++i) {
        if (!PtInRect(&FTabRects[i], p)) continue;
        if (i == FActiveIndex) break;
        FActiveIndex = i;
        if (i == FFirstIndex - 1) {
          FFirstIndex = i;
        } else if (i == FLastIndex - 1 && FRightButtonRect.left < FTabRects[i].left + FTitleWidths[i] + 5 * s) {
          FFirstIndex = ScrolledFirstFor(i);
        }
        CalculateTabRects();
        PaintNow([this] { PaintTitles(); });
        if (OnTitleChange) OnTitleChange(this, i);
        break;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TZKPageTab::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FSpinState = 255;
  PaintNow([this] { PaintSpinButtons(); });
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TZKPageTab::KeyDown(WORD &Key, TShiftState) {
  // The arrow keys scroll by one tab without changing the active tab; the right arrow uses the 5s
  // margin of a tab click. Other keys return before any relayout.
  if (Key == VK_LEFT) {
    if (FFirstIndex > 0) --FFirstIndex;
  } else if (Key == VK_RIGHT) {
    int last = FLastIndex - 1;
    if (TitleCount() > 0 && last >= 0 &&
        FRightButtonRect.left < FTabRects[last].left + FTitleWidths[last] + 5 * FSlope)
      ++FFirstIndex;
  } else {
    return;
  }
  CalculateTabRects();
  PaintNow([this] { PaintTitles(); });
}

void TZKPageTab::KeyUp(WORD &, TShiftState) {}

bool TZKPageTab::DoKeyDown(WORD &Key, TShiftState Shift) {
  // KeyDown runs only when the base returns true; the result is then false only when Key was set
  // to 0.
  if (!TCustomControl::DoKeyDown(Key, Shift)) return false;
  KeyDown(Key, Shift);
  return Key != 0;
}

bool TZKPageTab::DoKeyUp(WORD &Key, TShiftState Shift) {
  if (!TCustomControl::DoKeyUp(Key, Shift)) return false;
  KeyUp(Key, Shift);
  return Key != 0;
}

void TZKPageTab::WndProc(TMessage &Message) {
  // The base runs first, so its WM_GETDLGCODE result can be replaced with DLGC_WANTARROWS.
  TCustomControl::WndProc(Message);
  // The arrow keys scroll the strip, also inside dialogs.
  if (Message.Msg == WM_GETDLGCODE) Message.Result = DLGC_WANTARROWS;
  // The colour set through the base (or taken from the parent) is the strip's.
  if (Message.Msg == CM_COLORCHANGED && TControl::Color() != FColor) {
    FColor = TControl::Color;
    PaintNow([this] { PaintTitles(); });
  }
}
