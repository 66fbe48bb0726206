/*
 * Places a captured window's picture on a printed page, makes its black-and-white image and copies
 * that image onto the page. ComputePrintPictureLayout picks the margins, the turn and the printed
 * size. Its turned flag must also be passed to MakeBlackWhitePicture so the image has the matching
 * shape. StretchPictureOntoPage then scales the image into the layout's rectangle.
 */
#include "platform/print/PrintPicture.h"

#include <algorithm>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

namespace {

bool Landscape(int width, int height) { return width > height; }

// Whether a picture of one orientation goes onto a page of the other.
bool OrientationsDiffer(int pageWidth, int pageHeight, int viewWidth, int viewHeight) {
  return pageWidth != pageHeight && viewWidth != viewHeight &&
         Landscape(pageWidth, pageHeight) != Landscape(viewWidth, viewHeight);
}

}  // namespace

PrintPictureLayout ComputePrintPictureLayout(int pageWidth, int pageHeight, int viewWidth, int viewHeight,
                                             PrintTurnTest test) {
  PrintPictureLayout layout;
  layout.marginX = pageWidth / 20;
  layout.marginY = pageHeight / 20;
  const int areaWidth = pageWidth - 2 * layout.marginX;
  const int areaHeight = pageHeight - 2 * layout.marginY;
  // A zero-size window, or a page too small to leave any area inside the margins, keeps the
  // margins but gets turned false and a 0 x 0 picture.
  if (viewWidth <= 0 || viewHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return layout;
  // Example: on portrait A4 (1240 x 1754) with an 800 x 600 window, the margins are 62 and 87 and
  // the area is 1116 x 1580. The window is landscape, so it turns. The scale is min(1580/800,
  // 1116/600) = 1.86, giving width 600 x 1.86 = 1116 and height 800 x 1.86 = 1488, each less one.
  layout.turned = test == PrintTurnTest::Page ? OrientationsDiffer(pageWidth, pageHeight, viewWidth, viewHeight)
                                              : OrientationsDiffer(areaWidth, areaHeight, viewWidth, viewHeight);
  const float vw = static_cast<float>(viewWidth);
  const float vh = static_cast<float>(viewHeight);
  const float aw = static_cast<float>(areaWidth);
  const float ah = static_cast<float>(areaHeight);
  if (layout.turned) {
    const float scale = std::min(ah / vw, aw / vh);
    layout.width = static_cast<int>(vh * scale) - 1;
    layout.height = static_cast<int>(vw * scale) - 1;
  } else {
    const float scale = std::min(aw / vw, ah / vh);
    layout.width = static_cast<int>(vw * scale) - 1;
    layout.height = static_cast<int>(vh * scale) - 1;
  }
  return layout;
}

std::shared_ptr<PixelBuffer> MakeBlackWhitePicture(const PixelBuffer &view, bool turned,
                                                   const std::vector<uint32_t> &white) {
  const int w = view.width;
  const int h = view.height;
  auto image = PixelBuffer::Make(turned ? h : w, turned ? w : h, 1);
  if (!image) return nullptr;
  constexpr uint32_t kWhite = 0xFFFFFF;
  constexpr uint32_t kBlack = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t colour = ReadPixel(view, x, y) & 0xFFFFFF;
      // Colours are matched on their low 24 bits only, and the white list is searched once for
      // every pixel.
      const uint32_t printed = std::find(white.begin(), white.end(), colour) != white.end() ? kWhite : kBlack;
      if (turned) {
        // Example: in a 3-row view, pixel (0, 0) lands at (2, 0), so the top left becomes the top
        // right, a quarter turn clockwise.
        WritePixel(*image, h - 1 - y, x, printed);
      } else {
        WritePixel(*image, x, y, printed);
      }
    }
  }
  return image;
}

bool StretchPictureOntoPage(HDC page, const std::shared_ptr<PixelBuffer> &picture, const PrintPictureLayout &layout) {
  if (page == nullptr || !picture) return false;
  // A DIB section: its own colour table gives black and white, whatever the
  // page's text and background colours.
  HBITMAP bitmap = CreateBitmapFromPixels(picture, true);
  if (bitmap == nullptr) return false;
  HDC memory = CreateCompatibleDC(page);
  bool done = false;
  if (memory != nullptr) {
    HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(bitmap));
    done = StretchBlt(page, layout.marginX, layout.marginY, layout.width, layout.height, memory, 0, 0,
                      picture->width, picture->height, SRCCOPY) != FALSE;
    // The memory DC's own bitmap is put back before the DC is deleted, so the picture's bitmap is
    // no longer selected when it is deleted below.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  return done;
}
