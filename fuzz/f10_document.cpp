// The F10 documents: arbitrary bytes parsed by the XML walker, walked as the
// title index and the page loads walk them and as a general walk over every
// level, every text converted to code page 936.
//
// Besides memory errors the target checks: every walk ends; a refused
// document leaves nothing to walk; every text and attribute value the walker
// gives is well-formed UTF-8 and converts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "info/F10Convert.h"
#include "info/F10Document.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckText(ConVertUtf8ToChar &conv, const std::string &text) {
  Check(IsWellFormedUtf8(text));
  Check(conv.Convert(text));
}

void TitleWalk(F10Document &doc, ConVertUtf8ToChar &conv) {
  if (!doc.FindElem("Indexes")) return;
  size_t steps = 0;
  while (doc.FindChildElem("Index")) {
    Check(++steps <= F10Document::kMaxElements);
    Check(doc.IntoElem());
    if (doc.FindChildElem("Title")) {
      CheckText(conv, doc.GetChildData());
      CheckText(conv, doc.GetAttrib("ID"));
    }
    Check(doc.OutOfElem());
  }
}

// Every element once, depth first, through the walker's own steps.
void FullWalk(F10Document &doc, ConVertUtf8ToChar &conv) {
  size_t visited = 0;
  int depth = 0;
  Check(doc.FindElem());
  for (;;) {
    ++visited;
    Check(visited <= F10Document::kMaxElements);
    CheckText(conv, doc.GetTagName());
    CheckText(conv, doc.GetData());
    if (doc.FindChildElem()) {
      Check(doc.IntoElem());
      Check(++depth <= F10Document::kMaxDepth);
      continue;
    }
    // No child left: move on to the next sibling, climbing while none.
    while (!doc.FindElem()) {
      if (depth == 0) return;
      Check(doc.OutOfElem());
      --depth;
      if (doc.FindChildElem()) {
        Check(doc.IntoElem());
        ++depth;
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ConVertUtf8ToChar conv;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  F10Document doc;
  if (!doc.SetDoc(text)) {
    Check(!doc.FindElem() && !doc.FindChildElem());
    return 0;
  }
  TitleWalk(doc, conv);
  F10Document page;
  Check(page.SetDoc(text));
  if (page.FindElem("News") && page.FindChildElem("Content")) CheckText(conv, page.GetChildData());
  F10Document all;
  Check(all.SetDoc(text));
  FullWalk(all, conv);
  // Raw input through the converter: it accepts exactly well-formed UTF-8.
  Check(conv.Convert(text) == IsWellFormedUtf8(text));
  return 0;
}
