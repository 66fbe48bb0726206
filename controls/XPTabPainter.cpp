/*
 * Paints a whole tab control from its tab rectangles: the strip above the body in the parent
 * colour, a framed white body shaded by two lines on the right and bottom, each unselected tab,
 * and the selected tab last so its larger outline overlaps its neighbours. Top corners are rounded
 * by single pixels blended from the parent colour with XPTabBlend. A tab under the mouse cursor
 * gets an orange top and gold lines. XPTabLook sets the fill of unselected tabs and whether
 * captions are centred or written at a fixed offset.
 */
#include "controls/XPTabPainter.h"

#include <algorithm>
#include <cstdlib>

#include "controls/ControlFrame.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

constexpr COLORREF kFrame = RGB(145, 155, 156);
constexpr COLORREF kTabLine = RGB(145, 167, 180);
constexpr COLORREF kOrange = RGB(230, 139, 44);
constexpr COLORREF kGold = RGB(255, 199, 60);
constexpr COLORREF kCornerGrey = RGB(227, 233, 236);
constexpr COLORREF kCornerGold = RGB(249, 185, 56);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNormalCaption = RGB(101, 101, 101);

// COLORREF keeps red in the low byte, so shifts 0, 8 and 16 give red, green and blue.
int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void Fill(HDC dc, int l, int t, int r, int b, COLORREF color) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rc, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

// A one-pixel line whose end point is not drawn.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

struct Pt {
  int x, y;
};

void Pixels(HDC dc, std::initializer_list<Pt> points, COLORREF color) {
  for (Pt p : points) SetPixel(dc, p.x, p.y, color);
}

bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// Per channel, steps from the smaller value toward the larger by num/den of the gap, so the order
// of p and c does not matter: 240 and 145 with 17/20 give 145 + 95 * 17 / 20 = 225.
COLORREF XPTabBlend(COLORREF p, COLORREF c, int num, int den) {
  int out[3];
  for (int i = 0; i < 3; ++i) {
    int a = Channel(p, 8 * i), b = Channel(c, 8 * i);
    out[i] = std::min(a, b) + (std::abs(a - b) * num) / den;
  }
  return RGB(out[0], out[1], out[2]);
}

void PaintXPTabs(TCustomTabControl *Control, HDC DC, int Count, const std::function<AnsiString(int)> &Text,
                 const XPTabLook &Look) {
  const int W = Control->Width;
  const int H = Control->Height;
  TWinControl *parent = Control->Parent;
  const COLORREF P = ColorToRGB(parent ? static_cast<TColor>(parent->Color) : clBtnFace);
  // With no tabs the whole control takes the parent colour.
  if (Count <= 0) {
    Fill(DC, 0, 0, W, H, P);
    return;
  }
  // B0: the bottom of the first tab shown (tab 0 unless the row scrolled).
  int B0 = 0;
  // If every tab rectangle is empty, B0 stays 0 and the frame fills the whole height.
  for (int i = 0; i < Count; ++i) {
    RECT r = Control->TabRect(i);
    if (!Empty(r)) {
      B0 = r.bottom;
      break;
    }
  }
  Fill(DC, 0, 0, W, B0, P);
  {
    RECT frame{0, B0, W - 2, H - 2};
    HBRUSH brush = CreateSolidBrush(kFrame);
    FrameRect(DC, &frame, brush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  }
  // Two lines outside the frame shade it on the right and bottom: the outer one at 17/20 of the
  // gap from the darker colour, the inner one at 2/3.
  COLORREF outer = XPTabBlend(P, kFrame, 17, 20);
  Line(DC, W - 1, B0, W - 1, H, outer);
  Line(DC, 0, H - 1, W, H - 1, outer);
  COLORREF inner = XPTabBlend(P, kFrame, 2, 3);
  Line(DC, W - 2, B0, W - 2, H - 1, inner);
  Line(DC, 0, H - 2, W - 1, H - 2, inner);
  Fill(DC, 1, B0 + 1, W - 3, H - 3, kWhite);

  const bool enabled = Control->Enabled;
  HGDIOBJ oldFont = nullptr;
  // The font comes from the control's window only when one exists; otherwise the DC keeps its own
  // font.
  if (Control->HandleAllocated()) {
    auto font = reinterpret_cast<HFONT>(SendMessageA(Control->Handle, WM_GETFONT, 0, 0));
    if (font) oldFont = SelectObject(DC, reinterpret_cast<HGDIOBJ>(font));
  }
  int oldMode = SetBkMode(DC, TRANSPARENT);
  const COLORREF fontColor = enabled ? ColorToRGB(Control->Font->Color) : DisabledTextColor;
  COLORREF oldColor = SetTextColor(DC, fontColor);
  POINT mouse{};
  // The cursor is read at paint time, so the hot tab changes only when the control repaints.
  GetCursorPos(&mouse);
  mouse = Control->ScreenToClient(mouse);

  const int selected = Control->TabIndex;
  for (int i = 0; i < Count; ++i) {
    // The selected tab is skipped here and drawn after the loop, over its neighbours.
    if (i == selected) continue;
    RECT r = Control->TabRect(i);
    if (Empty(r)) continue;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    Fill(DC, L + 1, T + 2, R - 2, B, Look.normalFill);
    const bool hot = L <= mouse.x && mouse.x < R && T <= mouse.y && mouse.y < B;
    const COLORREF E = hot ? kOrange : kTabLine;
    Line(DC, L, B - 1, L, T + 1, kTabLine);
    Line(DC, L, T + 1, R - 2, T + 1, E);
    Line(DC, R - 2, T + 1, R - 2, B, kTabLine);
    if (hot) {
      Line(DC, L + 2, T + 3, R - 3, T + 3, kGold);
      Line(DC, L + 3, T + 2, R - 4, T + 2, kGold);
    }
    // The corner pixels step from the parent colour at the very corner, through 2/3 and 1/3 blends
    // toward the top edge colour, to a corner colour, which rounds both top corners.
    Pixels(DC, {{L, T + 1}, {R - 2, T + 1}}, P);
    Pixels(DC, {{L + 1, T + 1}, {L, T + 2}, {R - 3, T + 1}, {R - 2, T + 2}}, XPTabBlend(P, E, 2, 3));
    Pixels(DC, {{L + 2, T + 1}, {L + 1, T + 2}, {L, T + 3}, {R - 4, T + 1}, {R - 3, T + 2}, {R - 2, T + 3}},
           XPTabBlend(P, E, 1, 3));
    Pixels(DC, {{L + 2, T + 2}, {L + 1, T + 3}, {R - 4, T + 2}, {R - 3, T + 3}}, hot ? kCornerGold : kCornerGrey);
    AnsiString caption = Text(i);
    if (Look.captions == XPTabCaptions::Centred) {
      // Centred captions of unselected tabs use a fixed grey; offset captions and the selected tab
      // use the control's font colour.
      SetTextColor(DC, enabled ? kNormalCaption : DisabledTextColor);
      RECT tr{L, T, R, B};
      DrawTextA(DC, caption.c_str(), static_cast<int>(caption.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    } else {
      SetTextColor(DC, fontColor);
      TextOutA(DC, L + 5, T + 4, caption.c_str(), static_cast<int>(caption.size()));
    }
  }

  // TabIndex may lie outside 0 to Count - 1, and then no tab is drawn as selected.
  if (selected >= 0 && selected < Count) {
    RECT r = Control->TabRect(selected);
    if (!Empty(r)) {
      const int L = r.left, T = r.top, R = r.right, B = r.bottom;
      // The selected tab reaches one row higher and out to L - 2 and R, and its fill runs through
      // row B so it opens into the white body.
      Fill(DC, L - 1, T + 2, R, B + 1, kWhite);
      Line(DC, L - 2, B - 1, L - 2, T + 1, kFrame);
      Line(DC, R, T + 2, R, B, kFrame);
      Line(DC, L, T + 1, R - 1, T + 1, kGold);
      Line(DC, L + 1, T, R - 2, T, kGold);
      Line(DC, L + 1, T - 1, R - 2, T - 1, kOrange);
      Pixels(DC, {{L - 2, T - 1}, {R, T - 1}}, P);
      Pixels(DC, {{L - 1, T - 1}, {L - 2, T}, {R - 1, T - 1}, {R, T}}, XPTabBlend(P, kOrange, 2, 3));
      Pixels(DC, {{L, T - 1}, {L - 1, T}, {L - 2, T + 1}, {R - 2, T - 1}, {R - 1, T}, {R, T + 1}},
             XPTabBlend(P, kOrange, 1, 3));
      Pixels(DC, {{L, T}, {L - 1, T + 1}, {R - 2, T}, {R - 1, T + 1}}, kCornerGold);
      AnsiString caption = Text(selected);
      SetTextColor(DC, fontColor);
      if (Look.captions == XPTabCaptions::Centred) {
        RECT tr{L - 2, T - 1, R, B};
        DrawTextA(DC, caption.c_str(), static_cast<int>(caption.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      } else {
        TextOutA(DC, L + 3, T + 2, caption.c_str(), static_cast<int>(caption.size()));
      }
    }
  }

  // The text colour, background mode and font go back to what the DC held before.
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
  if (oldFont) SelectObject(DC, oldFont);
}
