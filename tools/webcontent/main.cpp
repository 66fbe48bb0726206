// zk_webcontent <description> <web folder> [--prefix <folder>] [--address <a>]
//               [--port <n>] [--date <yyyymmdd>]
//
// Writes the web tree of the information views (F10 title indexes and
// pages, the news index and texts, the message pages, webnews.html) from
// the description into the web folder, and the local web server's
// configuration (nginx.conf) into the prefix folder (default: <web
// folder>/../nginx), where the server also keeps its pid file and logs.
// The news are dated from --date (default: today). Nothing is written when
// the description has an error.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/webcontent/WebDescription.h"
#include "tools/webcontent/WebTree.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zk_webcontent <description> <web folder> [--prefix <folder>] [--address <a>] "
               "[--port <n>] [--date <yyyymmdd>]\n");
  return 2;
}

bool ReadText(const char *path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

webcontent::Day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool ParseDate(const char *text, webcontent::Day *out) {
  if (std::strlen(text) != 8) return false;
  int value = 0;
  for (const char *c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
  }
  *out = {value / 10000, value / 100 % 100, value % 100};
  // A real day: adding none gives it back.
  const webcontent::Day same = webcontent::AddDays(*out, 0);
  return out->year >= 1970 && same.year == out->year && same.month == out->month && same.day == out->day;
}

// A listening address for the configuration: an IPv4 address or a host name.
bool IsAddress(const char *text) {
  if (*text == '\0' || std::strlen(text) > 253) return false;
  for (const char *c = text; *c != '\0'; ++c) {
    const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '.' ||
                    *c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ParsePort(const char *text, int *out) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 65535) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) return Usage();
  namespace fs = std::filesystem;
  webcontent::TreeOptions options;
  options.root = fs::absolute(argv[2]).lexically_normal().string();
  options.prefix = (fs::path(options.root).parent_path() / "nginx").string();
  options.date = Today();
  for (int i = 3; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const char *value = argv[i + 1];
    if (std::strcmp(argv[i], "--prefix") == 0) {
      options.prefix = fs::absolute(value).lexically_normal().string();
    } else if (std::strcmp(argv[i], "--address") == 0) {
      if (!IsAddress(value)) return Usage();
      options.address = value;
    } else if (std::strcmp(argv[i], "--port") == 0) {
      if (!ParsePort(value, &options.port)) return Usage();
    } else if (std::strcmp(argv[i], "--date") == 0) {
      if (!ParseDate(value, &options.date)) return Usage();
    } else {
      return Usage();
    }
  }
  std::string text;
  if (!ReadText(argv[1], &text)) {
    std::fprintf(stderr, "zk_webcontent: cannot read %s\n", argv[1]);
    return 1;
  }
  webcontent::Description description;
  std::vector<std::string> errors;
  if (!webcontent::ReadDescription(text, &description, &errors)) {
    for (const std::string &error : errors) std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::string error;
  if (!webcontent::WriteTree(description, options, &error)) {
    std::fprintf(stderr, "zk_webcontent: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
