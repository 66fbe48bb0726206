// Image lists: a row of equally sized pictures with a transparency mask,
// drawn by index, and the change links through which controls that show
// them hear of changes.
//
// Images are kept as 32-bit pixels with an opaque/transparent bit each.
// Adding a bitmap wider than the list's Width adds as many images as fit
// side by side; a bitmap smaller than an image leaves the rest of the image
// transparent. Changing Width or Height empties the list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TCustomImageList;

// A control's link to an image list: the list calls OnChange after each of
// its changes. Freeing the link takes it off its list.
class TChangeLink : public TObject {
 public:
  TChangeLink() = default;
  ~TChangeLink() override;

  // The list the link is registered with (set by RegisterChanges).
  TCustomImageList *Sender = nullptr;
  TNotifyEvent OnChange;

  void Change();
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

class TCustomImageList : public TComponent {
  int GetWidth() const { return width_; }
  void SetWidth(int v) { SetSize(v, height_); }
  int GetHeight() const { return height_; }
  void SetHeight(int v) { SetSize(width_, v); }
  int GetCount() const { return static_cast<int>(images_.size()); }

 public:
  explicit TCustomImageList(TComponent *AOwner);
  // Lets go of every registered link (their Sender becomes null).
  ~TCustomImageList() override;

  TProperty<TCustomImageList, int, &TCustomImageList::GetWidth, &TCustomImageList::SetWidth> Width{
      this};
  TProperty<TCustomImageList, int, &TCustomImageList::GetHeight, &TCustomImageList::SetHeight>
      Height{this};
  TReadProperty<TCustomImageList, int, &TCustomImageList::GetCount> Count{this};
  // The colour that fills the transparent pixels when drawing; clNone
  // leaves them out.
  TColor BkColor = clNone;
  TDrawingStyle DrawingStyle = dsNormal;
  // False: the mask is ignored and every pixel is drawn.
  bool Masked = true;
  TNotifyEvent OnChange;

  // Adds the images of Image (Mask: white = transparent, black = opaque;
  // null: all opaque). Returns the index of the first image added, -1 when
  // nothing could be added.
  int Add(TBitmap *Image, TBitmap *Mask);
  // The same with the pixels of MaskColor transparent (clDefault: the
  // colour of the bitmap's bottom-left pixel).
  int AddMasked(TBitmap *Image, TColor MaskColor);
  // Puts the first image of the bitmap in place of image Index; an index
  // equal to Count appends. False for another index or an empty bitmap.
  bool Replace(int Index, TBitmap *Image, TBitmap *Mask);
  bool ReplaceMasked(int Index, TBitmap *NewImage, TColor MaskColor);
  void Delete(int Index);
  void Clear();

  // Draws image Index with its top-left corner at (X, Y). A disabled image
  // is drawn embossed in the button highlight and shadow colours. Nothing
  // for an index outside the list.
  void Draw(TCanvas *Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(HDC DC, int X, int Y, int Index, bool Enabled = true);
  // Sizes Image to one image and draws image Index on it (the transparent
  // pixels keep the bitmap's white). False for a bad index.
  bool GetBitmap(int Index, TBitmap *Image);

  void RegisterChanges(TChangeLink *Value);
  void UnRegisterChanges(TChangeLink *Value);

 protected:
  void Change();

 private:
  // One pixel of an image.
  struct Pixel {
    uint32_t rgb;  // 0x00RRGGBB
    bool opaque;
  };
  void SetSize(int width, int height);
  // Reads the bitmap's pixels as 0x00RRGGBB, rows top-down; empty for an
  // empty bitmap.
  static std::vector<uint32_t> ReadPixels(TBitmap *bitmap);
  // Makes the images of a bitmap; `transparent` decides per pixel.
  using Picture = std::vector<Pixel>;
  // The images a bitmap holds side by side, with the pixels for which
  // `transparent`(x, y, rgb) is true left out; empty for an empty bitmap.
  template <class IsTransparent>
  std::vector<Picture> Split(const std::vector<uint32_t> &pixels, int width, int height,
                           IsTransparent transparent) const;
  int Append(std::vector<Picture> images);
  bool Put(int index, std::vector<Picture> images);

  int width_ = 16;
  int height_ = 16;
  std::vector<Picture> images_;
  std::vector<TChangeLink *> links_;
};

class TImageList : public TCustomImageList {
 public:
  explicit TImageList(TComponent *AOwner) : TCustomImageList(AOwner) {}
};
