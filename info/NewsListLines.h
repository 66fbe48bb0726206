// What the news view lists, apart from its controls: the face it takes,
// its type tabs, the lines of its headline list (day separators, the
// marked entries' "★", the branch and search filters), its search history
// and the path of an entry's text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "info/NewsIndex.h"
#include "info/NewsTypes.h"

// Values the list's lines carry besides entry ids.
constexpr int32_t kNewsLineSeparator = -3;  // a day separator
constexpr int32_t kNewsLineMore = -2;       // the waiting line and the more-news line
constexpr const char *kNewsWaitingLine = "◇ 正在补全新闻，请稍候...";
constexpr const char *kNewsMoreLine = "◇ 查看更多新闻...";

// The face of a new view and, for the web face, the address its browser
// shows (at most 255 bytes).
struct NewsFace {
  bool web = false;
  std::string address;
};
// webNews: Setting.ini [News] WebNews; url: [News] URL; oem: usersetting.ini
// [News] OEM; webMode: 0 to show the attributes' address (attrUrl), 1
// ordinary news.
NewsFace ChooseNewsFace(int webNews, std::string url, const std::string &oem, int webMode,
                        const std::string &attrUrl);

// One type tab: the type it lists (0 all) and its title.
struct NewsTypeTab {
  uint8_t id = 0;
  std::string title;
};
// "所有类型", then the selected types named under OEMNEWS, then those named
// under NEWSTYPE, in ascending number each; at most 128 tabs in all.
std::vector<NewsTypeTab> BuildNewsTypeTabs(const NewsTypeFilter &filter,
                                           const NewsTypeValues &values = ReadNewsTypeValue);

// One line of the headline list.
struct NewsListLine {
  std::string text;
  int32_t value = 0;  // the entry id, or kNewsLineSeparator
};

// How an entry's exchange time is shown: month, day, hour and minute of
// display time.
struct NewsShownTime {
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};
// Exchange time (UTC+8) in the current time reference; with the exchange's
// own reference, as it stands.
NewsShownTime NewsDisplayTime(const NewsIndexEntry &entry);
// The same for a packed time of the entries' layout.
NewsShownTime NewsDisplayTimeOf(uint32_t packedTime);

// What the headlines keep of the entries.
struct NewsLineFilter {
  // Whether a type may be listed; null lists every type (logged out).
  bool (*typeRight)(int type) = nullptr;
  // A title must hold one of the branch's keywords (null: no branch).
  const NewsBranch *branch = nullptr;
  // A title must hold this text (empty: no search); its first 127 bytes.
  std::string_view search;
};

// Appends the headlines of entries[0..count) (oldest first) from the
// newest to the oldest, with a separator line before each headline whose
// shown day differs from the one above it.
void AppendNewsHeadlines(const NewsIndexEntry *entries, int count, const NewsLineFilter &filter,
                         std::vector<NewsListLine> *out);
// "  MM/DD HH:MM title", its first two bytes "★" for a marked entry.
std::string NewsHeadline(const NewsIndexEntry &entry, const NewsShownTime &shown);

// The five searches, newest first: text moves to the front (from its place
// when it is held, else the oldest drops out).
using NewsSearchHistory = std::array<std::string, 5>;
void PushNewsSearch(NewsSearchHistory &history, const std::string &text);

// ..\data\info\<id, eight digits>.txt, and the server's news/<id>.txt.
std::string NewsTextPath(uint32_t id);
std::string NewsTextServerPath(uint32_t id);

// What a link clicked in a text opens: an http or https address as it is,
// "www." with "http://" in front; empty for anything else.
std::string WebLinkTarget(const std::string &link);
