// The tax factors of the tax-included price columns, kept in memory and
// read again only when ..\cfg\CustomColumn.ini changes.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/base/FileTimes.h"
#include "platform/kernel/Profile.h"
#include "quotetable/ColumnValue.h"

namespace columntaxrate {

constexpr char kFile[] = "..\\cfg\\CustomColumn.ini";
constexpr char kSection[] = "TAXRATE";
constexpr DWORD kSectionBytes = 65536;

// Key names match without regard to ASCII case, as the profile functions do.
std::string FoldKey(const char *begin, size_t length) {
  // Bytes 0x81-0xFE start a double-byte character, and the byte after one is left alone, so a
  // trail byte in the ASCII letter range is not uppercased. Other bytes go through toupper, so
  // "if300" becomes "IF300".
  std::string key(begin, length);
  bool trail = false;
  for (char &ch : key) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (trail) {
      trail = false;
    } else if (b >= 0x81 && b <= 0xFE) {
      trail = true;
    } else {
      ch = static_cast<char>(std::toupper(b));
    }
  }
  return key;
}

struct Cache {
  bool loaded = false;
  FileStamp stamp;
  std::map<std::string, double> rates;
};

Cache &TheCache() {
  static Cache cache;
  return cache;
}

void ReadSection(Cache &cache) {
  cache.rates.clear();
  std::vector<char> buffer(kSectionBytes);
  // The section comes back as NUL-ended "key=value" strings. n counts the bytes copied, and an
  // empty string also ends the loop. Entries without "=" are skipped.
  const DWORD n = GetPrivateProfileSectionA(kSection, buffer.data(), kSectionBytes, kFile);
  for (size_t at = 0; at < n && buffer[at] != 0;) {
    const std::string entry(&buffer[at]);
    at += entry.size() + 1;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    size_t end = eq;
    // Spaces and tabs before "=" are trimmed, so "IF300 =1.1" is keyed as "IF300". The value goes
    // to atof, where text that is no number gives 0.
    while (end > 0 && (entry[end - 1] == ' ' || entry[end - 1] == '\t')) {
      --end;
    }
    // Of duplicate keys the first one counts.
    cache.rates.emplace(FoldKey(entry.data(), end), std::atof(entry.c_str() + eq + 1));
  }
}

void Renew(Cache &cache) {
  const FileStamp stamp = StampOfFile(kFile);
  // The section is read on the first call and again whenever the file's stamp changes; a missing
  // file empties the map.
  if (cache.loaded && stamp == cache.stamp) {
    return;
  }
  cache.loaded = true;
  cache.stamp = stamp;
  if (stamp.present) {
    ReadSection(cache);
  } else {
    cache.rates.clear();
  }
}

}  // namespace columntaxrate

double GetColumnTaxRate(const StkNameRecord *record) {
  if (record == nullptr) {
    return 1;
  }
  columntaxrate::Cache &cache = columntaxrate::TheCache();
  columntaxrate::Renew(cache);
  const STKPTR handle(record);
  const MappedCodeRecord *mapped = handle.GetMappedCode();
  // The mapped code is used when it has one, otherwise the record's own code. strnlen stops at
  // kCodeSize for codes that fill the field. A code with no entry gets factor 1.
  const char *code = mapped != nullptr && mapped->code[0] != 0 ? mapped->code : record->code;
  const std::string key = columntaxrate::FoldKey(code, strnlen(code, kCodeSize));
  const auto it = cache.rates.find(key);
  return it != cache.rates.end() ? it->second : 1;
}

// Replacing the cache clears loaded, so the next lookup reads the file again.
void ResetColumnTaxRates() { columntaxrate::TheCache() = columntaxrate::Cache{}; }
