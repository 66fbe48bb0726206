// The hand-over text of dropped instruments on arbitrary bytes: its parser,
// and the making of it out of dropped text, for the chart views and for the
// quote tables (whose texts end within 64 bytes).
//
// Besides memory errors the target checks: a text longer than the limit is
// refused; an accepted text has two non-empty fields without NULs, the
// folder is the input's first bytes followed by a NUL, and the code follows
// that NUL; a refused text leaves both fields empty. A made text is the
// input up to its first NUL, within the limit, with its first comma made a
// NUL; the input is refused only without a NUL in reach or a comma before
// it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "quotetable/DragDrop/DragText.h"
#include "views/DropHandOver/DropText.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The dropped-text side on the same bytes.
void CheckMade(const char *bytes, size_t size) {
  char out[kDropTextMaxBytes];
  const size_t length = MakeDropText(size == 0 ? nullptr : bytes, size, out);
  const size_t reach = size < kDropTextMaxBytes ? size : kDropTextMaxBytes;
  const void *nul = reach == 0 ? nullptr : std::memchr(bytes, '\0', reach);
  const size_t textLength = nul == nullptr ? 0 : static_cast<size_t>(static_cast<const char *>(nul) - bytes);
  const void *comma = nul == nullptr ? nullptr : std::memchr(bytes, ',', textLength);
  if (comma == nullptr) {
    Check(length == 0);
    return;
  }
  Check(length == textLength + 1 && length <= kDropTextMaxBytes);
  const size_t at = static_cast<size_t>(static_cast<const char *>(comma) - bytes);
  for (size_t i = 0; i < length; ++i) Check(out[i] == (i == at ? '\0' : bytes[i]));
}

// The quote table's side: the same text as the chart's when its NUL comes
// within 64 bytes, refused otherwise.
void CheckReportMade(const char *bytes, size_t size) {
  char out[kDropTextMaxBytes];
  char chart[kDropTextMaxBytes];
  const char *text = size == 0 ? nullptr : bytes;
  const size_t length = MakeReportDropText(text, size, out);
  const size_t chartLength = MakeDropText(text, size, chart);
  const size_t reach = size < kReportDragTextBytes ? size : kReportDragTextBytes;
  const bool nulInReach = reach != 0 && std::memchr(bytes, '\0', reach) != nullptr;
  if (!nulInReach) {
    Check(length == 0);
    return;
  }
  Check(length == chartLength && length <= kReportDragTextBytes);
  Check(length == 0 || std::memcmp(out, chart, length) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *bytes = reinterpret_cast<const char *>(data);
  CheckMade(bytes, size);
  CheckReportMade(bytes, size);
  DroppedInstrumentText text;
  text.folder = "stale";
  const bool ok = ParseDropText(size == 0 ? nullptr : bytes, size, text);
  if (!ok) {
    Check(text.folder.empty() && text.code.empty());
    return 0;
  }
  Check(size <= kDropTextMaxBytes);
  Check(!text.folder.empty() && !text.code.empty());
  Check(text.folder.find('\0') == std::string::npos && text.code.find('\0') == std::string::npos);
  const size_t folder = text.folder.size();
  Check(folder < size && std::memcmp(bytes, text.folder.data(), folder) == 0 && bytes[folder] == '\0');
  Check(folder + 1 + text.code.size() <= size);
  Check(std::memcmp(bytes + folder + 1, text.code.data(), text.code.size()) == 0);
  return 0;
}
