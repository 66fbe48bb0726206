/*
 * Implements a button without a window. The mouse handlers keep pressed_ (held by the left button
 * while the pointer is inside) and hot_ (under the mouse, cleared by CM_MOUSELEAVE). The property
 * setters keep the group's down state, and Paint draws face, glyph and caption from these flags.
 * Group rules reach only the sibling TSpeedButtons of the same Parent, found through
 * ForEachInGroup, so a button with no Parent or with GroupIndex 0 never changes another.
 */
#include "platform/vcl/Buttons.h"

#include "platform/user/User32.h"
#include "platform/vcl/CommonControlPaint.h"

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
}

TSpeedButton::~TSpeedButton() = default;

template <typename F>
void TSpeedButton::ForEachInGroup(F f) const {
  TWinControl *p = Parent;
  // Nothing is visited without a parent or with group 0; only siblings that are TSpeedButtons with
  // the same index count, never this button itself.
  if (p == nullptr || groupIndex_ == 0) return;
  for (int i = 0; i < p->ControlCount; ++i) {
    auto *b = dynamic_cast<TSpeedButton *>(p->Controls[i]);
    if (b != nullptr && b != this && b->groupIndex_ == groupIndex_) f(b);
  }
}

void TSpeedButton::SetFlat(bool v) {
  if (v == flat_) return;
  flat_ = v;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int v) {
  if (v == groupIndex_) return;
  groupIndex_ = v;
  // Group 0 cannot hold a button down, so leaving a group raises this one; the other buttons keep
  // their state.
  if (v == 0 && down_) {
    down_ = false;
    Invalidate();
  }
}

void TSpeedButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
  // Reaches only the buttons in the group now; a button that joins later keeps its own value.
  ForEachInGroup([v](TSpeedButton *b) { b->allowAllUp_ = v; });
}

void TSpeedButton::SetDown(bool v) {
  if (v == down_ || groupIndex_ == 0) return;
  if (!v && !allowAllUp_) return;  // a group keeps one button down
  down_ = v;
  // With A down and B up in group 1, B.Down = true sets B, raises A and repaints both.
  if (v) {
    ForEachInGroup([](TSpeedButton *b) {
      if (!b->down_) return;
      b->down_ = false;
      b->Invalidate();
    });
  }
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap *v) {
  if (v == nullptr || v->Empty) {
    glyph_.reset();
  } else {
    if (!glyph_) glyph_ = std::make_unique<TBitmap>();
    glyph_->Assign(v);
  }
  Invalidate();
}

void TSpeedButton::Click() {
  // Goes through the Down property, so SetDown's rules hold: without AllowAllUp, clicking the
  // group's down button leaves it down.
  if (groupIndex_ != 0) Down = !down_;
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  bool inside = X >= 0 && Y >= 0 && X < width_ && Y < height_;
  // While the left button is held, pressed_ follows the pointer: dragging out raises the face and
  // dragging back in sinks it again.
  if (Shift.Contains(ssLeft) && Enabled && inside != pressed_) {
    pressed_ = inside;
    Invalidate();
  }
  if (!hot_ && inside && Enabled) {
    hot_ = true;
    // Only the flat face looks different when hot.
    if (flat_) Invalidate();
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (m.Msg == CM_MOUSELEAVE && hot_) {
    hot_ = false;
    if (flat_) Invalidate();
  }
  TGraphicControl::Dispatch(Message);
}

void TSpeedButton::DrawFace(HDC DC, const RECT &R, bool Sunk) {
  // A group's down button that is not held shows the checked face.
  if (down_ && !pressed_) FillSolid(DC, R, GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT e = R;
  // A sunk flat button gets a thin edge and a sunk normal one a full edge; when up, only non-flat
  // buttons and hot enabled flat ones get an edge.
  if (Sunk)
    DrawEdge(DC, &e, flat_ ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!flat_)
    DrawEdge(DC, &e, EDGE_RAISED, BF_RECT);
  else if (hot_ && Enabled)
    DrawEdge(DC, &e, BDR_RAISEDINNER, BF_RECT);
}

void TSpeedButton::DrawGlyph(int X, int Y) {
  // Callers check glyph_ first.
  glyph_->Transparent = true;
  Canvas->Draw(X, Y, glyph_.get());
}

void TSpeedButton::Paint() {
  RECT r = ClientRect();
  HDC dc = Canvas->Handle;
  bool sunk = pressed_ || down_;
  DrawFace(dc, r, sunk);
  // A sunk button shifts glyph and caption one pixel right and down.
  int offset = sunk ? 1 : 0;
  bool hasGlyph = glyph_ != nullptr;
  int gw = hasGlyph ? static_cast<int>(glyph_->Width) : 0;
  int gh = hasGlyph ? static_cast<int>(glyph_->Height) : 0;
  AnsiString text = Caption();
  if (hasGlyph) {
    // With a 23x22 client and a 16x16 glyph and no caption, the glyph is drawn at (3, 3), or (4,
    // 4) when sunk; with a caption it sits at y 2 and the text starts at y 18.
    int y = text.empty() ? (r.bottom - gh) / 2 : 2;
    DrawGlyph((r.right - gw) / 2 + offset, y + offset);
  }
  if (text.empty()) return;
  RECT tr{r.left + offset, (hasGlyph ? gh + 2 : 0) + offset, r.right + offset, r.bottom + offset};
  DrawTextIn(dc, Font, text, tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER,
             Enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT));
}
