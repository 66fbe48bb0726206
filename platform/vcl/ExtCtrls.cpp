/*
 * Implements several controls that paint themselves with plain fills on a canvas. Frame3D draws
 * one-pixel rings in two colours and shrinks the rectangle as it goes; TPanel, TBevel's box and
 * TSplitter use it for their edges. TPanel stacks an outer bevel, a border band and an inner
 * bevel, each drawn inside what the previous one left, and insets its children by the same amount.
 * TImage repaints through its picture's change callback. TTimer keeps a shared map from
 * thread-timer ids to objects so that a static callback can find them. TSplitter resizes the
 * aligned control it touches while the left button is held.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>
#include <map>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"

// Each pass paints one ring on the current edge and then shrinks Rect by one pixel on every side,
// so the caller's Rect ends as the interior: a 10x6 rect with Width 2 becomes 6x2. The loop stops
// early once the rect has no width or height left. The brush colour and style are restored
// afterwards, so the caller's brush settings survive.
void Frame3D(TCanvas *Canvas, RECT &Rect, TColor TopColor, TColor BottomColor, int Width) {
  TColor oldColor = Canvas->Brush->Color;
  TBrushStyle oldStyle = Canvas->Brush->Style;
  Canvas->Brush->Style = bsSolid;
  for (int i = 0; i < Width && Rect.right - Rect.left > 0 && Rect.bottom - Rect.top > 0; ++i) {
    // right and bottom are exclusive, so r and b are the last pixel column and row inside the
    // rect.
    LONG l = Rect.left, t = Rect.top, r = Rect.right - 1, b = Rect.bottom - 1;
    Canvas->Brush->Color = TopColor;
    Canvas->FillRect(RECT{l, t, r, t + 1});  // top, without the top-right corner
    Canvas->FillRect(RECT{l, t, l + 1, b});  // left, without the bottom-left corner
    Canvas->Brush->Color = BottomColor;
    // The right side spans rows t to b inclusive and the bottom side spans columns l to r
    // inclusive, so the top-right and bottom-left corner pixels end up in BottomColor.
    Canvas->FillRect(RECT{r, t, r + 1, b + 1});  // right, with both corners
    Canvas->FillRect(RECT{l, b, r + 1, b + 1});  // bottom, with both corners
    InflateRect(&Rect, -1, -1);
  }
  Canvas->Brush->Color = oldColor;
  Canvas->Brush->Style = oldStyle;
}

namespace {

// The colours of a bevel's top-left and bottom-right sides.
void BevelColors(TPanelBevel bevel, TColor &top, TColor &bottom) {
  // bvRaised and bvSpace both get the raised colours here; callers then overwrite both colours for
  // bvSpace.
  top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
  bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}

}  // namespace

// -------------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent *AOwner) : TCustomControl(AOwner) {
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 185, 41);
  Color = clBtnFace;
}

// The bevel and border setters call Realign as well as Invalidate, because AlignControls computes
// the children's inset from these values. SetAlignment only affects the caption, so it only
// repaints.
void TPanel::SetBevelInner(TPanelBevel v) {
  if (v == bevelInner_) return;
  bevelInner_ = v;
  Realign();
  Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel v) {
  if (v == bevelOuter_) return;
  bevelOuter_ = v;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int v) {
  // A width below 1 is raised to 1, so a value of 0 or -3 is stored as 1.
  v = std::max(v, 1);
  if (v == bevelWidth_) return;
  bevelWidth_ = v;
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(int v) {
  // A negative border width is stored as 0.
  v = std::max(v, 0);
  if (v == borderWidth_) return;
  borderWidth_ = v;
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

// The inset matches the order Paint draws in: with BorderWidth 2 and both bevels on at width 1,
// the children's area shrinks by 4 pixels on each side.
void TPanel::AlignControls(RECT &Rect) {
  int inset = borderWidth_;
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  InflateRect(&Rect, -inset, -inset);
  TCustomControl::AlignControls(Rect);
}

// Each Frame3D call shrinks r, so the outer bevel, the border band and the inner bevel nest one
// inside another, and the fill and caption use whatever is left.
void TPanel::Paint() {
  RECT r = ClientRect();
  TColor top, bottom;
  if (bevelOuter_ != bvNone) {
    BevelColors(bevelOuter_, top, bottom);
    // bvSpace keeps the bevel's width but paints it in the panel colour, so the space stays the
    // same while no edge shows.
    if (bevelOuter_ == bvSpace) top = bottom = Color;
    Frame3D(Canvas, r, top, bottom, bevelWidth_);
  }
  // With BorderWidth 0 the Frame3D loop does not run and r is unchanged.
  Frame3D(Canvas, r, Color, Color, borderWidth_);
  if (bevelInner_ != bvNone) {
    BevelColors(bevelInner_, top, bottom);
    if (bevelInner_ == bvSpace) top = bottom = Color;
    Frame3D(Canvas, r, top, bottom, bevelWidth_);
  }
  Canvas->Brush->Color = Color;
  Canvas->Brush->Style = bsSolid;
  Canvas->FillRect(r);
  AnsiString text = Caption;
  // An empty caption skips the font selection and the text drawing entirely.
  if (text.empty()) return;
  HDC dc = Canvas->Handle;
  // The previous font is selected back in after drawing, so the canvas handle ends with the same
  // font object it started with.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(Font->Handle()));
  SetBkMode(dc, TRANSPARENT);
  // A disabled panel draws its caption in clGrayText, whatever the font colour is.
  SetTextColor(dc, ColorToRGB(Enabled ? static_cast<TColor>(Font->Color) : clGrayText));
  // DT_VCENTER only takes effect together with DT_SINGLELINE. When neither centre nor right
  // justification is set, the text is left-aligned.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  else if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  SelectObject(dc, oldFont);
}

// Caption and font changes arrive as messages rather than through setters in this class, so the
// panel repaints on them and then passes the message on to the base class.
void TPanel::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

// -------------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape v) {
  if (v == shape_) return;
  shape_ = v;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
  if (v == style_) return;
  style_ = v;
  Invalidate();
}

void TBevel::Paint() {
  TColor c1 = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor c2 = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  RECT r = ClientRect();
  LONG w = r.right, h = r.bottom;
  auto line = [this](TColor c, RECT l) {
    Canvas->Brush->Color = c;
    Canvas->FillRect(l);
  };
  Canvas->Brush->Style = bsSolid;
  switch (shape_) {
    case bsBox: Frame3D(Canvas, r, c1, c2, 1); break;
    case bsFrame: {
      // Two offset rings: an etched (or bumped) frame.
      RECT outer{0, 0, w - 1, h - 1};
      RECT inner{1, 1, w, h};
      Canvas->Brush->Color = c1;
      Canvas->FrameRect(outer);
      Canvas->Brush->Color = c2;
      Canvas->FrameRect(inner);
      if (w > 1 && h > 1) {
        Canvas->Brush->Color = c1;
        Canvas->FillRect(RECT{0, h - 2, 1, h - 1});
        Canvas->FillRect(RECT{w - 2, 0, w - 1, 1});
      }
      break;
    }
    case bsTopLine:
      line(c1, RECT{0, 0, w, 1});
      line(c2, RECT{0, 1, w, 2});
      break;
    // The bottom and right lines occupy the last two rows or columns of the client area, with c1
    // on the inside.
    case bsBottomLine:
      line(c1, RECT{0, h - 2, w, h - 1});
      line(c2, RECT{0, h - 1, w, h});
      break;
    case bsLeftLine:
      line(c1, RECT{0, 0, 1, h});
      line(c2, RECT{1, 0, 2, h});
      break;
    case bsRightLine:
      line(c1, RECT{w - 2, 0, w - 1, h});
      line(c2, RECT{w - 1, 0, w, h});
      break;
    // A spacer paints nothing; it only takes up room in the layout.
    case bsSpacer: break;
  }
}

// -------------------------------------------------------------------- TImage

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner), picture_(new TPicture) {
  SetBounds(0, 0, 105, 105);
  // The lambda captures this. The destructor clears OnChange before deleting the picture, so no
  // change event raised during that delete reaches the image.
  picture_->OnChange = [this](TObject *) { PictureChanged(); };
}

TImage::~TImage() {
  picture_->OnChange = nullptr;
  delete picture_;
}

void TImage::PictureChanged() {
  // Transparency is reapplied on every change, so a graphic loaded after Transparent was set also
  // receives the flag.
  if (TGraphic *g = picture_->Graphic) g->Transparent = transparent_;
  Invalidate();
}

void TImage::SetStretch(bool v) {
  if (v == stretch_) return;
  stretch_ = v;
  Invalidate();
}

void TImage::SetCenter(bool v) {
  if (v == center_) return;
  center_ = v;
  Invalidate();
}

void TImage::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  // Turning transparency on drops csOpaque from ControlStyle. PictureChanged then pushes the flag
  // to the graphic and repaints.
  if (v) ControlStyle >> csOpaque;
  PictureChanged();
}

// Stretch takes precedence over Center. For example, a 105x105 control with a 45x25 picture
// centres it at {30,40,75,65}. A picture larger than the control gets negative offsets.
RECT TImage::DestRect() const {
  int w = picture_->Width, h = picture_->Height;
  if (stretch_) return ClientRect();
  if (center_) {
    int x = (width_ - w) / 2, y = (height_ - h) / 2;
    return RECT{x, y, x + w, y + h};
  }
  return RECT{0, 0, w, h};
}

void TImage::Paint() {
  TGraphic *g = picture_->Graphic;
  // Nothing is drawn when there is no graphic or the graphic is empty.
  if (!g || g->Empty) return;
  RECT r = DestRect();
  // Draw uses only the top-left corner, so the graphic keeps its own size.
  if (stretch_) Canvas->StretchDraw(r, g);
  else Canvas->Draw(r.left, r.top, g);
}

// ----------------------------------------------------------------- TPaintBox

TPaintBox::TPaintBox(TComponent *AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  // Without an OnPaint handler the box paints nothing.
  if (OnPaint) OnPaint(this);
}

// -------------------------------------------------------------------- TTimer

namespace {
// The running timers by the id of their thread timer.
std::map<UINT_PTR, TTimer *> &RunningTimers() {
  // A function-local static map shared by every TTimer, created on first use.
  static std::map<UINT_PTR, TTimer *> timers;
  return timers;
}
}  // namespace

// The defaults are Enabled and 1000 ms, so a new timer starts running at once.
TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner) { UpdateTimer(); }

// Clearing enabled_ first makes UpdateTimer only kill the timer and drop the map entry, so
// TimerProc can no longer reach this object.
TTimer::~TTimer() {
  enabled_ = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned v) {
  if (v == interval_) return;
  interval_ = v;
  UpdateTimer();
}

// Any existing timer is killed and unmapped first, so changing Interval restarts the count. When
// the timer is disabled or the interval is 0, id_ stays 0. If SetTimer fails, the exception leaves
// id_ at 0 with no map entry.
void TTimer::UpdateTimer() {
  if (id_) {
    KillTimer(nullptr, id_);
    RunningTimers().erase(id_);
    id_ = 0;
  }
  if (!enabled_ || interval_ == 0) return;
  // With no window, the system picks the id and calls TimerProc from the thread's message loop.
  id_ = SetTimer(nullptr, 0, interval_, TimerProc);
  if (!id_) throw Exception("Not enough timers available");
  RunningTimers()[id_] = this;
}

void TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = RunningTimers().find(id);
  // An id that is no longer in the map, such as one from a timer killed after its message was
  // queued, is ignored.
  if (it != RunningTimers().end()) it->second->Timer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

// ----------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  Align = alLeft;
  Cursor = crHSplit;
  ParentColor = true;
}

// True for left or right alignment, where dragging moves along x and changes the neighbour's
// width.
bool TSplitter::Horizontal() const {
  TAlign a = Align;
  return a == alLeft || a == alRight;
}

// Returns the first visible sibling with the same Align whose facing edge equals this splitter's
// edge on its aligned side. For example, a left-aligned splitter at left_ 120 matches a
// left-aligned control whose right edge is 120. Other alignments never match.
TControl *TSplitter::FindNeighbour() const {
  if (!parent_) return nullptr;
  TAlign a = Align;
  for (int i = 0; i < parent_->ControlCount; ++i) {
    TControl *c = parent_->Controls[i];
    if (c == this || !c->Visible || c->Align != a) continue;
    RECT r = c->BoundsRect();
    bool touches = false;
    switch (a) {
      case alLeft: touches = r.right == left_; break;
      case alRight: touches = r.left == left_ + width_; break;
      case alTop: touches = r.bottom == top_; break;
      case alBottom: touches = r.top == top_ + height_; break;
      default: break;
    }
    if (touches) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  neighbour_ = FindNeighbour();
  if (!neighbour_) return;
  // Registering for free notification lets Notification clear neighbour_ if the neighbour is
  // destroyed during the drag.
  neighbour_->FreeNotification(this);
  dragging_ = true;
  // The press point is stored in parent coordinates because the splitter itself moves as the
  // neighbour resizes. Local coordinates would shift under the mouse.
  downAt_ = POINT{X + left_, Y + top_};
  bool h = Horizontal();
  startSize_ = h ? neighbour_->Width : neighbour_->Height;
  // What the other aligned controls leave free on this axis.
  RECT client = parent_->ClientRect();
  // Starts from the parent's client extent and subtracts every visible control aligned on this
  // axis, including the splitter and the neighbour. With a client width of 600, a neighbour of
  // 150, a splitter of 3 and another left panel of 100, free is 347 and maxSize_ is
  // 150+347-30=467.
  int free = h ? client.right : client.bottom;
  for (int i = 0; i < parent_->ControlCount; ++i) {
    TControl *c = parent_->Controls[i];
    if (!c->Visible) continue;
    TAlign a = c->Align;
    if (h && (a == alLeft || a == alRight)) free -= c->Width;
    if (!h && (a == alTop || a == alBottom)) free -= c->Height;
  }
  maxSize_ = std::max(startSize_ + free - MinSize, MinSize);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // The cursor is switched only if it is already a split cursor, so a custom Cursor is left alone.
  if (!dragging_ && (Cursor == crHSplit || Cursor == crVSplit)) Cursor = Horizontal() ? crHSplit : crVSplit;
  if (!dragging_ || !neighbour_) return;
  TAlign a = Align;
  int delta = Horizontal() ? X + left_ - downAt_.x : Y + top_ - downAt_.y;
  // For right or bottom alignment, moving toward the neighbour's far side grows it, so the sign of
  // delta is flipped.
  if (a == alRight || a == alBottom) delta = -delta;
  // The min keeps the lower bound at or below maxSize_, as std::clamp requires. A start of 150
  // with a delta of -200 clamps to 30.
  int size = std::clamp(startSize_ + delta, std::min(MinSize, maxSize_), maxSize_);
  if (Horizontal()) {
    // The size is assigned only when it changes, which avoids needless resizing on every mouse
    // move.
    if (neighbour_->Width != size) neighbour_->Width = size;
  } else if (neighbour_->Height != size) {
    neighbour_->Height = size;
  }
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // OnMoved fires only when a left-button drag was active. If the neighbour was destroyed
  // mid-drag, Notification has already cleared dragging_ and no event fires.
  if (Button != mbLeft || !dragging_) return;
  dragging_ = false;
  if (neighbour_) neighbour_->RemoveFreeNotification(this);
  neighbour_ = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Notification(TComponent *AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Forgets the neighbour and ends any drag when the neighbour is destroyed.
  if (Operation == opRemove && static_cast<TComponent *>(neighbour_) == AComponent) {
    neighbour_ = nullptr;
    dragging_ = false;
  }
}

void TSplitter::Paint() {
  RECT r = ClientRect();
  Canvas->Brush->Color = Color;
  Canvas->Brush->Style = bsSolid;
  Canvas->FillRect(r);
  if (!Beveled) return;
  // The inset is one pixel across the bar's length-wise edges only: it narrows a vertical bar's
  // width, or a horizontal bar's height, before the one-pixel raised frame is drawn.
  if (Horizontal()) InflateRect(&r, -1, 0);
  else InflateRect(&r, 0, -1);
  Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, 1);
}
