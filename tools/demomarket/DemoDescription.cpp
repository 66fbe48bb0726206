// Reader of the demo market description (the line format is documented at
// the top of market.txt).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"
#include "tools/demomarket/DemoMarket.h"

namespace demomarket {
namespace {

// A folder name the data files can live under: letters, digits, '.', '_'
// and '-', not starting with '.' and without "..". (The market store's own
// check of the same rule is not linked here, so that what builds only the
// plan stays off the file layer.)
bool UsableFolderName(const std::string &name) {
  // Rejects an empty name, a leading dot and any "..": for example, "a..b" and ".x" fail while
  // "SHFE-1" passes.
  if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// One record: its positional fields and its key=value fields.
struct Record {
  // The 1-based line number, used in every error message about this record.
  int line = 0;
  // fields[0] is the record word, such as "market" or "kind", and Split only returns records that
  // have one.
  std::vector<std::string> fields;
  // A key given twice keeps its last value.
  std::map<std::string, std::string> keys;
};

class Reader {
 public:
  explicit Reader(std::string *error) : error_(error) {}

  // Always returns false, so a caller can write "return Fail(...)". With a null error it only
  // reports the failure.
  bool Fail(int line, const std::string &message) {
    if (error_ != nullptr) {
      *error_ = "market description, line " + std::to_string(line) + ": " + message;
    }
    return false;
  }

  // Splits one line into a record; false for a blank or comment line.
  static bool Split(std::string_view text, int line, Record &out) {
    // A '#' anywhere, even inside a token, ends the line's content.
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
      text = text.substr(0, hash);
    }
    out = Record{};
    out.line = line;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
      size_t j = i;
      while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
      if (j > i) {
        std::string token(text.substr(i, j - i));
        const size_t eq = token.find('=');
        // A token with '=' becomes a key only after the record word, and tokens are classed one by
        // one, so positional fields may also follow keys. For "kind=5", "kind" is the key and "5"
        // the value; "x=" gives the key x with an empty value.
        if (eq != std::string::npos && !out.fields.empty()) {
          out.keys[token.substr(0, eq)] = token.substr(eq + 1);
        } else {
          out.fields.push_back(token);
        }
      }
      i = j;
    }
    // A blank or comment-only line has no fields and is skipped by the caller.
    return !out.fields.empty();
  }

  bool Int(const Record &r, const std::string &text, const char *what, long long lo, long long hi, long long &out) {
    long long v = 0;
    const char *end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, v);
    // The whole token must be consumed, and from_chars takes no leading '+' or blanks. So "12a"
    // and "+5" fail, while "0900" is read as 900. Both bounds are inclusive, and a number too big
    // for long long fails through res.ec.
    if (text.empty() || res.ec != std::errc() || res.ptr != end || v < lo || v > hi) {
      return Fail(r.line, std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                              std::to_string(hi) + ", not \"" + text + "\"");
    }
    out = v;
    return true;
  }

  bool Real(const Record &r, const std::string &text, const char *what, double lo, double hi, double &out) {
    double v = 0;
    const char *end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, v);
    // from_chars on a double also reads "inf" and "nan", which the isfinite test turns away.
    if (text.empty() || res.ec != std::errc() || res.ptr != end || !std::isfinite(v) || v < lo || v > hi) {
      return Fail(r.line, std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                              std::to_string(hi) + ", not \"" + text + "\"");
    }
    out = v;
    return true;
  }

  // HHMM with minutes below 60 and hours below 48.
  bool Hhmm(const Record &r, const std::string &text, const char *what, int16_t &out) {
    long long v = 0;
    // 4759 with the minute test below limits hours to 0 to 47. For example, "2530" (25:30) passes
    // for a session after midnight, "0960" fails on its minutes, and "4800" fails the range.
    if (!Int(r, text, what, 0, 4759, v)) {
      return false;
    }
    if (v % 100 >= 60) {
      return Fail(r.line, std::string(what) + " is not a time HHMM: " + text);
    }
    out = static_cast<int16_t>(v);
    return true;
  }

  // A display name in code page 936 of at most maxBytes bytes.
  bool Name(const Record &r, const std::string &utf8, size_t maxBytes, std::string &out) {
    out = Utf8ToGbk(utf8);
    // A name must convert back to the same UTF-8, and any name containing '?' is refused outright.
    if (GbkToUtf8(out) != utf8 || utf8.find('?') != std::string::npos) {
      return Fail(r.line, "\"" + utf8 + "\" has characters without a code page 936 form");
    }
    // The limit counts code page 936 bytes, not characters; "中金" takes 4 of them.
    if (out.empty() || out.size() > maxBytes) {
      return Fail(r.line, "\"" + utf8 + "\" takes " + std::to_string(out.size()) + " bytes; at most " +
                              std::to_string(maxBytes) + " fit");
    }
    return true;
  }

  // Letters and digits only, 1 to maxChars of them.
  bool Code(const Record &r, const std::string &text, size_t maxChars) {
    const bool ok = !text.empty() && text.size() <= maxChars &&
                    std::all_of(text.begin(), text.end(), [](char c) {
                      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                    });
    return ok ? true
              : Fail(r.line, "code \"" + text + "\" must be 1 to " + std::to_string(maxChars) +
                                 " letters and digits");
  }

  // Checks that only the allowed keys are present and the required ones are.
  bool Keys(const Record &r, const std::set<std::string> &required, const std::set<std::string> &optional) {
    // Unknown keys are reported before missing ones, and passing two empty sets forbids every key.
    for (const auto &[key, value] : r.keys) {
      if (required.count(key) == 0 && optional.count(key) == 0) {
        return Fail(r.line, "unknown field \"" + key + "\"");
      }
    }
    for (const std::string &key : required) {
      if (r.keys.count(key) == 0) {
        return Fail(r.line, "field \"" + key + "=\" is missing");
      }
    }
    return true;
  }

  bool Positional(const Record &r, size_t count) {
    // count includes the record word, so the message gives count - 1. For example, a market takes
    // 6 fields before its keys.
    return r.fields.size() == count
               ? true
               : Fail(r.line, "\"" + r.fields[0] + "\" takes " + std::to_string(count - 1) + " fields before the "
                              "key=value ones, not " + std::to_string(r.fields.size() - 1));
  }

  bool Zone(const Record &r, Description &d) {
    // The form is "zone HOURS NAME [dst=eu|us]", with HOURS from -12 to 14. Without dst, daylight
    // keeps ZoneLine's default.
    if (!Positional(r, 3) || !Keys(r, {}, {"dst"})) return false;
    ZoneLine z;
    long long hours = 0;
    if (!Int(r, r.fields[1], "zone", -12, 14, hours) || !Name(r, r.fields[2], 31, z.name)) return false;
    z.hours = static_cast<int>(hours);
    if (r.keys.count("dst") != 0) {
      const std::string &rule = r.keys.at("dst");
      if (rule == "eu") {
        z.daylight = DaylightRule::Europe;
      } else if (rule == "us") {
        z.daylight = DaylightRule::UnitedStates;
      } else {
        return Fail(r.line, "dst must be eu or us");
      }
    }
    d.zones.push_back(z);
    return true;
  }

  bool Holiday(const Record &r, Description &d) {
    if (r.fields.size() < 2 || !Keys(r, {}, {})) return Fail(r.line, "holiday needs a year and days");
    HolidayLine h;
    long long year = 0;
    // "default" leaves the year 0, so the duplicate test below also allows only one default line.
    if (r.fields[1] != "default") {
      if (!Int(r, r.fields[1], "year", 1980, 2200, year)) return false;
    }
    h.year = static_cast<int>(year);
    for (const HolidayLine &other : d.holidays) {
      if (other.year == h.year) return Fail(r.line, "a second holiday line for " + r.fields[1]);
    }
    for (size_t i = 2; i < r.fields.size(); ++i) {
      const std::string &item = r.fields[i];
      const size_t dash = item.find('-');
      const std::string first = item.substr(0, dash);
      // An item without a dash is a single day: "0501" gives the range 501 to 501.
      const std::string last = dash == std::string::npos ? first : item.substr(dash + 1);
      long long a = 0;
      long long b = 0;
      if (!Int(r, first, "day MMDD", 101, 1231, a) || !Int(r, last, "day MMDD", 101, 1231, b)) return false;
      // Each end needs a month 1 to 12 and a day 1 to 31, and a range may not run backwards, so
      // "1231-0101" fails rather than wrapping into the next year.
      if (a % 100 < 1 || a % 100 > 31 || b % 100 < 1 || b % 100 > 31 || a / 100 > 12 || b / 100 > 12 || b < a) {
        return Fail(r.line, "bad day range \"" + item + "\"");
      }
      h.ranges.push_back({static_cast<int>(a), static_cast<int>(b)});
    }
    d.holidays.push_back(h);
    return true;
  }

  bool Market(const Record &r, Description &d) {
    if (!Positional(r, 7) || !Keys(r, {}, {"codes", "capacity"})) return false;
    if (d.markets.size() >= static_cast<size_t>(kMaxMarkets)) return Fail(r.line, "more than 128 markets");
    MarketLine m;
    m.line = r.line;
    long long code = 0;
    long long type = 0;
    if (!Int(r, r.fields[1], "market code", 0, 32767, code) || !Int(r, r.fields[2], "market type", 0, 255, type)) {
      return false;
    }
    m.code = static_cast<int16_t>(code);
    m.type = static_cast<uint8_t>(type);
    m.folder = r.fields[3];
    // The folder name must be shorter than the folder field of MarketInfoRecord.
    if (m.folder.size() >= sizeof MarketInfoRecord{}.folder) return Fail(r.line, "folder name longer than 8 characters");
    if (!UsableFolderName(m.folder)) return Fail(r.line, "folder name \"" + m.folder + "\" is not usable");
    if (!Name(r, r.fields[4], 20, m.name) || !Hhmm(r, r.fields[5], "day open", m.dayOpen) ||
        !Hhmm(r, r.fields[6], "day close", m.dayClose)) {
      return false;
    }
    // HHMM values compare as numbers: for example, 900 < 1500, and a close of 2630 lets a day run
    // past midnight.
    if (m.dayClose <= m.dayOpen) return Fail(r.line, "the day closes before it opens");
    for (const MarketLine &other : d.markets) {
      if (other.code == m.code) return Fail(r.line, "market code " + r.fields[1] + " is used twice");
      // Folders are compared in ASCII upper case, so "sh" clashes with "SH".
      if (Upper(other.folder) == Upper(m.folder)) return Fail(r.line, "folder " + m.folder + " is used twice");
    }
    if (r.keys.count("codes") != 0) {
      static const std::map<std::string, CodeStyle> styles = {
          {"shfe", CodeStyle::Shfe}, {"dce", CodeStyle::Dce}, {"czce", CodeStyle::Czce}, {"cffex", CodeStyle::Cffex}};
      const auto it = styles.find(r.keys.at("codes"));
      if (it == styles.end()) return Fail(r.line, "codes must be shfe, dce, czce or cffex");
      m.style = it->second;
    }
    if (r.keys.count("capacity") != 0) {
      long long capacity = 0;
      if (!Int(r, r.keys.at("capacity"), "capacity", 1, 65535, capacity)) return false;
      m.capacity = static_cast<int>(capacity);
    }
    d.markets.push_back(m);
    return true;
  }

  bool Kind(const Record &r, Description &d) {
    // A kind belongs to the market line closest above it.
    if (d.markets.empty()) return Fail(r.line, "kind before the first market");
    if (!Positional(r, 4) || !Keys(r, {}, {})) return false;
    MarketLine &m = d.markets.back();
    if (m.kinds.size() >= static_cast<size_t>(kMaxKindsPerMarket)) return Fail(r.line, "more than 32 kinds");
    KindLine k;
    long long type = 0;
    if (!Int(r, r.fields[1], "kind type", 0, 255, type) || !Name(r, r.fields[2], 8, k.name)) return false;
    k.type = static_cast<uint8_t>(type);
    for (const KindLine &other : m.kinds) {
      // Kind names are compared in their code page 936 form.
      if (other.name == k.name) return Fail(r.line, "kind " + r.fields[2] + " is named twice");
    }
    std::string_view rest = r.fields[3];
    // Sessions are a comma list such as "0900-1130,1330-1500". A trailing comma is accepted, but
    // an empty item between commas fails as having no dash.
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string item(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      const size_t dash = item.find('-');
      if (dash == std::string::npos) return Fail(r.line, "session \"" + item + "\" is not HHMM-HHMM");
      SessionHours s;
      if (!Hhmm(r, item.substr(0, dash), "session open", s.open) ||
          !Hhmm(r, item.substr(dash + 1), "session close", s.close)) {
        return false;
      }
      // Each session must close after it opens and may start no earlier than the previous one
      // closed. Sessions may touch: "0900-1130,1130-1500" passes.
      if (s.close <= s.open || (!k.sessions.empty() && s.open < k.sessions.back().close)) {
        return Fail(r.line, "sessions must close after they open and follow each other in time");
      }
      if (s.open < m.dayOpen || s.close > m.dayClose) return Fail(r.line, "session outside the market's hours");
      // The limit is tested before adding, so exactly kMaxSessionsPerKind sessions fit and one
      // more fails.
      if (k.sessions.size() >= static_cast<size_t>(kMaxSessionsPerKind)) return Fail(r.line, "more than 4 sessions");
      k.sessions.push_back(s);
    }
    if (k.sessions.empty()) return Fail(r.line, "kind without sessions");
    m.kinds.push_back(k);
    return true;
  }

  // fields[1] names a kind of the market passed in, and the product keeps that kind's index in the
  // market's list.
  bool KindOf(const Record &r, const MarketLine &m, ProductLine &p) {
    std::string gbk;
    if (!Name(r, r.fields[1], 8, gbk)) return false;
    for (size_t k = 0; k < m.kinds.size(); ++k) {
      if (m.kinds[k].name == gbk) {
        p.kindIndex = static_cast<int>(k);
        return true;
      }
    }
    return Fail(r.line, "no kind " + r.fields[1] + " in this market");
  }

  // Price scale: divisor, and a tick that is a whole number of price units.
  bool Scale(const Record &r, ProductLine &p, bool tickRequired) {
    long long div = 0;
    // Callers have already required "div" and "unit" through Keys, so at() finds them here.
    if (!Int(r, r.keys.at("div"), "div", 1, 1000000, div)) return false;
    p.divisor = static_cast<uint32_t>(div);
    // Without a tick, the tick defaults to one price unit, 1/div.
    p.tick = 1.0 / static_cast<double>(div);
    if (tickRequired || r.keys.count("tick") != 0) {
      if (!Real(r, r.keys.at("tick"), "tick", 1e-9, 1e6, p.tick)) return false;
    }
    const double units = p.tick * static_cast<double>(p.divisor);
    // The tick must be a whole number of 1/div units, within 1e-6. With div=100, tick 0.05 gives 5
    // units and passes, while 0.005 (0.5) and 0.015 (1.5) fail.
    if (units < 0.999999 || std::fabs(units - std::round(units)) > 1e-6) {
      return Fail(r.line, "tick is not a whole number of 1/div price units");
    }
    long long unit = 0;
    if (!Int(r, r.keys.at("unit"), "unit", 1, 65535, unit)) return false;
    p.unit = static_cast<uint16_t>(unit);
    return true;
  }

  bool Months(const Record &r, ProductLine &p) {
    long long v = 0;
    if (!Int(r, r.keys.at("months"), "months", 0, 48, v)) return false;
    p.months.serial = static_cast<int>(v);
    if (r.keys.count("quarterly") != 0) {
      if (!Int(r, r.keys.at("quarterly"), "quarterly", 0, 16, v)) return false;
      p.months.quarterly = static_cast<int>(v);
    }
    if (r.keys.count("expiry") != 0) {
      const std::string &e = r.keys.at("expiry");
      if (e != "fri2" && e != "fri3") return Fail(r.line, "expiry must be fri2 or fri3");
      p.months.expiryFriday = e == "fri2" ? 2 : 3;
    }
    if (r.keys.count("cycle") != 0) {
      std::string_view rest = r.keys.at("cycle");
      while (!rest.empty()) {
        const size_t comma = rest.find(',');
        long long month = 0;
        // Each comma item must be a month from 1 to 12. An empty item such as the middle of "3,,6"
        // fails as a number, and "cycle=" alone runs no item and fails as an empty cycle.
        if (!Int(r, std::string(rest.substr(0, comma)), "cycle month", 1, 12, month)) return false;
        p.months.cycle.push_back(static_cast<int>(month));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      if (p.months.cycle.empty()) return Fail(r.line, "empty cycle");
    }
    // At least one serial or quarterly month must be listed.
    if (p.months.serial + p.months.quarterly == 0) return Fail(r.line, "a product without contract months");
    return true;
  }

  bool Activity(const Record &r, ProductLine &p, double volume, double openInt) {
    // The caller's defaults for the product kind stand unless vol or oi are given.
    p.volume = volume;
    p.openInt = openInt;
    if (r.keys.count("vol") != 0 && !Real(r, r.keys.at("vol"), "vol", 0, 1e12, p.volume)) return false;
    if (r.keys.count("oi") != 0 && !Real(r, r.keys.at("oi"), "oi", 0, 4e9, p.openInt)) return false;
    return true;
  }

  bool BondFields(const Record &r, ProductLine &p) {
    p.what = ProductKind::Bond;
    if (!Keys(r, {"div", "unit", "price", "coupon", "term", "age"}, {"per", "vol", "oi"})) return false;
    long long term = 0, age = 0, perYear = 1;
    if (!Code(r, r.fields[2], 20) || !Scale(r, p, false) ||
        !Real(r, r.keys.at("price"), "price", 1e-6, 1e7, p.price) ||
        !Real(r, r.keys.at("coupon"), "coupon", 0, 30, p.coupon) || !Int(r, r.keys.at("term"), "term", 1, 50, term) ||
        !Int(r, r.keys.at("age"), "age", 0, 600, age) || !Activity(r, p, 10000, 0)) {
      return false;
    }
    if (r.keys.count("per") != 0 && !Int(r, r.keys.at("per"), "per", 1, 12, perYear)) return false;
    // Payments per year must divide 12, so 1, 2, 3, 4, 6 and 12 pass and 5 fails.
    if (12 % perYear != 0) return Fail(r.line, "per must divide the year into whole months");
    // age is in months and term in years: with term 5, an age of 59 passes and 60 fails.
    if (age >= term * 12) return Fail(r.line, "a bond past its maturity");
    p.term = static_cast<int>(term);
    p.age = static_cast<int>(age);
    p.perYear = static_cast<int>(perYear);
    return true;
  }

  bool Product(const Record &r, Description &d) {
    if (d.markets.empty()) return Fail(r.line, "product before the first market");
    MarketLine &m = d.markets.back();
    const std::string &word = r.fields[0];
    ProductLine p;
    p.line = r.line;
    // Every product line has the form "WORD KIND CODE NAME" before its keys.
    if (!Positional(r, 4)) return false;
    if (word == "future") {
      p.what = ProductKind::Futures;
      if (!Keys(r, {"tick", "div", "unit", "price", "limit", "months"}, {"cycle", "quarterly", "expiry", "vol", "oi"})) {
        return false;
      }
      if (!Code(r, r.fields[2], 8) || !Scale(r, p, true) ||
          !Real(r, r.keys.at("price"), "price", 1e-6, 1e7, p.price) ||
          !Real(r, r.keys.at("limit"), "limit", 0.1, 50, p.limit) || !Months(r, p) ||
          !Activity(r, p, 100000, 200000)) {
        return false;
      }
    } else if (word == "index") {
      p.what = ProductKind::Index;
      if (!Keys(r, {"div", "unit", "price", "vol", "amount"}, {})) return false;
      if (!Code(r, r.fields[2], 20) || !Scale(r, p, false) ||
          !Real(r, r.keys.at("price"), "price", 1e-6, 1e7, p.price) || !Activity(r, p, 0, 0) ||
          !Real(r, r.keys.at("amount"), "amount", 0, 1e8, p.amount)) {
        return false;
      }
    } else if (word == "bond") {
      if (!BondFields(r, p)) return false;
    } else if (word == "share") {
      p.what = ProductKind::Share;
      if (!Keys(r, {"div", "unit", "price", "limit"}, {"tick", "vol"})) return false;
      if (!Code(r, r.fields[2], 20) || !Scale(r, p, false) ||
          !Real(r, r.keys.at("price"), "price", 1e-6, 1e7, p.price) ||
          !Real(r, r.keys.at("limit"), "limit", 5, 50, p.limit) || !Activity(r, p, 100000, 0)) {
        return false;
      }
    } else {
      // ParseDescription sends only five words here, so what is left is "option".
      p.what = ProductKind::Option;
      if (!Keys(r, {"of", "tick", "div", "unit", "strikes", "step", "iv", "months"},
                {"quarterly", "expiry", "vol", "oi"})) {
        return false;
      }
      long long strikes = 0;
      if (!Code(r, r.fields[2], 8) || !Scale(r, p, true) || !Months(r, p) ||
          !Int(r, r.keys.at("strikes"), "strikes", 1, 99, strikes) ||
          !Real(r, r.keys.at("step"), "step", 1, 1e6, p.step) || !Real(r, r.keys.at("iv"), "iv", 1, 300, p.iv) ||
          !Activity(r, p, 5000, 20000)) {
        return false;
      }
      // For example, a step of 50 passes while 50.5 fails, since it must be a whole number.
      if (p.step != std::round(p.step)) return Fail(r.line, "step must be a whole number");
      p.strikes = static_cast<int>(strikes);
      p.underlying = r.keys.at("of");
    }
    if (!KindOf(r, m, p)) return false;
    // Prices are int32 in 1/div units, and must stay so beyond the limits.
    if ((p.price + p.step * p.strikes) * p.divisor > 1e9) return Fail(r.line, "price too large for its divisor");
    p.code = r.fields[2];
    if (!Name(r, r.fields[3], 20, p.name)) return false;
    for (const ProductLine &other : m.products) {
      // A code may appear once per product kind in a market, so a future and an option may share
      // one.
      if (other.code == p.code && other.what == p.what) return Fail(r.line, p.code + " is listed twice");
    }
    m.products.push_back(p);
    return true;
  }

  // Options name an index or a futures product of some market; the months
  // of a futures underlying are its first contracts, so they take no
  // quarterly or expiry fields.
  bool Underlyings(Description &d) {
    // Runs after all lines are read, so an option may name a product listed after it or in another
    // market.
    for (MarketLine &m : d.markets) {
      for (ProductLine &p : m.products) {
        if (p.what != ProductKind::Option) continue;
        const ProductLine *found = nullptr;
        for (const MarketLine &other : d.markets) {
          for (const ProductLine &q : other.products) {
            if ((q.what == ProductKind::Futures || q.what == ProductKind::Index) && q.code == p.underlying &&
                found == nullptr) {
              // Over all markets in order, the first index or futures product with the code is
              // taken.
              found = &q;
            }
          }
        }
        if (found == nullptr) return Fail(p.line, "no index or futures product " + p.underlying);
        if (found->what == ProductKind::Futures) {
          if (p.months.quarterly != 0 || p.months.expiryFriday != 0 || !p.months.cycle.empty()) {
            return Fail(p.line, "options on futures take the first months= contracts only");
          }
          // For example, an option with months=4 on a future listing 3 serial and 0 quarterly
          // months fails.
          if (p.months.serial > found->months.serial + found->months.quarterly) {
            return Fail(p.line, "more option months than " + p.underlying + " lists");
          }
        }
      }
    }
    return true;
  }

  static std::string Upper(std::string s) {
    for (char &c : s) {
      // Only ASCII letters change; other bytes are kept as they are.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
  }

 private:
  std::string *error_;
};

}  // namespace

bool ParseDescription(std::string_view text, Description *out, std::string *error) {
  Reader reader(error);
  Description d;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t nl = text.find('\n');
    const std::string_view row = text.substr(0, nl);
    // The last line is read even without a closing '\n', and line counts every row, blank ones
    // included.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    Record r;
    if (!Reader::Split(row, line, r)) continue;
    const std::string &word = r.fields[0];
    bool ok = false;
    if (word == "zone") {
      ok = reader.Zone(r, d);
    } else if (word == "holiday") {
      ok = reader.Holiday(r, d);
    } else if (word == "market") {
      ok = reader.Market(r, d);
    } else if (word == "kind") {
      ok = reader.Kind(r, d);
    } else if (word == "future" || word == "index" || word == "option" || word == "bond" || word == "share") {
      ok = reader.Product(r, d);
    } else {
      ok = reader.Fail(line, "unknown record \"" + word + "\"");
    }
    // Parsing stops at the first bad record; error then holds that record's message and out is
    // left untouched.
    if (!ok) return false;
  }
  if (d.markets.empty()) return reader.Fail(line, "no market");
  for (const MarketLine &m : d.markets) {
    if (m.kinds.empty()) return reader.Fail(m.line, "market " + std::to_string(m.code) + " has no kind");
  }
  // Options are checked last, once every market and product is known.
  if (!reader.Underlyings(d)) return false;
  *out = std::move(d);
  return true;
}

}  // namespace demomarket
