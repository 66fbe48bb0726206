#include "controls/ZenkTabSet.h"

#include "controls/ControlFrame.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"

TZenkTabSet::TZenkTabSet(TComponent *AOwner) : TTabSet(AOwner) {
  FTracking = 0;
  FHotItem = kNoItem;
  FShowArrows = 0;
  FFirstVisible = 0;
}

int TZenkTabSet::ItemWidth(int Index) const {
  return 6 * static_cast<int>(Tabs->Strings[Index]().size()) + 24;
}

int TZenkTabSet::UsableWidth() const { return Width - (FShowArrows ? kArrowsWidth : 0); }

bool TZenkTabSet::GetItemRect(int Index, RECT &Rect) const {
  int n = Tabs->Count;
  if (Index < FFirstVisible || Index >= n) return false;
  int usable = UsableWidth();
  int x = StartMargin;
  for (int i = FFirstVisible; i <= Index; ++i) {
    int w = ItemWidth(i);
    if (x + w > usable) return false;
    if (i == Index) {
      Rect = RECT{x, 0, x + w, Height};
      return true;
    }
    x += w;
  }
  return false;
}

int TZenkTabSet::ItemAtPosI(int x, int y, int *pOffset) const {
  int w = Width;
  if (x < StartMargin || y < 0 || y >= Height) return kNoItem;
  int usable = UsableWidth();
  int n = Tabs->Count;
  int r = StartMargin;
  for (int i = FFirstVisible; i < n; ++i) {
    r += ItemWidth(i);
    if (r > usable) break;
    if (x < r) {
      if (pOffset) *pOffset = r - x;
      return i;
    }
  }
  if (FShowArrows && x >= w - kArrowsWidth / 2) return kRightArrow;
  if (FShowArrows && x >= w - kArrowsWidth) return kLeftArrow;
  return kNoItem;
}

RECT TZenkTabSet::HotRect(int item) const {
  int w = Width, h = Height;
  if (item == kLeftArrow) return RECT{w - kArrowsWidth, 0, w - kArrowsWidth / 2, h};
  if (item == kRightArrow) return RECT{w - kArrowsWidth / 2, 0, w, h};
  RECT r{0, 0, 0, 0};
  if (item >= 0 && GetItemRect(item, r)) return RECT{r.left - 1, 0, r.right, h};
  return RECT{0, 0, 0, 0};
}

void TZenkTabSet::OnPaint(HDC DC) {
  int n = Tabs->Count;
  int w = Width, h = Height;
  // Arrows show when the items from the first do not fit the full width.
  FShowArrows = 0;
  int x = StartMargin;
  for (int i = 0; i < n; ++i) {
    x += ItemWidth(i);
    if (x > w) {
      FShowArrows = 1;
      break;
    }
  }
  if (!FShowArrows) {
    FFirstVisible = 0;
  } else if (FFirstVisible > 0) {
    // Scrolling never leaves empty room at the right.
    int limit = w - kArrowsWidth;
    x = StartMargin;
    bool allFit = true;
    for (int i = FFirstVisible; i < n; ++i) {
      x += ItemWidth(i);
      if (x > limit) {
        allFit = false;
        break;
      }
    }
    if (allFit) {
      if (FFirstVisible > n) FFirstVisible = n;
      while (FFirstVisible > 0 && x + ItemWidth(FFirstVisible - 1) <= limit) {
        x += ItemWidth(FFirstVisible - 1);
        --FFirstVisible;
      }
    }
  }
  RECT all{0, 0, w, h};
  if (OnDrawBackGround) OnDrawBackGround(this, DC, &all);
  if (!OnDrawItem) return;
  HFONT font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "宋体");
  HGDIOBJ oldFont = SelectObject(DC, reinterpret_cast<HGDIOBJ>(font));
  int oldMode = SetBkMode(DC, TRANSPARENT);
  int usable = UsableWidth();
  x = StartMargin;
  for (int i = FFirstVisible; i < n; ++i) {
    int iw = ItemWidth(i);
    if (x + iw > usable) break;
    RECT r{x, 0, x + iw, h};
    OnDrawItem(this, DC, &r, Tabs->Strings[i], i == TabIndex, i == FHotItem);
    x += iw;
  }
  if (FShowArrows) {
    RECT left = HotRect(kLeftArrow), right = HotRect(kRightArrow);
    OnDrawItem(this, DC, &left, "<", false, FHotItem == kLeftArrow);
    OnDrawItem(this, DC, &right, ">", false, FHotItem == kRightArrow);
  }
  SetBkMode(DC, oldMode);
  SelectObject(DC, oldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

void TZenkTabSet::OnMouseMove(WPARAM, int x, int y) {
  if (!FTracking) {
    FTracking = 1;
    TrackMouseLeave(Handle);
  }
  int item = ItemAtPosI(x, y, nullptr);
  if (item == FHotItem) return;
  RECT oldRect = HotRect(FHotItem), newRect = HotRect(item);
  if (!IsRectEmpty(&oldRect)) InvalidateRect(Handle, &oldRect, FALSE);
  if (!IsRectEmpty(&newRect)) InvalidateRect(Handle, &newRect, FALSE);
  FHotItem = item;
  UpdateWindow(Handle);
}

void TZenkTabSet::OnMouseLeave() {
  FTracking = 0;
  if (FHotItem == kNoItem) return;
  FHotItem = kNoItem;
  RepaintNow(Handle);
}

void TZenkTabSet::ScrollByArrow(int item) {
  int before = FFirstVisible;
  if (item == kLeftArrow && FFirstVisible > 0) {
    --FFirstVisible;
  } else if (item == kRightArrow) {
    int usable = UsableWidth();
    int x = StartMargin;
    int n = Tabs->Count;
    for (int i = FFirstVisible; i < n; ++i) {
      x += ItemWidth(i);
      if (x > usable) {
        ++FFirstVisible;
        break;
      }
    }
  }
  if (FFirstVisible != before) RepaintNow(Handle);
}

void TZenkTabSet::OnLButtonDownI(int x, int y) {
  int offset = 0;
  int item = ItemAtPosI(x, y, &offset);
  if (item >= 0) {
    OnLButtonDown(this, item, offset);
    return;
  }
  ScrollByArrow(item);
}

void TZenkTabSet::OnLButtonUpI(int, int) {}

void TZenkTabSet::OnLButtonDblClk(int x, int y) { ScrollByArrow(ItemAtPosI(x, y, nullptr)); }

void TZenkTabSet::OnCreate() {}

void TZenkTabSet::WndProc(TMessage &Message) {
  auto &m = Message;
  int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
  switch (m.Msg) {
    case WM_PAINT:
      if (OnDrawBackGround) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle, &ps);
        if (dc) OnPaint(dc);
        EndPaint(Handle, &ps);
        m.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    case WM_MOUSEMOVE:
      OnMouseMove(m.WParam, x, y);
      break;
    case WM_LBUTTONDOWN:
      if (OnLButtonDown) {
        OnLButtonDownI(x, y);
        m.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      OnLButtonUpI(x, y);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(x, y);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      m.Result = 0;
      return;
    case WM_CREATE:
      OnCreate();
      break;
    default:
      break;
  }
  TTabSet::WndProc(Message);
}
