/*
 * Builds what the news list view shows from index entries. This covers which face to open and its
 * address, the type tabs named by the type values, and the headline lines, whose times are shifted
 * from exchange time to the current time reference. AppendNewsHeadlines passes entries through
 * Listed, formats them with NewsHeadline and inserts day separators. PushNewsSearch keeps a
 * five-slot history, and the path helpers name an entry's local and server text files.
 */
#include "info/NewsListLines.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "market/calendar/PackedTime.h"
#include "market/calendar/ReferMgr.h"
#include "market/store/CoreGlobals.h"
#include "platform/kernel/Gbk.h"

namespace news_lines {

constexpr size_t kAddressBytes = 255;
constexpr size_t kTypeTabs = 128;
constexpr size_t kTypeNameChars = 255;
constexpr size_t kSearchBytes = 127;
// The exchange keeps UTC+8.
constexpr int32_t kExchangeZone = 8;

// The type tabs of one section: the selected types it names.
void AddTypeTabs(const char *section, const NewsTypeFilter &filter, const NewsTypeValues &values,
                 std::vector<NewsTypeTab> *tabs) {
  // tabs->size() counts the tabs already present, including the all-types tab and those from the
  // first section, so the 128 cap covers both calls together.
  for (int id = 1; id <= kNewsTypeCount && tabs->size() < kTypeTabs; ++id) {
    if (!filter.Selected(id)) continue;
    const std::string key = "ID" + std::to_string(id);
    std::string name = values(section, key.c_str(), kTypeNameChars);
    // A selected type with no name under this section gets no tab here; a type named in both
    // sections gets two tabs.
    if (!name.empty()) tabs->push_back({static_cast<uint8_t>(id), std::move(name)});
  }
}

bool HoldsKeyword(std::string_view title, const NewsBranch &branch) {
  for (const char(&keyword)[16] : branch.keywords) {
    // The keyword list ends at its first empty slot; later slots are not checked.
    if (keyword[0] == '\0') break;
    // A keyword that fills all 16 bytes has no NUL, so strnlen caps it.
    const std::string_view word(keyword, strnlen(keyword, sizeof keyword));
    if (title.find(word) != std::string_view::npos) return true;
  }
  return false;
}

bool Listed(const NewsIndexEntry &entry, const NewsLineFilter &filter) {
  // All three tests must pass; a null typeRight, a null branch or an empty search skips its test.
  if (filter.typeRight != nullptr && !filter.typeRight(static_cast<int>(entry.Type()))) return false;
  const std::string_view title(entry.title, strnlen(entry.title, sizeof entry.title));
  if (filter.branch != nullptr && !HoldsKeyword(title, *filter.branch)) return false;
  if (!filter.search.empty()) {
    // The search text is cut to the length GbkCutLength gives for 127 bytes before the substring
    // test.
    const std::string_view text = filter.search.substr(0, GbkCutLength(filter.search, kSearchBytes));
    if (title.find(text) == std::string_view::npos) return false;
  }
  return true;
}

std::string SeparatorLine(const NewsShownTime &shown) {
  char line[48];
  // Lines run newest first, so the separator shows the day of the older headline that follows it.
  std::snprintf(line, sizeof line, "               --- %d/%d ---", shown.month, shown.day);
  return line;
}

}  // namespace news_lines


NewsFace ChooseNewsFace(int webNews, std::string url, const std::string &oem, int webMode,
                        const std::string &attrUrl) {
  NewsFace face;
  face.web = webNews == 1;
  // Asking for the attributes' address when there is none falls back to ordinary news.
  if (webMode == 0 && attrUrl.empty()) webMode = 1;
  if (face.web && !oem.empty()) url += "/Index/" + oem + "Index.html";
  // Cases: webNews 1 gives url (with the OEM page appended when oem is set) unless webMode 0 picks
  // attrUrl; webNews 0 with webMode 1 gives the non-web face with an empty address; webNews 0 with
  // webMode 0 and a non-empty attrUrl still gives the web face at attrUrl.
  if (!face.web && webMode != 0) return face;
  face.web = true;
  face.address = webMode == 0 ? attrUrl : url;
  // Cut to the length GbkCutLength gives within 255 bytes.
  face.address.resize(GbkCutLength(face.address, news_lines::kAddressBytes));
  return face;
}

std::vector<NewsTypeTab> BuildNewsTypeTabs(const NewsTypeFilter &filter, const NewsTypeValues &values) {
  std::vector<NewsTypeTab> tabs{{0, "所有类型"}};
  news_lines::AddTypeTabs("OEMNEWS", filter, values, &tabs);
  news_lines::AddTypeTabs("NEWSTYPE", filter, values, &tabs);
  return tabs;
}

NewsShownTime NewsDisplayTimeOf(uint32_t packedTime) {
  // The zeroed entry carries only the packed time; type and title play no part in the conversion.
  NewsIndexEntry entry{};
  entry.time = packedTime;
  return NewsDisplayTime(entry);
}

NewsShownTime NewsDisplayTime(const NewsIndexEntry &entry) {
  // Entries hold no year, so the year of CurrentStamp fills it in.
  const PackedMinuteStamp exchange =
      PackedMinuteStamp::Make(CurrentStamp.Year(), static_cast<uint32_t>(entry.Month()),
                              static_cast<uint32_t>(entry.Day()), static_cast<uint32_t>(entry.Hour()),
                              static_cast<uint32_t>(entry.Minute()));
  const CReferMgr *refer = CReferMgr::Instance();
  const CReferInfo &current = refer->References().at(static_cast<size_t>(refer->GetCurrentRefer()));
  const PackedMinuteStamp shown =
      CReferMgr::ShiftStamp(exchange, news_lines::kExchangeZone, current.zone, true, &current.daylight);
  return {static_cast<int>(shown.Month()), static_cast<int>(shown.Day()), static_cast<int>(shown.Hour()),
          static_cast<int>(shown.Minute())};
}

std::string NewsHeadline(const NewsIndexEntry &entry, const NewsShownTime &shown) {
  char head[24];
  // Each field taken modulo 100 stays within two digits, so the head is 14 characters and fits;
  // e.g. 3/7 9:05 gives "   3/07  9:05 ".
  const int n = std::snprintf(head, sizeof head, "  %2d/%02d %2d:%02d ", shown.month % 100, shown.day % 100,
                              shown.hour % 100, shown.minute % 100);
  std::string line;
  line.reserve(static_cast<size_t>(n) + sizeof entry.title);
  line.append(head, static_cast<size_t>(n));
  line.append(entry.title, strnlen(entry.title, sizeof entry.title));
  // The star takes the place of the two leading spaces.
  if (entry.Marked()) line.replace(0, 2, "★");
  return line;
}

void AppendNewsHeadlines(const NewsIndexEntry *entries, int count, const NewsLineFilter &filter,
                         std::vector<NewsListLine> *out) {
  int lastDay = -1;
  // Walks from the last entry, so the output runs newest first even though entries ascend.
  for (int i = count - 1; i >= 0; --i) {
    const NewsIndexEntry &entry = entries[i];
    if (!news_lines::Listed(entry, filter)) continue;
    const NewsShownTime shown = NewsDisplayTime(entry);
    // No separator comes before the first listed headline; only the shown day is compared.
    if (lastDay >= 0 && shown.day != lastDay) out->push_back({news_lines::SeparatorLine(shown), kNewsLineSeparator});
    lastDay = shown.day;
    out->push_back({NewsHeadline(entry, shown), static_cast<int32_t>(entry.id)});
  }
}

void PushNewsSearch(NewsSearchHistory &history, const std::string &text) {
  // Defaults to the last slot, so an absent text pushes out the oldest. For example, [a,b,c,d,e]
  // with c gives [c,a,b,d,e], and with f gives [f,a,b,c,d].
  size_t from = history.size() - 1;
  for (size_t p = 0; p < history.size(); ++p) {
    if (history[p] == text) {
      from = p;
      break;
    }
  }
  for (size_t i = from; i > 0; --i) history[i] = std::move(history[i - 1]);
  history[0] = text;
}

std::string NewsTextPath(uint32_t id) {
  char path[48];
  // %08u zero-pads, so id 1234 gives 00001234.txt; ids of more than eight digits print in full.
  std::snprintf(path, sizeof path, "%s\\%08u.txt", kNewsFolder, id);
  return path;
}

std::string NewsTextServerPath(uint32_t id) {
  char path[32];
  std::snprintf(path, sizeof path, "news/%08u.txt", id);
  return path;
}

std::string WebLinkTarget(const std::string &link) {
  if (strncasecmp(link.c_str(), "www.", 4) == 0) return "http://" + link;
  if (strncasecmp(link.c_str(), "http://", 7) == 0 || strncasecmp(link.c_str(), "https://", 8) == 0) return link;
  return {};
}
