// Reader of the page description (the line format is documented at the top
// of tools/runtree/pages.txt).
#include "tools/pagemaker/PageDescription.h"

#include <charconv>
#include <map>

#include "platform/kernel/Gbk.h"
#include "views/pagefile/PageFileFormat.h"
#include "views/pagefile/PagePaths.h"
#include "views/records/ViewKinds.h"
#include "views/records/ViewAttrFileVersion15.h"

namespace pagemaker {
namespace {

// Period accepts the values 1 to this number.
constexpr int kMaxPeriod = 14;

// One non-blank line of the description: its 1-based number, its positional fields with the
// keyword first, and its keyed fields.
struct Record {
  int line = 0;
  std::vector<std::string> fields;
  // Because this is a map, a repeated key keeps its last value and the keys are iterated in sorted
  // order.
  std::map<std::string, std::string> keys;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into blank-separated fields; "name=value" after the
// keyword is a keyed field. False for a blank line or a comment.
bool Split(std::string_view text, int line, Record &out) {
  // Resetting out keeps fields from an earlier line from carrying over.
  out = Record{};
  out.line = line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    // '#' starts a comment only before the first field, so in "pane kline #x" the "#x" stays a
    // field.
    if (i < text.size() && text[i] == '#' && out.fields.empty()) return false;
    size_t j = i;
    while (j < text.size() && !IsBlank(text[j])) ++j;
    if (j > i) {
      std::string token(text.substr(i, j - i));
      const size_t eq = token.find('=');
      // A token is keyed only after the keyword and only when something comes before its '='.
      // "pane kline period=5" gives fields {pane, kline} and keys {period: 5}, while "=5" stays a
      // plain field.
      if (eq != std::string::npos && eq > 0 && !out.fields.empty()) {
        out.keys[token.substr(0, eq)] = token.substr(eq + 1);
      } else {
        out.fields.push_back(token);
      }
    }
    i = j;
  }
  return !out.fields.empty();
}

// Builds the pages from the records in order. open_ counts the parts of the last page's tree that
// are still undescribed, and the tree is whole when it reaches 0.
class Reader {
 public:
  Reader(std::vector<PageRecipe> *pages, std::string *error) : pages_(pages), error_(error) {}

  // Split only returns a record that has at least one field, so fields[0] exists.
  bool Take(const Record &r) {
    const std::string &word = r.fields[0];
    if (word == "page") return Page(r);
    if (word == "split") return Split(r);
    if (word == "pane") return Pane(r);
    return Fail(r.line, "unknown keyword: " + word);
  }

  // The last page's tree must be whole.
  bool Finish(int line) {
    if (pages_->empty()) return Fail(line, "no page described");
    return PageComplete(line);
  }

 private:
  bool Fail(int line, const std::string &message) {
    if (error_ != nullptr) *error_ = "page description, line " + std::to_string(line) + ": " + message;
    return false;
  }

  bool PageComplete(int line) {
    // After "page" and "split" open_ is 2, and one pane leaves 1, so a following page line fails
    // here.
    if (!pages_->empty() && open_ > 0) return Fail(line, "the page \"" + pages_->back().path + "\" lacks a part");
    return true;
  }

  bool Page(const Record &r) {
    if (!PageComplete(r.line)) return false;
    if (r.fields.size() != 3 || !r.keys.empty()) return Fail(r.line, "page <path> <name>");
    PageRecipe page;
    page.line = r.line;
    page.path = r.fields[1];
    if (!IsShippedPagePath(page.path)) return Fail(r.line, "not a page that comes with the program: " + page.path);
    for (const PageRecipe &p : *pages_) {
      if (SamePath(p.path, page.path))
        return Fail(r.line, "the page is described twice: " + page.path);
    }
    // The name is checked in code page 936 bytes, not characters, and must leave room below
    // kPageNameSize.
    page.name = Utf8ToGbk(r.fields[2]);
    if (page.name.size() >= kPageNameSize) return Fail(r.line, "the page name is longer than 63 bytes");
    pages_->push_back(std::move(page));
    // A new page starts with one open part, its root.
    open_ = 1;
    return true;
  }

  static bool SamePath(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      // Only ASCII letters are folded, so paths that differ only in ASCII case count as
      // duplicates.
      const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
  }

  // The node belongs to the page being described and takes one open part.
  bool Place(const Record &r, NodeRecipe node, int parts) {
    if (pages_->empty()) return Fail(r.line, "a node before the first page line");
    if (open_ == 0) return Fail(r.line, "the page's tree is already whole");
    pages_->back().nodes.push_back(std::move(node));
    // A split fills one part and opens two, adding 1. A pane fills one and opens none, subtracting
    // 1. The nodes are appended in pre-order.
    open_ += parts - 1;
    return true;
  }

  bool Split(const Record &r) {
    if (r.fields.size() != 3 || !r.keys.empty()) return Fail(r.line, "split across|down <ratio>");
    NodeRecipe node;
    node.split = true;
    node.line = r.line;
    if (r.fields[1] != "across" && r.fields[1] != "down") return Fail(r.line, "split across or down");
    node.across = r.fields[1] == "across";
    const std::string &text = r.fields[2];
    double ratio = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ratio);
    // The whole text must parse. The ratio must lie strictly between 0 and 1 so that neither part
    // is empty, and the negated test also rejects NaN.
    if (ec != std::errc() || end != text.data() + text.size() || !(ratio > 0 && ratio < 1))
      return Fail(r.line, "the ratio is a number between 0 and 1: " + text);
    node.ratio = static_cast<float>(ratio);
    return Place(r, std::move(node), 2);
  }

  bool Pane(const Record &r) {
    // Only the keyword and the kind are positional; every attribute must be keyed.
    if (r.fields.size() != 2) return Fail(r.line, "pane <kind> [instrument=<folder>[:<code>]] [period=<n>]");
    NodeRecipe node;
    node.line = r.line;
    node.kind = KindOfKeyword(r.fields[1]);
    if (node.kind == 0) return Fail(r.line, "unknown pane kind: " + r.fields[1]);
    // Any key other than instrument or period fails the line.
    for (const auto &[key, value] : r.keys) {
      if (key == "instrument") {
        if (!Instrument(r.line, value, node)) return false;
      } else if (key == "period") {
        if (!Period(r.line, value, node)) return false;
      } else {
        return Fail(r.line, "unknown pane attribute: " + key);
      }
    }
    return Place(r, std::move(node), 0);
  }

  bool Instrument(int line, const std::string &value, NodeRecipe &node) {
    const size_t colon = value.find(':');
    // With no colon, substr(0, npos) takes the whole value as the folder and code stays empty. The
    // length check always counts one byte for the colon. For example, "SHFE:cu" gives 4+1+2 = 7.
    node.folder = value.substr(0, colon);
    node.code = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    if (node.folder.empty() || (colon != std::string::npos && node.code.empty()) ||
        node.folder.size() + 1 + node.code.size() >= static_cast<size_t>(kInstrumentTextSize))
      return Fail(line, "instrument=<folder>[:<code>]: " + value);
    return true;
  }

  bool Period(int line, const std::string &value, NodeRecipe &node) {
    int period = 0;
    // The whole value must parse as an int in the range 1 to kMaxPeriod.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), period);
    if (ec != std::errc() || end != value.data() + value.size() || period < 1 || period > kMaxPeriod)
      return Fail(line, "the period is a number from 1 to 14: " + value);
    if (node.kind != kViewKLine) return Fail(line, "only a K-line chart has a period");
    node.period = period;
    return true;
  }

  std::vector<PageRecipe> *pages_;
  std::string *error_;
  int open_ = 0;  // parts of the current page still to describe
};

}  // namespace

// Searches the fixed table linearly and returns 0 for any other word, which Pane rejects.
uint16_t KindOfKeyword(std::string_view word) {
  static constexpr std::pair<std::string_view, uint16_t> kKinds[] = {
      {"quotes", kViewQuoteTable}, {"trend", kViewTrend}, {"kline", kViewKLine},        {"ranking", kViewRanking},
      {"news", kViewNews},         {"f10", kViewF10},     {"options", kViewOptionBoard},
  };
  for (const auto &[name, kind] : kKinds)
    if (name == word) return kind;
  return 0;
}

bool ParseDescription(std::string_view text, std::vector<PageRecipe> *pages, std::string *error) {
  pages->clear();
  Reader reader(pages, error);
  int line = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    ++line;
    Record record;
    // Blank and comment lines still advance line, so messages name the real line.
    if (Split(text.substr(start, end - start), line, record) && !reader.Take(record)) return false;
    start = end + 1;
  }
  // The last line number lets an unfinished final page be reported there.
  return reader.Finish(line);
}

}  // namespace pagemaker
