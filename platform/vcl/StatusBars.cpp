/*
 * Holds the status bar's panels, works out where each panel lies and paints the bar. Panel setters
 * store their value and repaint the bar through the panel's collection and that collection's bar
 * pointer. The collection owns its panels as unique pointers in bar order, checks indexes and
 * repaints on each change. Paint lays each panel out with PanelRect, draws its bevel and then its
 * text or OnDrawPanel, and draws the size grip last.
 */
#include "platform/vcl/StatusBars.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/StdStrings.h"

namespace {
constexpr int kGap = 2;    // between panels, and above them
constexpr int kGrip = 14;  // the size grip's square
}  // namespace

// ------------------------------------------------------------ panels

void TStatusPanel::Changed() {
  // Repaints only while the panel belongs to a collection that is still tied to a bar.
  if (owner_ && owner_->bar_) owner_->bar_->Invalidate();
}

void TStatusPanel::SetText(AnsiString v) {
  // An equal text skips the repaint.
  if (v == text_) return;
  text_ = std::move(v);
  Changed();
}

void TStatusPanel::SetWidth(int v) {
  // Negative widths are stored as 0.
  width_ = std::max(v, 0);
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment v) {
  alignment_ = v;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  bevel_ = v;
  Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle v) {
  style_ = v;
  Changed();
}

int TStatusPanel::GetIndex() const {
  // A linear search of the owner's list, so the index follows inserts and deletes; -1 when the
  // panel is unowned or not found.
  if (!owner_) return -1;
  auto &v = owner_->items_;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

TStatusPanel *TStatusPanels::GetItem(int I) const {
  if (I < 0 || I >= GetCount()) throw EStringListError(Format("List index out of bounds (%d)", I));
  return items_[static_cast<size_t>(I)].get();
}

TStatusPanel *TStatusPanels::Add() { return Insert(GetCount()); }

TStatusPanel *TStatusPanels::Insert(int I) {
  if (I < 0 || I > GetCount()) throw EStringListError(Format("List index out of bounds (%d)", I));
  // The new panel is owned by the list; pointers to the panels after it stay valid because only
  // the unique pointers move.
  items_.insert(items_.begin() + I, std::make_unique<TStatusPanel>(this));
  if (bar_) bar_->Invalidate();
  return items_[static_cast<size_t>(I)].get();
}

void TStatusPanels::Delete(int I) {
  if (I < 0 || I >= GetCount()) throw EStringListError(Format("List index out of bounds (%d)", I));
  items_.erase(items_.begin() + I);
  if (bar_) bar_->Invalidate();
}

void TStatusPanels::Clear() {
  items_.clear();
  if (bar_) bar_->Invalidate();
}

// ------------------------------------------------------------ the bar

TStatusBar::TStatusBar(TComponent *AOwner) : TCustomControl(AOwner), panels_(new TStatusPanels(this)) {
  SetBounds(0, 0, 200, 19);
  Align = alBottom;
  Color = clBtnFace;
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
}

TStatusBar::~TStatusBar() {
  // Clears the collection's back pointer before deleting it, so a repaint reached through it
  // during the deletion finds no bar.
  panels_->bar_ = nullptr;
  delete panels_;
}

void TStatusBar::SetSimplePanel(bool v) {
  simplePanel_ = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(AnsiString v) {
  simpleText_ = std::move(v);
  // The text is kept even when hidden, but a repaint is needed only while it shows.
  if (simplePanel_) Invalidate();
}

void TStatusBar::SetSizeGrip(bool v) {
  sizeGrip_ = v;
  Invalidate();
}

RECT TStatusBar::PanelRect(int I, bool Inner) const {
  RECT client = ClientRect();
  // Panels stop short of the grip's square.
  int right = client.right - (sizeGrip_ ? kGrip : 0);
  RECT r{0, 0, 0, 0};
  if (simplePanel_) {
    if (I != 0) return r;
    r = RECT{0, kGap, right, client.bottom};
  } else {
    int n = panels_->Count;
    if (I < 0 || I >= n) return r;
    int x = 0;
    // Panels are placed by summing the widths before them. With a client 200 wide and the grip on,
    // right is 186; with three panels of width 50, panel 1 starts at x = 50.
    for (int i = 0; i < I; ++i) x += panels_->items_[static_cast<size_t>(i)]->width_;
    // A panel that would start past the usable width does not show and gets an empty rectangle.
    if (x >= right) return r;
    // The last panel reaches to the end of the bar.
    int w = I == n - 1 ? std::max(right - x, 0) : panels_->items_[static_cast<size_t>(I)]->width_;
    // kGap is cut from the right, leaving a gap before the next panel. Panel 1 becomes 50..98; the
    // last panel (x = 100, w = 86) gets 184, which the next line widens to 186.
    r = RECT{x, kGap, std::min(x + w - kGap, right), client.bottom};
    if (I == n - 1) r.right = right;
  }
  if (Inner) InflateRect(&r, -1, -1);
  // Keeps the width from going negative after the inset on a very narrow panel.
  if (r.right < r.left) r.right = r.left;
  return r;
}

void TStatusBar::DrawPanel(TStatusPanel *Panel, const RECT &Rect) {
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  HDC dc = Canvas->Handle;
  RECT client = ClientRect();
  FillSolid(dc, client, ColorToRGB(Color));
  COLORREF text = Enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT);
  auto paintOne = [&](RECT r, TStatusPanelBevel bevel, const AnsiString &s, TAlignment a, TStatusPanel *p) {
    if (IsRectEmpty(&r)) return;
    RECT e = r;
    if (bevel == pbLowered) DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    else if (bevel == pbRaised) DrawEdge(dc, &e, BDR_RAISEDINNER, BF_RECT);
    RECT in = r;
    InflateRect(&in, -1, -1);
    // Saving and restoring the DC keeps an owner draw handler's or the text drawing's changes from
    // reaching the next panel.
    int saved = SaveDC(dc);
    if (p && p->style_ == psOwnerDraw) {
      DrawPanel(p, in);
    } else {
      RECT tr = in;
      // The text sits 2 pixels in from the bevel on each side.
      InflateRect(&tr, -2, 0);
      UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                   (a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT);
      DrawTextIn(dc, Font, s, tr, flags, text);
    }
    RestoreDC(dc, saved);
  };
  if (simplePanel_) {
    paintOne(PanelRect(0), pbNone, simpleText_, taLeftJustify, nullptr);
  } else {
    for (int i = 0; i < panels_->Count; ++i) {
      TStatusPanel *p = panels_->items_[static_cast<size_t>(i)].get();
      paintOne(PanelRect(i), p->bevel_, p->text_, p->alignment_, p);
    }
  }
  if (sizeGrip_) {
    // Three ridges across the lower right corner.
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(dark));
    int r = client.right, b = client.bottom;
    // With k = 3, 7 and 11, each ridge has two dark diagonals and one light one a pixel further
    // out, each running from the right edge to the bottom edge.
    for (int k = 3; k <= 11; k += 4) {
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(dark));
      MoveToEx(dc, r - 1, b - k, nullptr);
      LineTo(dc, r - k, b - 1);
      MoveToEx(dc, r - 1, b - k - 1, nullptr);
      LineTo(dc, r - k - 1, b - 1);
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(light));
      MoveToEx(dc, r - 1, b - k - 2, nullptr);
      LineTo(dc, r - k - 2, b - 1);
    }
    // The pens are deselected before they are deleted, since a pen still selected in the DC must
    // not be deleted.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(light));
    DeleteObject(reinterpret_cast<HGDIOBJ>(dark));
  }
}
