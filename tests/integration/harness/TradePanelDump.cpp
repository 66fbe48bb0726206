/*
 * Reads the panel's records out of a StateDump into typed values and wraps those readers into
 * DumpCheck closures that Terminal::AwaitDump polls. Each check returns "" when it passes and a
 * reason otherwise.
 */
#include "tests/integration/harness/TradePanelDump.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/kernel/Gbk.h"

namespace harness {

bool ReadTrade(const StateDump &dump, TradeRecord *out) {
  const std::vector<std::vector<std::string>> records = dump.Records("trade");
  // Only a single "trade" record of exactly 14 fields is accepted; on any other shape *out is left
  // untouched, and field 0 is not read.
  if (records.size() != 1 || records[0].size() != 14) return false;
  const std::vector<std::string> &f = records[0];
  out->loginState = std::atoi(f[1].c_str());
  out->orders = std::atoi(f[2].c_str());
  out->trades = std::atoi(f[3].c_str());
  out->positions = std::atoi(f[4].c_str());
  out->status = f[5];
  out->buyCaption = f[6];
  out->buyHint = f[7];
  out->sellCaption = f[8];
  out->sellHint = f[9];
  out->information = f[10];
  out->openable = f[11];
  out->locked = f[12] == "1";
  out->shown = f[13] == "1";
  return true;
}

bool ParseDumpRect(const std::string &text, RECT *out) {
  int r[4] = {};
  // Anything but four comma-separated integers, such as "1,2,3", fails and leaves *out untouched.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) return false;
  *out = RECT{r[0], r[1], r[2], r[3]};
  return true;
}

bool ReadTradeControl(const StateDump &dump, const std::string &name, TradeControl *out) {
  for (const std::vector<std::string> &f : dump.Records("tradectl")) {
    // The first record of five fields with this name wins; later ones are not looked at.
    if (f.size() != 5 || f[1] != name) continue;
    out->showing = f[2] == "1";
    out->text = f[4];
    return ParseDumpRect(f[3], &out->screen);
  }
  return false;
}

std::vector<std::vector<std::string>> TradeRowsOf(const StateDump &dump, const std::string &list) {
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<std::string> &f : dump.Records("traderow"))
    if (f.size() >= 3 && f[1] == list) rows.emplace_back(f.begin() + 3, f.end());
  return rows;
}

std::string TradeCell(const std::vector<std::string> &row, size_t column) {
  return column < row.size() ? row[column] : std::string();
}

double HintPrice(const std::string &hint) {
  const size_t caret = hint.find('^');
  // Reads the number after the first caret, so "buy^4523.5" gives 4523.5. A hint without a caret
  // gives 0, and std::atof also gives 0 when no number follows.
  return caret == std::string::npos ? 0 : std::atof(hint.c_str() + caret + 1);
}

DumpCheck TradeIs(const std::function<std::string(const TradeRecord &)> &check) {
  return [check](const StateDump &dump) -> std::string {
    TradeRecord trade;
    if (!ReadTrade(dump, &trade)) return "no trade record in the snapshot";
    return check(trade);
  };
}

DumpCheck ShowsControl(const std::string &name) {
  return [name](const StateDump &dump) -> std::string {
    TradeControl c;
    if (!ReadTradeControl(dump, name, &c)) return "no control " + name + " in the snapshot";
    return c.showing ? std::string() : name + " does not show";
  };
}

DumpCheck HidesControl(const std::string &name) {
  return [name](const StateDump &dump) -> std::string {
    TradeControl c;
    // Passes when the control is missing as well as when it is not showing.
    return ReadTradeControl(dump, name, &c) && c.showing ? name + " still shows" : std::string();
  };
}

DumpCheck UnboxedBy(std::initializer_list<const char *> captions, const DumpCheck &check) {
  // The captions are copied into a vector because the closure outlives the call, while an
  // initializer_list's array does not. An empty result from ShowsWindow means the box shows, and
  // the GBK caption is converted for the message.
  return [boxes = std::vector<const char *>(captions), check](const StateDump &dump) -> std::string {
    for (const char *caption : boxes)
      if (ShowsWindow(caption)(dump).empty()) return std::string("a box \"") + GbkToUtf8(caption) + "\" shows";
    return check(dump);
  };
}

}  // namespace harness
