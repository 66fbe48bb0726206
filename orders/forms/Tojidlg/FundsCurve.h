// The balance curve of the statistics report: the balances of the range
// (PriceBegin) drawn on the template image and saved as the picture the
// account summary shows.
//
// Plot: left 60, right 365, top 25, zero line 182 (157 pixels high); value
// labels in the band x 0-60, date labels in the band y 190-213. The newest
// balance is at x 365; the dates are labelled from the newest back while
// there is room, each with a grid line and a tick. One balance alone is
// drawn at x 365. The scale's top is the largest balance (at least 0)
// rounded up to two significant digits, 10000 when it is below 0.01; its
// bottom the smallest balance rounded down to two significant digits
// (towards minus infinity when it is below 0, left at 0 when it is 0).
#pragma once

#include <string>
#include <vector>

#include "orders/statements/StatementTables.h"

inline constexpr int kCurveLeft = 60;
inline constexpr int kCurveRight = 365;
inline constexpr int kCurveTop = 25;
inline constexpr int kCurveZero = 182;
inline constexpr int kCurveHeight = 157;

struct CurvePoint {
  int x;
  int y;
  bool labelled;  // grid line, tick and date label here
};

// Where everything goes, computed before anything is drawn.
struct FundsCurveLayout {
  double min = 0;
  double max = 0;
  // The five value labels, from the lowest (at y 149-164) up to the top.
  std::vector<std::string> labels;
  // One point per balance, in table order.
  std::vector<CurvePoint> points;
};

// The layout of the balances; dateWidth is the width of "20120101" in the
// label font (the room one date label takes).
FundsCurveLayout LayOutFundsCurve(const EArray<BalanceRecord> &balances, int dateWidth);

// Loads the template image, draws the curve of the balances on it and saves
// the picture. Without a template (missing or unreadable) it draws on a
// white picture of 380 x 220. False when the picture cannot be saved.
bool DrawFundsCurve(const EArray<BalanceRecord> &balances, const char *templatePath, const char *picturePath);
