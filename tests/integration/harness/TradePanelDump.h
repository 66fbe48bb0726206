// The trading panel as the program's state dump shows it: its trade record
// (login state, list sizes, the buttons' captions and hints), its controls
// by name, the rows of its lists, and the checks on them that the trading
// scenarios wait for.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/integration/harness/Login.h"
#include "tests/integration/harness/StateDumpReader.h"

namespace harness {

// The panel's login states the scenarios pass through.
constexpr int kTradeStatementShown = 1;
constexpr int kTradeInvestorKnown = 2;
constexpr int kTradeBrokerNoteShown = 7;
constexpr int kTradeTrading = 12;

// The "trade" record of a snapshot.
struct TradeRecord {
  int loginState = -1;
  int orders = 0, trades = 0, positions = 0;
  std::string status, buyCaption, buyHint, sellCaption, sellHint, information, openable;
  bool locked = false, shown = false;
};

bool ReadTrade(const StateDump &dump, TradeRecord *out);

// A control of the panel ("tradectl" record), or of one of its dialogs.
struct TradeControl {
  bool showing = false;
  RECT screen{};
  std::string text;
  long Width() const { return screen.right - screen.left; }
  long Height() const { return screen.bottom - screen.top; }
  long CentreX() const { return (screen.left + screen.right) / 2; }
  long CentreY() const { return (screen.top + screen.bottom) / 2; }
};

// "left,top,right,bottom" as the dump writes a rectangle.
bool ParseDumpRect(const std::string &text, RECT *out);
bool ReadTradeControl(const StateDump &dump, const std::string &name, TradeControl *out);

// The rows of a list ("orders", "trades", "positions"), top row first,
// each with its cells.
std::vector<std::vector<std::string>> TradeRowsOf(const StateDump &dump, const std::string &list);
// A row's cell; "" past its end.
std::string TradeCell(const std::vector<std::string> &row, size_t column);

// The price after the '^' of a button's hint; 0 without one.
double HintPrice(const std::string &hint);

// A snapshot whose trade record passes `check`.
DumpCheck TradeIs(const std::function<std::string(const TradeRecord &)> &check);
// The panel's control shows.
DumpCheck ShowsControl(const std::string &name);
// The panel's control is not there or does not show.
DumpCheck HidesControl(const std::string &name);
// A box with one of the captions (a refusal, a failure, a question) stops
// the check at once.
DumpCheck UnboxedBy(std::initializer_list<const char *> captions, const DumpCheck &check);

}  // namespace harness
