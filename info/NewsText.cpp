/*
 * Returns an entry's text from its file in the news folder, downloading it first from the news
 * server into that same path when it is absent, and converts the UTF-8 body with the converter
 * F10Converter returns.
 */
#include "info/NewsText.h"

#include "info/F10Convert.h"
#include "info/InfoFiles.h"
#include "info/NewsIndex.h"
#include "info/NewsListLines.h"
#include "net/http/HttpGet.h"
#include "platform/kernel/FileApi.h"

namespace news_text {

constexpr int kFetchTimeoutMs = 3000;

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace news_text

bool LoadNewsText(uint32_t id, const std::string &host, std::string *out) {
  out->clear();
  const std::string path = NewsTextPath(id);
  // An existing file is used without contacting the server, so an empty host still serves texts
  // already on disk.
  if (!news_text::FileExists(path)) {
    if (host.empty()) return false;
    CreateDirectoryA(kNewsFolder, nullptr);
    const std::string remote = NewsTextServerPath(id);
    if (HttpGetFile(host.c_str(), remote.c_str(), path.c_str(), news_text::kFetchTimeoutMs, 0, kNewsTextBodyLimit) != 1)
      return false;
  }
  std::string utf8;
  if (!ReadWholeFile(path.c_str(), kNewsTextBodyLimit, &utf8)) return false;
  ConVertUtf8ToChar &converter = F10Converter();
  if (!converter.Convert(utf8)) return false;
  // One unit of the converter's reported length is left out as its terminator; a length of 0 gives
  // empty text.
  out->assign(converter.Text(), converter.Length() > 0 ? static_cast<size_t>(converter.Length() - 1) : 0);
  return true;
}
