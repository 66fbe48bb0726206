/*
 * Turns a read Description into the files of the web tree and into the nginx configuration that
 * serves them. Builders return each file's content as a string, or the news entries as a vector.
 * WriteTree writes that content through WriteFile under options.root, then writes nginx.conf under
 * options.prefix. In the configuration, two maps turn the F10 query's market, code, type and no
 * values into the path of one XML file under f10/. The folder and file names WriteTree uses must
 * therefore match the ones NginxConfig builds.
 */
#include "tools/webcontent/WebTree.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/kernel/Gbk.h"

namespace webcontent {

namespace {

namespace fs = std::filesystem;

// Text as XML or HTML character data.
std::string Escaped(std::string_view text) {
  std::string out;
  // Escapes the four characters that could end text or a double-quoted attribute; the reserve adds
  // a sixteenth for the longer entities.
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Puts the time above bit 20 and month * 100 + day below it, dropping the year: 09:30 on March 5
// gives (930 << 20) | 305 = 975175985. 1231 stays under 2^20, and 2359 << 20 still fits in 32
// bits.
uint32_t EntryTime(const NewsItem &item, Day date) {
  const Day day = AddDays(date, item.dayOffset);
  const auto monthDay = static_cast<uint32_t>(day.month * 100 + day.day);
  return (static_cast<uint32_t>(item.hhmm) << 20) | monthDay;
}

std::string NewsTextName(uint32_t id) {
  char name[32];
  // Pads to eight digits, so id 42 gives news/00000042.txt; ids above 99999999 take more digits.
  std::snprintf(name, sizeof name, "news/%08u.txt", id);
  return name;
}

// The regular expression of an instrument's code ('#' a digit).
std::string CodeRegex(const std::string &code) {
  std::string out;
  // Every other character is copied as it is: "A##" becomes "A[0-9][0-9]".
  for (const char c : code) out += c == '#' ? "[0-9]" : std::string(1, c);
  return out;
}

bool WriteFile(const fs::path &path, std::string_view bytes, std::string *error) {
  std::error_code ec;
  // A failure to make the folders is not reported here; it shows up as the stream failing to open,
  // which the check below catches.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check counts a failed flush as a failed write; trunc replaces any earlier
  // file.
  out.close();
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

Day AddDays(Day day, int n) {
  std::tm t{};
  t.tm_year = day.year - 1900;
  t.tm_mon = day.month - 1;
  // An out-of-range day is normalized by timegm: March 1 with n = -1 gives tm_mday 0, which
  // becomes the last day of February. Both calls work in UTC.
  t.tm_mday = day.day + n;
  t.tm_hour = 12;
  const std::time_t at = timegm(&t);
  std::tm out{};
  gmtime_r(&at, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday};
}

std::string TitleIndexXml(const F10Instrument &instrument) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Indexes>\n";
  for (const F10Page &page : instrument.pages) {
    xml += "  <Index ID=\"" + std::to_string(page.id) + "\"><Title>" + Escaped(page.title) + "</Title></Index>\n";
  }
  return xml + "</Indexes>\n";
}

std::string PageXml(const F10Page &page) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<News><Content>" + Escaped(page.text) + "</Content></News>\n";
}

std::vector<NewsIndexEntry> NewsEntries(const Description &description, Day date) {
  std::vector<NewsIndexEntry> entries;
  for (const NewsItem &item : description.news) {
    NewsIndexEntry entry{};
    // The reader limits type to 128, so the shifted value is at most 256.
    entry.typeMark = item.type << 1;
    entry.time = EntryTime(item, date);
    entry.id = item.id;
    // The reader has already limited news titles to 79 bytes after this same conversion.
    GbkCopyToBuffer(Utf8ToGbk(item.title), entry.title, sizeof entry.title);
    entries.push_back(entry);
  }
  return entries;
}

std::string WebNewsList(const TreeOptions &options) {
  const std::string server = options.address + ":" + std::to_string(options.port);
  return "[Group1]\r\ns1=" + server + "\r\n[Group2]\r\ns1=" + server + "\r\n";
}

std::string HtmlPage(const WebPage &page) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\"><title>" +
                     Escaped(page.title) + "</title></head>\n<body>\n<h1>" + Escaped(page.title) + "</h1>\n";
  size_t at = 0;
  while (at < page.text.size()) {
    // On the last line find returns npos, which std::min turns into the end of the text; empty
    // lines make no paragraph.
    const size_t end = std::min(page.text.find('\n', at), page.text.size());
    if (end > at) html += "<p>" + Escaped(std::string_view(page.text).substr(at, end - at)) + "</p>\n";
    at = end + 1;
  }
  return html + "</body>\n</html>\n";
}

std::string NginxConfig(const Description &description, const TreeOptions &options) {
  // Paths are quoted: a folder may hold blanks.
  const auto q = [](const std::string &path) { return "\"" + path + "\""; };
  const std::string &p = options.prefix;
  std::string conf =
      "# The local web server of the information views: F10 pages, news and\n"
      "# message pages. Written by zk_webcontent; started as the user with\n"
      "#   nginx -p <prefix> -c <this file> -e <prefix>/error.log -g 'daemon off;'\n"
      "pid " + q(p + "/nginx.pid") + ";\nerror_log " + q(p + "/error.log") + ";\nmaster_process off;\n"
      "events { worker_connections 64; }\n"
      "http {\n"
      "  access_log " + q(p + "/access.log") + ";\n"
      "  client_body_temp_path " + q(p + "/body") + ";\n  proxy_temp_path " + q(p + "/proxy") + ";\n"
      "  fastcgi_temp_path " + q(p + "/fastcgi") + ";\n  uwsgi_temp_path " + q(p + "/uwsgi") + ";\n"
      "  scgi_temp_path " + q(p + "/scgi") + ";\n"
      "  types { text/html html; text/plain txt; application/xml xml; }\n"
      "  default_type application/octet-stream;\n"
      "  charset utf-8;\n  charset_types text/plain application/xml;\n"
      "  # The instrument folder of the query's market and code; '-' (no file)\n"
      "  # for anything not described.\n"
      "  map \"$arg_market/$arg_code\" $zk_f10_instrument {\n    default \"-\";\n";
  // Each instrument becomes one regex entry: F10 number 7, code "A##" and folder "a" map "7/A12"
  // to "7/a". nginx tries map regexes in order, so the first matching instrument wins.
  for (const F10Instrument &instrument : description.instruments) {
    conf += "    \"~^" + std::to_string(instrument.f10Number) + "/" + CodeRegex(instrument.code) + "$\" \"" +
            std::to_string(instrument.f10Number) + "/" + instrument.folder + "\";\n";
  }
  // type=idx with an empty no maps to idx, and type=txt with 1 to 10 digits maps to that number.
  // Any other pair, such as type=idx&no=5, stays "-", and try_files then answers 404 because no
  // f10/- folder and no -.xml file is written.
  conf +=
      "  }\n"
      "  # The file of the query's type: the title index, or the page of its number.\n"
      "  map \"$arg_type/$arg_no\" $zk_f10_file {\n    default \"-\";\n    \"idx/\" \"idx\";\n"
      "    \"~^txt/(?<zk_no>[0-9]{1,10})$\" \"$zk_no\";\n  }\n"
      "  server {\n"
      "    listen " + options.address + ":" + std::to_string(options.port) + ";\n"
      "    root " + q(options.root) + ";\n"
      "    location = /MsgClient/MsgWebClient.aspx {\n"
      "      try_files /f10/$zk_f10_instrument/$zk_f10_file.xml =404;\n"
      "    }\n"
      "  }\n"
      "}\n";
  return conf;
}

// Stops at the first file that fails and leaves the files already written in place; nothing is
// removed, so files from an earlier run that the description no longer names stay.
bool WriteTree(const Description &description, const TreeOptions &options, std::string *error) {
  const fs::path root(options.root);
  for (const F10Instrument &instrument : description.instruments) {
    const fs::path folder = root / "f10" / std::to_string(instrument.f10Number) / instrument.folder;
    if (!WriteFile(folder / "idx.xml", TitleIndexXml(instrument), error)) return false;
    for (const F10Page &page : instrument.pages) {
      if (!WriteFile(folder / (std::to_string(page.id) + ".xml"), PageXml(page), error)) return false;
    }
  }
  const std::vector<NewsIndexEntry> entries = NewsEntries(description, options.date);
  // The index is written even when there is no news, holding whatever EncodeNewsEntries makes of
  // zero entries.
  if (!WriteFile(root / "news/index.ntl", EncodeNewsEntries(entries.data(), entries.size()), error)) return false;
  for (const NewsItem &item : description.news) {
    if (!WriteFile(root / NewsTextName(item.id), item.text, error)) return false;
  }
  for (const WebPage &page : description.pages) {
    if (!WriteFile(root / page.path, HtmlPage(page), error)) return false;
  }
  if (!WriteFile(root / "webnews.html", WebNewsList(options), error)) return false;
  std::error_code ec;
  fs::create_directories(options.prefix, ec);
  if (ec) {
    *error = "cannot make " + options.prefix;
    return false;
  }
  return WriteFile(fs::path(options.prefix) / "nginx.conf", NginxConfig(description, options), error);
}

}  // namespace webcontent
