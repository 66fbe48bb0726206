// The news line's kept strip: over a background that differs in every
// column, each scroll step shows the same pixels as the items drawn in
// place, through the head's leaving and the items' arrival; the strip is
// drawn again only when the items, the colour or the panel change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/main/NewsTicker.h"
#include "frame/statusbar/NewsLineStrip.h"
#include "frame/statusbar/StatusBarPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"

namespace newsstriptest {
namespace {

constexpr COLORREF kText = RGB(250, 240, 10);

// A panel-sized 32-bit picture whose background changes with x and y, as
// the skin's gradient slice does.
class Panel {
 public:
  Panel(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t *>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, HGDI(bitmap_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x)
        background_.push_back(static_cast<uint32_t>((x & 0xFF) << 16 | ((x >> 8) * 40 + y) << 8 | 90));
    }
  }
  ~Panel() {
    SelectObject(dc_, old_);
    DeleteObject(HGDI(bitmap_));
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  void PaintBackground() { std::copy(background_.begin(), background_.end(), bits_); }
  // The first column where the two pictures differ, -1 when none.
  int FirstDifference(const Panel &other) const {
    for (size_t i = 0; i < background_.size(); ++i)
      if ((bits_[i] & 0xFFFFFFu) != (other.bits_[i] & 0xFFFFFFu))
        return static_cast<int>(i % static_cast<size_t>(width_));
    return -1;
  }
  // Whether any pixel differs from the background (something was drawn).
  bool Inked() const {
    for (size_t i = 0; i < background_.size(); ++i)
      if ((bits_[i] & 0xFFFFFFu) != background_[i]) return true;
    return false;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t *bits_ = nullptr;
  std::vector<uint32_t> background_;
};

// The text's width as the news message measures it: 12 px a GBK
// character, 6 px a single byte.
int32_t WidthOf(const std::string &text) {
  int32_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 < text.size()) {
      width += 12;
      ++i;
    } else {
      width += 6;
    }
  }
  return width;
}

struct LineCase {
  const char *name;
  std::vector<std::string> items;
  int width;
  int height;
};

// Every step of a whole pass (the offset as the 30 ms timer moves it, the
// head leaving and the next starting 30 px in) shows what drawing in place
// shows, pixel for pixel.
TEST(NewsLineStripTest, EveryStepShowsWhatDrawingInPlaceShows) {
  const LineCase cases[] = {
      {"Chinese titles",
       {"\xD0\xC2\xCE\xC5\xB1\xEA\xCC\xE2\xB5\xDA\xD2\xBB\xCC\xF5",
        "\xC6\xDA\xBB\xF5\xCA\xD0\xB3\xA1\xBD\xF1\xC8\xD5\xCA\xD5\xC5\xCC\xD7\xDB\xCA\xF6", "\xB5\xDA\xC8\xFD\xCC\xF5"},
       300,
       30},
      {"ascii with descenders", {"jpgqy Wj", "(brackets) [jq]", "a"}, 200, 24},
      {"one item, round again", {"\xCE\xA8\xD2\xBB\xD2\xBB\xCC\xF5 only"}, 120, 30},
      {"items wider than the panel",
       {"\xB3\xA4\xB1\xEA\xCC\xE2\xB3\xA4\xB1\xEA\xCC\xE2\xB3\xA4\xB1\xEA\xCC\xE2\xB3\xA4\xB1\xEA\xCC\xE2 long long", "x"},
       80,
       18},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    NewsTickerList list;
    for (const std::string &text : c.items) ASSERT_TRUE(list.Append(text.c_str(), WidthOf(text)));
    Panel inPlace(c.width, c.height), fromStrip(c.width, c.height);
    NewsLineStrip strip;
    int32_t offset = 0;
    int steps = 0;
    int inked = 0;
    // Through every item's leaving and once round for the last.
    const int passes = static_cast<int>(c.items.size()) + 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (;;) {
        inPlace.PaintBackground();
        fromStrip.PaintBackground();
        DrawNewsLine(inPlace.dc(), list.First(), offset, c.width, c.height, kText);
        strip.Draw(fromStrip.dc(), list, offset, c.width, c.height, kText);
        ASSERT_EQ(inPlace.FirstDifference(fromStrip), -1) << "offset " << offset << ", pass " << pass;
        inked += inPlace.Inked() ? 1 : 0;
        ++steps;
        // The timer's step.
        ++offset;
        if (offset >= list.First()->width + c.width) {
          offset = 0;
          if (list.First()->next != nullptr) {
            list.PopFront();
            offset = c.width - 30;
          }
          break;
        }
      }
    }
    EXPECT_GT(steps, c.width);
    EXPECT_GT(inked, steps / 2) << "the text was drawn";
    EXPECT_LE(strip.Builds(), passes + 1) << "drawn again only as the items change";
  }
}

// Offsets a test or a resize can leave outside the timer's range still
// show what drawing in place shows.
TEST(NewsLineStripTest, OffsetsOutsideTheTimersRange) {
  NewsTickerList list;
  const std::string text = "\xB1\xDF\xD4\xB5 edge";
  list.Append(text.c_str(), WidthOf(text));
  list.Append(text.c_str(), WidthOf(text));
  const int width = 100, height = 20;
  Panel inPlace(width, height), fromStrip(width, height);
  NewsLineStrip strip;
  for (int32_t offset : {-50, -1, 0, 1, 99, 100, 101, 400, 5000, 40000, 3}) {
    inPlace.PaintBackground();
    fromStrip.PaintBackground();
    DrawNewsLine(inPlace.dc(), list.First(), offset, width, height, kText);
    strip.Draw(fromStrip.dc(), list, offset, width, height, kText);
    EXPECT_EQ(inPlace.FirstDifference(fromStrip), -1) << "offset " << offset;
  }
}

// What makes the strip be drawn again.
TEST(NewsLineStripTest, DrawnAgainOnlyWhenWhatItShowsChanges) {
  NewsTickerList list;
  list.Append("first title", 66);
  list.Append("second", 36);
  Panel panel(200, 30);
  NewsLineStrip strip;
  const struct {
    const char *step;
    void (*change)(NewsTickerList &list);
    COLORREF color;
    int height;
    int builds;
  } steps[] = {
      {"first paint", nullptr, kText, 30, 1},
      {"same again", nullptr, kText, 30, 1},
      {"an item arrives", [](NewsTickerList &l) { l.Append("third", 30); }, kText, 30, 2},
      {"the head leaves", [](NewsTickerList &l) { l.PopFront(); }, kText, 30, 3},
      {"another colour", nullptr, RGB(1, 2, 3), 30, 4},
      {"another height", nullptr, RGB(1, 2, 3), 24, 5},
      {"unchanged", nullptr, RGB(1, 2, 3), 24, 5},
  };
  int32_t offset = 10;
  for (const auto &s : steps) {
    if (s.change != nullptr) s.change(list);
    strip.Draw(panel.dc(), list, offset++, 200, s.height, s.color);
    EXPECT_EQ(strip.Builds(), s.builds) << s.step;
  }
}

}  // namespace
}  // namespace newsstriptest
