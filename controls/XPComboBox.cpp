/*
 * Gives TXPComboBox a flat look once the system version counts as skinned. CreateParams reads the
 * version once and swaps the edge styles. WndProc tracks the mouse into FButtonState, and after
 * the platform has painted, it redraws the drop-down button, chevron and field edges over the
 * result. While the version is below kFirstSkinnedVersion, every message goes to the platform
 * combo box unchanged. The version is held in file statics shared by every combo box.
 */
#include "controls/XPComboBox.h"

#include "controls/ControlFrame.h"
#include "controls/XPFlatStyle.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace {

// The first version with the flat look: 5.1.
constexpr int kFirstSkinnedVersion = 50001;
// 0 until CreateParams reads the version or SetSystemVersion sets it, so Skinned is false until
// then.
int g_version = 0;
bool g_versionRead = false;

// There is no older system under this program: every system it runs on
// counts as a current one (6.1).
int ReadSystemVersion() { return 6 * 10000 + 1; }

// Indexed by FButtonState when it lies between kNormal and kHot; any other value uses entry 0.
constexpr COLORREF kButtonColors[3] = {RGB(183, 207, 251), RGB(138, 165, 244), RGB(221, 239, 253)};
constexpr COLORREF kArrow = RGB(77, 97, 133);

// The chevron's rows from cy - 2 down, as x offsets -4 .. +4 from cx.
constexpr const char *kChevron[6] = {".X.....X.", "XXX...XXX", ".XXX.XXX.", "..XXXXX..", "...XXX...", "....X...."};

void Polyline(HDC dc, COLORREF color, std::initializer_list<POINT> points) {
  // Connects the points in order with a one-pixel pen, then restores the previous pen and deletes
  // the new one.
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  bool first = true;
  for (const POINT &p : points) {
    if (first) MoveToEx(dc, p.x, p.y, nullptr);
    else LineTo(dc, p.x, p.y);
    first = false;
  }
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

}  // namespace

int TXPComboBox::SystemVersion() { return g_version; }

void TXPComboBox::SetSystemVersion(int Version) {
  g_version = Version;
  g_versionRead = true;
}

bool TXPComboBox::Skinned() { return g_version >= kFirstSkinnedVersion; }

TXPComboBox::TXPComboBox(TComponent *AOwner) : TComboBox(AOwner) {}

void TXPComboBox::CreateParams(TCreateParams &Params) {
  TComboBox::CreateParams(Params);
  // The version is read only once; a value set through SetSystemVersion earlier is kept. 60001 is
  // at least 50001, so a read version makes the control skinned.
  if (!g_versionRead) SetSystemVersion(ReadSystemVersion());
  if (Skinned()) ApplyFlatEdgeStyles(Params);
}

void TXPComboBox::WndProc(TMessage &Message) {
  if (!Skinned()) {
    TComboBox::WndProc(Message);
    return;
  }
  // A double click becomes a plain press, for both the tracking below and the platform combo box,
  // since Message.Msg itself is changed.
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
  switch (Message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_MOUSEMOVE: OnMouseMove(Message.WParam, x, y); break;
    case WM_LBUTTONDOWN: OnLButtonDown(); break;
    case WM_LBUTTONUP: OnLButtonUp(x, y); break;
    // WM_MOUSELEAVE ends here with result 0 and never reaches the platform combo box.
    case WM_MOUSELEAVE:
      OnMouseLeave();
      Message.Result = 0;
      return;
    default: break;
  }
  TComboBox::WndProc(Message);
  // The window may be gone once the platform has handled the message.
  if (!handle_) return;
  if (Message.Msg == WM_PAINT) {
    HDC dc = GetDC(handle_);
    if (dc) {
      OnPaint(dc);
      ReleaseDC(handle_, dc);
    }
  } else if (Message.Msg == WM_NCPAINT) {
    DrawFlatFrame(handle_);
  }
}

void TXPComboBox::OnLButtonDown() { FButtonState = kPressed; }

void TXPComboBox::OnLButtonUp(int X, int Y) { FButtonState = PointInside(X, Y, Width, Height) ? kHot : kNormal; }

void TXPComboBox::OnMouseMove(WPARAM Keys, int /*X*/, int /*Y*/) {
  // FHot records that leave tracking is on; tracking is requested once on entering and cleared by
  // OnMouseLeave.
  if (FHot == 0) {
    FHot = 1;
    TrackMouseLeave(handle_);
  }
  // Moving with the left button held shows the pressed state. A repaint happens only when the
  // state changes.
  int32_t state = (Keys & MK_LBUTTON) ? kPressed : kHot;
  if (state == FButtonState) return;
  FButtonState = state;
  RepaintNow(handle_);
}

void TXPComboBox::OnMouseLeave() {
  if (FHot != 1) return;
  FHot = 0;
  FButtonState = kNormal;
  RepaintNow(handle_);
}

void TXPComboBox::OnPaint(HDC DC) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!SendMessageA(handle_, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
  // The button area is taken 2 pixels higher than the combo box reports.
  int l = info.rcButton.left, t = info.rcButton.top - 2, r = info.rcButton.right, b = info.rcButton.bottom;
  RECT button{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(kButtonColors[FButtonState >= kNormal && FButtonState <= kHot ? FButtonState : 0]);
  FillRect(DC, &button, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  Polyline(DC, FlatFrameColor, {{l, t}, {l, b}});
  // The two outer rows and columns of the field, in the field's colour,
  // over the edge the platform painted.
  COLORREF field = ColorToRGB(Color);
  int h = Height;
  // The two outer rows and columns on the top and left run from the button's left edge to the
  // control's bottom.
  Polyline(DC, field, {{l - 1, 0}, {0, 0}, {0, h}});
  Polyline(DC, field, {{l - 1, 1}, {1, 1}, {1, h}});
  // Example: a button from x 100 to 117 and y 3 to 19 gives t = 1, cx = 100 + 8 = 108 and cy = 1 +
  // 9 = 10.
  int cx = l + ((r - l - 1) >> 1), cy = t + ((b - t) >> 1);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 9; ++col)
      if (kChevron[row][col] == 'X') SetPixel(DC, cx + col - 4, cy - 2 + row, kArrow);
}
