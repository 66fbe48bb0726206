// Loading and saving blocks: the system block files of ..\cfg\Block\, the
// INI block files (..\cfg\blocks.ini and the user's blocks.ini) in both of
// their formats, and the index weights of hs300w.ini.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/DamagedFiles.h"
#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "core/env/UserFolder.h"
#include "market/blocks/BlockFileRecords.h"
#include "market/blocks/BlockGroup.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr const char *kBlockFolder = "..\\cfg\\Block\\";
constexpr const char *kSharedBlockIni = "..\\cfg\\blocks.ini";
constexpr const char *kWeightIni = "..\\cfg\\hs300w.ini";
constexpr const char *kFileInfoSection = "FileInfo";
constexpr size_t kSectionNamesSize = 4096;   // room for the section names
constexpr size_t kSectionLinesSize = 16384;  // room for an old section's lines
constexpr size_t kMaxValueLength = 63;       // of an "I%d" value
// A member file holds at most 65535 members.
constexpr size_t kMaxMemberFileSize = sizeof(BlockMemberFileHeader) + 65535 * sizeof(BlockMemberRecord);

std::string_view Bounded(const char *text, size_t size) { return std::string_view(text, strnlen(text, size)); }

// Up to limit bytes of a file from its start; false when it cannot be opened.
bool ReadFileStart(const std::string &path, size_t limit, std::string &out) {
  out.clear();
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) {
    return false;
  }
  const int32_t size = FileSize(file);
  const size_t want = size > 0 ? (static_cast<size_t>(size) < limit ? static_cast<size_t>(size) : limit) : 0;
  out.resize(want);
  const int32_t got = want > 0 ? FileRead(file, out.data(), 1, want) : 0;
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  FileClose(file);
  return true;
}

std::string BlockFilePath(const char *format, uint32_t number) {
  char name[32];
  std::snprintf(name, sizeof name, format, number);
  return std::string(kBlockFolder) + name;
}

// --- INI text ------------------------------------------------------------------------
// The profile functions give section names and values; the old format also
// needs a section's lines as they stand (members have no '='), so the file
// is read here too, with the same line rules: a UTF-8 byte order mark
// skipped, blanks (space, tab, CR) trimmed, a NUL ends a line, ';' starts a
// comment, "[name]" a section.

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Position of the first c that is not the trail byte of a double-byte
// character, or npos.
size_t FindSingleByte(std::string_view s, char c) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == c) return i;
    i += (IsDBCSLeadByte(static_cast<BYTE>(s[i])) != FALSE && i + 1 < s.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

struct IniSection {
  std::string name;
  std::vector<std::string> lines;  // trimmed, neither empty nor comments
};

std::vector<IniSection> ParseIni(const char *path) {
  std::vector<IniSection> sections;
  std::string bytes;
  if (!ReadFileStart(path, static_cast<size_t>(INT32_MAX), bytes)) {
    return sections;
  }
  size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    if (nl == std::string::npos) nl = bytes.size();
    std::string_view line(bytes.data() + pos, nl - pos);
    pos = nl + 1;
    const size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::string_view inner = line.substr(1);
      const size_t close = FindSingleByte(inner, ']');
      if (close != std::string_view::npos) inner = inner.substr(0, close);
      sections.push_back({std::string(Trim(inner)), {}});
      continue;
    }
    if (!sections.empty()) sections.back().lines.emplace_back(line);
  }
  return sections;
}

// The first section of that name (without regard to case), as the profile
// functions read it; null when absent.
const IniSection *FindSection(const std::vector<IniSection> &sections, std::string_view name) {
  for (const IniSection &s : sections) {
    if (GbkEqualNoCase(s.name, name)) return &s;
  }
  return nullptr;
}

// ASCII letters folded to upper case; the keys looked up are ASCII, and a
// double-byte character (lead byte 0x81 or above) never equals one.
std::string FoldKey(std::string_view key) {
  std::string folded(key);
  for (char &c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// The entries of a section by folded key: the first entry of a key wins,
// blanks trimmed and one pair of enclosing quotes removed.
std::unordered_map<std::string, std::string_view> SectionValues(const IniSection *section) {
  std::unordered_map<std::string, std::string_view> values;
  if (section == nullptr) return values;
  for (const std::string &line : section->lines) {
    const size_t eq = line.find('=');  // '=' is never a trail byte
    if (eq == std::string::npos) continue;
    std::string_view v = Trim(std::string_view(line).substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    values.emplace(FoldKey(Trim(std::string_view(line).substr(0, eq))), v);
  }
  return values;
}

// Section names of the file, as many as a buffer of 4096 bytes takes.
std::vector<std::string> SectionNames(const char *path) {
  std::vector<char> buffer(kSectionNamesSize, '\0');
  GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path);
  std::vector<std::string> names;
  size_t i = 0;
  while (i < buffer.size()) {
    // Entries are separated by NULs; leading NULs and blanks are skipped.
    while (i < buffer.size() && (buffer[i] == ' ' || buffer[i] == '\t')) ++i;
    const size_t len = strnlen(buffer.data() + i, buffer.size() - i);
    if (len == 0) break;
    names.emplace_back(buffer.data() + i, len);
    i += len + 1;
  }
  return names;
}

// Splits "folder code" at the first blank; both parts trimmed.
void SplitMember(std::string_view text, std::string &folder, std::string &code) {
  size_t blank = 0;
  while (blank < text.size() && text[blank] != ' ' && text[blank] != '\t') ++blank;
  folder = std::string(Trim(text.substr(0, blank)));
  code = blank < text.size() ? std::string(Trim(text.substr(blank + 1))) : std::string();
}

void AppendMember(BlockRecord *b, const StkNameRecord *record) {
  BLKSTKPTR &m = b->members[b->count];
  m = BLKSTKPTR{};
  m.market = record->market;
  m.kind = record->kindIndex;
  m.index = record->index;
  m.position = b->count;
  ++b->count;
}

// A block of an INI group: NewBlock with group, position, kind and name.
BlockRecord *NewIniBlock(const BlockGroupRecord *g, uint16_t position, uint8_t blockKind, std::string_view name) {
  BlockRecord *b = NewBlock();
  if (b == nullptr) return nullptr;
  b->groupId = static_cast<uint16_t>(g->groupId);
  b->position = position;
  b->blockKind = blockKind;
  SetBlockName(b->name, name);
  return b;
}

// --- Damaged INI files -----------------------------------------------------------------
// The program writes an INI block file as text lines, each ended by CR LF.
// An empty file, one holding other control bytes than tab, CR and LF, or
// one whose last line has no end (cut) did not read back: it is set aside
// as "<file>.bad"; of a cut file the lines it holds whole are written back
// and loaded, other damage gives no blocks.

enum class IniDamage { kNone, kEmpty, kNotText, kCut };

IniDamage FindIniDamage(const std::vector<uint8_t> &bytes) {
  if (bytes.empty()) return IniDamage::kEmpty;
  for (const uint8_t b : bytes) {
    if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return IniDamage::kNotText;
  }
  return bytes.back() == '\n' ? IniDamage::kNone : IniDamage::kCut;
}

// False when the file must not be loaded: it exists but cannot be read
// (loading it would "convert" it, replacing the user's blocks with an empty
// file), or it is damaged and could not be set aside.
bool PrepareIniFile(const char *path) {
  if (PathAccess(path, 0) != 0) return true;
  std::vector<uint8_t> bytes;
  if (ReadFileWhole(path, static_cast<size_t>(INT32_MAX), &bytes) != WholeFileRead::kRead) return false;
  const IniDamage damage = FindIniDamage(bytes);
  if (damage == IniDamage::kNone) return true;
  const size_t lastEnd = damage == IniDamage::kCut ? std::string_view(reinterpret_cast<const char *>(bytes.data()),
                                                                      bytes.size()).rfind('\n')
                                                   : std::string_view::npos;
  const bool keepLines = lastEnd != std::string_view::npos;
  if (!SetDamagedFileAside(path, keepLines ? "已读入其中完整的各行" : "其中的板块未能载入")) return false;
  return !keepLines || WriteFileReplacing(path, bytes.data(), lastEnd + 1);
}

// --- INI writing ----------------------------------------------------------------------
// SaveBlockGroup builds the text that writing the file section by section
// and key by key through the profile functions would give (a block's section
// written empty first, then its keys; names matched without regard to case),
// then replaces the file at once.

struct OutSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;
  std::unordered_map<std::string, size_t> byKey;  // folded key -> entry
};

OutSection *OutFindOrAdd(std::vector<OutSection> &out, std::string_view rawName) {
  const std::string_view name = Trim(rawName);
  // A name an INI header line cannot hold is refused, as the profile
  // functions refuse it.
  if (name.find_first_of("\r\n") != std::string_view::npos || FindSingleByte(name, ']') != std::string_view::npos) {
    return nullptr;
  }
  for (OutSection &s : out) {
    if (GbkEqualNoCase(s.name, name)) return &s;
  }
  out.push_back({std::string(name), {}, {}});
  return &out.back();
}

void OutSet(OutSection &s, const std::string &key, const std::string &value) {
  const auto [it, added] = s.byKey.emplace(FoldKey(key), s.entries.size());
  if (added) {
    s.entries.emplace_back(key, value);
  } else {
    s.entries[it->second].second = value;
  }
}

std::string OutText(const std::vector<OutSection> &out) {
  std::string text;
  for (const OutSection &s : out) {
    text.append("[").append(s.name).append("]\r\n");
    for (const auto &e : s.entries) text.append(e.first).append("=").append(e.second).append("\r\n");
  }
  return text;
}

// --- System blocks -------------------------------------------------------------------

struct IndexItem {
  uint8_t blockType;
  BlockIndexEntry entry;
};

std::vector<BlockTypeRecord> ReadBlockTypes() {
  std::vector<BlockTypeRecord> types;
  std::string bytes;
  ReadFileStart(std::string(kBlockFolder) + "BlockType.idx", static_cast<size_t>(INT32_MAX), bytes);
  if (bytes.size() <= kBlockTypeFileHeaderSize) return types;
  types.resize((bytes.size() - kBlockTypeFileHeaderSize) / sizeof(BlockTypeRecord));
  if (types.empty()) return types;
  std::memcpy(static_cast<void *>(types.data()), bytes.data() + kBlockTypeFileHeaderSize,
              types.size() * sizeof(BlockTypeRecord));
  return types;
}

std::vector<IndexItem> ReadBlockIndexes(const std::vector<BlockTypeRecord> &types) {
  std::vector<IndexItem> items;
  for (const BlockTypeRecord &t : types) {
    const std::string path = BlockFilePath("Block%u.idx", t.id);
    std::string head;
    if (!ReadFileStart(path, kBlockIndexFileHeaderSize, head) || head.size() < kBlockIndexFileHeaderSize) continue;
    uint32_t n = 0;
    std::memcpy(&n, head.data() + kBlockIndexCountOffset, sizeof n);
    // The count is the server's word; the file holds no more entries than fit.
    const size_t room = kBlockIndexFileHeaderSize + static_cast<size_t>(n) * sizeof(BlockIndexEntry);
    std::string bytes;
    ReadFileStart(path, room, bytes);
    if (bytes.size() < kBlockIndexFileHeaderSize) continue;
    const size_t fit = (bytes.size() - kBlockIndexFileHeaderSize) / sizeof(BlockIndexEntry);
    const size_t count = n < fit ? n : fit;
    for (size_t i = 0; i < count; ++i) {
      IndexItem item{};
      item.blockType = t.id;
      std::memcpy(static_cast<void *>(&item.entry),
                  bytes.data() + kBlockIndexFileHeaderSize + i * sizeof(BlockIndexEntry), sizeof item.entry);
      items.push_back(item);
    }
  }
  return items;
}

// The members of <number>.dat, resolved against the loaded markets.
void LoadMemberFile(BlockRecord *b, uint32_t number) {
  std::string bytes;
  if (!ReadFileStart(BlockFilePath("%u.dat", number), kMaxMemberFileSize, bytes) ||
      bytes.size() < sizeof(BlockMemberFileHeader)) {
    return;
  }
  BlockMemberFileHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  const size_t fit = (bytes.size() - sizeof header) / sizeof(BlockMemberRecord);
  const size_t count = header.count < fit ? header.count : fit;
  for (size_t i = 0; i < count && b->count < kMaxBlockMembers; ++i) {
    BlockMemberRecord r;
    std::memcpy(static_cast<void *>(&r), bytes.data() + sizeof header + i * sizeof r, sizeof r);
    const uint8_t market = FindMarketIndex(static_cast<int16_t>(r.marketCode));
    if (market == kNoMarket) continue;
    const std::string code(Bounded(r.code, sizeof r.code));
    if (const StkNameRecord *record = FindInstrumentByCode(code.c_str(), market)) {
      AppendMember(b, record);
    }
  }
}

// Index weights of the members of the block "沪深300" from hs300w.ini.
void LoadIndexWeights(const BlockRecord *b) {
  if (PathAccess(kWeightIni, 0) != 0) return;
  for (uint16_t i = 0; i < b->count; ++i) {
    const BLKSTKPTR &m = b->members[i];
    TMarketData *store = GetMarketData(m.market);
    if (store == nullptr || store->finance == nullptr || store->names == nullptr || m.index >= store->instrumentCount) {
      continue;
    }
    const std::string code(RecordCode(store->names[m.index]));
    char value[16];
    GetPrivateProfileStringA("WEIGHT", code.c_str(), "0", value, sizeof value, kWeightIni);
    store->finance[m.index].indexWeight = static_cast<float>(std::strtod(value, nullptr) * 0.01);
  }
}

}  // namespace

void LoadSystemBlocks() {
  const std::vector<BlockTypeRecord> types = ReadBlockTypes();
  if (types.empty()) return;
  const std::vector<IndexItem> items = ReadBlockIndexes(types);
  for (const IndexItem &item : items) {
    BlockGroupRecord *g = FindBlockTypeGroup(item.blockType);
    if (g == nullptr) {
      std::string_view typeName;
      for (const BlockTypeRecord &t : types) {
        if (t.id == item.blockType) {
          typeName = Bounded(t.name, sizeof t.name);
          break;
        }
      }
      g = NewBlockGroup(kBlockTypeGroup, (std::string(typeName) + "板块").c_str());
      if (g == nullptr) continue;
      g->blockTypeId = item.blockType;
      BlockRecord *title = NewIniBlock(g, g->count, kIniBlock, "^" + std::string(g->name));
      if (title == nullptr) continue;
      AppendBlockToGroup(g, title->blockId);
    }
    if (g->count >= kMaxBlocks) continue;
    BlockRecord *b = NewIniBlock(g, g->count, kSystemFileBlock, Bounded(item.entry.name, sizeof item.entry.name));
    if (b == nullptr) continue;
    AppendBlockToGroup(g, b->blockId);
    LoadMemberFile(b, item.entry.number);
    if (std::strcmp(b->name, "沪深300") == 0) LoadIndexWeights(b);
  }
}

void LoadBlockFiles() {
  LoadSystemBlocks();
  if (BlockGroupTableCount < kMaxBlockGroups) {
    BlockGroupRecord *g = NewBlockGroup(kIniGroup, "系统板块");
    std::snprintf(g->file, sizeof g->file, "%s", kSharedBlockIni);
    LoadBlockIni(g, kIniBlock);
  }
  if (BlockGroupTableCount < kMaxBlockGroups) {
    BlockGroupRecord *g = NewBlockGroup(kUserGroup, "用户板块");
    const std::string path = std::string(Bounded(UserFolder, sizeof UserFolder)) + "blocks.ini";
    // A path the record cannot hold is left empty: such a group loads and
    // saves nothing.
    if (path.size() < sizeof g->file) {
      std::memcpy(g->file, path.c_str(), path.size() + 1);
      LoadBlockIni(g, kUserBlock);
    }
  }
}

void LoadBlockIni(BlockGroupRecord *g, uint8_t blockKind) {
  if (g == nullptr || g->file[0] == '\0') return;
  if (!PrepareIniFile(g->file)) return;
  const int32_t version = static_cast<int32_t>(GetPrivateProfileIntA(kFileInfoSection, "Version", 0, g->file));
  if (version == 0) {
    LoadBlockIniOld(g, blockKind);
    SaveBlockGroup(g);
    return;
  }
  const std::vector<IniSection> sections = ParseIni(g->file);
  for (const std::string &name : SectionNames(g->file)) {
    if (GbkEqualNoCase(name, kFileInfoSection)) continue;
    BlockRecord *b = NewIniBlock(g, g->count, blockKind, name);
    if (b == nullptr) continue;
    const auto values = SectionValues(FindSection(sections, name));
    for (int n = 1; b->count < kMaxBlockMembers; ++n) {
      char key[16];
      std::snprintf(key, sizeof key, "I%d", n);
      const auto found = values.find(key);
      std::string_view value = found != values.end() ? found->second : std::string_view();
      if (value.size() > kMaxValueLength) value = value.substr(0, kMaxValueLength);
      if (value.empty()) break;
      std::string folder;
      std::string code;
      SplitMember(value, folder, code);
      const TMarketData *store = FindMarketByFolder(folder.c_str());
      const StkNameRecord *record = store != nullptr ? store->FindByCode(code.c_str()) : nullptr;
      if (record != nullptr) AppendMember(b, record);
    }
    AppendBlockToGroup(g, b->blockId);
  }
}

void LoadBlockIniOld(BlockGroupRecord *g, uint8_t blockKind) {
  if (g == nullptr || g->file[0] == '\0') return;
  const std::vector<IniSection> sections = ParseIni(g->file);
  uint16_t made = 0;
  for (const std::string &name : SectionNames(g->file)) {
    // A "FileInfo" section of an old file (Version 0) is no block.
    if (GbkEqualNoCase(name, kFileInfoSection)) continue;
    BlockRecord *b = NewIniBlock(g, made, blockKind, name);
    if (b == nullptr) break;
    const IniSection *section = FindSection(sections, name);
    size_t used = 1;  // the list's final NUL
    for (size_t i = 0; section != nullptr && i < section->lines.size() && b->count < kMaxBlockMembers; ++i) {
      const std::string &line = section->lines[i];
      used += line.size() + 1;
      if (used > kSectionLinesSize) break;
      std::string folder;
      std::string code;
      SplitMember(line, folder, code);
      const StkNameRecord *record = nullptr;
      if (const TMarketData *store = FindMarketByFolder(folder.c_str())) {
        record = store->FindByCode(code.c_str());
      } else {
        // Legacy line: a two-digit market index, the code from the fifth
        // character, found in that market only.
        uint32_t market = 0;
        for (size_t d = 0; d < 2 && d < line.size() && line[d] >= '0' && line[d] <= '9'; ++d) {
          market = market * 10 + static_cast<uint32_t>(line[d] - '0');
        }
        const std::string legacyCode = line.size() > 4 ? line.substr(4) : std::string();
        record = MapContractCode(legacyCode.c_str(), market);
      }
      if (record != nullptr) AppendMember(b, record);
    }
    AppendBlockToGroup(g, b->blockId);
    ++made;
  }
}

bool SaveBlockGroup(const BlockGroupRecord *g) {
  if (g == nullptr || g->file[0] == '\0') return false;
  std::vector<OutSection> out;
  OutSet(*OutFindOrAdd(out, kFileInfoSection), "Version", "1");
  for (uint16_t i = 0; i < g->count && i < kMaxBlocks; ++i) {
    const BlockRecord *b = FindBlockById(g->blocks[i]);
    if (b == nullptr) continue;
    // A block named like the file's own section could not be read back and
    // would clear the version.
    const std::string_view name = Bounded(b->name, sizeof b->name);
    if (GbkEqualNoCase(Trim(name), kFileInfoSection)) continue;
    // The section is written empty first: of blocks of one name the last
    // one's members stay.
    OutSection *section = OutFindOrAdd(out, name);
    if (section == nullptr) continue;
    section->entries.clear();
    section->byKey.clear();
    int number = 0;
    for (uint16_t k = 0; k < b->count && b->members != nullptr; ++k) {
      const BLKSTKPTR &m = b->members[k];
      const TMarketData *store = GetMarketData(m.market);
      if (store == nullptr || store->names == nullptr || m.index >= store->instrumentCount) continue;
      char key[16];
      std::snprintf(key, sizeof key, "I%d", ++number);
      const std::string value =
          MarketFolderName(store->info) + " " + std::string(RecordCode(store->names[m.index]));
      OutSet(*section, key, value);
    }
  }
  const std::string text = OutText(out);
  return WriteFileReplacing(g->file, text.data(), text.size());
}

bool SaveUserBlocks() {
  const BlockGroupRecord *g = FindUserBlockGroup();
  return g == nullptr || SaveBlockGroup(g);
}
