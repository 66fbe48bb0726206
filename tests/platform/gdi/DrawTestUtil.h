// Helpers of the drawing tests: a memory DC over a 32-bit top-down pixel
// buffer, and pictures of its pixels as text ('#' the ink, '.' the paper,
// other colours by a key) so expectations read like the pixels they state.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Regions.h"

// A memory DC with a bitmap over a pixel buffer of any depth and row order
// selected into it, for the tests that compare two ways of drawing.
class BufferDc {
 public:
  BufferDc(int width, int height, int bitsPerPixel, bool bottomUp) {
    auto bm = std::make_shared<BitmapObject>();
    bm->pixels = PixelBuffer::Make(width, height, bitsPerPixel, bottomUp);
    pixels_ = bm->pixels;
    bitmap_ = GdiTable::Instance().Insert(bm);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~BufferDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  BufferDc(const BufferDc &) = delete;
  BufferDc &operator=(const BufferDc &) = delete;

  HDC dc() const { return dc_; }
  PixelBuffer &pixels() const { return *pixels_; }
  // Every pixel set from a fixed sequence, different in every channel.
  void Noise(uint32_t seed) {
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) {
        seed = seed * 1103515245u + 12345u;
        WritePixel(*pixels_, x, y, (seed >> 8) & 0xFFFFFF);
      }
  }
  // Every pixel, row by row from the top.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) out.push_back(ReadPixel(*pixels_, x, y));
    return out;
  }

 private:
  std::shared_ptr<PixelBuffer> pixels_;
  HGDIOBJ bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class Surface {
 public:
  Surface(int width, int height, COLORREF paper = RGB(255, 255, 255)) : paper_(paper) {
    auto bm = std::make_shared<BitmapObject>();
    bm->pixels = PixelBuffer::Make(width, height, 32);
    pixels_ = bm->pixels;
    bitmap_ = GdiTable::Instance().Insert(bm);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Fill(paper);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  HDC dc() const { return dc_; }
  int width() const { return pixels_->width; }
  int height() const { return pixels_->height; }
  PixelBuffer &pixels() { return *pixels_; }

  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  void Set(int x, int y, COLORREF c) { WritePixel(*pixels_, x, y, ColorToPixel(c)); }
  void Fill(COLORREF c) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) Set(x, y, c);
  }
  // A busy picture, different in every channel of every pixel.
  void Noise(uint32_t seed = 1) {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) {
        seed = seed * 1103515245u + 12345u;
        Set(x, y, (seed >> 8) & 0xFFFFFF);
      }
  }
  std::vector<uint32_t> Snapshot() const {
    std::vector<uint32_t> out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) out.push_back(ReadPixel(*pixels_, x, y));
    return out;
  }

  // The rows of the picture: '.' for the paper colour, '#' for ink, the
  // key's letter for other known colours, '?' for anything else.
  std::vector<std::string> Picture(COLORREF ink = RGB(0, 0, 0),
                                   const std::map<COLORREF, char> &key = {}) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height(); ++y) {
      std::string row;
      for (int x = 0; x < width(); ++x) {
        const COLORREF c = At(x, y);
        auto k = key.find(c);
        if (k != key.end()) row += k->second;
        else if (c == ink) row += '#';
        else if (c == paper_) row += '.';
        else row += '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The pixels of one colour as "x,y" pairs in row order.
  std::vector<std::pair<int, int>> PixelsOf(COLORREF c) const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) == c) out.emplace_back(x, y);
    return out;
  }

 private:
  COLORREF paper_;
  std::shared_ptr<PixelBuffer> pixels_;
  HGDIOBJ bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Selects an object for the life of the scope and deletes it afterwards.
class Selected {
 public:
  template <class Handle>
  Selected(HDC dc, Handle object)
      : dc_(dc), object_(HGDI(object)), old_(SelectObject(dc, HGDI(object))) {}
  ~Selected() {
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  Selected(const Selected &) = delete;
  Selected &operator=(const Selected &) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

inline std::string Joined(const std::vector<std::string> &rows) {
  std::string s;
  for (const auto &r : rows) s += r + "\n";
  return s;
}

// A cosmetic one-pixel pen of the style: PS_USERSTYLE with its dash
// lengths, PS_ALTERNATE, or a stock style through CreatePen.
inline HPEN MakeStyledPen(DWORD style, const std::vector<DWORD> &lengths, COLORREF colour) {
  LOGBRUSH lb{BS_SOLID, colour, 0};
  if (style == PS_USERSTYLE)
    return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, static_cast<DWORD>(lengths.size()), lengths.data());
  if (style == PS_ALTERNATE) return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  return CreatePen(static_cast<int>(style), 1, colour);
}

// The union of the rectangles as the DC's clip region; none when empty.
inline void SelectRectsClip(HDC dc, const std::vector<RECT> &rects) {
  if (rects.empty()) return;
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  for (const RECT &r : rects) {
    HRGN one = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(all, all, one, RGN_OR);
    DeleteObject(HGDI(one));
  }
  SelectClipRgn(dc, all);
  DeleteObject(HGDI(all));
}
