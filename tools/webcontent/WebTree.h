// The web tree written from a description, as the local web server serves
// it to the information views:
//   f10/<F10 market>/<folder>/idx.xml     an instrument's title index
//   f10/<F10 market>/<folder>/<id>.xml    its page of that id
//   news/index.ntl                        the news index (news.ntl layout)
//   news/<id, 8 digits>.txt               the news texts (UTF-8)
//   webnews.html                          the news server list naming the server
//   <path>.html                           the described pages
// and the server's configuration, nginx.conf, in the server's own folder.
// The configuration answers the F10 query (path
// /MsgClient/MsgWebClient.aspx, its type, market, code and no values) with
// those files; other query values are not looked at.
#pragma once

#include <string>
#include <vector>

#include "info/NewsIndex.h"
#include "tools/webcontent/WebDescription.h"

namespace webcontent {

// A calendar day.
struct Day {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// The day n days after day (n may be negative).
Day AddDays(Day day, int n);

struct TreeOptions {
  std::string root;    // absolute path of the web tree
  std::string prefix;  // absolute path of the server's own folder (pid, logs, temporary files)
  std::string address = "127.0.0.1";
  int port = 13794;
  Day date;  // the day the news' day offsets count from
};

// An instrument's title index and one page, UTF-8 XML.
std::string TitleIndexXml(const F10Instrument &instrument);
std::string PageXml(const F10Page &page);

// The news index's entries: titles in code page 936, times from the
// options' date.
std::vector<NewsIndexEntry> NewsEntries(const Description &description, Day date);

// webnews.html: both network groups name the server's address and port.
std::string WebNewsList(const TreeOptions &options);

// A described page as HTML (UTF-8).
std::string HtmlPage(const WebPage &page);

// The server's configuration.
std::string NginxConfig(const Description &description, const TreeOptions &options);

// Writes the whole tree and the configuration; false with a message
// when a file cannot be written.
bool WriteTree(const Description &description, const TreeOptions &options, std::string *error);

}  // namespace webcontent
