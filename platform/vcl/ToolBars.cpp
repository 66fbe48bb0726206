/*
 * Tool buttons are windowless controls that register with a TToolBar when it becomes their parent
 * and leave it when reparented or destroyed. The bar keeps them in buttons_ in the order they
 * joined. It positions them in AlignControls and paints them itself, reading each button's style_,
 * down_, pressed_ and imageIndex_, since a button's own Paint does nothing. Buttons keep only
 * their own state: the mouse handlers set pressed_ while the left button is held over them, Click
 * toggles check buttons, and SetDown releases grouped neighbours. The bar follows the pointer to
 * keep the hot button, and most property changes end in Realign, Invalidate or both.
 */
#include "platform/vcl/ToolBars.h"

#include <algorithm>
#include <climits>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"

namespace {
constexpr int kSeparatorWidth = 8;
}

// ------------------------------------------------------------ TToolButton

TToolButton::TToolButton(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
}

TToolButton::~TToolButton() {
  // Unregistering keeps the bar's buttons_ and hot_ from holding a pointer to a destroyed button.
  if (toolBar_) toolBar_->RemoveButton(this);
}

void TToolButton::SetParent(TWinControl *AParent) {
  auto *bar = dynamic_cast<TToolBar *>(AParent);
  // The button leaves its old bar before the base reparents it, and joins the new bar only
  // afterwards, so it is already a child when InsertButton realigns. A parent that is not a
  // TToolBar gives bar null, so the button joins no bar, and reparenting to the same bar registers
  // nothing twice.
  if (toolBar_ && toolBar_ != bar) toolBar_->RemoveButton(this);
  TGraphicControl::SetParent(AParent);
  if (bar && toolBar_ != bar) bar->InsertButton(this);
}

void TToolButton::Relayout() {
  // A change in one button's size or wrap shifts every later button, so the whole bar is
  // realigned.
  if (toolBar_) toolBar_->Realign();
  Invalidate();
}

void TToolButton::SetVisible(bool Value) {
  if (Value == visible_) return;
  // AlignControls skips invisible buttons, so showing or hiding one moves the others.
  TGraphicControl::SetVisible(Value);
  if (toolBar_) {
    toolBar_->Realign();
    toolBar_->Invalidate();
  }
}

void TToolButton::SetText(const AnsiString &Value) {
  TGraphicControl::SetText(Value);
  // With captions, ButtonExtent sizes every button by the widest caption, so new text can resize
  // them all. Without captions only this button repaints.
  if (toolBar_ && toolBar_->showCaptions_) Relayout();
  else Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle v) {
  if (v == style_) return;
  style_ = v;
  Relayout();
}

void TToolButton::SetImageIndex(int v) {
  imageIndex_ = v;
  Invalidate();
}

void TToolButton::SetWrap(bool v) {
  if (v == wrap_) return;
  wrap_ = v;
  Relayout();
}

int TToolButton::GetIndex() const {
  if (!toolBar_) return -1;
  auto &v = toolBar_->buttons_;
  // The position in buttons_, which is the order in which buttons joined the bar.
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  // One button of a group is down at a time: the group is the run of
  // Grouped check buttons around this one.
  if (v && Grouped && style_ == tbsCheck && toolBar_) {
    auto &b = toolBar_->buttons_;
    int i = GetIndex();
    auto release = [&](int j) {
      TToolButton *o = b[static_cast<size_t>(j)];
      if (!o->Grouped || o->style_ != tbsCheck) return false;
      if (o->down_) {
        o->down_ = false;
        o->Invalidate();
      }
      return true;
    };
    for (int j = i - 1; j >= 0 && release(j); --j) {
    }
    for (int j = i + 1; j < static_cast<int>(b.size()) && release(j); ++j) {
    }
  }
  Invalidate();
}

void TToolButton::Click() {
  if (style_ == tbsSeparator || style_ == tbsDivider) return;
  if (style_ == tbsCheck) {
    // A grouped check button without AllowAllUp stays down when clicked again; only another button
    // of its group releases it.
    if (!down_) Down = true;
    else if (!Grouped || AllowAllUp) Down = false;
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled && style_ != tbsSeparator && style_ != tbsDivider) {
    // pressed_ is only the sunk look while the mouse is held. MouseMove clears and restores it as
    // the pointer leaves and returns, and MouseUp clears it.
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && Enabled && style_ != tbsSeparator && style_ != tbsDivider) {
    // Coordinates are the button's own, so the inside test runs from 0 to width_ and height_.
    bool inside = X >= 0 && Y >= 0 && X < width_ && Y < height_;
    if (inside != pressed_) {
      pressed_ = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// ------------------------------------------------------------ TToolBar

TToolBar::TToolBar(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 150, 29);
  Color = clBtnFace;
  ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
}

TToolBar::~TToolBar() {
  // The buttons are freed with the children; they no longer report here.
  for (TToolButton *b : buttons_) b->toolBar_ = nullptr;
  buttons_.clear();
  hot_ = nullptr;
  // Dropping the free notification keeps the image list from notifying a bar that no longer
  // exists.
  if (images_) images_->RemoveFreeNotification(this);
}

TToolButton *TToolBar::GetButton(int I) const {
  if (I < 0 || I >= static_cast<int>(buttons_.size()))
    throw EStringListError(Format("List index out of bounds (%d)", I));
  return buttons_[static_cast<size_t>(I)];
}

void TToolBar::InsertButton(TToolButton *Button) {
  Button->toolBar_ = this;
  // Appending means a new button is laid out after all existing ones.
  buttons_.push_back(Button);
  Realign();
  Invalidate();
}

void TToolBar::RemoveButton(TToolButton *Button) {
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), Button), buttons_.end());
  Button->toolBar_ = nullptr;
  // The hot pointer is cleared so that painting and hot tracking never refer to a button that has
  // left the bar.
  if (hot_ == Button) hot_ = nullptr;
  Realign();
  Invalidate();
}

void TToolBar::SetImages(TCustomImageList *v) {
  if (v == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  // Paired with Notification, which clears images_ when the list is freed before the bar.
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TToolBar::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) {
    images_ = nullptr;
    Invalidate();
  }
}

void TToolBar::SetButtonWidth(int v) {
  // Negative sizes are stored as 0; every button is then repositioned.
  buttonWidth_ = std::max(v, 0);
  Realign();
  Invalidate();
}

void TToolBar::SetButtonHeight(int v) {
  buttonHeight_ = std::max(v, 0);
  Realign();
  Invalidate();
}

void TToolBar::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TToolBar::SetShowCaptions(bool v) {
  showCaptions_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetWrapable(bool v) {
  wrapable_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetEdgeBorders(TEdgeBorders v) {
  edgeBorders_ = v;
  Realign();
  Invalidate();
}

void TToolBar::SetIndent(int v) {
  indent_ = std::max(v, 0);
  Realign();
  Invalidate();
}

void TToolBar::FontChanged() {
  TCustomControl::FontChanged();
  Realign();
  Invalidate();
}

RECT TToolBar::Inside() const {
  RECT r = ClientRect();
  // Each etched edge reserves 2 pixels. With the default ebTop, a 150x29 client gives an inside
  // area from top 2 to bottom 29.
  if (edgeBorders_.Contains(ebLeft)) r.left += 2;
  if (edgeBorders_.Contains(ebTop)) r.top += 2;
  if (edgeBorders_.Contains(ebRight)) r.right -= 2;
  if (edgeBorders_.Contains(ebBottom)) r.bottom -= 2;
  return r;
}

int TToolBar::ButtonExtent(const TToolButton *Button) const {
  // Separators and dividers are always kSeparatorWidth wide, whatever ButtonWidth is.
  if (Button->style_ == tbsSeparator || Button->style_ == tbsDivider) return kSeparatorWidth;
  if (!showCaptions_) return buttonWidth_;
  // With captions every button is as wide as the widest caption needs.
  int w = buttonWidth_;
  // Example: ButtonWidth 23 and visible captions 30 and 50 pixels wide make every non-separator
  // button 50 + 8 = 58 wide.
  for (const TToolButton *b : buttons_)
    if (b->visible_ && b->style_ != tbsSeparator && b->style_ != tbsDivider)
      w = std::max(w, static_cast<int>(TextExtent(const_cast<TToolBar *>(this)->Font, b->Caption()).cx) + 8);
  return w;
}

void TToolBar::AlignControls(RECT &Rect) {
  RECT in = Inside();
  int x = in.left + indent_, y = in.top;
  for (TToolButton *b : buttons_) {
    if (!b->visible_) continue;
    int w = ButtonExtent(b);
    // The test x > in.left + indent_ keeps a button wider than the row on a row of its own rather
    // than wrapping again. Example: inside width 150, no indent and 23-pixel buttons place six
    // buttons ending at 138; the seventh would end at 161, so it starts a new row 22 pixels lower.
    if (wrapable_ && x > in.left + indent_ && x + w > in.right) {
      x = in.left + indent_;
      y += buttonHeight_;
    }
    b->SetBounds(x, y, w, buttonHeight_);
    x += w;
    // Wrap breaks the row after this button, not before it.
    if (b->wrap_) {
      x = in.left + indent_;
      y += buttonHeight_;
    }
  }
  TCustomControl::AlignControls(Rect);
}

int TToolBar::GetRowCount() const {
  // Rows are placed top to bottom in buttons_ order, so each change of top_ starts a new row. The
  // INT_MIN start makes the first visible button count, and a bar with no visible buttons has 0
  // rows.
  int rows = 0, lastTop = INT_MIN;
  for (TToolButton *b : buttons_)
    if (b->visible_ && b->top_ != lastTop) {
      lastTop = b->top_;
      ++rows;
    }
  return rows;
}

void TToolBar::SetHot(TToolButton *Button) {
  if (Button == hot_) return;
  // Both the old and the new hot button repaint, so the hot look moves with the pointer.
  if (hot_) hot_->Invalidate();
  hot_ = Button;
  if (hot_) hot_->Invalidate();
}

void TToolBar::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      auto *b = dynamic_cast<TToolButton *>(ControlAtPos(p));
      // Separators and dividers are never hot.
      if (b && (b->style_ == tbsSeparator || b->style_ == tbsDivider)) b = nullptr;
      SetHot(b);
      if (!tracking_ && handle_) {
        // TME_LEAVE requests a single WM_MOUSELEAVE, and tracking_ stops a new request on every
        // move. The leave case resets tracking_ so the next move asks again.
        TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle_, HOVER_DEFAULT};
        tracking_ = TrackMouseEvent(&t) != FALSE;
      }
      break;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHot(nullptr);
      break;
    default:
      break;
  }
  // The base WndProc sees every message after the hot state is updated.
  TCustomControl::WndProc(Message);
}

void TToolBar::PaintButton(HDC DC, TToolButton *Button, TTBCustomDrawFlags Flags) {
  RECT r = Button->BoundsRect();
  if (Button->style_ == tbsSeparator || Button->style_ == tbsDivider) {
    // A separator draws a centred vertical etched line, 2 pixels short at each end.
    int cx = (r.left + r.right) / 2;
    RECT line{cx - 1, r.top + 2, cx + 1, r.bottom - 2};
    DrawEdge(DC, &line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  bool enabled = Button->Enabled;
  bool sunk = Button->pressed_ || Button->down_;
  bool hot = Button == hot_ && enabled;
  // The highlight fill marks a checked button that is not currently held; while it is held, only
  // the sunk edge shows.
  if (Button->down_ && !Button->pressed_) FillSolid(DC, r, GetSysColor(COLOR_BTNHIGHLIGHT));
  if (!Flags.Contains(tbNoEdges)) {
    RECT e = r;
    // Sunk buttons get a sunken edge, thin when flat. Unflat buttons otherwise get a raised edge,
    // and flat ones get a thin raised edge only while hot.
    if (sunk) DrawEdge(DC, &e, flat_ ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat_) DrawEdge(DC, &e, EDGE_RAISED, BF_RECT);
    else if (hot) DrawEdge(DC, &e, BDR_RAISEDINNER, BF_RECT);
  }
  // While sunk, the image and caption shift one pixel right and down unless the custom-draw
  // handler set tbNoOffset.
  int offset = sunk && !Flags.Contains(tbNoOffset) ? 1 : 0;
  int textH = showCaptions_ ? FontLineHeight(Font) : 0;
  int imgW = images_ ? images_->Width() : 0, imgH = images_ ? images_->Height() : 0;
  // An ImageIndex outside the list draws no image, and the caption is then centred on its own.
  bool hasImage = images_ && Button->imageIndex_ >= 0 && Button->imageIndex_ < images_->Count();
  // Example: a 16-pixel image and a 13-pixel caption line give 16 + 1 + 13 = 30. In a 36-pixel
  // button, y is top + 3, and the caption starts 17 pixels lower.
  int contentH = (hasImage ? imgH : 0) + (showCaptions_ && hasImage ? 1 : 0) + textH;
  int y = r.top + (r.bottom - r.top - contentH) / 2 + offset;
  if (hasImage) {
    images_->Draw(DC, r.left + (r.right - r.left - imgW) / 2 + offset, y, Button->imageIndex_, enabled);
    y += imgH + 1;
  }
  if (showCaptions_) {
    RECT tr{r.left + offset, y, r.right + offset, y + textH};
    DrawTextIn(DC, Font, Button->Caption(), tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
               enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT));
  }
}

void TToolBar::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  bool defaultDraw = true;
  // The pre-paint handler may clear defaultDraw to skip the background fill and the edges; the
  // buttons are painted either way.
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, client, cdPrePaint, defaultDraw);
  if (defaultDraw) {
    FillSolid(dc, client, ColorToRGB(Color));
    UINT edges = 0;
    if (edgeBorders_.Contains(ebLeft)) edges |= BF_LEFT;
    if (edgeBorders_.Contains(ebTop)) edges |= BF_TOP;
    if (edgeBorders_.Contains(ebRight)) edges |= BF_RIGHT;
    if (edgeBorders_.Contains(ebBottom)) edges |= BF_BOTTOM;
    RECT e = client;
    if (edges) DrawEdge(dc, &e, EDGE_ETCHED, edges);
  }
  // Iterates over a copy, so a handler that adds or removes buttons does not disturb the loop.
  for (TToolButton *b : std::vector<TToolButton *>(buttons_)) {
    if (!b->visible_) continue;
    TCustomDrawState state;
    if (b->pressed_) state << cdsSelected;
    if (b->down_) state << cdsChecked;
    if (b == hot_) state << cdsHot;
    if (!b->Enabled) state << cdsDisabled;
    TTBCustomDrawFlags flags;
    bool buttonDefault = true;
    if (OnAdvancedCustomDrawButton) {
      OnAdvancedCustomDrawButton(this, b, state, cdPrePaint, flags, buttonDefault);
    }
    if (buttonDefault) {
      // SaveDC/RestoreDC keep pens and brushes selected by PaintButton from reaching the next
      // button or the post-paint handlers.
      int saved = SaveDC(dc);
      PaintButton(dc, b, flags);
      RestoreDC(dc, saved);
    }
    if (OnAdvancedCustomDrawButton) {
      bool post = true;
      // The post-paint stage runs whether or not the default drawing ran, and the flag the handler
      // sets is ignored.
      OnAdvancedCustomDrawButton(this, b, state, cdPostPaint, flags, post);
    }
  }
  if (OnAdvancedCustomDraw) {
    bool post = true;
    OnAdvancedCustomDraw(this, client, cdPostPaint, post);
  }
}
