// What the sources of TRendForm share: colour-table access, the Property
// bytes and the copy of the off-screen chart to a device context.
#pragma once

#include <cstdint>
#include <string>

#include "core/env/ColorFont.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/kernel/WinDef.h"

namespace dynform {

// Colour-table indexes (COLORnn is nn - 1).
inline constexpr int kBackground = 0;    // COLOR01
inline constexpr int kTitleText = 21;    // COLOR22
inline constexpr int kInfoText = 30;     // COLOR31
inline constexpr int kVolumeText = 32;   // COLOR33
inline constexpr int kFixedCells = 33;   // COLOR34

COLORREF SchemeColour(int index);

// Property byte 0 and byte 1 of the view attributes.
inline uint8_t PropertyLow(int32_t property) { return static_cast<uint8_t>(property & 0xFF); }
inline uint8_t PropertyHigh(int32_t property) { return static_cast<uint8_t>((property >> 8) & 0xFF); }

// Copies the part of bitmap inside rect to the same place of target.
void CopyBitmapPart(HDC target, HBITMAP bitmap, const RECT &rect);

// An off-screen bitmap kept from one paint to the next while its size stays,
// so that paging a page does not allocate a new one each time; deleted
// with its owner.
class KeptBitmap {
 public:
  KeptBitmap() = default;
  ~KeptBitmap();
  KeptBitmap(const KeptBitmap &) = delete;
  KeptBitmap &operator=(const KeptBitmap &) = delete;
  // A bitmap of that size compatible with dc (null when none can be made).
  HBITMAP For(HDC dc, int width, int height);

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// A memory device context kept for its owner's life, so that a cursor move
// selects its bitmaps into one context instead of making and deleting one
// each time; deleted with its owner.
class KeptDc {
 public:
  KeptDc() = default;
  ~KeptDc();
  KeptDc(const KeptDc &) = delete;
  KeptDc &operator=(const KeptDc &) = delete;
  // The context, made on first use; null when none can be made.
  HDC Get();

 private:
  HDC dc_ = nullptr;
};

// What a cursor label's image was last drawn with, and its text's size:
// the image is drawn again only when one of them changes.
struct LabelImageState {
  std::string text;
  HBITMAP bitmap = nullptr;
  uint32_t font = 0;  // KeptFont::Made() of the font
  COLORREF fill = 0;
  COLORREF ink = 0;
  SIZE size{0, 0};
  bool drawn = false;
  bool Holds(const char *now, HBITMAP image, uint32_t fontNow, COLORREF fillNow, COLORREF inkNow) const {
    return drawn && image == bitmap && fontNow == font && fillNow == fill && inkNow == ink && text == now;
  }
};

// A font of the scheme's font table kept from one use to the next while its
// entry stays the same, so that a page of cells or a cursor move does not
// make and realise the font anew for each text; deleted with its owner.
class KeptFont {
 public:
  KeptFont() = default;
  ~KeptFont();
  KeptFont(const KeptFont &) = delete;
  KeptFont &operator=(const KeptFont &) = delete;
  // The font of entry n (FONTn) as the scheme gives it now; null for an
  // entry out of range.
  HFONT For(int entry);
  // How many fonts were made: another font than before, even one with the
  // same handle, shows as another count.
  uint32_t Made() const { return made_; }

 private:
  HFONT font_ = nullptr;
  uint32_t made_ = 0;
  int entry_ = 0;
  FontRecord record_{};
};

}  // namespace dynform
