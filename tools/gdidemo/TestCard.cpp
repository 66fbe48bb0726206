#include "tools/gdidemo/TestCard.h"

#include <cstring>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"

namespace {

constexpr int kCellW = 160;
constexpr int kCellH = 120;
constexpr int kLabelH = 16;  // the label strip at the top of each cell

// A drawing object selected for a scope, then deselected and deleted.
class Selected {
 public:
  template <typename Handle>
  Selected(HDC hdc, Handle obj)
      : hdc_(hdc), obj_(HGDI(obj)), old_(SelectObject(hdc, HGDI(obj))) {}
  ~Selected() {
    SelectObject(hdc_, old_);
    DeleteObject(obj_);
  }
  Selected(const Selected &) = delete;
  Selected &operator=(const Selected &) = delete;

 private:
  HDC hdc_;
  HGDIOBJ obj_;
  HGDIOBJ old_;
};

void Fill(HDC hdc, int l, int t, int r, int b, COLORREF c) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(hdc, &rc, brush);
  DeleteObject(HGDI(brush));
}

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
}

HFONT LabelFont() {
  return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     "Tahoma");
}

// The cell's frame and its label; the cell's own drawing then has its
// origin at the top-left of the area below the label.
void BeginCell(HDC hdc, int col, int row, const char *label) {
  int x = col * kCellW;
  int y = row * kCellH;
  Fill(hdc, x, y, x + kCellW, y + kLabelH, RGB(48, 64, 96));
  Fill(hdc, x, y + kLabelH, x + kCellW, y + kCellH, RGB(255, 255, 255));
  RECT frame{x, y, x + kCellW, y + kCellH};
  HBRUSH grey = CreateSolidBrush(RGB(160, 160, 160));
  FrameRect(hdc, &frame, grey);
  DeleteObject(HGDI(grey));
  Selected font(hdc, LabelFont());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(255, 255, 255));
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  TextOutA(hdc, x + 4, y + 2, label, static_cast<int>(std::strlen(label)));
  SetWindowOrgEx(hdc, -x, -(y + kLabelH), nullptr);
  // The cell's content stays inside it.
  IntersectClipRect(hdc, 1, 0, kCellW - 1, kCellH - kLabelH - 1);
}

// 1. Pen styles (every cosmetic style, a user style), widths and end caps;
// single pixels.
void PenCell(HDC hdc) {
  const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
  SetBkColor(hdc, RGB(255, 255, 160));
  for (int i = 0; i < 6; ++i) {
    // Odd lines in OPAQUE mode: their gaps take the background colour.
    SetBkMode(hdc, i % 2 ? OPAQUE : TRANSPARENT);
    Selected pen(hdc, CreatePen(styles[i], 1, RGB(0, 0, 160)));
    Line(hdc, 6, 4 + i * 7, 90, 4 + i * 7);
  }
  SetBkMode(hdc, TRANSPARENT);
  LOGBRUSH blue{BS_SOLID, RGB(0, 0, 160), 0};
  {
    Selected pen(hdc, ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &blue, 0, nullptr));
    Line(hdc, 6, 46, 90, 46);
  }
  {
    const DWORD dashes[] = {3, 1, 1, 1};
    Selected pen(hdc, ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 2, &blue, 4,
                                   dashes));
    Line(hdc, 6, 53, 90, 53);
  }
  // A dotted pen runs its pattern on around a polyline.
  {
    Selected pen(hdc, CreatePen(PS_DOT, 1, RGB(160, 0, 0)));
    const POINT zig[] = {{6, 62}, {20, 98}, {34, 62}, {48, 98}, {62, 62}};
    Polyline(hdc, zig, 5);
  }
  // Wide geometric pens with flat, square and round ends.
  const DWORD caps[] = {PS_ENDCAP_FLAT, PS_ENDCAP_SQUARE, PS_ENDCAP_ROUND};
  for (int i = 0; i < 3; ++i) {
    LOGBRUSH lb{BS_SOLID, RGB(0, 128, 0), 0};
    Selected pen(hdc, ExtCreatePen(PS_GEOMETRIC | PS_SOLID | caps[i] | PS_JOIN_MITER, 5, &lb, 0,
                                   nullptr));
    Line(hdc, 104, 10 + i * 14, 150, 10 + i * 14);
  }
  {
    Selected pen(hdc, CreatePen(PS_SOLID, 3, RGB(200, 100, 0)));
    Line(hdc, 80, 96, 150, 56);
  }
  // Single pixels.
  for (int i = 0; i < 12; ++i) SetPixel(hdc, 100 + i * 4, 98, RGB(i * 20, 0, 255 - i * 20));
}

// 2. The sixteen binary raster operations over colour bars; the XOR line
// drawn twice leaves no trace.
void Rop2Cell(HDC hdc) {
  const COLORREF bars[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                           RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128)};
  for (int i = 0; i < 7; ++i) Fill(hdc, 4 + i * 22, 1, 4 + (i + 1) * 22, 102, bars[i]);
  Selected pen(hdc, CreatePen(PS_SOLID, 2, RGB(96, 160, 224)));
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    SetROP2(hdc, mode);
    int y = 4 + (mode - R2_BLACK) * 6;
    Line(hdc, 2, y, 156, y);
  }
  SetROP2(hdc, R2_XORPEN);
  Line(hdc, 6, 100, 150, 4);
  Line(hdc, 6, 100, 150, 4);
  SetROP2(hdc, R2_COPYPEN);
}

// 3. Rectangles: Rectangle with pen and brush, FillRect, FrameRect,
// InvertRect, DrawFocusRect, DrawEdge.
void RectCell(HDC hdc) {
  {
    Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Selected brush(hdc, CreateSolidBrush(RGB(255, 200, 120)));
    Rectangle(hdc, 6, 6, 46, 36);
  }
  {
    Selected pen(hdc, CreatePen(PS_INSIDEFRAME, 4, RGB(0, 96, 0)));
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, 52, 6, 92, 36);
  }
  Fill(hdc, 98, 6, 150, 36, RGB(100, 149, 237));
  RECT inv{110, 14, 140, 30};
  InvertRect(hdc, &inv);
  RECT frame{6, 44, 46, 70};
  HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
  FrameRect(hdc, &frame, red);
  DeleteObject(HGDI(red));
  RECT focus{52, 44, 92, 70};
  DrawFocusRect(hdc, &focus);
  RECT raised{98, 44, 150, 70};
  DrawEdge(hdc, &raised, EDGE_RAISED, BF_RECT);
  RECT sunken{6, 76, 70, 100};
  DrawEdge(hdc, &sunken, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
  RECT etched{76, 76, 150, 100};
  DrawEdge(hdc, &etched, EDGE_ETCHED, BF_RECT);
}

// 4. Ellipses and round rectangles.
void EllipseCell(HDC hdc) {
  Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 0, 128)));
  {
    Selected brush(hdc, CreateSolidBrush(RGB(180, 220, 255)));
    Ellipse(hdc, 6, 6, 70, 50);
    Ellipse(hdc, 76, 6, 98, 28);
  }
  {
    Selected brush(hdc, CreateSolidBrush(RGB(255, 220, 180)));
    RoundRect(hdc, 6, 56, 70, 100, 16, 16);
    RoundRect(hdc, 76, 56, 150, 100, 40, 20);
  }
  Selected wide(hdc, CreatePen(PS_SOLID, 3, RGB(160, 0, 160)));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Ellipse(hdc, 104, 6, 150, 50);
}

// 5. Arcs, pies and chords.
void ArcCell(HDC hdc) {
  Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  Arc(hdc, 6, 6, 56, 56, 56, 31, 6, 31);
  Arc(hdc, 6, 6, 56, 56, 31, 56, 56, 31);
  {
    Selected brush(hdc, CreateSolidBrush(RGB(255, 128, 0)));
    Pie(hdc, 60, 6, 110, 56, 110, 6, 60, 6);
  }
  {
    Selected brush(hdc, CreateSolidBrush(RGB(0, 160, 160)));
    Pie(hdc, 110, 6, 156, 56, 156, 56, 156, 6);
    Chord(hdc, 6, 60, 76, 100, 76, 60, 6, 100);
  }
  Selected thick(hdc, CreatePen(PS_SOLID, 2, RGB(128, 0, 0)));
  MoveToEx(hdc, 80, 96, nullptr);
  ArcTo(hdc, 90, 60, 150, 100, 150, 80, 90, 80);
}

// 6. Polygons and fill modes, poly-polylines.
void PolygonCell(HDC hdc) {
  const POINT star[] = {{40, 4}, {64, 76}, {4, 30}, {76, 30}, {16, 76}};
  Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  Selected brush(hdc, CreateSolidBrush(RGB(255, 215, 0)));
  SetPolyFillMode(hdc, ALTERNATE);
  Polygon(hdc, star, 5);
  POINT star2[5];
  for (int i = 0; i < 5; ++i) star2[i] = POINT{star[i].x + 78, star[i].y};
  SetPolyFillMode(hdc, WINDING);
  Polygon(hdc, star2, 5);
  SetPolyFillMode(hdc, ALTERNATE);
  const POINT lines[] = {{4, 90}, {30, 82}, {56, 98}, {80, 84}, {84, 98}, {150, 82}};
  const DWORD counts[] = {4, 2};
  PolyPolyline(hdc, lines, counts, 2);
}

// 7. Hatched brushes, opaque and transparent.
void HatchCell(HDC hdc) {
  const int hatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL,
                         HS_BDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
  Fill(hdc, 0, 52, kCellW, 104, RGB(200, 230, 200));
  SetBkColor(hdc, RGB(255, 255, 200));
  for (int i = 0; i < 6; ++i) {
    Selected brush(hdc, CreateHatchBrush(hatches[i], RGB(0, 0, 160)));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SetBkMode(hdc, OPAQUE);
    Rectangle(hdc, 4 + i * 26, 4, 4 + i * 26 + 24, 46);
    SetBkMode(hdc, TRANSPARENT);
    Rectangle(hdc, 4 + i * 26, 56, 4 + i * 26 + 24, 98);
  }
  SelectObject(hdc, GetStockObject(BLACK_PEN));
}

// 8. Pattern brushes: a monochrome pattern in the text and background
// colours, a colour pattern; the brush origin moves the pattern.
void PatternCell(HDC hdc) {
  const WORD mono[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  HBITMAP monoBits = CreateBitmap(8, 8, 1, 1, mono);
  SetTextColor(hdc, RGB(200, 0, 0));
  SetBkColor(hdc, RGB(255, 240, 200));
  {
    Selected brush(hdc, CreatePatternBrush(monoBits));
    RECT r{4, 4, 76, 48};
    FillRect(hdc, &r, reinterpret_cast<HBRUSH>(GetCurrentObject(hdc, OBJ_BRUSH)));
    SetBrushOrgEx(hdc, 3, 3, nullptr);
    Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Ellipse(hdc, 84, 4, 156, 48);
    SetBrushOrgEx(hdc, 0, 0, nullptr);
  }
  DeleteObject(HGDI(monoBits));

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 8;
  bi.bmiHeader.biHeight = -8;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (colour != nullptr && bits != nullptr) {
    uint32_t *px = static_cast<uint32_t *>(bits);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x)
        px[y * 8 + x] = ((x / 4 + y / 4) % 2) ? 0x00FF8800u : (0x00002080u + (x * 16u << 8));
    }
    Selected brush(hdc, CreatePatternBrush(colour));
    SelectObject(hdc, GetStockObject(NULL_PEN));
    RoundRect(hdc, 4, 56, 156, 100, 20, 20);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
  }
  if (colour != nullptr) DeleteObject(HGDI(colour));
}

// 9. Clipping: a clip rectangle with a hole, then an elliptic region, each
// drawn over with lines.
void ClipCell(HDC hdc) {
  SaveDC(hdc);
  IntersectClipRect(hdc, 6, 6, 74, 98);
  ExcludeClipRect(hdc, 24, 30, 56, 70);
  Fill(hdc, 0, 0, kCellW, kCellH, RGB(220, 240, 255));
  {
    Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(0, 64, 160)));
    for (int i = 0; i < 20; ++i) Line(hdc, 0, i * 6, 80, i * 6 + 40);
  }
  RestoreDC(hdc, -1);

  SaveDC(hdc);
  // Regions are in device coordinates: place the ellipse where the cell is.
  POINT at[2] = {{84, 8}, {154, 98}};
  LPtoDP(hdc, at, 2);
  HRGN ellipse = CreateEllipticRgn(at[0].x, at[0].y, at[1].x, at[1].y);
  ExtSelectClipRgn(hdc, ellipse, RGN_AND);
  DeleteObject(HGDI(ellipse));
  Fill(hdc, 80, 0, kCellW, kCellH, RGB(255, 230, 230));
  {
    Selected pen(hdc, CreatePen(PS_SOLID, 1, RGB(192, 0, 0)));
    for (int i = 0; i < 16; ++i) Line(hdc, 80 + i * 6, 0, 80 + i * 6 - 30, 104);
  }
  RestoreDC(hdc, -1);
}

// 10. Gradient fills: horizontal and vertical rectangles, a triangle.
void GradientCell(HDC hdc) {
  TRIVERTEX h[2] = {{4, 4, 0xFF00, 0x0000, 0x0000, 0}, {154, 30, 0x0000, 0x0000, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  GradientFill(hdc, h, 2, &r, 1, GRADIENT_FILL_RECT_H);
  TRIVERTEX v[2] = {{4, 34, 0xFF00, 0xFF00, 0xFF00, 0}, {70, 100, 0x0000, 0x8000, 0x0000, 0}};
  GradientFill(hdc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
  TRIVERTEX t[3] = {{80, 100, 0xFF00, 0x0000, 0x0000, 0},
                    {154, 100, 0x0000, 0xFF00, 0x0000, 0},
                    {117, 34, 0x0000, 0x0000, 0xFF00, 0}};
  GRADIENT_TRIANGLE tri{0, 1, 2};
  GradientFill(hdc, t, 3, &tri, 1, GRADIENT_FILL_TRIANGLE);
}

// A 32-bit top-down DIB section selected into a new memory DC.
struct MemoryBitmap {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t *bits = nullptr;
  int width = 0;

  MemoryBitmap(int w, int h) : width(w) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *p = nullptr;
    bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t *>(p);
    dc = CreateCompatibleDC(nullptr);
    if (bitmap != nullptr && dc != nullptr) old = SelectObject(dc, HGDI(bitmap));
  }
  ~MemoryBitmap() {
    if (dc != nullptr) {
      if (old != nullptr) SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap != nullptr) DeleteObject(HGDI(bitmap));
  }
  bool Ok() const { return dc != nullptr && bitmap != nullptr && bits != nullptr && old != nullptr; }
  uint32_t &At(int x, int y) { return bits[y * width + x]; }
};

// 11. Alpha blending: constant alpha 85 over colour bars, and a
// premultiplied per-pixel alpha ramp.
void AlphaCell(HDC hdc) {
  const COLORREF bars[] = {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 0, 255), RGB(0, 0, 0),
                           RGB(255, 255, 255)};
  for (int i = 0; i < 5; ++i) Fill(hdc, 4 + i * 30, 4, 4 + (i + 1) * 30, 100, bars[i]);
  MemoryBitmap src(60, 40);
  if (!src.Ok()) return;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) src.At(x, y) = (y < 20) ? 0x00FFFF00u : 0x0000FFFFu;
  }
  BLENDFUNCTION constant{AC_SRC_OVER, 0, 85, 0};
  AlphaBlend(hdc, 8, 8, 140, 36, src.dc, 0, 0, 60, 40, constant);

  MemoryBitmap ramp(64, 16);
  if (!ramp.Ok()) return;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint32_t a = static_cast<uint32_t>(x * 4 + 3);
      uint32_t r = 255u * a / 255u;  // premultiplied white-red
      uint32_t g = (y < 8 ? 255u : 64u) * a / 255u;
      ramp.At(x, y) = (a << 24) | (r << 16) | (g << 8) | (32u * a / 255u);
    }
  }
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(hdc, 8, 54, 140, 40, ramp.dc, 0, 0, 64, 16, perPixel);
}

// A small picture on a magenta key colour: a circle and a cross.
void KeyedPicture(MemoryBitmap &pic, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
      bool circle = dx * dx + dy * dy <= (w - 2) * (w - 2);
      bool cross = x == w / 2 || y == h / 2;
      pic.At(x, y) = cross ? 0x00000000u : circle ? 0x0020C040u : 0x00FF00FFu;
    }
  }
}

// 12. Transparent blits (the key colour left out), plain and stretched.
void TransparentCell(HDC hdc) {
  for (int i = 0; i < 8; ++i)
    Fill(hdc, i * 20, 0, (i + 1) * 20, kCellH, (i % 2) ? RGB(230, 230, 255) : RGB(255, 255, 210));
  MemoryBitmap pic(24, 24);
  if (!pic.Ok()) return;
  KeyedPicture(pic, 24, 24);
  TransparentBlt(hdc, 8, 8, 24, 24, pic.dc, 0, 0, 24, 24, RGB(255, 0, 255));
  TransparentBlt(hdc, 40, 8, 48, 48, pic.dc, 0, 0, 24, 24, RGB(255, 0, 255));
  TransparentBlt(hdc, 96, 8, 56, 90, pic.dc, 0, 0, 24, 24, RGB(255, 0, 255));
  // The same picture by BitBlt, key colour and all.
  BitBlt(hdc, 8, 64, 24, 24, pic.dc, 0, 0, SRCCOPY);
}

// 13. Block transfers with raster operations; PatBlt; StretchBlt.
void BlitCell(HDC hdc) {
  MemoryBitmap pic(24, 24);
  if (!pic.Ok()) return;
  KeyedPicture(pic, 24, 24);
  const DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, MERGEPAINT};
  for (int i = 0; i < 6; ++i) {
    int x = 4 + (i % 3) * 30;
    int y = 4 + (i / 3) * 30;
    Fill(hdc, x, y, x + 26, y + 26, RGB(64, 128, 255));
    BitBlt(hdc, x + 1, y + 1, 24, 24, pic.dc, 0, 0, rops[i]);
  }
  {
    Selected brush(hdc, CreateHatchBrush(HS_DIAGCROSS, RGB(128, 0, 0)));
    SetBkColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, OPAQUE);
    PatBlt(hdc, 96, 4, 56, 26, PATCOPY);
    PatBlt(hdc, 96, 34, 56, 26, PATINVERT);
    PatBlt(hdc, 110, 40, 28, 14, DSTINVERT);
  }
  StretchBlt(hdc, 4, 66, 150, 34, pic.dc, 0, 0, 24, 24, SRCCOPY);
  StretchBlt(hdc, 154, 66, -40, 34, pic.dc, 0, 0, 24, 24, SRCINVERT);
}

HFONT Font(int height, int weight, bool italic, bool underline, bool strike, const char *face) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, strike, GB2312_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void Text(HDC hdc, int x, int y, const char *s) {
  TextOutA(hdc, x, y, s, static_cast<int>(std::strlen(s)));
}

// 14. Text in "宋体": 12-pixel Chinese with ASCII, a trail byte 0x5C, the
// alignments of TextOut, opaque background, ExtTextOut clipped.
void SongTiCell(HDC hdc) {
  Selected font(hdc, Font(-12, FW_NORMAL, false, false, false, "宋体"));
  SetTextColor(hdc, RGB(0, 0, 0));
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  Text(hdc, 4, 2, "宋体 12 像素：价格 3456.0");
  Text(hdc, 4, 18, "能表 乗 ABC\\ 涨跌幅 +1.25%");
  // The alignment marks: left, centre and right of x = 80, top and base.
  {
    Selected pen(hdc, CreatePen(PS_DOT, 1, RGB(255, 0, 0)));
    Line(hdc, 80, 34, 80, 102);
    Line(hdc, 2, 92, 158, 92);
  }
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  Text(hdc, 80, 36, "左对齐");
  SetTextAlign(hdc, TA_CENTER | TA_TOP);
  Text(hdc, 80, 52, "居中");
  SetTextAlign(hdc, TA_RIGHT | TA_TOP);
  Text(hdc, 80, 68, "右对齐");
  SetTextAlign(hdc, TA_LEFT | TA_BASELINE);
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, RGB(255, 255, 0));
  SetTextColor(hdc, RGB(0, 0, 160));
  Text(hdc, 84, 92, "基线 Base");
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  RECT clip{4, 94, 70, 102};
  const char *cut = "裁剪的文字";
  ExtTextOutA(hdc, 4, 92, ETO_CLIPPED | ETO_OPAQUE, &clip, cut, static_cast<int>(std::strlen(cut)),
              nullptr);
}

// 15. A sans face: sizes, bold, italic, underline, strike-out.
void SansCell(HDC hdc) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  SetTextColor(hdc, RGB(0, 0, 0));
  {
    Selected font(hdc, Font(-12, FW_NORMAL, false, false, false, "微软雅黑"));
    Text(hdc, 4, 2, "雅黑 Sans 12px 行情");
  }
  {
    Selected font(hdc, Font(-16, FW_BOLD, false, false, false, "Arial"));
    SetTextColor(hdc, RGB(160, 0, 0));
    Text(hdc, 4, 18, "Bold 粗体 16");
  }
  {
    Selected font(hdc, Font(-14, FW_NORMAL, true, false, false, "Tahoma"));
    SetTextColor(hdc, RGB(0, 96, 0));
    Text(hdc, 4, 38, "Italic 斜体");
  }
  {
    Selected font(hdc, Font(-13, FW_NORMAL, false, true, false, "Arial"));
    SetTextColor(hdc, RGB(0, 0, 160));
    Text(hdc, 4, 58, "Underline 下划线");
  }
  {
    Selected font(hdc, Font(-13, FW_NORMAL, false, false, true, "黑体"));
    SetTextColor(hdc, RGB(96, 96, 96));
    Text(hdc, 4, 78, "Strike 删除线");
  }
}

// 16. DrawText: alignments in framed boxes, word breaks, an ellipsis and an
// accelerator prefix.
void DrawTextCell(HDC hdc) {
  Selected font(hdc, Font(-12, FW_NORMAL, false, false, false, "宋体"));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  HBRUSH frame = CreateSolidBrush(RGB(0, 128, 255));
  struct Box {
    RECT r;
    UINT format;
    const char *text;
  };
  const Box boxes[] = {
      {{4, 4, 76, 32}, DT_LEFT | DT_TOP | DT_SINGLELINE, "左上"},
      {{80, 4, 156, 32}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "居中"},
      {{4, 36, 76, 64}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "右下"},
      {{80, 36, 156, 64}, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
       "一段很长的文字会被省略"},
      {{4, 68, 100, 102}, DT_LEFT | DT_WORDBREAK, "Word break 自动换行的文字"},
      {{104, 68, 156, 102}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "&File"},
  };
  for (const Box &b : boxes) {
    RECT r = b.r;
    FrameRect(hdc, &r, frame);
    DrawTextA(hdc, b.text, -1, &r, b.format);
  }
  DeleteObject(HGDI(frame));
}

}  // namespace

void PaintTestCard(HDC hdc) {
  int saved = SaveDC(hdc);
  Fill(hdc, 0, 0, kTestCardWidth, kTestCardHeight, RGB(240, 240, 240));
  struct Cell {
    const char *label;
    void (*paint)(HDC);
  };
  const Cell cells[] = {
      {"Pens", PenCell},
      {"ROP2 / XOR", Rop2Cell},
      {"Rectangles, edges", RectCell},
      {"Ellipse, RoundRect", EllipseCell},
      {"Arc, Pie, Chord", ArcCell},
      {"Polygon, fill modes", PolygonCell},
      {"Hatch brushes", HatchCell},
      {"Pattern brushes", PatternCell},
      {"Clipping", ClipCell},
      {"GradientFill", GradientCell},
      {"AlphaBlend", AlphaCell},
      {"TransparentBlt", TransparentCell},
      {"BitBlt, PatBlt, Stretch", BlitCell},
      {"宋体 TextOut", SongTiCell},
      {"Sans faces", SansCell},
      {"DrawText", DrawTextCell},
  };
  for (int i = 0; i < 16; ++i) {
    int inner = SaveDC(hdc);
    BeginCell(hdc, i % 4, i / 4, cells[i].label);
    cells[i].paint(hdc);
    RestoreDC(hdc, inner);
  }
  RestoreDC(hdc, saved);
}
