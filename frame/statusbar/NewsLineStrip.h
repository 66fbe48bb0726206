// The news line's text drawn once into a strip kept between the scroll
// steps: a step copies the part of the strip in view over the panel's
// background, leaving out the pixels no glyph touched, so that the panel
// shows what drawing the items in place shows. The strip is drawn again
// when the items, the colour or the panel's size change or the line has
// scrolled beyond it.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class NewsTickerList;

class NewsLineStrip {
 public:
  NewsLineStrip() = default;
  ~NewsLineStrip();
  NewsLineStrip(const NewsLineStrip &) = delete;
  NewsLineStrip &operator=(const NewsLineStrip &) = delete;

  // Paints what DrawNewsLine(dc, list.First(), offset, width, height,
  // color) paints; dc holds the background already.
  void Draw(HDC dc, const NewsTickerList &list, int32_t offset, int width, int height, COLORREF color);

  // How often the strip was drawn (for the tests).
  int Builds() const { return builds_; }

 private:
  // The strip's key: what it was drawn for.
  struct Key {
    uint64_t revision = 0;
    COLORREF color = 0;
    int height = 0;
  };
  static bool Same(const Key &a, const Key &b);
  // Draws the items into a new strip reaching to line coordinate lineEnd
  // (0 = the first item's left edge); false when none can be made.
  bool Build(HDC dc, const NewsTickerList &list, const Key &key, int lineEnd);
  // The rows of the strip some glyph touched.
  void FindInkRows();
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t *bits_ = nullptr;  // the strip's 32-bit pixels, top-down
  uint32_t blank_ = 0;        // the pixel no glyph touched
  Key key_;
  int lineEnd_ = 0;
  int stripWidth_ = 0;
  int inkTop_ = 0;
  int inkBottom_ = 0;
  int builds_ = 0;
};
