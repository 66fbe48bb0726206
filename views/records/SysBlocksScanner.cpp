#include "views/records/SysBlocksScanner.h"

#include <cstdint>

#include "core/config/Configure.h"
#include "market/blocks/BlockGroup.h"
#include "platform/kernel/Gbk.h"
#include "views/records/RecordSettings.h"

namespace {

constexpr char kDefaultSysBlocks[] = "上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所";
constexpr size_t kSysBlocksBuffer = 512;
constexpr size_t kMinName = 3;
constexpr size_t kMaxName = 15;

bool IsTrailByte(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// The first space at or after from that is a character of its own, or the
// end of the text. A lead byte without a trail byte is a character alone.
size_t NextSpace(std::string_view text, size_t from) {
  size_t i = from;
  while (i < text.size()) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() && IsTrailByte(text[i + 1])) {
      i += 2;
      continue;
    }
    if (text[i] == ' ') return i;
    ++i;
  }
  return text.size();
}

}  // namespace

std::string ReadSysBlocks() {
  std::string text = ConfigureMgr::Instance()->GetString(kSettingIni, "Parameter", "SysBlocks", kDefaultSysBlocks);
  text.resize(GbkCutLength(text, kSysBlocksBuffer - 1));
  return text;
}

void ScanSysBlocks(std::string_view text, const std::function<bool(const BlockRecord &)> &visit) {
  size_t start = 0;
  size_t end = NextSpace(text, 0);
  while (start < text.size()) {
    const size_t length = end - start;
    const BlockRecord *block = nullptr;
    if (length >= kMinName && length <= kMaxName) {
      block = FindBlockByName(std::string(text.substr(start, length)).c_str());
      if (block == nullptr) {
        if (end >= text.size()) return;
        end = NextSpace(text, end + 1);  // grow by the next word
        continue;
      }
      if (!visit(*block)) return;
    }
    start = end + 1;
    end = NextSpace(text, start);
  }
}
