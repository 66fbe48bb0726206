// The printed picture of a quote table: where it lies on the page and its
// black-and-white image. Kept apart from the view so that the geometry and
// the pixel rule can be checked on their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/PixelBuffer.h"

// Where the picture of a vw x vh view goes on a pw x ph page: margins of a
// twentieth of the page, the picture turned a quarter clockwise when page
// and view differ in orientation, scaled to fit.
struct ReportPrintLayout {
  int marginX = 0;
  int marginY = 0;
  bool turned = false;
  int width = 0;   // the printed picture, W'
  int height = 0;  // H'
};

ReportPrintLayout ComputeReportPrintLayout(int pageWidth, int pageHeight, int viewWidth, int viewHeight);

// The black-and-white picture of a captured view: a pixel whose colour is
// one of `white` (0x00RRGGBB) becomes white, every other black. Turned, pixel
// (i, j) goes to (h - 1 - j, i) of an h x w image. Null when no image can
// be made.
std::shared_ptr<PixelBuffer> MakeReportPrintImage(const PixelBuffer &view, bool turned,
                                                  const std::vector<uint32_t> &white);
