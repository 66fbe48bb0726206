#include "core/wnd/EDibBitmap.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"

EDibBitmap::EDibBitmap()
    : m_hBitmap(nullptr), m_pBits(nullptr), m_hDC(nullptr), m_width(0), m_height(0), m_stride(0),
      m_byteSize(0) {}

EDibBitmap::~EDibBitmap() { Destroy(); }

void EDibBitmap::Destroy() {
  if (m_hBitmap) DeleteObject(HGDI(m_hBitmap));
  m_hBitmap = nullptr;
  m_pBits = nullptr;
}

void EDibBitmap::Create(HDC hdc, int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (m_hBitmap && m_width == width && m_height == height) return;
  Destroy();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP hbm = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!hbm || !bits) {
    if (hbm) DeleteObject(HGDI(hbm));
    return;
  }
  m_hBitmap = hbm;
  m_pBits = static_cast<uint8_t *>(bits);
  m_width = width;
  m_height = height;
  m_stride = ((width * 24 + 31) / 32) * 4;
  m_byteSize = height * m_stride;
}

HGDIOBJ EDibBitmap::SelectInto(HDC hdc) {
  m_hDC = hdc;
  return SelectObject(hdc, HGDI(m_hBitmap));
}

void EDibBitmap::Deselect(HGDIOBJ previous) {
  if (m_hDC) SelectObject(m_hDC, previous);
  m_hDC = nullptr;
}

uint8_t *EDibBitmap::PixelAt(int x, int y) const {
  if (!m_pBits || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  return m_pBits + static_cast<ptrdiff_t>(m_height - 1 - y) * m_stride + 3 * x;
}

void EDibBitmap::SetPixel(int x, int y, COLORREF color) {
  uint8_t *p = PixelAt(x, y);
  if (!p) return;
  p[0] = static_cast<uint8_t>(color >> 16);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color);
}

void EDibBitmap::GetPixel(int x, int y, BYTE *red, BYTE *green, BYTE *blue) const {
  const uint8_t *p = PixelAt(x, y);
  *red = p ? p[2] : 0;
  *green = p ? p[1] : 0;
  *blue = p ? p[0] : 0;
}

void EDibBitmap::DrawDottedHLine(int xFrom, int xTo, int y, COLORREF color) {
  if (!m_pBits || y < 0 || y >= m_height) return;
  if (xFrom < 1) xFrom = 1;
  if (xTo > m_width) xTo = m_width;
  for (int x = xFrom | 1; x < xTo; x += 2) SetPixel(x, y, color);
}
