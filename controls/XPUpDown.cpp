#include "controls/XPUpDown.h"

#include "controls/ControlFrame.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace {

constexpr COLORREF kFace = RGB(183, 207, 251);
constexpr COLORREF kHotBrush = RGB(221, 239, 253);
constexpr COLORREF kHotPen = RGB(152, 177, 228);
constexpr COLORREF kPressedBrush = RGB(138, 165, 244);
constexpr COLORREF kPressedPen = RGB(133, 146, 217);
constexpr COLORREF kArrow = RGB(77, 97, 133);

// The up arrow's rows from t - 1 down, as x offsets -3 .. +3 from the centre.
constexpr const char *kUpArrow[4] = {"...X...", "..XXX..", ".XXXXX.", "XXX.XXX"};

void DrawWithPen(HDC dc, COLORREF color, const POINT *points, int count) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, points[0].x, points[0].y, nullptr);
  for (int i = 1; i < count; ++i) LineTo(dc, points[i].x, points[i].y);
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

void Highlight(HDC dc, const RECT &r, COLORREF brushColor, COLORREF penColor) {
  HPEN pen = CreatePen(PS_SOLID, 1, penColor);
  HBRUSH brush = CreateSolidBrush(brushColor);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

}  // namespace

TXPUpDown::TXPUpDown(TComponent *AOwner) : TUpDown(AOwner) {}

void TXPUpDown::WndProc(TMessage &Message) {
  // The platform control also takes the second click of a double click as
  // a press, so a double click steps twice.
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  switch (Message.Msg) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT:
      // The base takes the associate's arrow keys when it paints (the
      // associate's window may have come after this one); this painter
      // replaces the base's, so it takes them here.
      HookAssociate();
      [[fallthrough]];
    case WM_ERASEBKGND:
      PaintOwnWindow(handle_, Message, [this](HDC dc) { OnPaint(dc); });
      return;
    case WM_MOUSEMOVE: OnMouseMove(Message.WParam, x, y); break;
    case WM_LBUTTONDOWN: OnLButtonDown(x, y); break;
    case WM_LBUTTONUP: OnLButtonUp(x, y); break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      Message.Result = 0;
      return;
    default: break;
  }
  TUpDown::WndProc(Message);
}

void TXPUpDown::OnLButtonDown(int X, int Y) {
  int half = HalfAt(X, Y);
  FState = half == 1 ? kFirstPressed : half == 2 ? kSecondPressed : kNone;
}

void TXPUpDown::OnLButtonUp(int X, int Y) {
  if (!PointInside(X, Y, Width, Height)) {
    FState = kNone;
    return;
  }
  int half = HalfAt(X, Y);
  FState = half == 1 ? kFirstHot : half == 2 ? kSecondHot : kNone;
}

void TXPUpDown::OnMouseMove(WPARAM Keys, int X, int Y) {
  if (FHot == 0) {
    FHot = 1;
    TrackMouseLeave(handle_);
  }
  bool left = (Keys & MK_LBUTTON) != 0;
  int half = HalfAt(X, Y);
  int32_t state = half == 1 ? (left ? kFirstPressed : kFirstHot)
                  : half == 2 ? (left ? kSecondPressed : kSecondHot)
                              : kNone;
  if (state == FState) return;
  FState = state;
  RepaintNow(handle_);
}

void TXPUpDown::OnMouseLeave() {
  if (FHot != 1) return;
  FHot = 0;
  FState = kNone;
  RepaintNow(handle_);
}

void TXPUpDown::OnPaint(HDC DC) {
  // Every up-down of the program's windows is vertical; a horizontal one is
  // not painted and shows what lies beneath it.
  if (Orientation == udHorizontal) return;
  int w = Width, h = Height;
  RECT client{0, 0, w, h};
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(DC, &client, face);
  DeleteObject(reinterpret_cast<HGDIOBJ>(face));

  // The frame: top, right and bottom; the left side joins the field.
  const POINT frame[4] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {-1, h - 1}};
  DrawWithPen(DC, FlatFrameColor, frame, 4);

  int k = (h + 1) >> 1;
  RECT first{0, 1, w - 1, k}, second{0, h - k, w - 1, h - 1};
  switch (FState) {
    case kFirstHot: Highlight(DC, first, kHotBrush, kHotPen); break;
    case kSecondHot: Highlight(DC, second, kHotBrush, kHotPen); break;
    case kFirstPressed: Highlight(DC, first, kPressedBrush, kPressedPen); break;
    case kSecondPressed: Highlight(DC, second, kPressedBrush, kPressedPen); break;
    default: break;
  }

  int cx = (w - 1) >> 1, t = h >> 2, b = h - t - 1;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 7; ++col) {
      if (kUpArrow[row][col] != 'X') continue;
      SetPixel(DC, cx + col - 3, t - 1 + row, kArrow);  // up, from row t - 1 down
      SetPixel(DC, cx + col - 3, b + 1 - row, kArrow);  // down, its mirror about row b
    }
}
