// Rules of the keyboard quick-order page and of the key pad's captions and
// the command strip: item texts from the quick-order keys, the price
// stepper, the checks before an order goes out, the colours of the strip's
// items and buttons, and the byte rows of the investor name written
// downwards. Pure functions on the standard library; the panel applies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace panelkeyboard {

// A direction or offset item: "<letter>.<word>", or the bare word when the
// letter is 0.
std::string ItemText(char letter, const char *word);

// The offset flag of the offset item (0 订立 '0', 1 转今 '3', 2 转让 '1').
char OffsetOfItem(int item);

// The price one tick up (step > 0) or down from p, with tick t; down never
// goes below one tick. p and t above 0.0001 are the caller's business.
double SteppedPrice(double price, double tick, int step);

// Why an order of the page may not go out.
enum class Refusal : uint8_t {
  None,
  BadPrice,  // price not above 0.0001 or no usable tick
  OffTick,   // price not a multiple of the tick
  BadVolume, // volume below 1 (no box)
};
Refusal CheckOrder(double price, double tick, int volume);
// The box text of a refusal ("" for none and for the volume); decimals of
// the instrument for the tick.
std::string RefusalText(Refusal refusal, double tick, int decimals);
// An order names its direction and its offset: the items chosen in their
// combos (-1 for none) out of their counts. "" when both are chosen, else
// the box text of the first one missing.
std::string MissingChoiceText(int directionItem, int directionCount, int offsetItem, int offsetCount);

// The 0x00BBGGRR colours of the page.
// Text colour of a combo item by its text (买入 red, 卖出 green, 订立 black,
// 转今 blue, 转让 magenta).
uint32_t ItemTextColor(const std::string &item);
// Fill behind a button's caption by OrderColor; false: no fill.
bool ButtonFill(int orderColor, bool pressed, uint32_t *color);

// The name's byte count for the rows: its length, except that a name of 4
// bytes (two characters) counts as 6.
int NameRowBytes(const std::string &name);
// Copies count bytes of text from offset into destination (count + 1 bytes
// at least) and terminates it; a 4-byte text puts a blank at offset 2 and
// reads offset 4 from offset 2. Returns the bytes copied.
int StrnCopy(char *destination, const char *text, int count, int offset);
// Copies bytes start..end (1-based, both included) of source into
// destination and terminates it; returns end - start + 1 (0 for an empty or
// reversed range).
int StrnCut(char *destination, const char *source, int end, int start);
// The y of the row starting at byte i: bottom - (n / 2 - i / 2) * 14 - c,
// c = 36 with the lists side by side, else 18.
int NameRowY(int bottom, int n, int i, bool listsSideBySide);

}  // namespace panelkeyboard
