#include "quotetable/DragDrop/DragText.h"

size_t MakeReportDropText(const char *text, size_t size, char (&out)[kDropTextMaxBytes]) {
  static_assert(kReportDragTextBytes <= kDropTextMaxBytes);
  // The NUL must come within the drag text's bytes.
  const size_t reach = size < kReportDragTextBytes ? size : kReportDragTextBytes;
  return MakeDropText(text, reach, out);
}
