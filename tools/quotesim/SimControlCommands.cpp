/*
 * Parses and runs one control-port line. RunControlCommand takes the first word as the command. It
 * hands the raw remainder to kick, message and insert, whose texts may hold blanks, and splits the
 * remainder into words for the other commands, which need an exact word count. Each handler checks
 * its arguments with the small parsers here, converts UTF-8 texts to GBK and requires that they
 * convert back unchanged, and may look an instrument code up across all markets. It then calls
 * into Simulator and turns the outcome into "ok" or "error <reason>"; nothing is kept between
 * calls.
 */
#include "tools/quotesim/SimControlCommands.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/Gbk.h"
#include "tools/quotesim/SimMessageCommand.h"
#include "tools/quotesim/SimRealtimeRecords.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace controlcmd {

// Only space and tab separate words; every other byte, control bytes included, is part of a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first word of `text` and, in *rest, what follows it after blanks.
std::string_view FirstWord(std::string_view text, std::string_view *rest) {
  // Leading blanks are skipped first, so "  drop  x" gives "drop" with *rest "x"; an empty or
  // all-blank text gives an empty word and an empty *rest.
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  size_t end = at;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  size_t next = end;
  while (next < text.size() && IsBlank(text[next])) ++next;
  *rest = text.substr(next);
  return text.substr(at, end - at);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  // The loop ends at the first empty word, which FirstWord returns only once nothing but blanks is
  // left, so every word is collected; `text` is replaced by the remainder on each step.
  for (std::string_view word = FirstWord(text, &text); !word.empty(); word = FirstWord(text, &text)) {
    words.push_back(word);
  }
  return words;
}

// A decimal number of at most `limit` digits' worth.
bool ParseWhole(std::string_view text, unsigned long limit, unsigned long *out) {
  // At most nine digits keeps the value below 10^9, so the multiplication cannot overflow before
  // the limit check; an empty text, a sign or any other non-digit is refused, and leading zeros
  // pass ("007" is 7).
  if (text.empty() || text.size() > 9) return false;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  if (value > limit) return false;
  *out = value;
  return true;
}

// A positive decimal number: digits with at most one point.
bool ParseDecimal(std::string_view text, double *out) {
  // Only digits and points are accepted, so signs, exponents, "inf" and "nan" never reach strtod;
  // "5.", ".5" and "0" pass, while "." (no digit) and "1.2.3" are refused.
  if (text.empty() || text.size() > 20) return false;
  int points = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (points > 1 || digits == 0) return false;
  *out = std::strtod(std::string(text).c_str(), nullptr);
  return std::isfinite(*out);
}

// A price of the records in exchange units.
std::string FormatPrice(int32_t price, uint32_t divisor) {
  // One decimal per factor of ten in the divisor: divisor 100 gives 2 decimals, so price 1234
  // prints "12.34", and FormatPrice(1, 100) prints "0.01", the unit named in the price error;
  // divisor 1 prints a whole number.
  int decimals = 0;
  for (uint32_t d = divisor; d >= 10; d /= 10) ++decimals;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(price) / divisor);
  return text;
}

std::string Error(const std::string &reason) { return "error " + reason; }

std::string Kick(Simulator &simulator, std::string_view text) {
  // The whole rest of the line, inner blanks included, is the kick text.
  if (text.empty()) return Error("kick needs a text");
  const std::string gbk = Utf8ToGbk(text);
  // Whatever does not come back unchanged was not UTF-8 or has no GBK form.
  if (GbkToUtf8(gbk) != text) return Error("the text is not UTF-8 or has characters without a GBK form");
  // Only a count of zero matters here: it means no information client was reached.
  return simulator.KickOut(gbk) == 0 ? Error("no information client is logged in") : "ok";
}

std::string Restart(Simulator &simulator) {
  // SendCommand reports how many real-time clients the order reached; zero is answered as an
  // error.
  const size_t reached = simulator.Realtime().SendCommand(kServerCommandRestart);
  return reached == 0 ? Error("no real-time client is logged in") : "ok";
}

std::string State(Simulator &simulator, std::string_view market, std::string_view state) {
  unsigned long code = 0;
  unsigned long value = 0;
  // ParseWhole bounds the market code to 0-65535 and the state to 0-255, so the casts below keep
  // every value; "state 1 300" is refused for its state before any market is looked up.
  if (!ParseWhole(market, 65535, &code)) return Error("not a market code: " + std::string(market));
  if (!ParseWhole(state, 255, &value)) return Error("not a state (0-255): " + std::string(state));
  if (!simulator.SetMarketState(static_cast<int32_t>(code), static_cast<uint8_t>(value))) {
    return Error("no market " + std::string(market));
  }
  return "ok";
}

std::string Slow(Simulator &simulator, std::string_view setting) {
  // Only the exact words "on" and "off" are taken; "ON" or "1" are refused.
  if (setting != "on" && setting != "off") return Error("slow takes on or off");
  simulator.Realtime().SetSlowNetwork(setting == "on");
  return "ok";
}

// The one instrument FindCode matched: its market code, its index in that market's code table, and
// the price divisor from exchange units to record integers, never 0.
struct Found {
  int32_t marketCode = 0;
  int index = -1;
  uint32_t divisor = 1;
};

// The instrument of that code; an error text when there is none or more
// than one.
std::string FindCode(const SimMarket &market, std::string_view code, Found *found) {
  // Every market of the plan is searched so that a code held by two markets is reported instead of
  // one being picked; *found is overwritten by each match and is meaningful only when the answer
  // is empty.
  std::string markets;
  int matches = 0;
  for (const demomarket::MarketPlan &mp : market.Plan().markets) {
    const int index = market.FindInstrument(mp, code);
    if (index < 0) continue;
    ++matches;
    markets += (markets.empty() ? "" : ", ") + std::to_string(mp.info.code);
    demomarket::InstrumentPlan ip;
    // A divisor of 0, or an instrument whose plan cannot be read, falls back to 1 so the later
    // scaling stays defined.
    const uint32_t divisor = market.InstrumentAt(mp.info.code, index, &ip) ? ip.name.priceDivisor : 1;
    *found = {mp.info.code, index, divisor == 0 ? 1 : divisor};
  }
  if (matches == 0) return "no instrument " + std::string(code);
  if (matches > 1) return "the code " + std::string(code) + " is in several markets: " + markets;
  return {};
}

std::string Price(Simulator &simulator, std::string_view code, std::string_view priceText) {
  Found found;
  if (std::string why = FindCode(simulator.Market(), code, &found); !why.empty()) return Error(why);
  double value = 0;
  if (!ParseDecimal(priceText, &value)) return Error("not a price: " + std::string(priceText));
  // The price must be a whole number of units: with divisor 100, "12.34" scales to 1234 and
  // passes, while "12.345" scales to 1234.5, rounds to 1235, differs by 0.5 and is refused; the
  // 1e-6 margin absorbs binary rounding of values like 12.34.
  const double scaled = value * found.divisor;
  const double rounded = std::round(scaled);
  if (std::fabs(scaled - rounded) > 1e-6) {
    return Error("the prices of " + std::string(code) + " have " + FormatPrice(1, found.divisor) + " as their unit");
  }
  RtInstrument r;
  if (!simulator.Realtime().Instrument(found.marketCode, found.index, &r)) return Error("the simulator is not running");
  // Both bounds are inclusive and compared in record units, before anything is moved.
  if (rounded < r.floor || rounded > r.ceiling) {
    return Error("the price of " + std::string(code) + " stays within " + FormatPrice(r.floor, found.divisor) +
                 " and " + FormatPrice(r.ceiling, found.divisor));
  }
  if (!simulator.Realtime().MovePrice(found.marketCode, found.index, static_cast<int32_t>(rounded))) {
    return Error("the price of " + std::string(code) + " could not be moved");
  }
  return "ok";
}

std::string Insert(Simulator &simulator, std::string_view rest) {
  std::string_view tail;
  // Words are taken one at a time rather than with Words so that the name, everything after the
  // second word, keeps its inner blanks.
  const std::string_view ahead = FirstWord(rest, &tail);
  const std::string_view code = FirstWord(tail, &tail);
  if (ahead.empty() || code.empty()) return Error("wrong arguments for insert");
  const std::string name = Utf8ToGbk(tail);
  if (GbkToUtf8(name) != tail) return Error("the name is not UTF-8 or has characters without a GBK form");
  // A new code must be visible ASCII without blanks, '!' through '~'.
  for (char c : code) {
    if (c < '!' || c > '~') return Error("not a code: " + std::string(code));
  }
  Found found;
  // The existing code fixes both the market and the index the new instrument takes;
  // InsertInstrument supplies the reason when it refuses.
  if (std::string why = FindCode(simulator.Market(), ahead, &found); !why.empty()) return Error(why);
  std::string why;
  if (!simulator.InsertInstrument(found.marketCode, found.index, code, name, &why)) return Error(why);
  return "ok";
}

}  // namespace controlcmd

std::string RunControlCommand(Simulator &simulator, std::string_view line) {
  namespace cc = controlcmd;
  std::string_view rest;
  // kick, message and insert are matched before the rest is split into words, because their texts
  // may hold blanks; each gets the line with only the command and the blanks after it removed.
  const std::string_view command = cc::FirstWord(line, &rest);
  if (command == "kick") return cc::Kick(simulator, rest);
  if (command == "message") return RunMessageCommand(simulator, rest);
  if (command == "insert") return cc::Insert(simulator, rest);
  // The remaining commands run only with the exact word count; "drop x" falls through to the
  // "wrong arguments" answer below.
  const std::vector<std::string_view> args = cc::Words(rest);
  if (command == "drop" && args.empty()) {
    simulator.DropConnections();
    return "ok";
  }
  if (command == "restart" && args.empty()) return cc::Restart(simulator);
  if (command == "state" && args.size() == 2) return cc::State(simulator, args[0], args[1]);
  if (command == "slow" && args.size() == 1) return cc::Slow(simulator, args[0]);
  if (command == "price" && args.size() == 2) return cc::Price(simulator, args[0], args[1]);
  // Reached only when nothing matched: an empty or all-blank line, a known command with the wrong
  // number of words, or an unknown word.
  if (command.empty()) return cc::Error("empty line");
  for (std::string_view known : {"drop", "restart", "state", "slow", "price"}) {
    if (command == known) return cc::Error("wrong arguments for " + std::string(command));
  }
  return cc::Error("unknown command");
}

}  // namespace quotesim
