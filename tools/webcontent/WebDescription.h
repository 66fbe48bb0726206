// The web content's description: what the local web server of the run
// command serves to the information views, read from a UTF-8 text kept in
// the repository (tools/webcontent/content.txt, whose head documents the
// line format): the F10 server's markets, instruments with their title
// indexes and pages, the news with their texts, and plain web pages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace webcontent {

// A program market and the F10 server's number for it.
struct F10Market {
  int marketCode = 0;
  int f10Number = 0;
};

struct F10Page {
  int32_t id = 0;
  std::string title;  // UTF-8
  std::string text;   // UTF-8, lines joined by '\n'
};

// An instrument of the F10 server: its code, where '#' stands for any
// decimal digit (a product's contracts), and the folder of its files in the
// web tree.
struct F10Instrument {
  int line = 0;
  int f10Number = 0;
  std::string code;
  std::string folder;
  std::vector<F10Page> pages;  // in title order
};

struct NewsItem {
  uint32_t id = 0;
  uint32_t type = 0;
  int dayOffset = 0;  // days after the content's date (0 or negative)
  int hhmm = 0;
  std::string title;  // UTF-8
  std::string text;   // UTF-8, lines joined by '\n'
};

// A page below the web root ("msg/rt101.html"), written as HTML.
struct WebPage {
  std::string path;
  std::string title;  // UTF-8
  std::string text;   // UTF-8, one paragraph per line
};

struct Description {
  std::vector<F10Market> markets;
  std::vector<F10Instrument> instruments;
  std::vector<NewsItem> news;  // ascending ids
  std::vector<WebPage> pages;
};

// Reads a description; false with errors ("line N: ...") when any line is
// wrong, so that nothing is written from a broken description.
bool ReadDescription(std::string_view text, Description *out, std::vector<std::string> *errors);

}  // namespace webcontent
