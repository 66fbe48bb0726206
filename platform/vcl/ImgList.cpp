/*
 * Keeps each image as a vector of width_ * height_ Pixels, each an RGB value and an opaque bit.
 * Adding reads a bitmap into top-down 0x00RRGGBB pixels. Split then cuts them into width_-wide
 * pictures, letting a predicate (a mask bitmap or a key colour) decide transparency. Append or Put
 * stores the result and calls Change. Drawing builds a 32-bit premultiplied buffer and
 * alpha-blends it through a temporary DIB section. Change links stay consistent on both sides:
 * links_ here and each link's Sender pointer there. Both destructors cut the connection so neither
 * side calls into a freed object.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// 0x00RRGGBB of a colour (system colours resolved).
uint32_t RgbOf(TColor color) {
  // COLORREF keeps red in the low byte; the bytes are swapped so the value compares directly with
  // the 32-bit pixels ReadPixels returns.
  const COLORREF c = ColorToRGB(color);
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// kOpaque is a full alpha byte; kWhite both masks off the top byte and is the colour white.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0x00FFFFFFu;

// The header of a w x h picture of 32-bit pixels, top row first.
BITMAPINFO TopDown32(int w, int h) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  // A negative height makes the rows top-down, so row 0 is at the start of the buffer.
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

// Draws premultiplied 32-bit pixels (alpha 0 or 255) of a w x h picture at
// (x, y): the transparent ones leave the destination alone.
void BlendPixels(HDC dc, int x, int y, int w, int h, const std::vector<uint32_t> &pixels) {
  BITMAPINFO bmi = TopDown32(w, h);
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // If the DIB cannot be made, nothing is drawn.
  if (dib == nullptr || bits == nullptr) return;
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
  HDC mem = CreateCompatibleDC(dc);
  if (mem != nullptr) {
    HGDIOBJ old = SelectObject(mem, HGDI(dib));
    // Per-pixel alpha with constant alpha 255. A pixel with alpha 0 and colour 0 leaves the
    // destination unchanged, which is why Draw writes 0 for unfilled transparent pixels.
    AlphaBlend(dc, x, y, w, h, mem, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  DeleteObject(HGDI(dib));
}

}  // namespace

TChangeLink::~TChangeLink() {
  // Unregistering from the list keeps the list from calling a freed link.
  if (Sender != nullptr) Sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(Sender);
}

TCustomImageList::TCustomImageList(TComponent *AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Nulling each Sender stops the links' destructors from calling back into this list once it is
  // gone.
  for (TChangeLink *link : links_) link->Sender = nullptr;
}

void TCustomImageList::SetSize(int width, int height) {
  // Non-positive or unchanged sizes are ignored. A real change discards every image, because each
  // picture is sized to the old dimensions.
  if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  images_.clear();
  Change();
}

std::vector<uint32_t> TCustomImageList::ReadPixels(TBitmap *bitmap) {
  if (bitmap == nullptr) return {};
  const int w = bitmap->Width;
  const int h = bitmap->Height;
  HBITMAP handle = bitmap->Handle;
  if (w <= 0 || h <= 0 || handle == nullptr) return {};
  BITMAPINFO bmi = TopDown32(w, h);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  HDC dc = CreateCompatibleDC(nullptr);
  // GetDIBits reports the rows it copied; any shortfall, or a failed DC, yields an empty result.
  const int rows = GetDIBits(dc, handle, 0, static_cast<UINT>(h), pixels.data(), &bmi, DIB_RGB_COLORS);
  if (dc != nullptr) DeleteDC(dc);
  if (rows != h) return {};
  // The top byte is cleared so pixels compare equal to key colours, which never carry one.
  for (uint32_t &p : pixels) p &= kWhite;
  return pixels;
}

template <class IsTransparent>
std::vector<TCustomImageList::Picture> TCustomImageList::Split(const std::vector<uint32_t> &pixels,
                                                             int width, int height,
                                                             IsTransparent transparent) const {
  std::vector<Picture> images;
  if (pixels.empty()) return images;
  // A bitmap narrower than one image still yields one image; otherwise leftover columns are
  // dropped. A 40-wide bitmap with width_ 16 gives 2 images.
  const int n = width < width_ ? 1 : width / width_;
  images.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // Pixels start as transparent black, so the parts of an image the bitmap does not cover stay
    // transparent.
    Picture image(static_cast<size_t>(width_) * static_cast<size_t>(height_), Pixel{0, false});
    for (int y = 0; y < std::min(height, height_); ++y) {
      for (int x = 0; x < width_; ++x) {
        const int sx = k * width_ + x;
        if (sx >= width) break;
        const uint32_t rgb = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
        image[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
            Pixel{rgb, !transparent(sx, y, rgb)};
      }
    }
    images.push_back(std::move(image));
  }
  return images;
}

int TCustomImageList::Append(std::vector<Picture> images) {
  if (images.empty()) return -1;
  // The first new index is taken before appending; on an empty result nothing changes and no
  // Change is sent.
  const int first = Count;
  for (Picture &image : images) images_.push_back(std::move(image));
  Change();
  return first;
}

bool TCustomImageList::Put(int index, std::vector<Picture> images) {
  // Only the first picture is used; index == Count appends, and anything else is refused.
  if (images.empty() || index < 0 || index > Count) return false;
  if (index == Count) {
    images_.push_back(std::move(images.front()));
  } else {
    images_[static_cast<size_t>(index)] = std::move(images.front());
  }
  Change();
  return true;
}

namespace {

// Splits by a mask bitmap: a non-black mask pixel is transparent; pixels
// beyond the mask are opaque.
struct MaskBitmapTest {
  const std::vector<uint32_t> &mask;
  int width, height;
  bool operator()(int x, int y, uint32_t) const {
    // With no mask every pixel is opaque, and so is any pixel beyond the mask's size.
    if (mask.empty() || x >= width || y >= height) return false;
    return mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
  }
};

}  // namespace

int TCustomImageList::Add(TBitmap *Image, TBitmap *Mask) {
  const std::vector<uint32_t> pixels = ReadPixels(Image);
  if (pixels.empty()) return -1;
  const std::vector<uint32_t> mask = ReadPixels(Mask);
  // The mask's size is read only when pixels were read, so a null Mask is never dereferenced.
  const int mw = mask.empty() ? 0 : static_cast<int>(Mask->Width);
  const int mh = mask.empty() ? 0 : static_cast<int>(Mask->Height);
  return Append(Split(pixels, Image->Width, Image->Height, MaskBitmapTest{mask, mw, mh}));
}

int TCustomImageList::AddMasked(TBitmap *Image, TColor MaskColor) {
  const std::vector<uint32_t> pixels = ReadPixels(Image);
  if (pixels.empty()) return -1;
  const int w = Image->Width;
  const int h = Image->Height;
  // clDefault takes the first pixel of the last row, which is bottom-left because rows are
  // top-down. For a 16x16 bitmap that is index 240.
  const uint32_t key = MaskColor == clDefault ? pixels[static_cast<size_t>(h - 1) * static_cast<size_t>(w)]
                                              : RgbOf(MaskColor);
  return Append(Split(pixels, w, h, [key](int, int, uint32_t rgb) { return rgb == key; }));
}

bool TCustomImageList::Replace(int Index, TBitmap *Image, TBitmap *Mask) {
  const std::vector<uint32_t> pixels = ReadPixels(Image);
  if (pixels.empty()) return false;
  const std::vector<uint32_t> mask = ReadPixels(Mask);
  const int mw = mask.empty() ? 0 : static_cast<int>(Mask->Width);
  const int mh = mask.empty() ? 0 : static_cast<int>(Mask->Height);
  return Put(Index, Split(pixels, Image->Width, Image->Height, MaskBitmapTest{mask, mw, mh}));
}

bool TCustomImageList::ReplaceMasked(int Index, TBitmap *NewImage, TColor MaskColor) {
  const std::vector<uint32_t> pixels = ReadPixels(NewImage);
  if (pixels.empty()) return false;
  const int w = NewImage->Width;
  const int h = NewImage->Height;
  const uint32_t key = MaskColor == clDefault ? pixels[static_cast<size_t>(h - 1) * static_cast<size_t>(w)]
                                              : RgbOf(MaskColor);
  return Put(Index, Split(pixels, w, h, [key](int, int, uint32_t rgb) { return rgb == key; }));
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count) return;
  images_.erase(images_.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Change();
}

void TCustomImageList::Draw(TCanvas *Canvas, int X, int Y, int Index, bool Enabled) {
  if (Canvas == nullptr) return;
  Draw(static_cast<HDC>(Canvas->Handle), X, Y, Index, Enabled);
}

void TCustomImageList::Draw(HDC DC, int X, int Y, int Index, bool Enabled) {
  if (DC == nullptr || Index < 0 || Index >= Count) return;
  const Picture &image = images_[static_cast<size_t>(Index)];
  if (Enabled) {
    const bool fill = BkColor != clNone;
    // bk is the fill colour with full alpha when BkColor is set, otherwise unused.
    const uint32_t bk = kOpaque | (fill ? RgbOf(BkColor) : 0);
    std::vector<uint32_t> out(image.size());
    for (size_t i = 0; i < image.size(); ++i) {
      // With Masked off every pixel counts as opaque.
      if (image[i].opaque || !Masked) {
        out[i] = kOpaque | image[i].rgb;
      } else {
        out[i] = fill ? bk : 0;
      }
    }
    BlendPixels(DC, X, Y, width_, height_, out);
    return;
  }
  // Disabled: the image's ink (its opaque pixels that are not white) in the
  // highlight colour one pixel down and right, then in the shadow colour.
  const int w = width_ + 1;
  const int h = height_ + 1;
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const uint32_t highlight = kOpaque | RgbOf(clBtnHighlight);
  const uint32_t shadow = kOpaque | RgbOf(clBtnShadow);
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 writes the highlight one pixel down and right; pass 1 writes the shadow in place and
    // overwrites the highlight wherever they overlap.
    const int d = pass == 0 ? 1 : 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Pixel &p = image[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        // Transparent pixels and pure white pixels carry no ink and are skipped.
        if (!(p.opaque || !Masked) || p.rgb == kWhite) continue;
        out[static_cast<size_t>(y + d) * static_cast<size_t>(w) + static_cast<size_t>(x + d)] =
            pass == 0 ? highlight : shadow;
      }
    }
  }
  BlendPixels(DC, X, Y, w, h, out);
}

bool TCustomImageList::GetBitmap(int Index, TBitmap *Image) {
  if (Image == nullptr || Index < 0 || Index >= Count) return false;
  // The bitmap is sized to one image and drawn enabled, so transparent pixels keep whatever the
  // bitmap already showed.
  Image->SetSize(width_, height_);
  Draw(Image->Canvas, 0, 0, Index, true);
  return true;
}

void TCustomImageList::RegisterChanges(TChangeLink *Value) {
  if (Value == nullptr) return;
  // A link registered with another list is detached there first. The find keeps links_ free of
  // duplicates.
  if (Value->Sender != nullptr && Value->Sender != this) Value->Sender->UnRegisterChanges(Value);
  Value->Sender = this;
  if (std::find(links_.begin(), links_.end(), Value) == links_.end()) links_.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink *Value) {
  if (Value == nullptr) return;
  // Erase-remove drops every occurrence. Sender is cleared only when it still points at this list.
  links_.erase(std::remove(links_.begin(), links_.end(), Value), links_.end());
  if (Value->Sender == this) Value->Sender = nullptr;
}

void TCustomImageList::Change() {
  // A link's handler may unregister links: walk a copy.
  const std::vector<TChangeLink *> links = links_;
  for (TChangeLink *link : links) {
    // A link unregistered by an earlier handler is skipped even though it is still in the copy.
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Change();
  }
  // The list's own OnChange runs after all links.
  if (OnChange) OnChange(this);
}
