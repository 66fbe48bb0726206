/*
 * Draws a check box at the left of each list item and keeps each item's check state and enabled
 * flag in items_data_. A press in the box area, or Space on the current item, goes through Toggle,
 * which advances the state, repaints the item and fires ClickCheck. Setting State or Checked from
 * code repaints the item but fires nothing. DrawItem paints the box area itself and hands the
 * narrowed rectangle to the base list box.
 */
#include "platform/vcl/CheckLst.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"

// ------------------------------------------------------------ check list box

namespace {
// Side of the box in pixels; ItemIndent adds 2 pixels on each side, giving 17.
constexpr int kCheckSize = 13;
}

TCheckListBox::TCheckListBox(TComponent *AOwner) : TCustomListBox(AOwner) {}

int TCheckListBox::ItemIndent() const { return kCheckSize + 4; }

bool TCheckListBox::GetChecked(int Index) const { return GetState(Index) == cbChecked; }

void TCheckListBox::SetChecked(int Index, bool v) { SetState(Index, v ? cbChecked : cbUnchecked); }

TCheckBoxState TCheckListBox::GetState(int Index) const {
  // An index outside 0..count-1 throws EStringListError, as each accessor below does.
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  return static_cast<TCheckBoxState>(items_data_[static_cast<size_t>(Index)].state);
}

void TCheckListBox::SetState(int Index, TCheckBoxState v) {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  items_data_[static_cast<size_t>(Index)].state = v;
  InvalidateItem(Index);
}

bool TCheckListBox::GetItemEnabled(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  return items_data_[static_cast<size_t>(Index)].enabled;
}

void TCheckListBox::SetItemEnabled(int Index, bool v) {
  if (Index < 0 || Index >= GetCount()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  items_data_[static_cast<size_t>(Index)].enabled = v;
  InvalidateItem(Index);
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::Toggle(int Index) {
  Entry &it = items_data_[static_cast<size_t>(Index)];
  // A disabled item keeps its state and fires no OnClickCheck.
  if (!it.enabled) return;
  switch (static_cast<TCheckBoxState>(it.state)) {
    // Unchecked goes to grayed with AllowGrayed and to checked without it; grayed goes to checked;
    // checked goes to unchecked.
    case cbUnchecked: it.state = AllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: it.state = cbUnchecked; break;
    case cbGrayed: it.state = cbChecked; break;
  }
  InvalidateItem(Index);
  ClickCheck();
}

bool TCheckListBox::ItemPress(int Index, POINT p) {
  RECT r = ItemRect(Index);
  // A press right of the box returns false, so the base list box handles it as an ordinary press.
  if (p.x >= r.left + ItemIndent()) return false;
  Select(Index, false, false, true);
  Toggle(Index);
  return true;
}

bool TCheckListBox::ItemKey(WORD key) {
  if (key != VK_SPACE || GetCount() == 0) return false;
  int i = ItemIndex;
  // With no current item the key goes on to the base.
  if (i < 0 || i >= GetCount()) return false;
  Toggle(i);
  return true;
}

void TCheckListBox::DrawItem(int Index, RECT Rect, TOwnerDrawState AState) {
  const Entry &it = items_data_[static_cast<size_t>(Index)];
  HDC dc = Canvas->Handle;
  // The box on the list's own background, then the item beside it.
  RECT boxArea{Rect.left, Rect.top, Rect.left + ItemIndent(), Rect.bottom};
  HBRUSH bg = CreateSolidBrush(ColorToRGB(Color));
  FillRect(dc, &boxArea, bg);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bg));
  // The box is centred vertically: with a 15-pixel item, y is the item top plus 1.
  int x = Rect.left + 2, y = Rect.top + (Rect.bottom - Rect.top - kCheckSize) / 2;
  RECT box{x, y, x + kCheckSize, y + kCheckSize};
  bool enabled = Enabled && it.enabled;
  // A grayed state, a disabled control or a disabled item all get the button-face fill and a grey
  // tick.
  HBRUSH face = CreateSolidBrush(GetSysColor(it.state == cbGrayed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  FillRect(dc, &box, face);
  DeleteObject(reinterpret_cast<HGDIOBJ>(face));
  RECT edge = box;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  if (it.state != cbUnchecked) {
    COLORREF c = it.state == cbGrayed || !enabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    // The classic tick: a 7-pixel wide V, three pixels thick.
    for (int i = 0; i < 7; ++i) {
      // Column offsets from the box top run 5, 6, 7, 6, 5, 4, 3, so the low point is the third
      // column, at x + 5, and each column is three pixels tall.
      int yy = y + (i < 3 ? 5 + i : 9 - i);
      for (int k = 0; k < 3; ++k) SetPixelV(dc, x + 3 + i, yy + k, c);
    }
  }
  RECT rest = Rect;
  rest.left += ItemIndent();
  TCustomListBox::DrawItem(Index, rest, AState);
}
