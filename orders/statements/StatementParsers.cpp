/*
 * Reads statement texts of three layouts, framed, spaced and client bill with its futures variant,
 * line by line, and fills the shared state's statistics tables, section flags and customer. Each
 * parser walks ForEachLine with its own buffer size: title lines switch a section flag on, rows
 * are handled while the flag is on, and labelled balance, fee, deposit and profit lines are read
 * otherwise. Rows are scanned either with RowScan, a scanf-like chain over '|' columns, or by
 * space tokens, and every cut keeps double-byte characters whole. ParseStatement picks the parser
 * by kind, and a client bill may hand over to the futures parser.
 */
#include "orders/statements/StatementParsers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Strings.h"
#include "orders/statements/StatementLabels.h"

namespace {

// --- Bytes and characters -------------------------------------------------------------

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length of the character at p (1 or 2; a lead byte before the NUL is one).
size_t CharLength(const char *p) {
  // Example: a lead byte followed by any byte counts as one two-byte character, but a lead byte
  // right before the NUL counts as one byte, so a walk never steps past the end.
  return IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// Bytes of text[0, n) that fit into size - 1 without cutting a character.
size_t FitLength(const char *text, size_t n, size_t size) {
  // A size of 0 has no room even for the NUL, so nothing fits.
  if (size == 0) return 0;
  size_t i = 0;
  while (i < n) {
    // A lead byte in the last position of the range counts as one byte, so nothing beyond n is
    // read.
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
    // Example: size 4 leaves 3 bytes; for "ab" followed by a two-byte character the loop stops at
    // 2, so the character is dropped whole rather than split.
    if (i + step > size - 1) break;
    i += step;
  }
  return i;
}

// Copies text[0, n) into target cut to its size; returns the bytes copied.
size_t CopyField(char *target, size_t size, const char *text, size_t n) {
  // The result is NUL-terminated whenever size > 0; target must hold size bytes.
  if (size == 0) return 0;
  const size_t m = FitLength(text, n, size);
  std::memcpy(target, text, m);
  target[m] = '\0';
  return m;
}

template <size_t N>
void SetField(char (&field)[N], const std::string &text) {
  // The whole array size is the limit, so a text longer than N - 1 bytes is cut at a character
  // boundary.
  CopyField(field, N, text.data(), text.size());
}

// An empty label always matches, because the comparison covers only the label's length.
bool StartsWith(const char *text, const char *label) { return std::strncmp(text, label, std::strlen(label)) == 0; }

// The first occurrence of label at a character boundary, or null.
const char *FindLabel(const char *text, const char *label) {
  const size_t n = std::strlen(label);
  if (n == 0) return text;
  // Most lines hold the label nowhere: the byte search says so at once.
  const char *first = std::strstr(text, label);
  if (first == nullptr) return nullptr;
  // The byte match may sit on a trail byte, so the text is walked by characters; if the only match
  // lay inside a character, the result is null.
  for (const char *p = text; *p != '\0'; p += CharLength(p)) {
    if (*p == *label && std::strncmp(p, label, n) == 0) return p;
  }
  return nullptr;
}

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Length of the decimal number at p ([sign] digits [. digits] [exponent]),
// 0 when there is none.
size_t NumberLength(const char *p, bool whole) {
  // whole reads only a sign and digits; otherwise a fraction and an exponent are taken too.
  // Example: "-1.5e3x" is 6 bytes, "1e" is 1 byte with the dangling e left out, ".5" is 2 bytes,
  // and a lone "-" is 0.
  size_t i = 0;
  if (p[i] == '+' || p[i] == '-') ++i;
  size_t digits = 0;
  while (p[i] >= '0' && p[i] <= '9') ++i, ++digits;
  if (!whole && p[i] == '.') {
    ++i;
    while (p[i] >= '0' && p[i] <= '9') ++i, ++digits;
  }
  // A sign without digits, or a lone dot, is not a number.
  if (digits == 0) return 0;
  if (!whole && (p[i] == 'e' || p[i] == 'E')) {
    size_t j = i + 1;
    if (p[j] == '+' || p[j] == '-') ++j;
    if (p[j] >= '0' && p[j] <= '9') {
      while (p[j] >= '0' && p[j] <= '9') ++j;
      i = j;
    }
  }
  return i;
}

// The number of p[0, n) (as NumberLength measures it): the nearest double,
// as strtod reads it.
double ToDouble(const char *p, size_t n) {
  const char *begin = p;
  if (n > 0 && *p == '+') ++begin;  // a plus sign the conversion below does not take
  double value = 0;
  // The measured bytes must all be read; a partial read or a range error falls back to strtod.
  const auto [end, error] = std::from_chars(begin, p + n, value);
  if (error == std::errc() && end == p + n) return value;
  // Out of range: infinity or the smallest values as strtod gives them.
  return std::strtod(std::string(p, n).c_str(), nullptr);
}

// The whole number of p[0, n) ([sign] digits), held to the int32 range.
int32_t ToInteger(const char *p, size_t n) {
  // Example: "-2147483648" gives INT32_MIN, and "99999999999" stops summing once past 2147483648
  // and gives INT32_MAX; the early break keeps the 64-bit sum from overflowing.
  size_t i = 0;
  const bool negative = n > 0 && p[0] == '-';
  if (n > 0 && (p[0] == '+' || p[0] == '-')) ++i;
  int64_t v = 0;
  for (; i < n; ++i) {
    // n comes from NumberLength, so every byte after the sign is a digit.
    v = v * 10 + (p[i] - '0');
    if (v > int64_t{INT32_MAX} + 1) break;  // beyond the range either way
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// --- Field scans ------------------------------------------------------------------------

// A scan of one row in the manner of a scanf format: literals, texts up to
// the next '|' (at least one byte), words up to a blank, numbers. After the
// first part that does not match, nothing more is read or written.
class RowScan {
 public:
  // The scan keeps only a pointer, so the text must stay alive and NUL-terminated while it is
  // used.
  explicit RowScan(const char *text) : p_(text) {}

  bool ok() const { return ok_; }

  RowScan &Lit(const char *literal) {
    if (!ok_) return *this;
    const size_t n = std::strlen(literal);
    // On a mismatch the position stays where it was and the scan fails.
    if (std::strncmp(p_, literal, n) != 0) return Fail();
    p_ += n;
    return *this;
  }
  RowScan &Bar() { return Lit("|"); }

  // A column: one or more bytes before the next '|' or the end.
  RowScan &Text(char *target, size_t size) {
    if (!ok_) return *this;
    const char *start = p_;
    const char *q = p_;
    while (*q != '\0' && *q != '|') q += CharLength(q);
    // An empty column, such as two bars in a row or the end of the text, fails the scan, so the
    // fields after it keep their start values.
    if (q == start) return Fail();
    // A null target skips the column, but the position still moves past all of it; a long column
    // is cut in the field yet fully consumed.
    if (target != nullptr) CopyField(target, size, start, static_cast<size_t>(q - start));
    p_ = q;
    return *this;
  }
  template <size_t N>
  RowScan &Text(char (&field)[N]) {
    return Text(field, N);
  }
  RowScan &SkipText() { return Text(nullptr, 0); }

  // A word: blanks skipped, then one or more bytes up to a blank.
  template <size_t N>
  RowScan &Word(char (&field)[N]) {
    if (!ok_) return *this;
    while (IsSpaceByte(*p_)) ++p_;
    const char *start = p_;
    while (*p_ != '\0' && !IsSpaceByte(*p_)) p_ += CharLength(p_);
    if (p_ == start) return Fail();
    CopyField(field, N, start, static_cast<size_t>(p_ - start));
    return *this;
  }

  RowScan &Real(double &value) {
    if (!ok_) return *this;
    while (IsSpaceByte(*p_)) ++p_;
    // Real and Int skip blanks but not '|', so each separator must be matched by Bar.
    const size_t n = NumberLength(p_, false);
    if (n == 0) return Fail();
    value = ToDouble(p_, n);
    p_ += n;
    return *this;
  }
  RowScan &SkipReal() {
    double ignored = 0;
    return Real(ignored);
  }

  RowScan &Int(int32_t &value) {
    if (!ok_) return *this;
    while (IsSpaceByte(*p_)) ++p_;
    const size_t n = NumberLength(p_, true);
    if (n == 0) return Fail();
    value = ToInteger(p_, n);
    p_ += n;
    return *this;
  }

 private:
  RowScan &Fail() {
    ok_ = false;
    return *this;
  }

  const char *p_;
  bool ok_ = true;
};

// --- Tokens -------------------------------------------------------------------------------

// The pieces of a line split at spaces, trimmed, empty pieces left out.
std::vector<std::string> Tokens(const char *line) {
  std::vector<std::string> tokens;
  const char *p = line;
  while (*p != '\0') {
    while (*p == ' ') ++p;
    const char *start = p;
    while (*p != '\0' && *p != ' ') ++p;
    // Reached only after trailing spaces at the end of the line; the loop test then ends the
    // split.
    if (p == start) continue;
    std::string token(start, static_cast<size_t>(p - start));
    // TrimString needs a writable NUL-terminated copy; a token it leaves empty is dropped.
    std::vector<char> buffer(token.begin(), token.end());
    buffer.push_back('\0');
    TrimString(buffer.data());
    if (buffer[0] != '\0') tokens.emplace_back(buffer.data());
  }
  return tokens;
}

// A token reads as its leading number: "12.5abc" gives 12.5, and a label token gives 0.
double TokenValue(const std::string &token) { return LeadingNumber(token.c_str()); }
int32_t TokenInteger(const std::string &token) { return LeadingInteger(token.c_str()); }
bool TokenStartsWith(const std::string &token, const char *label) { return StartsWith(token.c_str(), label); }

// --- Lines ----------------------------------------------------------------------------------

// Reads the text as a run-time library reads a file line by line into a
// buffer of bufferSize bytes: a line longer than the buffer goes on as the
// next line, and a NUL ends the line's text. Each line is trimmed; 50 empty
// lines in a row end the reading, as does a false from handle.
template <typename Handle>
void ForEachLine(std::string_view text, size_t bufferSize, bool dotToSpace, Handle &&handle) {
  std::vector<char> line(bufferSize);
  size_t pos = 0;
  int emptyLines = 0;
  while (pos < text.size() && emptyLines < 50) {
    size_t n = 0;
    // One byte is kept for the NUL: a buffer of 200 takes at most 199 bytes, and the rest of a
    // longer line is read as the next line.
    while (pos < text.size() && n + 1 < bufferSize) {
      const char c = text[pos++];
      line[n++] = c;
      // The newline is copied and ends this read.
      if (c == '\n') break;
    }
    line[n] = '\0';
    // With dotToSpace a leading '.' becomes a space before the trim.
    if (dotToSpace && line[0] == '.') line[0] = ' ';
    TrimString(line.data());
    // Empty lines are counted in a row: 50 of them end the whole text, and any non-empty line
    // resets the count.
    if (line[0] == '\0') {
      ++emptyLines;
      continue;
    }
    emptyLines = 0;
    // A false from the handler stops reading, and the rest of the text is ignored.
    if (!handle(line.data())) return;
  }
}

// --- Shared pieces --------------------------------------------------------------------------

struct Context {
  StatementState &state;
  StatisticsTables &tables;
  SectionStates &sections;
  StatementCustomer &customer;
  const StatementLabels &labels;

  // Holds references to the state's tables, section flags and customer; it owns none of them and
  // must not outlive them.
  Context(StatementState &s, StatementCustomer &c)
      : state(s), tables(s.tables), sections(s.sections), customer(c), labels(StatementLabelTable()) {}

  template <size_t N>
  void CopyStatementDate(char (&field)[N]) const {
    CopyField(field, N, state.StatementDateText, FieldLength(state.StatementDateText));
  }
  BalanceRecord Balance(double value) const {
    // Balance records carry the statement date that is current when the line is read.
    BalanceRecord record{};
    CopyStatementDate(record.date);
    record.balance = value;
    return record;
  }
  // A date text from a statement: at most 11 characters.
  void SetStatementDate(const char *text, size_t n) const {
    char date[12];
    // The date text is cut to 11 bytes, and StatementDateText is zeroed first, so no tail of a
    // longer earlier date remains.
    CopyField(date, sizeof date, text, n);
    std::memset(state.StatementDateText, 0, sizeof state.StatementDateText);
    std::memcpy(state.StatementDateText, date, std::strlen(date));
  }
  void AddDate(const char *text, size_t n) const {
    // Each date line adds one record; the framed parser looks these up to find a statement it has
    // seen before.
    TongJiRiQiRecord record{};
    CopyField(record.date, sizeof record.date, text, n);
    tables.TongJiRiQi.Add(record);
  }
};

// Two texts joined into a contract field.
template <size_t N>
void JoinContract(char (&contract)[N], const char *first, const char *second) {
  // Example: a product "ab" and a month "1" give "ab1", cut to the field.
  SetField(contract, std::string(first) + second);
}

// The customer line of the framed and spaced layouts: the name scanned at
// its label, the number at the start of the line cut before the name.
void ScanCustomerLine(const Context &c, const char *line, const char *nameLabel, const char *nameColon,
                      const char *numberColon) {
  // Without the name label the line leaves the customer as it is.
  const char *name = FindLabel(line, nameLabel);
  if (name == nullptr) return;
  // Each scan fails quietly: text that does not start with its colon label leaves that field as it
  // was.
  RowScan(name).Lit(nameColon).Word(c.customer.CustomerName);
  // The number is scanned only in the text before the name label, so it cannot run into the name.
  const std::string head(line, static_cast<size_t>(name - line));
  RowScan(head.c_str()).Lit(numberColon).Word(c.customer.CustomerNo);
}

// The account row of the two client-bill layouts: number, name and date.
void ScanAccountRow(const Context &c, const char *row) {
  char date[12] = {};
  RowScan scan(row);
  scan.Text(c.customer.CustomerNo).Bar().Text(c.customer.CustomerName).Bar().Text(date);
  // The date stays empty when the third column is missing, and the statement date is then kept.
  if (date[0] != '\0') c.SetStatementDate(date, std::strlen(date));
}

// --- Framed layout ---------------------------------------------------------------------------

void FramedTradeRow(const Context &c, const char *row) {
  ChengJiaoJiLuRecord r{};
  char product[32] = {}, month[32] = {};
  // Framed rows start and end with '|'. If the scan fails part way, the later fields stay zero or
  // empty, yet the record is still added.
  RowScan(row)
      .Bar().Text(r.tradeDate)
      .Bar().Text(r.exchange)
      .Bar().Text(product)
      .Bar().Text(month)
      .Bar().Text(r.direction)
      .Bar().Text(r.hedgeFlag)
      .Bar().Real(r.price)
      .Bar().Int(r.volume)
      .Bar().Real(r.amount)
      .Bar().Text(r.offsetFlag)
      .Bar().Real(r.fee)
      .Bar().Real(r.closeProfit)
      .Bar().Text(r.tradeNo)
      .Bar();
  // The contract is the product followed by the month.
  JoinContract(r.contract, product, month);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChengJiaoJiLu.Add(r);
}

void FramedCloseRow(const Context &c, const char *row) {
  PingCangMingXiRecord r{};
  char product[32] = {}, month[32] = {};
  RowScan(row)
      .Bar().Text(r.closeDate)
      .Bar().Text(r.exchange)
      .Bar().Text(product)
      .Bar().Text(month)
      .Bar().Text(r.openDate)
      .Bar().Text(r.direction)
      .Bar().Int(r.volume)
      .Bar().Real(r.openPrice)
      .Bar().Real(r.prevSettlement)
      .Bar().Real(r.closePrice)
      .Bar().Real(r.closeProfit)
      .Bar();
  JoinContract(r.contract, product, month);
  // Framed close rows set no statement date in their record.
  c.tables.PingCangMingXi.Add(r);
}

void FramedPositionRow(const Context &c, const char *row) {
  ChiCangMingXiRecord r{};
  char product[32] = {}, month[32] = {};
  // The two price columns between the short average price and the position profit are read and
  // dropped.
  RowScan(row)
      .Bar().Text(product)
      .Bar().Text(month)
      .Bar().Int(r.longVolume)
      .Bar().Real(r.longAvgPrice)
      .Bar().Int(r.shortVolume)
      .Bar().Real(r.shortAvgPrice)
      .Bar().SkipReal()
      .Bar().SkipReal()
      .Bar().Real(r.positionProfit)
      .Bar().Real(r.margin)
      .Bar().Text(r.hedgeFlag);
  JoinContract(r.contract, product, month);
  c.tables.ChiCangMingXi.Add(r);
}

// A line of a framed section: spaces removed (cut to N - 1 bytes), then the
// end line switches the section off, the header and rules are skipped and
// any other line is a row.
template <size_t N, typename Row>
void FramedSection(const Context &c, bool &on, const char *line, const char *header, Row row) {
  // N limits the despaced line: 128 bytes for trades, 512 for closes and positions.
  char text[N];
  RemoveSpaces(text, sizeof text, line);
  // The end label, header and rule checks all run on the despaced text, and the row function gets
  // that same text.
  if (StartsWith(text, c.labels.sectionEnd)) {
    on = false;
  } else if (ContainsLabel(text, header) || text[0] == '-') {
    // header or rule
  } else {
    row(c, text);
  }
}

// The first token (from index from) whose absolute value passes.
template <typename Pass>
bool FirstValue(const std::vector<std::string> &tokens, size_t from, Pass pass, double *value) {
  // A token that is no number counts as 0 and fails both tests.
  for (size_t i = from; i < tokens.size(); ++i) {
    const double v = TokenValue(tokens[i]);
    if (pass(std::fabs(v))) {
      *value = v;
      return true;
    }
  }
  return false;
}

// Both tests take an absolute value: 1.0 passes AtLeastOne but not AboveOne.
bool AboveOne(double a) { return a > 1; }
bool AtLeastOne(double a) { return a >= 1; }

void FramedFeeLine(const Context &c, const std::vector<std::string> &tokens) {
  const StatementLabels &L = c.labels;
  // Two passes share the index i. The first takes the first value of magnitude at least 1 as the
  // fee, up to the margin-in-use token. The second starts at that token and takes the first value
  // above 1 as the margin, stopping at the base-margin token.
  bool feeTaken = false;
  size_t i = 0;
  for (; i < tokens.size(); ++i) {
    if (TokenStartsWith(tokens[i], L.marginInUse)) break;
    const double v = TokenValue(tokens[i]);
    // Only the first fee is added; later numbers before the margin token are passed over.
    if (!feeTaken && std::fabs(v) >= 1) {
      c.tables.ShouXuFei.Add(v);
      feeTaken = true;
    }
  }
  for (; i < tokens.size(); ++i) {
    if (TokenStartsWith(tokens[i], L.baseMargin)) break;
    const double v = TokenValue(tokens[i]);
    if (std::fabs(v) > 1) {
      ReplaceValue(c.tables.BaoZhengJin, v);
      break;
    }
  }
}

void FramedDepositLine(const Context &c, const std::vector<std::string> &tokens) {
  const StatementLabels &L = c.labels;
  // Deposits count only before the closing-balance token, and only the first value of magnitude at
  // least 1 is taken.
  bool beforeBalance = true;
  bool depositTaken = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (TokenStartsWith(tokens[i], L.closingBalance)) {
      beforeBalance = false;
      // A closing-balance label as the last token ends the line.
      if (i + 1 >= tokens.size()) return;
      const double v = TokenValue(tokens[++i]);
      if (std::fabs(v) > 1) {
        // The value after the label is appended to PriceBegin and also given to ReplaceBalance for
        // PriceEnd, both dated.
        c.tables.PriceBegin.Add(c.Balance(v));
        ReplaceBalance(c.tables.PriceEnd, c.Balance(v));
      }
      continue;
    }
    // The available-funds label ends the line whether or not a value follows it.
    if (TokenStartsWith(tokens[i], L.availableFunds)) {
      if (i + 1 < tokens.size()) {
        const double v = TokenValue(tokens[i + 1]);
        if (std::fabs(v) > 1) ReplaceValue(c.tables.KeYongZiJin, v);
      }
      return;
    }
    const double v = TokenValue(tokens[i]);
    if (beforeBalance && !depositTaken && std::fabs(v) >= 1) {
      c.tables.ChuRuJin.Add(v);
      depositTaken = true;
    }
  }
}

// --- Spaced layout ----------------------------------------------------------------------------

std::string TokenAt(const std::vector<std::string> &tokens, size_t index) {
  // A missing column reads as an empty text or 0, so a short row still gives a record.
  return index < tokens.size() ? tokens[index] : std::string();
}
double ValueAt(const std::vector<std::string> &tokens, size_t index) {
  return index < tokens.size() ? TokenValue(tokens[index]) : 0;
}
int32_t IntegerAt(const std::vector<std::string> &tokens, size_t index) {
  return index < tokens.size() ? TokenInteger(tokens[index]) : 0;
}

void SpacedTradeRow(const Context &c, const char *line) {
  // Columns are taken by token index after the split at spaces, so a column that holds a space
  // shifts every later one.
  const std::vector<std::string> t = Tokens(line);
  ChengJiaoJiLuRecord r{};
  SetField(r.tradeDate, TokenAt(t, 0));
  SetField(r.exchange, TokenAt(t, 1));
  SetField(r.contract, TokenAt(t, 2) + TokenAt(t, 3));
  SetField(r.direction, TokenAt(t, 4));
  r.price = ValueAt(t, 5);
  r.volume = IntegerAt(t, 6);
  SetField(r.offsetFlag, TokenAt(t, 7));
  r.amount = ValueAt(t, 8);
  r.fee = ValueAt(t, 9);
  SetField(r.hedgeFlag, TokenAt(t, 10));
  r.closeProfit = ValueAt(t, 11);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChengJiaoJiLu.Add(r);
}

void SpacedCloseRow(const Context &c, const char *line) {
  const std::vector<std::string> t = Tokens(line);
  PingCangMingXiRecord r{};
  SetField(r.closeDate, TokenAt(t, 0));
  SetField(r.exchange, TokenAt(t, 1));
  SetField(r.contract, TokenAt(t, 2) + TokenAt(t, 3));
  // Token 4 of a close row is not read.
  SetField(r.direction, TokenAt(t, 5));
  r.closePrice = ValueAt(t, 6);
  SetField(r.openDate, TokenAt(t, 7));
  r.openPrice = ValueAt(t, 8);
  r.volume = IntegerAt(t, 9);
  r.prevSettlement = IntegerAt(t, 10);  // a whole number, its fraction dropped
  r.closeProfit = ValueAt(t, 11);
  c.CopyStatementDate(r.statementDate);
  c.tables.PingCangMingXi.Add(r);
}

void SpacedPositionRow(const Context &c, const char *line, double *profitTotal) {
  const std::vector<std::string> t = Tokens(line);
  ChiCangMingXiJsdRecord r{};
  SetField(r.exchange, TokenAt(t, 0));
  SetField(r.contract, TokenAt(t, 1) + TokenAt(t, 2));
  r.longVolume = IntegerAt(t, 3);
  r.longAvgPrice = ValueAt(t, 4);
  r.shortVolume = IntegerAt(t, 5);
  r.shortAvgPrice = ValueAt(t, 6);
  // Token 7 of a position row is not read.
  r.settlementPrice = ValueAt(t, 8);
  r.positionProfit = ValueAt(t, 9);
  r.auxPrice = ValueAt(t, 10);
  r.margin = ValueAt(t, 11);
  SetField(r.hedgeFlag, TokenAt(t, 12));
  c.CopyStatementDate(r.statementDate);
  c.tables.ChiCangMingXiJsd.Add(r);
  *profitTotal += r.positionProfit;
  ReplaceValue(c.tables.ChiCangYingKui, *profitTotal);
}

// "label:value label:value label:value" with the spaces removed.
void ScanThreeValues(const char *line, const char *a, const char *b, const char *d, double values[3]) {
  char text[128];
  RemoveSpaces(text, sizeof text, line);
  // Labels and values are matched on the despaced line; when a part fails, that value and the ones
  // after it keep the caller's zeros.
  RowScan(text).Lit(a).Real(values[0]).Lit(b).Real(values[1]).Lit(d).Real(values[2]);
}

void SpacedBalanceLine(const Context &c, const char *line) {
  const StatementLabels &L = c.labels;
  // wasEmpty is taken before the line. Only a balance line met while PriceBegin is empty seeds it
  // with its second token, and that record carries no date.
  const bool wasEmpty = c.tables.PriceBegin.GetCount() == 0;
  const std::vector<std::string> t = Tokens(line);
  for (size_t i = 1; i < t.size(); ++i) {
    if (i == 1) {
      if (wasEmpty) {
        BalanceRecord first{};
        first.balance = TokenValue(t[i]);
        c.tables.PriceBegin.Add(first);
      }
      continue;
    }
    // The today-balance value goes to PriceEnd and is also appended to PriceBegin.
    if (TokenStartsWith(t[i], L.todayBalanceColon)) {
      if (i + 1 >= t.size()) return;
      const double v = TokenValue(t[++i]);
      ReplaceBalance(c.tables.PriceEnd, c.Balance(v));
      c.tables.PriceBegin.Add(c.Balance(v));
    } else if (TokenStartsWith(t[i], L.availableFundsColon)) {
      if (i + 1 >= t.size()) return;
      ReplaceValue(c.tables.KeYongZiJin, TokenValue(t[++i]));
    }
  }
}

// --- Client bills ------------------------------------------------------------------------------

// A line with its runs of spaces collapsed to '|'.
struct BillRow {
  char text[200];
  // Example: "a   b  c" becomes "a|b|c"; the text is cut to 199 bytes.
  explicit BillRow(const char *line) { CollapseSpaces('|', text, sizeof text, line); }
};

void BillFundsRow(const Context &c, const char *line) {
  char text[200];
  CollapseSpaces('|', text, sizeof text, line);
  char *percent = std::strchr(text, '%');
  // Only the first '%' is removed, so one percentage column reads as a plain number.
  if (percent != nullptr) std::memmove(percent, percent + 1, std::strlen(percent + 1) + 1);
  double v[11] = {};
  RowScan scan(text);
  // Eleven columns are read in order; a failed one stops the scan and leaves itself and the later
  // values at 0.
  scan.Real(v[0]);
  for (int i = 1; i < 11; ++i) scan.Bar().Real(v[i]);
  StatisticsTables &t = c.tables;
  // v[0] seeds PriceBegin only when it is empty; v[3] goes to ShouXuFei; v[5] goes to PriceEnd and
  // PriceBegin; v[6] goes to KeYongZiJin; v[8] goes to BaoZhengJin; v[4], v[7], v[9] and v[10] are
  // not used.
  if (t.PriceBegin.GetCount() == 0) t.PriceBegin.Add(c.Balance(v[0]));
  // Example: a deposit of 500 and a withdrawal of 200 add 500 and -200; zero or negative columns
  // add nothing.
  if (v[1] > 0) t.ChuRuJin.Add(v[1]);
  if (v[2] > 0) t.ChuRuJin.Add(-v[2]);
  t.ShouXuFei.Add(v[3]);
  ReplaceBalance(t.PriceEnd, c.Balance(v[5]));
  t.PriceBegin.Add(c.Balance(v[5]));
  ReplaceValue(t.KeYongZiJin, v[6]);
  ReplaceValue(t.BaoZhengJin, v[8]);
}

struct BillColumns {
  bool tradeAmount = false;     // trade rows carry an amount column
  bool closeNumber = false;     // close rows carry a close trade number
  bool contractFirst = false;   // position rows start with the contract
};

void BillTradeRow(const Context &c, const char *line, bool withAmount) {
  const BillRow row(line);
  ChengJiaoJiLuRecord r{};
  RowScan scan(row.text);
  scan.Text(r.tradeDate).Bar().Text(r.exchange).Bar().Text(r.contract).Bar().Text(r.tradeNo).Bar().Text(r.direction)
      .Bar().Real(r.price).Bar().Int(r.volume).Bar();
  // The amount column is read only when the last trade header named it.
  if (withAmount) scan.Real(r.amount).Bar();
  scan.Text(r.offsetFlag).Bar().Real(r.fee);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChengJiaoJiLu.Add(r);
}

void BillCloseRow(const Context &c, const char *line, bool withNumber, double *closeTotal) {
  const BillRow row(line);
  PingCangMingXiRecord r{};
  RowScan scan(row.text);
  scan.Text(r.closeDate).Bar().Text(r.exchange).Bar().Text(r.contract).Bar();
  // withNumber follows the last close header, as the amount column does for trades.
  if (withNumber) scan.Text(r.closeTradeNo).Bar();
  scan.Text(r.direction).Bar().Real(r.closePrice).Bar().Real(r.openPrice).Bar().Int(r.volume).Bar()
      .Real(r.prevSettlement).Bar().Real(r.closeProfit).Bar().SkipText().Bar().Text(r.openDate);
  c.CopyStatementDate(r.statementDate);
  c.tables.PingCangMingXi.Add(r);
  *closeTotal += r.closeProfit;
}

void BillPositionRow(const Context &c, const char *line, bool contractFirst, double *profitTotal) {
  const BillRow row(line);
  ChiCangMingXiJsdRecord r{};
  RowScan scan(row.text);
  // Until the commodity header is seen, the first column is skipped; after it, the contract comes
  // first.
  if (!contractFirst) scan.SkipText().Bar();
  scan.Text(r.contract).Bar().Int(r.longVolume).Bar().Real(r.longAvgPrice).Bar().Int(r.shortVolume).Bar()
      .Real(r.shortAvgPrice).Bar().Real(r.settlementPrice).Bar().SkipReal().Bar().Real(r.positionProfit).Bar()
      .Real(r.margin);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChiCangMingXiJsd.Add(r);
  *profitTotal += r.positionProfit;
}

// The number right after a label of a futures funds line, when the label
// is in the line.
bool LabelledValue(const char *line, const char *label, double *value) {
  const char *p = FindLabel(line, label);
  if (p == nullptr) return false;
  p += std::strlen(label);
  while (*p == '|' || IsSpaceByte(*p)) ++p;
  *value = LeadingNumber(p);
  return true;
}

void FuturesFundsLine(const Context &c, const char *line) {
  const StatementLabels &L = c.labels;
  StatisticsTables &t = c.tables;
  const BillRow row(line);
  double v = 0;
  // The previous balance seeds PriceBegin only when it is empty; end equity goes to PriceEnd and
  // is also appended to PriceBegin.
  if (LabelledValue(row.text, L.futuresPreviousBalance, &v) && t.PriceBegin.GetCount() == 0) {
    t.PriceBegin.Add(c.Balance(v));
  }
  if (LabelledValue(row.text, L.futuresEndEquity, &v)) {
    ReplaceBalance(t.PriceEnd, c.Balance(v));
    t.PriceBegin.Add(c.Balance(v));
  }
  // Zero deposits and withdrawals are skipped, and a withdrawal is added as a negative value.
  if (LabelledValue(row.text, L.futuresDeposit, &v) && v != 0) t.ChuRuJin.Add(v);
  if (LabelledValue(row.text, L.futuresWithdrawal, &v) && v != 0) t.ChuRuJin.Add(-v);
  if (LabelledValue(row.text, L.futuresFees, &v)) t.ShouXuFei.Add(v);
  if (LabelledValue(row.text, L.futuresMargin, &v)) ReplaceValue(t.BaoZhengJin, v);
  // Close profit is appended for each labelled line, where the plain client bill adds one sum at
  // the end.
  if (LabelledValue(row.text, L.futuresCloseProfit, &v)) t.PingCangYingKui.Add(v);
  if (LabelledValue(row.text, L.futuresAvailable, &v)) ReplaceValue(t.KeYongZiJin, v);
}

void FuturesTradeRow(const Context &c, const char *line) {
  const BillRow row(line);
  ChengJiaoJiLuRecord r{};
  RowScan(row.text)
      .Text(r.tradeDate).Bar().Text(r.exchange).Bar().Text(r.contract).Bar().Text(r.tradeNo).Bar()
      .Text(r.direction).Bar().SkipText().Bar().Real(r.price).Bar().Int(r.volume).Bar().Real(r.amount).Bar()
      .Text(r.offsetFlag).Bar().Real(r.fee);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChengJiaoJiLu.Add(r);
}

void FuturesCloseRow(const Context &c, const char *line) {
  const BillRow row(line);
  PingCangMingXiRecord r{};
  RowScan(row.text)
      .Text(r.closeDate).Bar().Text(r.exchange).Bar().Text(r.contract).Bar().Text(r.closeTradeNo).Bar()
      .Text(r.direction).Bar().Real(r.closePrice).Bar().Real(r.openPrice).Bar().Int(r.volume).Bar()
      .Real(r.prevSettlement).Bar().Real(r.closeProfit);
  c.CopyStatementDate(r.statementDate);
  // Close rows of this layout are not summed into a profit total.
  c.tables.PingCangMingXi.Add(r);
}

void FuturesPositionRow(const Context &c, const char *line) {
  const BillRow row(line);
  ChiCangMingXiJsdRecord r{};
  RowScan(row.text)
      .SkipText().Bar().Text(r.contract).Bar().Int(r.longVolume).Bar().Real(r.longAvgPrice).Bar()
      .Int(r.shortVolume).Bar().Real(r.shortAvgPrice).Bar().Real(r.settlementPrice).Bar().SkipReal().Bar()
      .Real(r.positionProfit).Bar().Real(r.margin);
  c.CopyStatementDate(r.statementDate);
  c.tables.ChiCangMingXiJsd.Add(r);
  EArray<double> &profit = c.tables.ChiCangYingKui;
  // The profit of each row is added onto the first element, so the table holds one running sum.
  if (profit.GetCount() > 0) {
    profit.SetAt(0, profit.GetAt(0) + r.positionProfit);
  } else {
    profit.Add(r.positionProfit);
  }
}

// The account title and account row lines shared by both client bills;
// true when the line was theirs.
bool BillAccountLines(const Context &c, const char *line) {
  SectionStates &s = c.sections;
  // The asset-account label comes twice. Right after the title it only clears the title flag; the
  // next time, it arms the account row.
  if (StartsWith(line, c.labels.assetAccount)) {
    if (s.accountTitle) {
      s.accountTitle = false;
    } else {
      s.accountRow = true;
    }
    return true;
  }
  if (s.accountRow) {
    // Rules before the row are skipped; the first other line is scanned as the account row and
    // disarms it.
    if (line[0] != '-') {
      const BillRow row(line);
      ScanAccountRow(c, row.text);
      s.accountRow = false;
    }
    return true;
  }
  return false;
}

bool IsRule(const StatementLabels &L, const char *line) { return line[0] == '-' || StartsWith(line, L.heavyRule); }

}  // namespace

// --- Helpers -----------------------------------------------------------------------------------

size_t RemoveSpaces(char *target, size_t size, const char *text) {
  // Only ASCII spaces are removed, and tabs stay. Example: "a b c" gives "abc"; the copy stops
  // before a character that would not fit.
  if (size == 0) return 0;
  size_t n = 0;
  for (const char *p = text; *p != '\0';) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    const size_t step = CharLength(p);
    if (n + step > size - 1) break;
    std::memcpy(target + n, p, step);
    n += step;
    p += step;
  }
  target[n] = '\0';
  return n;
}

size_t CollapseSpaces(char separator, char *target, size_t size, const char *text) {
  if (size == 0) return 0;
  size_t n = 0;
  for (const char *p = text; *p != '\0';) {
    if (*p == ' ') {
      while (*p == ' ') ++p;
      if (n + 1 > size - 1) break;
      target[n++] = separator;
      continue;
    }
    const size_t step = CharLength(p);
    if (n + step > size - 1) break;
    std::memcpy(target + n, p, step);
    n += step;
    p += step;
  }
  target[n] = '\0';
  return n;
}

double LeadingNumber(const char *text) {
  while (IsSpaceByte(*text)) ++text;
  const size_t n = NumberLength(text, false);
  return n == 0 ? 0 : ToDouble(text, n);
}

int32_t LeadingInteger(const char *text) {
  while (IsSpaceByte(*text)) ++text;
  const size_t n = NumberLength(text, true);
  return n == 0 ? 0 : ToInteger(text, n);
}

bool ContainsLabel(const char *text, const char *label) { return FindLabel(text, label) != nullptr; }

// --- Parsers -------------------------------------------------------------------------------------

void ParseFramedStatement(std::string_view text, StatementState &state, StatementCustomer &customer) {
  const Context c(state, customer);
  const StatementLabels &L = c.labels;
  SectionStates &s = c.sections;
  StatisticsTables &t = c.tables;
  // Lines are read in 4096-byte pieces. The branches are tried in order, so a line holding the
  // customer-number label never reaches a section.
  ForEachLine(text, 4096, false, [&](const char *line) {
    if (ContainsLabel(line, L.customerNo)) {
      ScanCustomerLine(c, line, L.customerName, L.customerNameColon, L.customerNoColon);
      return true;
    }
    if (StartsWith(line, L.tradesTitle)) {
      s.trades = true;
      return true;
    }
    // While a section is on, each line goes to it until its end line, so a later section's title
    // inside it is taken as a row.
    if (s.trades) {
      FramedSection<128>(c, s.trades, line, L.tradeHeader, FramedTradeRow);
      return true;
    }
    if (StartsWith(line, L.closesTitle)) {
      s.closes = true;
      return true;
    }
    if (s.closes) {
      FramedSection<512>(c, s.closes, line, L.closeHeader, FramedCloseRow);
      return true;
    }
    if (StartsWith(line, L.positionsTitle)) {
      s.positions = true;
      return true;
    }
    if (s.positions) {
      FramedSection<512>(c, s.positions, line, L.positionHeader, FramedPositionRow);
      return true;
    }
    if (StartsWith(line, L.dateLine)) {
      // The date follows the label and a two-byte colon.
      const size_t length = std::strlen(line);
      // A line of six bytes or fewer gives an empty date, which reads as 0.
      const char *date = length > 6 ? line + 6 : "";
      const int32_t number = LeadingInteger(date);
      for (int i = 0; i < t.TongJiRiQi.GetCount(); ++i) {
        const TongJiRiQiRecord seen = t.TongJiRiQi.GetAt(i);
        // The stored date may lack a NUL, so it is copied into a buffer one byte longer.
        char seenText[sizeof seen.date + 1] = {};
        std::memcpy(seenText, seen.date, sizeof seen.date);
        // Example: a text holding the same statement twice stops at the second date line; that
        // copy and everything after it are left out.
        if (LeadingInteger(seenText) == number) return false;  // a statement seen before
      }
      c.SetStatementDate(date, std::strlen(date));
      c.AddDate(date, std::strlen(date));
      return true;
    }
    const std::vector<std::string> tokens = Tokens(line);
    double v = 0;
    if (StartsWith(line, L.openingBalance)) {
      // Only the first opening balance fills an empty PriceBegin, taking the first token above 1
      // in magnitude.
      if (FirstValue(tokens, 0, AboveOne, &v) && t.PriceBegin.GetCount() == 0) t.PriceBegin.Add(c.Balance(v));
    } else if (StartsWith(line, L.markToMarket)) {
      if (FirstValue(tokens, 0, AtLeastOne, &v)) ReplaceValue(t.ChiCangYingKui, v);
    } else if (StartsWith(line, L.closeProfit)) {
      // The close profit is the first token of magnitude at least 1 before the pledge label; a
      // line with none adds nothing.
      for (const std::string &token : tokens) {
        if (TokenStartsWith(token, L.pledge)) break;
        v = TokenValue(token);
        if (std::fabs(v) >= 1) {
          t.PingCangYingKui.Add(v);
          break;
        }
      }
    } else if (StartsWith(line, L.fees)) {
      FramedFeeLine(c, tokens);
    } else if (StartsWith(line, L.deposits)) {
      FramedDepositLine(c, tokens);
    }
    return true;
  });
}

void ParseSpacedStatement(std::string_view text, StatementState &state, StatementCustomer &customer) {
  const Context c(state, customer);
  const StatementLabels &L = c.labels;
  SectionStates &s = c.sections;
  StatisticsTables &t = c.tables;
  // Only the position tables are emptied here; trades, closes and balances are added to the tables
  // as they are.
  t.ChiCangMingXiJsd.Clear();
  t.ChiCangYingKui.Clear();
  double profitTotal = 0;
  ForEachLine(text, 1024, false, [&](const char *line) {
    if (ContainsLabel(line, L.spacedCustomerNo)) {
      ScanCustomerLine(c, line, L.customerName, L.spacedCustomerName, L.spacedCustomerNo);
      return true;
    }
    // Trade and close titles fall through to the row test, unlike the positions title, which
    // returns.
    if (StartsWith(line, L.spacedTradesTitle)) s.trades = true;
    if (s.trades) {
      // Rows are the lines starting with '2' while the section is on; any other line only ends the
      // section at its end label and then falls through to the checks below.
      if (line[0] == '2') {
        SpacedTradeRow(c, line);
        return true;
      }
      if (StartsWith(line, L.spacedSectionEnd)) s.trades = false;
    }
    if (StartsWith(line, L.closesTitle)) s.closes = true;
    if (s.closes) {
      if (line[0] == '2') {
        SpacedCloseRow(c, line);
        return true;
      }
      if (StartsWith(line, L.spacedSectionEnd)) s.closes = false;
    }
    if (StartsWith(line, L.spacedPositionsTitle)) {
      s.positions = true;
      return true;
    }
    if (s.positions) {
      if (StartsWith(line, L.spacedSectionEnd)) {
        s.positions = false;
      } else if (!StartsWith(line, L.exchangeHeader) && line[0] != '-') {
        SpacedPositionRow(c, line, &profitTotal);
      }
      return true;
    }
    if (StartsWith(line, L.spacedDateLine)) {
      // The date follows the label and a one-byte colon.
      const size_t length = std::strlen(line);
      // A line of seven bytes or fewer gives an empty date.
      const char *date = length > 7 ? line + 7 : "";
      c.SetStatementDate(date, std::strlen(date));
      c.AddDate(date, std::strlen(date));
      return true;
    }
    double values[3] = {};
    if (StartsWith(line, L.spacedDeposits)) {
      ScanThreeValues(line, L.spacedDepositsColon, L.customerEquityColon, L.riskColon, values);
      // A deposit line whose scan failed still adds 0 to ChuRuJin.
      t.ChuRuJin.Add(values[0]);
    } else if (StartsWith(line, L.spacedFees)) {
      ScanThreeValues(line, L.spacedFeesColon, L.marginInUseColon, L.marginCallColon, values);
      t.ShouXuFei.Add(values[0]);
      // Of the three values only the first is kept, except on fee lines, where the second goes to
      // BaoZhengJin.
      ReplaceValue(t.BaoZhengJin, values[1]);
    } else if (StartsWith(line, L.spacedCloseProfit)) {
      ScanThreeValues(line, L.spacedCloseProfitColon, L.deliveryMarginColon, L.marginCallColon, values);
      t.PingCangYingKui.Add(values[0]);
    } else if (StartsWith(line, L.previousBalance)) {
      SpacedBalanceLine(c, line);
    }
    return true;
  });
}

void ParseClientBill(std::string_view text, StatementState &state, StatementCustomer &customer) {
  const Context c(state, customer);
  const StatementLabels &L = c.labels;
  SectionStates &s = c.sections;
  StatisticsTables &t = c.tables;
  // The position tables are emptied here, and the running sums start at 0 for this bill.
  t.ChiCangMingXiJsd.Clear();
  t.ChiCangYingKui.Clear();
  double profitTotal = 0;
  double closeTotal = 0;
  BillColumns columns;
  bool handedOver = false;
  // Lines are read in 200-byte pieces, so longer lines arrive in parts; a leading dot is blanked.
  ForEachLine(text, 200, true, [&](const char *line) {
    if (StartsWith(line, L.floatingBill)) {
      handedOver = true;
      // A floating-bill line stops this pass at once, and the whole text is then read again by the
      // futures parser, on top of whatever this pass has set.
      return false;
    }
    if (StartsWith(line, L.billAccountTitle)) {
      s.accountTitle = true;
      return true;
    }
    if (BillAccountLines(c, line)) return true;
    if (StartsWith(line, L.billFundsTitle)) {
      s.funds = true;
      return true;
    }
    if (s.funds) {
      // Rules and the opening figures after the funds title are skipped; the first other line is
      // the funds row and ends the section.
      if (line[0] == '-' || StartsWith(line, L.openingEquity) || StartsWith(line, L.openingBalanceBill) ||
          StartsWith(line, L.previousEquity) || StartsWith(line, L.heavyRule)) {
        return true;
      }
      BillFundsRow(c, line);
      s.funds = false;
      return true;
    }
    if (ContainsLabel(line, L.billTradesTitle)) {
      s.trades = true;
      return true;
    }
    if (s.trades) {
      if (StartsWith(line, L.billTotal)) {
        s.trades = false;
      } else if (StartsWith(line, L.billTradeHeader)) {
        // Each trade header decides the amount column for the rows that follow it.
        columns.tradeAmount = ContainsLabel(line, L.amountColumn);
      } else if (!IsRule(L, line)) {
        BillTradeRow(c, line, columns.tradeAmount);
      }
      return true;
    }
    if (ContainsLabel(line, L.billClosesTitle)) {
      s.closes = true;
      return true;
    }
    if (s.closes) {
      if (StartsWith(line, L.billTotal)) {
        s.closes = false;
      } else if (StartsWith(line, L.billCloseHeader)) {
        columns.closeNumber = ContainsLabel(line, L.closeNumberColumn);
      } else if (!IsRule(L, line)) {
        BillCloseRow(c, line, columns.closeNumber, &closeTotal);
      }
      return true;
    }
    if (ContainsLabel(line, L.billPositionsTitle)) {
      s.positions = true;
      return true;
    }
    if (s.positions) {
      if (StartsWith(line, L.billTotal)) {
        s.positions = false;
      } else if (StartsWith(line, L.tradeNumberColumn)) {
        // header of the position details
      } else if (StartsWith(line, L.commodityColumn)) {
        columns.contractFirst = true;
      } else if (!IsRule(L, line)) {
        BillPositionRow(c, line, columns.contractFirst, &profitTotal);
      }
      return true;
    }
    return true;
  });
  // A futures bill returns before this pass's sums are added.
  if (handedOver) {
    ParseFuturesClientBill(text, state, customer);
    return;
  }
  // Each sum is added once, as one record per bill.
  t.ChiCangYingKui.Add(profitTotal);
  t.PingCangYingKui.Add(closeTotal);
}

void ParseFuturesClientBill(std::string_view text, StatementState &state, StatementCustomer &customer) {
  const Context c(state, customer);
  const StatementLabels &L = c.labels;
  SectionStates &s = c.sections;
  StatisticsTables &t = c.tables;
  t.ChiCangMingXiJsd.Clear();
  t.ChiCangYingKui.Clear();
  // Seeded with 0 so that FuturesPositionRow can add every row's profit to the first element.
  t.ChiCangYingKui.Add(0.0);
  ForEachLine(text, 200, true, [&](const char *line) {
    if (StartsWith(line, L.futuresAccountTitle)) {
      s.accountTitle = true;
      return true;
    }
    if (BillAccountLines(c, line)) return true;
    if (StartsWith(line, L.futuresFundsTitle)) {
      s.funds = true;
      return true;
    }
    if (s.funds) {
      // Heavy rules inside the funds block are skipped, and the first '-' rule ends the block.
      if (StartsWith(line, L.heavyRule)) return true;
      if (line[0] == '-') {
        s.funds = false;
        return true;
      }
      FuturesFundsLine(c, line);
      return true;
    }
    if (ContainsLabel(line, L.futuresTradesTitle)) {
      s.trades = true;
      return true;
    }
    if (s.trades) {
      // A line starting with '0' ends the trade section, as it ends the close section below.
      if (line[0] == '0') {
        s.trades = false;
      } else if (!IsRule(L, line) && !StartsWith(line, L.billTradeHeader)) {
        FuturesTradeRow(c, line);
      }
      return true;
    }
    if (ContainsLabel(line, L.billClosesTitle)) {
      s.closes = true;
      return true;
    }
    if (s.closes) {
      if (line[0] == '0') {
        s.closes = false;
      } else if (!IsRule(L, line) && !StartsWith(line, L.billCloseHeader)) {
        FuturesCloseRow(c, line);
      }
      return true;
    }
    if (ContainsLabel(line, L.billPositionsTitle)) {
      s.positions = true;
      return true;
    }
    if (s.positions) {
      if (StartsWith(line, L.billTotal)) {
        s.positions = false;
      } else if (!IsRule(L, line) && !StartsWith(line, L.tradeNumberColumn)) {
        FuturesPositionRow(c, line);
      }
      return true;
    }
    return true;
  });
}

void ParseStatement(int kind, std::string_view text, StatementState &state, StatementCustomer &customer) {
  // Any kind other than framed or spaced goes to the client-bill parser, which may hand the text
  // on to the futures parser.
  if (kind == kFramedStatement) {
    ParseFramedStatement(text, state, customer);
  } else if (kind == kSpacedStatement) {
    ParseSpacedStatement(text, state, customer);
  } else {
    ParseClientBill(text, state, customer);
  }
}
