/*
 * Places a captured quote-table view on a printed page and turns it into a black-and-white
 * picture. ComputeReportPrintLayout gives the margins, whether to turn the picture, and the scaled
 * size. MakeReportPrintImage gets that turn flag and a list of colours that should print white.
 */
#include "quotetable/Reptform/ReptformPrintImage.h"

#include <algorithm>

ReportPrintLayout ComputeReportPrintLayout(int pageWidth, int pageHeight, int viewWidth, int viewHeight) {
  ReportPrintLayout layout;
  layout.marginX = pageWidth / 20;
  layout.marginY = pageHeight / 20;
  const int w = pageWidth - 2 * layout.marginX;
  const int h = pageHeight - 2 * layout.marginY;
  // A view or printable area with no size gets the margins only: width and height stay 0 and the
  // picture is not turned.
  if (viewWidth <= 0 || viewHeight <= 0 || w <= 0 || h <= 0) return layout;
  // Turn only when both the area and the view have a clear orientation and they differ. Example: a
  // 2000x3000 page gives margins 100 and 150 and an 1800x2700 area; an 800x600 view is wide, so it
  // is turned.
  layout.turned = w != h && viewWidth != viewHeight && (w > h) != (viewWidth > viewHeight);
  const float vw = static_cast<float>(viewWidth);
  const float vh = static_cast<float>(viewHeight);
  if (layout.turned) {
    // Turned, the view's width runs down the page. Example: f = min(2700/800, 1800/600) = 3, so
    // the picture is 600*3-1 = 1799 wide and 800*3-1 = 2399 high.
    const float f = std::min(static_cast<float>(h) / vw, static_cast<float>(w) / vh);
    layout.width = static_cast<int>(vh * f) - 1;
    layout.height = static_cast<int>(vw * f) - 1;
  } else {
    const float f = std::min(static_cast<float>(w) / vw, static_cast<float>(h) / vh);
    layout.width = static_cast<int>(vw * f) - 1;
    layout.height = static_cast<int>(vh * f) - 1;
  }
  return layout;
}

std::shared_ptr<PixelBuffer> MakeReportPrintImage(const PixelBuffer &view, bool turned,
                                                  const std::vector<uint32_t> &white) {
  const int w = view.width;
  const int h = view.height;
  auto image = PixelBuffer::Make(turned ? h : w, turned ? w : h, 32);
  if (!image) return nullptr;
  constexpr uint32_t kWhite = 0xFFFFFF;
  constexpr uint32_t kBlack = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // The top byte is masked off so it never stops a colour from matching the white list.
      const uint32_t colour = ReadPixel(view, i, j) & 0xFFFFFF;
      const bool light = std::find(white.begin(), white.end(), colour) != white.end();
      if (turned) {
        // A quarter turn clockwise: the view's top row becomes the image's rightmost column.
        WritePixel(*image, h - 1 - j, i, light ? kWhite : kBlack);
      } else {
        WritePixel(*image, i, j, light ? kWhite : kBlack);
      }
    }
  }
  return image;
}
