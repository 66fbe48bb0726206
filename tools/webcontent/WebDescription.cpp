/*
 * Parses the content description line by line into a Description and collects each error with its
 * line number, so one read reports every bad line. ReadDescription splits the text at '\n' and
 * gives each line to a single Reader. Reader::Line dispatches on the first word to one handler per
 * keyword; lines starting with '|' are text added to whichever title, news or page line came last.
 * The Reader's last_ and started_ carry that context from line to line, so order matters: an
 * f10market line before the instruments that name its number, an instrument before its titles, and
 * a title before its fill. Finish then runs the checks that need the whole file.
 */
#include "tools/webcontent/WebDescription.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "info/F10Convert.h"
#include "platform/kernel/Gbk.h"

namespace webcontent {

namespace {

// Titles as the program keeps them: F10 titles in 143 bytes, news titles in
// 79 (code page 936); longer ones would be read back cut.
constexpr size_t kMaxF10TitleBytes = 143;
constexpr size_t kMaxNewsTitleBytes = 79;
// News lines may date an item at most 60 days before the content's date, and a fill stops at 4 <<
// 20 = 4194304 bytes.
constexpr int kMaxDaysBack = 60;
constexpr size_t kMaxFillBytes = 4u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are stripped with the blanks, so CRLF files read the same as LF files; trailing
// blanks of a text line are dropped as well.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of rest.
std::string_view NextWord(std::string_view &rest) {
  // Both trims let words be split by runs of blanks and leave rest at the next word or empty,
  // which Nothing relies on to spot extra words.
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// Takes an optional '+' (from_chars accepts '-' itself) and fails on an empty word, on trailing
// characters as in "12x", or on a value outside long long.
bool ToInt(std::string_view word, long long *out) {
  if (word.empty()) return false;
  const char *begin = word.data();
  if (word[0] == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, word.data() + word.size(), *out);
  return ec == std::errc() && end == word.data() + word.size();
}

bool IsNameChar(char c, bool dot) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || (dot && c == '.');
}

bool IsSafeName(std::string_view name, bool dot) {
  // Refusing "." and ".." keeps a component from naming the folder itself or its parent; dot only
  // decides whether '.' may appear at all, and folders pass false.
  if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
  for (const char c : name)
    if (!IsNameChar(c, dot)) return false;
  return true;
}

// A relative path of safe components ending in ".html", not one of the
// places the tool writes itself.
bool IsPagePath(std::string_view path) {
  // Six bytes is the least that holds a name before ".html", as in "a.html".
  if (path.size() < 6 || path.substr(path.size() - 5) != ".html") return false;
  // WriteTree writes these files itself, so a described page may not replace them.
  if (path == "webnews.html" || path.starts_with("f10/") || path.starts_with("news/")) return false;
  size_t at = 0;
  // Checks each component between slashes: "msg/rt101.html" checks "msg", then "rt101.html". A
  // leading or doubled slash gives an empty component, which fails.
  while (at <= path.size()) {
    const size_t slash = path.find('/', at);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (!IsSafeName(path.substr(at, end - at), true)) return false;
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  return true;
}

bool IsCodePattern(std::string_view code) {
  // Up to 32 characters. None of them is special in the regular expression that the tree writer
  // builds from the code.
  if (code.empty() || code.size() > 32) return false;
  for (const char c : code)
    if (!IsNameChar(c, false) && c != '#') return false;
  return true;
}

// Text the program reads back unchanged: well-formed UTF-8 whose every
// character has a code page 936 form.
bool Roundtrips(std::string_view text) {
  // An empty text passes without conversion; otherwise a character with no code page 936 form
  // comes back changed and fails the comparison.
  return text.empty() || (IsWellFormedUtf8(text) && GbkToUtf8(Utf8ToGbk(text)) == text);
}

// The lines a fill adds: numbered rows of a warehouse report, so that a
// page of any size reads as text. The row is formatted in code page 936
// (the literals' form) and added as UTF-8.
void FillText(std::string &text, size_t bytes) {
  static const char *const kPlaces[] = {"上海", "江苏", "浙江", "广东", "天津", "重庆"};
  // Adds whole rows until the text holds at least bytes bytes of UTF-8, so it can run up to one
  // row over; text already that long gets nothing.
  for (int row = 1; text.size() < bytes; ++row) {
    char line[160];
    // Row 1: stock 1000 + 7919 % 90000 = 8919, change 104729 % 2001 - 1000 = 677 - 1000 = -323,
    // warrants 8919 / 5 = 1783, number printed as 00001. Stock stays from 1000 to 90999, change
    // from -1000 to 1000.
    const int stock = 1000 + (row * 7919) % 90000;
    const int change = (row * 104729) % 2001 - 1000;
    std::snprintf(line, sizeof line, "%05d  %s仓库 库存 %d 吨，较上期 %+d 吨，期货仓单 %d 张。", row,
                  kPlaces[row % 6], stock, change, stock / 5);
    if (!text.empty()) text += '\n';
    text += GbkToUtf8(line);
  }
}

class Reader {
 public:
  Reader(Description *out, std::vector<std::string> *errors) : out_(out), errors_(errors) {}

  void Line(int number, std::string_view text) {
    line_ = number;
    text = Trim(text);
    // Blank and '#' lines return before started_ is cleared, so they can sit between the text
    // lines of one entry without ending its run.
    if (text.empty() || text[0] == '#') return;
    if (text[0] == '|') return TextLine(text.substr(1));
    // Any keyword line ends the current run of text lines; TextLine checks started_ to see whether
    // a run has already begun on its target.
    started_ = nullptr;
    std::string_view rest = text;
    const std::string_view keyword = NextWord(rest);
    if (keyword == "f10market") return Market(rest);
    if (keyword == "instrument") return Instrument(rest);
    if (keyword == "title") return Title(rest);
    if (keyword == "fill") return Fill(rest);
    if (keyword == "news") return News(rest);
    if (keyword == "page") return Page(rest);
    Error("unknown keyword '" + std::string(keyword) + "'");
  }

  // Runs after all lines because titles follow their instrument. The error names the instrument's
  // own line, kept in its line field.
  void Finish() {
    for (const F10Instrument &instrument : out_->instruments) {
      if (instrument.pages.empty()) ErrorAt(instrument.line, "an instrument without titles");
    }
  }

 private:
  enum class Last { kNone, kTitle, kNews, kPage };

  void Error(const std::string &message) { ErrorAt(line_, message); }
  void ErrorAt(int line, const std::string &message) {
    errors_->push_back("line " + std::to_string(line) + ": " + message);
  }

  // Consumes one word and requires it to be within low and high inclusive. On failure the word is
  // still consumed, and the handler returns without adding anything.
  bool Number(std::string_view &rest, const char *what, long long low, long long high, long long *out) {
    const std::string_view word = NextWord(rest);
    if (!ToInt(word, out) || *out < low || *out > high) {
      Error(std::string(what) + " '" + std::string(word) + "' is not a number from " + std::to_string(low) +
            " to " + std::to_string(high));
      return false;
    }
    return true;
  }

  bool Nothing(std::string_view rest) {
    if (rest.empty()) return true;
    Error("unexpected '" + std::string(rest) + "'");
    return false;
  }

  void Market(std::string_view rest) {
    long long code = 0;
    long long number = 0;
    // A market code may be mapped only once, while two codes may share one F10 number.
    if (!Number(rest, "market code", 1, 65535, &code) || !Number(rest, "F10 market", 1, 65535, &number)) return;
    if (!Nothing(rest)) return;
    for (const F10Market &m : out_->markets) {
      if (m.marketCode == code) return Error("market " + std::to_string(code) + " is mapped twice");
    }
    out_->markets.push_back({static_cast<int>(code), static_cast<int>(number)});
    last_ = Last::kNone;
  }

  bool KnownF10Number(long long number) const {
    for (const F10Market &m : out_->markets)
      if (m.f10Number == number) return true;
    return false;
  }

  void Instrument(std::string_view rest) {
    // Reset before any check, so text lines after this one are refused even when the line fails.
    last_ = Last::kNone;
    long long number = 0;
    if (!Number(rest, "F10 market", 1, 65535, &number)) return;
    F10Instrument instrument;
    instrument.line = line_;
    instrument.f10Number = static_cast<int>(number);
    instrument.code = std::string(NextWord(rest));
    instrument.folder = std::string(NextWord(rest));
    if (!Nothing(rest)) return;
    // The number's f10market line must come earlier in the file. Folders must be unique only per
    // F10 number, so two numbers may use the same folder name.
    if (!KnownF10Number(number)) return Error("F10 market " + std::to_string(number) + " has no f10market line");
    if (!IsCodePattern(instrument.code)) return Error("code '" + instrument.code + "' is not letters, digits and '#'");
    if (!IsSafeName(instrument.folder, false)) return Error("folder '" + instrument.folder + "' is not a plain name");
    for (const F10Instrument &other : out_->instruments) {
      if (other.f10Number == number && other.folder == instrument.folder) return Error("folder used twice");
    }
    out_->instruments.push_back(std::move(instrument));
  }

  void Title(std::string_view rest) {
    last_ = Last::kNone;
    if (out_->instruments.empty()) return Error("a title before any instrument");
    long long id = 0;
    // Ids fit int32_t and must be unique only within the last instrument read, the one the title
    // attaches to.
    if (!Number(rest, "page id", 0, 2147483647, &id)) return;
    if (rest.empty()) return Error("a title without text");
    // The limit counts code page 936 bytes, where a Chinese character takes two: 71 such
    // characters (142 bytes) pass, 72 (144) do not.
    if (!Roundtrips(rest) || Utf8ToGbk(rest).size() > kMaxF10TitleBytes) {
      return Error("the title is not UTF-8 of code page 936 characters or longer than 143 bytes in it");
    }
    F10Instrument &instrument = out_->instruments.back();
    for (const F10Page &page : instrument.pages) {
      if (page.id == id) return Error("page " + std::to_string(id) + " is named twice");
    }
    instrument.pages.push_back({static_cast<int32_t>(id), std::string(rest), {}});
    // Only a title that passed every check sets kTitle, so fill and text lines after a failed
    // title are refused and do not reach an earlier page.
    last_ = Last::kTitle;
  }

  void Fill(std::string_view rest) {
    long long bytes = 0;
    if (!Number(rest, "size", 1, static_cast<long long>(kMaxFillBytes), &bytes) || !Nothing(rest)) return;
    // Fill leaves last_ at kTitle, so later fills and text lines keep extending the same page.
    if (last_ != Last::kTitle) return Error("fill belongs after a title");
    FillText(out_->instruments.back().pages.back().text, static_cast<size_t>(bytes));
  }

  void News(std::string_view rest) {
    last_ = Last::kNone;
    long long id = 0;
    long long type = 0;
    long long day = 0;
    long long hhmm = 0;
    if (!Number(rest, "news id", 1, 4294967295LL, &id) || !Number(rest, "news type", 1, 128, &type) ||
        !Number(rest, "day", -kMaxDaysBack, 0, &day) || !Number(rest, "time", 0, 2359, &hhmm)) {
      return;
    }
    // The range check lets through times such as 1275, which fail here because 75 > 59.
    if (hhmm % 100 > 59) return Error("time " + std::to_string(hhmm) + " is no hhmm");
    if (rest.empty()) return Error("news without a title");
    if (!Roundtrips(rest) || Utf8ToGbk(rest).size() > kMaxNewsTitleBytes) {
      return Error("the title is not UTF-8 of code page 936 characters or longer than 79 bytes in it");
    }
    // Ids must rise strictly from one news line to the next, so a repeated id fails too.
    if (!out_->news.empty() && out_->news.back().id >= id) return Error("news ids must ascend");
    out_->news.push_back({static_cast<uint32_t>(id), static_cast<uint32_t>(type), static_cast<int>(day),
                          static_cast<int>(hhmm), std::string(rest), {}});
    last_ = Last::kNews;
  }

  void Page(std::string_view rest) {
    last_ = Last::kNone;
    WebPage page;
    page.path = std::string(NextWord(rest));
    page.title = std::string(rest);
    if (!IsPagePath(page.path)) return Error("page path '" + page.path + "' is no plain .html path");
    // The page title needs only well-formed UTF-8, with no code page 936 check; the page's text
    // lines still pass Roundtrips in TextLine.
    if (page.title.empty() || !IsWellFormedUtf8(page.title)) return Error("a page without a UTF-8 title");
    for (const WebPage &other : out_->pages) {
      if (other.path == page.path) return Error("page " + page.path + " is described twice");
    }
    out_->pages.push_back(std::move(page));
    last_ = Last::kPage;
  }

  void TextLine(std::string_view text) {
    // One blank after the bar is a separator, so "| text" and "|text" give the same line; any
    // further blanks stay as indentation.
    if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    if (!Roundtrips(text)) return Error("text that is not UTF-8 of code page 936 characters");
    std::string *target = nullptr;
    if (last_ == Last::kTitle) target = &out_->instruments.back().pages.back().text;
    if (last_ == Last::kNews) target = &out_->news.back().text;
    if (last_ == Last::kPage) target = &out_->pages.back().text;
    if (target == nullptr) return Error("a text line belongs after a title, news or page line");
    // Every line of an entry but the first gets a '\n' before it. started_ keeps an empty first
    // line: "|" followed by "| x" gives "\nx", because the text is still empty but started_
    // already points at it.
    if (!target->empty() || started_ == target) *target += '\n';
    *target += text;
    started_ = target;
  }

  Description *out_;
  std::vector<std::string> *errors_;
  int line_ = 0;
  Last last_ = Last::kNone;
  const std::string *started_ = nullptr;  // the text the last text line went to
};

}  // namespace

bool ReadDescription(std::string_view text, Description *out, std::vector<std::string> *errors) {
  *out = Description{};
  errors->clear();
  Reader reader(out, errors);
  int number = 0;
  size_t at = 0;
  // Lines are numbered from 1. A final '\n' ends the loop without an extra empty line, and a '\r'
  // before it is trimmed in Line.
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    reader.Line(++number, text.substr(at, stop - at));
    at = stop + 1;
  }
  reader.Finish();
  return errors->empty();
}

}  // namespace webcontent
