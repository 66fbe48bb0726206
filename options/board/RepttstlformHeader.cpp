// TReportTStl: the band above the grids. It holds the underlying and month
// boxes and one line about the underlying of the shown month: code, price,
// change, volume or amount, open interest and the month's expiry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "core/env/UtilData.h"
#include "options/board/Repttstlform.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "quotetable/ColumnValue.h"

namespace tstlheader {

// Colour constants are 1-based positions in ColorTable, since Scheme subtracts one before
// indexing, so kColourLabel reads ColorTable[21].
constexpr int kColourLabel = 22;
constexpr int kColourPlain = 49;
constexpr int kColourBand = 68;

constexpr char kUnderlyingLabel[] = "标的名称: ";
constexpr char kExpiryTitle[] = "到期日";
constexpr char kMissing[] = "---";
constexpr char kAmountUnderlying[] = "000300";

COLORREF Scheme(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// Byte length (texts are in the program's two-byte code page).
int Bytes(const std::string &text) { return static_cast<int>(text.size()); }

// Pixel width of text in the font currently selected into dc; used below to measure one digit and
// one wide character.
int TextWidth(HDC dc, const char *text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

void Draw(HDC dc, int x, int y, const std::string &text, int colour) {
  SetTextColor(dc, Scheme(colour));
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Decimals of a price are kept within this (a count from a file may be
// anything).
constexpr int kMaxDecimals = 10;

// Decimals are clamped to 0..kMaxDecimals before formatting: 3.14159 with 3 decimals gives
// "3.142", and a count of 40 is treated as 10.
std::string Fixed(double value, int decimals, const char *suffix = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", std::clamp(decimals, 0, kMaxDecimals), value, suffix);
  return text;
}

// Picks the largest unit the magnitude reaches, so negatives scale like positives: 2.5e9 gives
// "25.00亿", -5e4 gives "-5.00万", and 999 gives "999.00".
std::string ScaledAmount(double value) {
  const double a = std::fabs(value);
  if (a >= 1e12) return Fixed(value * 1e-12, 2, "万亿");
  if (a >= 1e8) return Fixed(value * 1e-8, 2, "亿");
  if (a >= 1e4) return Fixed(value * 1e-4, 2, "万");
  return Fixed(value, 2);
}

// The index comes from the box's Tag, not its ItemIndex; any index outside the item list yields
// "---".
std::string ComboText(const TXPComboBox *box) {
  const intptr_t index = box->Tag;
  if (index < 0 || index >= box->Items->Count) return kMissing;
  return box->Items->Strings[static_cast<int>(index)];
}

}  // namespace tstlheader

// The amount for the index 000300, volume and open interest for the others;
// without a last price the reference column stands where it would be.
std::vector<int> TReportTStl::HeaderBandItems() const {
  using namespace tstlheader;
  const STKPTR underlying(static_cast<uint8_t>(UnderlyingCell.market), UnderlyingCell.index);
  const StkNameRecord *name = underlying.GetNameRecord();
  const StkQuoteRecord *quote = name != nullptr ? underlying.GetQuote() : nullptr;
  // Without a name record or a quote the list is empty, so no items are laid out.
  if (quote == nullptr) return {};
  // strncmp runs over sizeof, seven bytes including the terminator, so only a code of exactly
  // these six characters followed by a NUL matches; a longer code with the same prefix does not.
  const bool amount = std::strncmp(name->code, kAmountUnderlying, sizeof kAmountUnderlying) == 0;
  std::vector<int> items = amount ? std::vector<int>{1, 76, 9, 6, 10, 11, 8}
                                  : std::vector<int>{1, 76, 9, 6, 10, 11, 7, 59};
  // With a zero last price, item 6 is replaced in place by 2 when IsSettlementPriced holds for the
  // name, otherwise by 45; the other items keep their order.
  if (quote->last == 0) {
    for (int &item : items)
      if (item == 6) item = IsSettlementPriced(name) ? 2 : 45;
  }
  return items;
}

// Paints on a window DC fetched for this call and released right after; the DC is not kept between
// paints.
void TReportTStl::PaintHeaderBand() {
  HDC dc = GetDC(Handle);
  if (dc == nullptr) return;
  PaintHeaderBandOn(dc);
  ReleaseDC(Handle, dc);
}

void TReportTStl::PaintHeaderBandOn(HDC dc) {
  using namespace tstlheader;
  const STKPTR underlying(static_cast<uint8_t>(UnderlyingCell.market), UnderlyingCell.index);
  const StkNameRecord *name = underlying.GetNameRecord();
  const StkQuoteRecord *quote = name != nullptr ? underlying.GetQuote() : nullptr;
  // Nothing is painted, not even the background, while the month box has no selection or the
  // underlying has no name or quote.
  if (XPComboBox1->ItemIndex < 0 || name == nullptr || quote == nullptr) return;
  HBRUSH brush = CreateSolidBrush(Scheme(kColourBand));
  const RECT band{0, 0, ClientWidth, HeaderHeight};
  FillRect(dc, &band, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(TitleFont));
  SetBkMode(dc, TRANSPARENT);
  const int digit = tstlheader::TextWidth(dc, "0");
  // half is half the width of one two-byte character, so a byte count times half gives the width
  // of text in the two-byte code page.
  const int half = tstlheader::TextWidth(dc, "测") / 2;
  SIZE zero{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &zero);
  // Text is centred vertically on the month box, using the height of a digit.
  const int y = XPComboBox1->Top + (XPComboBox1->Height - zero.cy) / 2;
  // Layout is a running x: each item draws its label, then its value, and moves x past both.
  int x = 5 * half;
  const std::vector<int> items = HeaderBandItems();
  // The + 1 matches Scheme's subtraction of one; every price-like item shares this colour.
  const int priceColour = GetPriceColorIndex(quote->last, GetRefPrice(name)) + 1;
  for (const int item : items) {
    if (item == 1) {
      Draw(dc, x, y, kUnderlyingLabel, kColourLabel);
      x += Bytes(kUnderlyingLabel) * half;
      // Item 1 draws no value: it places the underlying box and then the month box after the
      // label, so painting also moves these two controls.
      XPComboBox2->Left = x;
      x += XPComboBox2->Width + half;
      XPComboBox1->Left = x;
      x += XPComboBox1->Width + 2 * half;
      continue;
    }
    const std::string label = std::string(item == 76 ? kExpiryTitle : ReportColumnTitle[item]) + ": ";
    Draw(dc, x, y, label, kColourLabel);
    x += Bytes(label) * half;
    std::string value = kMissing;
    int colour = kColourPlain;
    double v = 0;
    // Item 76 is never looked up in the column values; its value comes from the calculator below.
    // Any other item whose lookup fails shows "---".
    const bool has = item != 76 && GetColumnValue(underlying, item, &v) != 0;
    switch (item) {
      case 2: case 6: case 10: case 45:
        // Decimals come from the name record's nameFlags, clamped by Fixed.
        if (has) value = Fixed(v, static_cast<int>(name->nameFlags));
        colour = priceColour;
        break;
      case 11:
        if (has) value = Fixed(v, 2);
        colour = priceColour;
        break;
      case 7: case 59:
        if (has) value = Fixed(v, 0);
        break;
      case 8:
        if (has) value = ScaledAmount(v);
        break;
      case 9: {
        const MappedCodeRecord *mapped = underlying.GetMappedCode();
        const char *code = mapped != nullptr && mapped->code[0] != '\0' ? mapped->code : name->code;
        // strnlen stops at kCodeSize, so a code that fills the whole field with no terminator is
        // cut there.
        value.assign(code, strnlen(code, kCodeSize));
        break;
      }
      case 76: {
        const OptionsCalculator *calc = GetOptionsCalculator();
        PackedMinuteStamp expiry;
        if (calc != nullptr && calc->GetMonthExpiryDate(ComboText(XPComboBox2), ComboText(XPComboBox1), expiry) &&
            expiry.value != 0) {
          // Painting also stores the expiry in HeaderExpiry, but only when the calculator succeeds
          // with a nonzero stamp.
          HeaderExpiry = expiry;
          char text[16];
          // Eight digits: four for the year, then two each for month and day.
          std::snprintf(text, sizeof text, "%04u%02u%02u", expiry.Year(), expiry.Month(), expiry.Day());
          value = text;
        }
        break;
      }
      default:
        break;
    }
    Draw(dc, x, y, value, colour);
    // Values of items 8 and 9 can hold two-byte characters and advance by half per byte; the rest
    // advance by digit width per byte. Two extra units separate items, so "12.345" moves x by 8
    // digit widths.
    x += (Bytes(value) + 2) * (item == 8 || item == 9 ? half : digit);
  }
  SelectObject(dc, oldFont);
}
