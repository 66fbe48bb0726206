// Reads the program's state dump (frame/StateDump.h describes the file) into
// records a test asserts on. Texts come back in the program's code page
// (936), so that they compare with the tests' own literals.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Gbk.h"

namespace harness {

struct DumpWindow {
  std::string className;
  std::string caption;
  long left = 0, top = 0, right = 0, bottom = 0;
  bool visible = false;
  long Width() const { return right - left; }
  long Height() const { return bottom - top; }
};

struct DumpPane {
  int kind = 0;
  std::string instrument;
  uint64_t notices = 0;  // the active pane's record has none
};

struct StateDump {
  long processId = 0;
  uint64_t serial = 0;
  std::vector<DumpWindow> windows;  // topmost first
  std::optional<DumpPane> active;
  std::vector<DumpPane> panes;
  // Every other record: its tag, then its fields.
  std::vector<std::vector<std::string>> others;

  // The topmost window of the class (and caption, unless null); null when
  // there is none.
  const DumpWindow *FindWindow(std::string_view className, const char *caption = nullptr) const {
    for (const DumpWindow &w : windows)
      if (w.className == className && (caption == nullptr || w.caption == caption)) return &w;
    return nullptr;
  }
  std::vector<std::vector<std::string>> Records(std::string_view tag) const {
    std::vector<std::vector<std::string>> out;
    for (const std::vector<std::string> &r : others)
      if (!r.empty() && r[0] == tag) out.push_back(r);
    return out;
  }
};

namespace dumpreader {

// One line's fields, unescaped; false on a stray or unknown escape.
inline bool SplitFields(std::string_view line, std::vector<std::string> *fields) {
  fields->assign(1, std::string());
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields->emplace_back();
      continue;
    }
    if (c != '\\') {
      fields->back() += c;
      continue;
    }
    if (++i == line.size()) return false;
    switch (line[i]) {
      case 't': fields->back() += '\t'; break;
      case 'r': fields->back() += '\r'; break;
      case 'n': fields->back() += '\n'; break;
      case '\\': fields->back() += '\\'; break;
      default: return false;
    }
  }
  for (std::string &f : *fields) f = Utf8ToGbk(f);
  return true;
}

inline bool Number(const std::string &text, long long *out) {
  if (text.empty()) return false;
  char *end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return *end == '\0';
}

inline bool ReadWindow(const std::vector<std::string> &f, DumpWindow *w) {
  if (f.size() != 8 || (f[7] != "visible" && f[7] != "hidden")) return false;
  long long n[4];
  for (int i = 0; i < 4; ++i)
    if (!Number(f[3 + static_cast<size_t>(i)], &n[i])) return false;
  *w = DumpWindow{f[1], f[2], static_cast<long>(n[0]), static_cast<long>(n[1]), static_cast<long>(n[2]),
                  static_cast<long>(n[3]), f[7] == "visible"};
  return true;
}

inline bool ReadPane(const std::vector<std::string> &f, bool active, DumpPane *p) {
  long long kind = 0, notices = 0;
  if (f.size() != (active ? 3u : 4u) || !Number(f[1], &kind) || (!active && !Number(f[3], &notices))) return false;
  *p = DumpPane{static_cast<int>(kind), f[2], static_cast<uint64_t>(notices)};
  return true;
}

inline bool ReadRecord(const std::vector<std::string> &f, StateDump *out) {
  const std::string &tag = f[0];
  if (tag == "state") {
    long long pid = 0, serial = 0;
    if (f.size() != 3 || !Number(f[1], &pid) || !Number(f[2], &serial)) return false;
    out->processId = static_cast<long>(pid);
    out->serial = static_cast<uint64_t>(serial);
  } else if (tag == "window") {
    out->windows.emplace_back();
    return ReadWindow(f, &out->windows.back());
  } else if (tag == "active") {
    out->active.emplace();
    return ReadPane(f, true, &*out->active);
  } else if (tag == "pane") {
    out->panes.emplace_back();
    return ReadPane(f, false, &out->panes.back());
  } else {
    out->others.push_back(f);
  }
  return true;
}

}  // namespace dumpreader

// Parses a whole dump; false with the line that is wrong in *error. A dump
// starts with its state record and every line ends with a line break.
inline bool ParseStateDump(std::string_view text, StateDump *out, std::string *error) {
  *out = StateDump{};
  size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    ++number;
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      *error = "line " + std::to_string(number) + " has no line break";
      return false;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> fields;
    if (!dumpreader::SplitFields(line, &fields) || (number == 1 && fields[0] != "state") ||
        !dumpreader::ReadRecord(fields, out)) {
      *error = "line " + std::to_string(number) + " is malformed: " + std::string(line);
      return false;
    }
  }
  if (number == 0) *error = "the dump is empty";
  return number > 0;
}

}  // namespace harness
