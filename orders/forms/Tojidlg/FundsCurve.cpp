/*
 * Draws a balance history as a curve onto a bitmap and saves it to a file. LayOutFundsCurve turns
 * the balances into a rounded value range, five axis labels and one point per balance, and marks
 * which points get a date without overlapping. DrawPicture draws the labels, curve, grid lines,
 * tick marks and dates from that layout. DrawFundsCurve supplies the device context from a
 * template bitmap, or a blank one, and writes the result.
 */
#include "orders/forms/Tojidlg/FundsCurve.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Graphics.h"

namespace {

constexpr COLORREF kCurveColour = RGB(255, 127, 40);
constexpr COLORREF kGridColour = RGB(219, 217, 218);
constexpr int kTickBottom = 185;
constexpr int kDateTop = 190;
constexpr int kDateBottom = 213;
constexpr int kLabelStep = 31;
constexpr int kBlankWidth = 380;
constexpr int kBlankHeight = 220;

// 10 to the power of (whole part of log10(|v|)) - 1: the unit of the second
// significant digit.
double SecondDigitUnit(double v) { return std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 1); }

// Example: 12345 has unit 1000, and ceil(12.345) is 13, giving 13000; RoundDownTwoDigits gives
// 12000.
double RoundUpTwoDigits(double v) {
  const double p = SecondDigitUnit(v);
  return std::ceil(v / p) * p;
}

// Down towards minus infinity (the whole part for a positive value).
double RoundDownTwoDigits(double v) {
  // log10(0) is minus infinity, so zero is returned as it is.
  if (v == 0) return 0;
  const double p = SecondDigitUnit(v);
  return std::floor(v / p) * p;
}

// min maps to kCurveZero and max to kCurveHeight pixels above it; max must differ from min.
int CurveY(double v, double min, double max) {
  return static_cast<int>(kCurveZero - (v - min) / (max - min) * kCurveHeight);
}

void DrawCentred(HDC dc, const std::string &text, RECT r) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

HFONT MakeLabelFont() {
  LOGFONTA font{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  font.lfHeight = 13;
  font.lfWeight = 0;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "宋体");
  return CreateFontIndirectA(&font);
}

void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void DrawPicture(HDC dc, const EArray<BalanceRecord> &balances) {
  HPEN curve = CreatePen(PS_SOLID, 2, kCurveColour);
  HPEN grid = CreatePen(PS_SOLID, 1, kGridColour);
  HPEN tick = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HFONT font = MakeLabelFont();
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(curve));
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(dc, TRANSPARENT);

  SIZE dateSize{};
  // The pixel width of an eight-character sample sets both the date boxes and the spacing between
  // labelled points.
  GetTextExtentPoint32A(dc, "20120101", 8, &dateSize);
  const int width = dateSize.cx;
  const FundsCurveLayout layout = LayOutFundsCurve(balances, width);
  for (int j = 0; j < static_cast<int>(layout.labels.size()); ++j) {
    // j = 4 (the top value) sits at kCurveTop, and j = 0 sits four steps of 31 pixels below it.
    const int top = (4 - j) * kLabelStep + kCurveTop;
    DrawCentred(dc, layout.labels[j], RECT{0, top, kCurveLeft, top + 15});
  }
  const int n = static_cast<int>(layout.points.size());
  if (n > 0) {
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(curve));
    MoveToEx(dc, kCurveRight, layout.points[n - 1].y, nullptr);
  }
  // The curve runs from the newest point leftward. The curve pen is reselected each step because
  // Line leaves the grid or tick pen selected.
  for (int i = n - 1; i >= 0; --i) {
    const CurvePoint &p = layout.points[i];
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(curve));
    LineTo(dc, p.x, p.y);
    if (!p.labelled) continue;
    Line(dc, grid, p.x, kCurveZero - 1, p.x, kCurveTop);
    Line(dc, tick, p.x, kCurveZero, p.x, kTickBottom);
    const BalanceRecord &entry = balances.GetData()[i];
    const std::string date(entry.date, FieldLength(entry.date));
    if (!date.empty()) DrawCentred(dc, date, RECT{p.x - width / 2, kDateTop, p.x + width / 2, kDateBottom});
    // The grid and tick lines move the current position, so it goes back to the point before the
    // next curve segment.
    MoveToEx(dc, p.x, p.y, nullptr);
  }
  if (n == 1) {
    // A single balance has no line to draw: a short mark at its place, over
    // its grid line.
    Line(dc, curve, kCurveRight - 3, layout.points[0].y, kCurveRight + 3, layout.points[0].y);
  }
  // The old pen and font are selected back before deleting, so no GDI object is deleted while
  // still selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(reinterpret_cast<HGDIOBJ>(curve));
  DeleteObject(reinterpret_cast<HGDIOBJ>(grid));
  DeleteObject(reinterpret_cast<HGDIOBJ>(tick));
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

}  // namespace

FundsCurveLayout LayOutFundsCurve(const EArray<BalanceRecord> &balances, int dateWidth) {
  FundsCurveLayout layout;
  const int n = balances.GetCount();
  if (n == 0) return layout;
  const BalanceRecord *b = balances.GetData();
  // max starts at 0, so a history whose balances all stay below 0.01 gets a top of 10000.
  double max = 0;
  double min = b[0].balance;
  for (int i = 0; i < n; ++i) {
    if (b[i].balance > max) max = b[i].balance;
    if (b[i].balance < min) min = b[i].balance;
  }
  if (max < 0.01) max = 10000;
  max = RoundUpTwoDigits(max);
  min = RoundDownTwoDigits(min);
  // Equal rounded ends, e.g. every balance 12000, would make CurveY divide by zero.
  if (max == min) max = min + 1;
  layout.min = min;
  layout.max = max;
  for (int j = 0; j < 5; ++j) {
    char text[64];
    // Labels sit at 20% to 100% of the range, in units of 10000: with min 12000 and max 13000, j =
    // 0 gives 12200 × 0.0001 = "1.22".
    std::snprintf(text, sizeof text, "%.2f", (min + (max - min) * 0.2 * (j + 1)) * 0.0001);
    layout.labels.push_back(text);
  }
  layout.points.resize(n);
  // With n points the width is split into n − 1 steps; a single point sits at the right edge.
  const double step = n > 1 ? static_cast<double>(kCurveRight - kCurveLeft) / (n - 1) : 0;
  int lastLabel = kCurveRight;
  for (int i = n - 1; i >= 0; --i) {
    CurvePoint &p = layout.points[i];
    p.x = n > 1 ? static_cast<int>(i * step + kCurveLeft) : kCurveRight;
    p.y = CurveY(b[i].balance, min, max);
    // Walking leftward, a point gets a date only when it lies at least dateWidth + 10 pixels left
    // of the last labelled point.
    p.labelled = p.x <= lastLabel;
    if (p.labelled) lastLabel = p.x - dateWidth - 10;
  }
  return layout;
}

bool DrawFundsCurve(const EArray<BalanceRecord> &balances, const char *templatePath, const char *picturePath) {
  auto picture = std::make_unique<TBitmap>();
  try {
    picture->LoadFromFile(templatePath);
  } catch (const Exception &) {
    // A template that fails to load becomes an empty bitmap, which the next step sizes to the
    // blank 380 × 220.
    picture = std::make_unique<TBitmap>();
  }
  if (picture->Width == 0 || picture->Height == 0) {
    picture->PixelFormat = pf24bit;
    picture->SetSize(kBlankWidth, kBlankHeight);
  }
  HDC dc = picture->Canvas->Handle;
  if (dc == nullptr) return false;
  // With no balances, the template is saved unchanged.
  if (balances.GetCount() > 0) DrawPicture(dc, balances);
  try {
    picture->SaveToFile(picturePath);
  } catch (const Exception &) {
    return false;
  }
  return true;
}
