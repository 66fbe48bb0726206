/*
 * Implements the keyboard quick-order page's rules as free functions with no shared state. Combo
 * indices become captions and offset flags, prices are stepped by the tick, and orders are checked
 * and turned into message-box texts. Combo items and buttons get 0x00BBGGRR colours, and the
 * investor name is sliced into byte rows for drawing downwards.
 */
#include "trading/panel/PanelKeyboard/PanelKeyboard.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace panelkeyboard {

namespace {
// Red goes in the low byte and blue in the third, so Rgb(255, 0, 0) is 0x0000FF.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
}  // namespace

std::string ItemText(char letter, const char *word) {
  if (letter == 0) return word;
  return std::string(1, letter) + "." + word;
}

char OffsetOfItem(int item) {
  if (item == 1) return '3';
  if (item == 2) return '1';
  return '0';
}

double SteppedPrice(double price, double tick, int step) {
  if (step < 0) {
    // Down counts whole ticks below price; the 0.000001 absorbs division error. Price 10.2 with
    // tick 0.5 gives trunc(19.400001) = 19, so 9.5. Any result under one tick is raised to the
    // tick.
    const double n = std::trunc((price - tick) / tick + 0.000001);
    const double p = n * tick;
    return p < tick ? tick : p;
  }
  // Up snaps an off-tick price to the next multiple rather than adding a whole tick: price 10.2
  // with tick 0.5 gives trunc(21.400001) = 21, so 10.5.
  return std::trunc((price + tick) / tick + 0.000001) * tick;
}

Refusal CheckOrder(double price, double tick, int volume) {
  // The negated comparisons also reject NaN, since NaN fails every comparison; isfinite rejects
  // infinity.
  if (!(price > 0.0001) || !std::isfinite(price)) return Refusal::BadPrice;
  if (!(tick > 0) || !std::isfinite(tick)) return Refusal::BadPrice;
  // Price 10.25 with tick 0.5 gives n = 20 and a remainder of 0.25, so OffTick. Price is checked
  // before volume, so a bad price hides a bad volume.
  const double n = std::floor(price / tick + 0.0000001);
  if (std::fabs(price - n * tick) > 0.0001) return Refusal::OffTick;
  if (volume < 1) return Refusal::BadVolume;
  return Refusal::None;
}

std::string RefusalText(Refusal refusal, double tick, int decimals) {
  switch (refusal) {
    case Refusal::BadPrice:
      return "请填入正确的下单价格。  ";
    case Refusal::OffTick: {
      // The precision for %.*f is clamped to 0-9, which keeps the text far inside the 128-byte
      // buffer.
      if (decimals < 0) decimals = 0;
      if (decimals > 9) decimals = 9;
      char text[128];
      std::snprintf(text, sizeof text, "下单价格应为 %.*f 的倍数。  ", decimals, tick);
      return text;
    }
    default:
      return "";
  }
}

std::string MissingChoiceText(int directionItem, int directionCount, int offsetItem, int offsetCount) {
  // Direction is tested first, so when both choices are missing only the direction text comes
  // back.
  if (directionItem < 0 || directionItem >= directionCount) return "请选择买卖方向。  ";
  if (offsetItem < 0 || offsetItem >= offsetCount) return "请选择开平方向。  ";
  return "";
}

uint32_t ItemTextColor(const std::string &item) {
  // The tests run in order, so an item holding several words takes the first match's colour. Any
  // other item, 订立 included, gets black (0).
  auto has = [&item](const char *word) { return item.find(word) != std::string::npos; };
  if (has("买入")) return Rgb(255, 0, 0);
  if (has("卖出")) return Rgb(0, 128, 0);
  if (has("转今")) return Rgb(0, 0, 255);
  if (has("转让")) return Rgb(210, 0, 210);
  return 0;
}

// *color is written only when true is returned; the pressed shade is the darker one.
bool ButtonFill(int orderColor, bool pressed, uint32_t *color) {
  if (orderColor == 1) {
    *color = pressed ? Rgb(220, 226, 243) : Rgb(236, 239, 249);
    return true;
  }
  if (orderColor == 2) {
    *color = pressed ? Rgb(211, 209, 210) : Rgb(216, 214, 215);
    return true;
  }
  return false;
}

int NameRowBytes(const std::string &name) {
  const int n = static_cast<int>(name.size());
  return n == 4 ? 6 : n;
}

int StrnCopy(char *destination, const char *text, int count, int offset) {
  const int length = static_cast<int>(std::strlen(text));
  // For a two-character name the rows at offsets 0, 2 and 4 read the first character, a blank,
  // then the second character. The memcpy copies the space and its terminator, and the function
  // returns 1.
  if (length == 4 && offset == 2) {
    std::memcpy(destination, " ", 2);
    return 1;
  }
  if (length == 4 && offset == 4) offset = 2;
  int copied = 0;
  // An offset out of range copies nothing but still terminates destination. copied is capped by
  // count and by the bytes left.
  if (offset >= 0 && offset < length) {
    copied = length - offset < count ? length - offset : count;
    std::memcpy(destination, text + offset, static_cast<size_t>(copied));
  }
  destination[copied] = 0;
  return copied;
}

int StrnCut(char *destination, const char *source, int end, int start) {
  const int length = static_cast<int>(std::strlen(source));
  // The range is 1-based: start 2 and end 4 of "abcdef" copy "bcd" and return 3.
  if (start < 1 || end < start || end > length) {
    destination[0] = 0;
    return 0;
  }
  const int count = end - start + 1;
  std::memcpy(destination, source + start - 1, static_cast<size_t>(count));
  destination[count] = 0;
  return count;
}

int NameRowY(int bottom, int n, int i, bool listsSideBySide) {
  // Two bytes share a row, so i / 2 is the row and n / 2 the row count. With bottom 200, n 6 and
  // the lists stacked, i = 0 gives 200 - 42 - 18 = 140, and i = 4 gives 168.
  return bottom - (n / 2 - i / 2) * 14 - (listsSideBySide ? 36 : 18);
}

}  // namespace panelkeyboard
