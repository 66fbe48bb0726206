// A window's picture on a printed page: where it lies (margins of a
// twentieth of the page, turned a quarter clockwise when page and window
// differ in orientation, scaled to fill the rest), its black-and-white
// image, and the stretch of that image onto the page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

// Which orientation the window's is compared with: the page's own, or that
// of the area inside the margins (the two differ only on pages within a few
// units of square).
enum class PrintTurnTest { Page, PrintArea };

struct PrintPictureLayout {
  int marginX = 0;
  int marginY = 0;
  bool turned = false;
  int width = 0;   // the printed picture
  int height = 0;
};

// The picture of a vw x vh window on a pw x ph page. Neither a square page
// (or area) nor a square window turns. The scale is a 32-bit float, so a
// scale it cannot hold exactly can make the picture one unit smaller.
PrintPictureLayout ComputePrintPictureLayout(int pageWidth, int pageHeight, int viewWidth, int viewHeight,
                                             PrintTurnTest test);

// The black-and-white (1 bit per pixel) image of a captured window: a
// pixel whose colour (0x00RRGGBB) is one of `white` becomes white, every
// other black. Turned, pixel (x, y) goes to (h - 1 - y, x) of an h x w
// image. Null when no image can be made.
std::shared_ptr<PixelBuffer> MakeBlackWhitePicture(const PixelBuffer &view, bool turned,
                                                   const std::vector<uint32_t> &white);

// Stretches the picture onto the page DC at (layout.marginX, marginY) in
// layout.width x height, in the page's own stretch mode. False when a
// bitmap or a device context cannot be had or the copy fails.
bool StretchPictureOntoPage(HDC page, const std::shared_ptr<PixelBuffer> &picture, const PrintPictureLayout &layout);
