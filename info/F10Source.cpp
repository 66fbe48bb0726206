/*
 * Keeps the F10 data of an instrument on disk and reads it. F10Info.ini fills the shared
 * F10Option: the market map, a server chosen at random for the network, and the user and license.
 * An instrument becomes a folder below its market's data folder. A title index or page file not
 * written today is fetched by an HTTP query into a ".dl" file beside it, moved over the old one,
 * then parsed with F10Document, and its text goes through the shared converter. A load only
 * fetches when LoadF10Info has set a server and the instrument's market is in the map.
 */
#include "info/F10Source.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "core/config/Configure.h"
#include "info/F10Document.h"
#include "info/InfoFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "net/http/HttpGet.h"
#include "net/info/NormalClnt.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr uint8_t kF10InfoKind = 9;  // ..\cfg\F10Info.ini

std::string F10InfoPath() { return ConfigureMgr::GetDefaultsReadPath(kF10InfoKind); }
constexpr const char *kQueryPath = "MsgClient//MsgWebClient.aspx";
constexpr int kTitleTimeoutMs = 3000;
constexpr int kPageTimeoutMs = 1500;
// One byte of server stays free for the terminating zero.
constexpr size_t kMaxServerChars = sizeof(F10Option::server) - 1;
// The [Server] list is read up to its first empty address; a bound keeps a
// broken file from being read forever.
constexpr int kMaxServers = 256;

bool RealClientCheck() { return NormalClient != nullptr; }
// SetF10ClientCheck replaces this pointer.
bool (*ClientCheck)() = RealClientCheck;

std::string ProfileText(const char *section, const char *key, const char *def) {
  // The profile API cuts values longer than 255 characters to fit buf.
  char buf[256];
  GetPrivateProfileStringA(section, key, def, buf, sizeof buf, F10InfoPath().c_str());
  return buf;
}

// The leading decimal number of text (sign allowed), 0 when none.
int32_t LeadingNumber(std::string_view text) {
  int32_t value = 0;
  const char *begin = text.data();
  // from_chars takes no '+', so it is stepped over here; a leading space or a non-number leaves
  // value at 0. Example: "12abc" gives 12.
  if (!text.empty() && text[0] == '+') ++begin;
  std::from_chars(begin, text.data() + text.size(), value);
  return value;
}

void ReadMarketMap(F10Option &option) {
  char section[1024];
  // The section comes as NUL-separated "key=value" strings. n counts the bytes written, so a
  // section longer than the buffer is cut, and the loop also stops at an empty string.
  const DWORD n = GetPrivateProfileSectionA("MktMap", section, sizeof section, F10InfoPath().c_str());
  for (const char *line = section; line < section + n && *line != '\0'; line += std::strlen(line) + 1) {
    const std::string_view entry(line);
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const auto from = static_cast<uint16_t>(LeadingNumber(entry.substr(0, equals)));
    const auto to = static_cast<uint16_t>(LeadingNumber(entry.substr(equals + 1)));
    // A value of 0, or one that is not a number, adds nothing, so an earlier mapping for the same
    // key stays.
    if (to != 0) option.marketMap[from] = to;
  }
}

std::vector<std::string> ServerCandidates(int network) {
  std::vector<std::string> candidates;
  for (int n = 0; n < kMaxServers; ++n) {
    // AddressN is read for N = 0, 1, … until the first empty one; an address that is too long is
    // skipped but does not end the scan.
    const std::string address = ProfileText("Server", ("Address" + std::to_string(n)).c_str(), "");
    if (address.empty()) break;
    const int id = static_cast<int>(
        GetPrivateProfileIntA("Server", ("Network" + std::to_string(n)).c_str(), 1, F10InfoPath().c_str()));
    if (id == network && address.size() <= kMaxServerChars) candidates.push_back(address);
  }
  return candidates;
}

bool SafeComponent(const std::string &name) {
  // Only letters, digits, '_', '-' and '.' pass, and "." and ".." are refused, so the name stays
  // one component below the base folder.
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string BaseFolder(const F10Instrument &instrument) { return instrument.marketFolder + "\\base"; }

std::string InstrumentFolder(const F10Instrument &instrument) {
  const std::string name = F10FolderName(instrument);
  return name.empty() ? std::string() : BaseFolder(instrument) + "\\" + name;
}

// The F10 market number of the instrument's market; 0 when it is not mapped.
uint16_t MarketNumber(const F10Instrument &instrument) {
  const F10Option &option = F10Options();
  // The key is looked up as uint16_t, the same way ReadMarketMap stored it.
  const auto found = option.marketMap.find(static_cast<uint16_t>(instrument.marketCode));
  return found == option.marketMap.end() ? 0 : found->second;
}

void MakeFolders(const F10Instrument &instrument) {
  // The base folder is made first because each call makes one level; an error, including an
  // existing folder, is ignored.
  CreateDirectoryA(BaseFolder(instrument).c_str(), nullptr);
  CreateDirectoryA(InstrumentFolder(instrument).c_str(), nullptr);
}

// Fetches the query's answer beside path and renames it over path, so that
// the old file stays whole until the new one is complete.
bool Download(const std::vector<HttpQueryPair> &query, const std::string &path, int timeoutMs) {
  const F10Option &option = F10Options();
  if (option.server[0] == '\0') return false;
  const std::string temp = path + ".dl";
  // Only a result of 1 counts as success; any other result deletes the partial ".dl" file and
  // leaves path untouched.
  if (HttpGetQueryFile(option.server, kQueryPath, query, temp.c_str(), timeoutMs, kF10BodyLimit) != 1) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return MoveOverAtomically(temp.c_str(), path.c_str());
}

std::vector<HttpQueryPair> Query(const F10Instrument &instrument, const char *type) {
  const F10Option &option = F10Options();
  // Page loads append "no" after these pairs; a market that is not mapped would send 0, which the
  // loads refuse before calling here.
  return {{"user", option.user},
          {"license", option.license},
          {"type", type},
          {"subtype", "0"},
          {"market", std::to_string(MarketNumber(instrument))},
          {"code", instrument.code}};
}

// The local file at path, fetched first when it is stale.
bool FreshFile(const std::string &path, const std::vector<HttpQueryPair> &query, int timeoutMs) {
  // A fresh file is used without any network call.
  return !IsF10FileStale(path.c_str()) || Download(query, path, timeoutMs);
}

bool ReadTitles(F10Document &doc, F10TitleTable *table) {
  ConVertUtf8ToChar &conv = F10Converter();
  int i = 0;
  // A document without an Indexes element leaves the table as it is and still counts as loaded.
  if (!doc.FindElem("Indexes")) return true;
  while (doc.FindChildElem("Index")) {
    // FindChildElem has just set the child position, so IntoElem succeeds, and OutOfElem brings
    // the walk back so that the next Index sibling is found.
    doc.IntoElem();
    if (doc.FindChildElem("Title")) {
      // Titles past the 16th are still converted, so a failing one still fails the load, but they
      // are not stored.
      if (!conv.Convert(doc.GetChildData())) return false;
      if (i < F10TitleTable::kEntries) {
        F10TitleEntry &entry = table->entries[i];
        GbkCopyToBuffer(conv.Text(), entry.title, sizeof entry.title);
        // i counts only Index elements that have a Title, so an Index without one leaves no gap; a
        // missing ID gives page 0.
        entry.pageId = LeadingNumber(doc.GetAttrib("ID"));
      }
      ++i;
    }
    doc.OutOfElem();
  }
  return true;
}

}  // namespace

F10Option &F10Options() {
  // Built on first use and shared by every caller.
  static F10Option option;
  return option;
}

bool LoadF10Info(F10Option &option, int network) {
  ReadMarketMap(option);
  const std::vector<std::string> candidates = ServerCandidates(network);
  if (!candidates.empty()) {
    // Example: 3 candidates and rand() returning 7 pick index 1.
    const std::string &chosen = candidates[static_cast<size_t>(std::rand()) % candidates.size()];
    // Clearing first leaves no bytes of a longer earlier address after the new one, which is at
    // most 19 bytes.
    std::memset(option.server, 0, sizeof option.server);
    std::memcpy(option.server, chosen.data(), chosen.size());
  }
  // User and License are set even when no server was chosen.
  option.user = ProfileText("Server", "User", "xxx");
  option.license = ProfileText("Server", "License", "");
  return true;
}

void ReloadF10Info(int network) { LoadF10Info(F10Options(), network); }

bool F10InstrumentOf(const STKPTR &instrument, F10Instrument *out) {
  TMarketData *market = GetMarketData(instrument.market);
  const StkNameRecord *name = instrument.GetNameRecord();
  if (market == nullptr || name == nullptr || !market->FilesUsable()) return false;
  out->marketCode = market->marketCode;
  out->marketType = market->info.type;
  out->marketFolder = market->DataFolder();
  // The code field may have no terminator, so its length is bounded by the field's size.
  out->code.assign(name->code, strnlen(name->code, sizeof name->code));
  return true;
}

std::string F10FolderName(const F10Instrument &instrument) {
  std::string name = instrument.code;
  // Example: "ABCDEF" in a market of type 1 becomes "ABCD", which is then checked like any other
  // name.
  if (instrument.marketType == 1 && name.size() > 4) name.resize(4);
  return SafeComponent(name) ? name : std::string();
}

std::string F10TitlePath(const F10Instrument &instrument) {
  const std::string folder = InstrumentFolder(instrument);
  return folder.empty() ? folder : folder + "\\F10_tit.ids";
}

std::string F10PagePath(const F10Instrument &instrument, int32_t pageId) {
  const std::string folder = InstrumentFolder(instrument);
  return folder.empty() ? folder : folder + "\\F10_" + std::to_string(pageId) + ".ids";
}

bool LoadF10Titles(const F10Instrument &instrument, F10TitleTable *table) {
  const std::string path = F10TitlePath(instrument);
  if (path.empty() || MarketNumber(instrument) == 0) return false;
  MakeFolders(instrument);
  if (IsF10FileStale(path.c_str())) {
    // With no server or no client a stale index fails the load; the old file is not read.
    if (F10Options().server[0] == '\0' || !ClientCheck()) return false;
    if (!Download(Query(instrument, "idx"), path, kTitleTimeoutMs)) return false;
  }
  F10Document doc;
  if (!doc.Load(path.c_str()) || !ReadTitles(doc, table)) return false;
  // selected is reset only after the titles were read without error.
  table->selected = 0;
  return true;
}

bool LoadF10Content(const F10Instrument &instrument, int32_t pageId) {
  const std::string path = F10PagePath(instrument, pageId);
  if (path.empty() || MarketNumber(instrument) == 0) return false;
  MakeFolders(instrument);
  std::vector<HttpQueryPair> query = Query(instrument, "txt");
  query.push_back({"no", std::to_string(pageId)});
  // Unlike the title index, a stale page needs no client check before it is fetched.
  if (!FreshFile(path, query, kPageTimeoutMs)) return false;
  F10Document doc;
  if (!doc.Load(path.c_str())) return false;
  ConVertUtf8ToChar &conv = F10Converter();
  if (doc.FindElem("News") && doc.FindChildElem("Content")) return conv.Convert(doc.GetChildData());
  // Setting an empty text keeps an earlier page's text from staying in the converter.
  return conv.Convert("");
}

bool IsF10FileStale(const char *path) {
  struct stat info;
  // A path that is null or missing counts as stale, so it is fetched.
  if (path == nullptr || stat(MapPathToHost(path).c_str(), &info) != 0) return true;
  struct tm written;
  if (localtime_r(&info.st_mtime, &written) == nullptr) return true;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Compares calendar days in local time: a file written at 23:59 is stale one minute later. The +
  // 1900 and + 1 bring the tm fields into SYSTEMTIME's ranges.
  return written.tm_year + 1900 != now.wYear || written.tm_mon + 1 != now.wMonth ||
         written.tm_mday != now.wDay;
}

void SetF10ClientCheck(bool (*check)()) { ClientCheck = check != nullptr ? check : RealClientCheck; }
