// The file side of the news types, apart so that the readers build without
// the platform's profile functions.
#include <cstdio>

#include "info/NewsTypes.h"
#include "platform/kernel/Profile.h"

namespace {

// The list is a function-local static, built on first use. SelectedNewsTypes and
// LoadSelectedNewsTypes both work on this one list.
std::vector<cls_msg_search> &SelectedList() {
  static std::vector<cls_msg_search> list;
  return list;
}

}  // namespace

std::string ReadNewsTypeValue(const char *section, const char *key, size_t maxChars) {
  char buf[256];
  // The buffer size is capped at 256, so at most maxChars bytes and a NUL are copied. A request
  // for 254 characters uses 255 bytes.
  const DWORD size = static_cast<DWORD>(maxChars + 1 < sizeof buf ? maxChars + 1 : sizeof buf);
  // The empty default makes a missing key read as "".
  GetPrivateProfileStringA(section, key, "", buf, size, kNewsTypeIni);
  return buf;
}

NewsTypeFilter ReadNewsTypeFilter() {
  return ParseNewsTypeFilter(ReadNewsTypeValue("NEWSTYPE", "Filter", 255).c_str());
}

bool WriteNewsTypeFilter(const NewsTypeFilter &filter) {
  char text[64];
  // The words are written as signed numbers, so a word with only bit 31 set is written as
  // -2147483648. ParseNewsTypeFilter restores the same bits from it.
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int32_t>(filter.words[0]),
                static_cast<int32_t>(filter.words[1]), static_cast<int32_t>(filter.words[2]),
                static_cast<int32_t>(filter.words[3]));
  return WritePrivateProfileStringA("NEWSTYPE", "Filter", text, kNewsTypeIni) != FALSE;
}

const std::vector<cls_msg_search> &SelectedNewsTypes() { return SelectedList(); }

void LoadSelectedNewsTypes() {
  const NewsTypeFilter filter = ReadNewsTypeFilter();
  std::vector<cls_msg_search> &list = SelectedList();
  // The list is cleared in place, so any reference taken from SelectedNewsTypes sees the rebuilt
  // list. Only types that are both selected and named are kept, in ascending order.
  list.clear();
  for (int n = 1; n <= kNewsTypeCount; ++n) {
    cls_msg_search record;
    if (filter.Selected(n) && ReadNewsType(&record, n)) list.push_back(record);
  }
}
