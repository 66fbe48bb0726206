/*
 * Connects the F10 text view to the main window. It registers the view with the factory, gives the
 * login panel the F10 reload hook, and writes one state line for an F10 pane into a dump, with the
 * page text reduced to its byte count and a hash.
 */
#include "frame/main/MainformF10.h"

#include <cstdint>
#include <cstring>

#include "frame/StateDump.h"
#include "info/F10Source.h"
#include "info/F10form.h"
#include "net/ui/ClientRight.h"

namespace mainform_f10 {

namespace {

// FNV-1a of the text, so that a test sees the text change without the
// dump carrying a whole page.
uint32_t TextHash(const std::string &text) {
  // These are the 32-bit FNV-1a offset basis and prime; empty text hashes to 2166136261.
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

std::string InstrumentCode(const STKPTR &instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  // strnlen keeps the copy within the code field even without a terminating NUL; an instrument
  // with no name record gives an empty code.
  return name != nullptr ? std::string(name->code, strnlen(name->code, sizeof name->code)) : std::string();
}

std::string RectText(const RECT &r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

void RegisterViews() { RegisterTextFormView(); }

void ConnectLoginPanel(TClientRight &dialog) { dialog.reloadF10Info = ReloadF10Info; }

void AppendPaneState(std::string &out, const TMultiViewChild *pane) {
  const auto *view = dynamic_cast<const TTextForm *>(pane);
  // Panes that are not F10 text views add no line.
  if (view == nullptr) return;
  std::string titles;
  for (const F10TitleEntry &entry : view->Titles.entries) {
    // Titles with an empty first character are skipped, so no empty entries or doubled commas
    // appear.
    if (entry.title[0] == '\0') continue;
    if (!titles.empty()) titles += ',';
    titles += entry.title;
  }
  const std::string text = view->RichEdit1->Text;
  const POINT origin = view->ClientToScreen(POINT{0, 0});
  const RECT client = view->ClientRect();
  // client.right and client.bottom serve as the width and height added to the screen origin.
  const RECT screen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  AppendStateLine(out, {"f10", InstrumentCode(view->Attr.Instrument), std::to_string(view->Titles.selected), titles,
                        std::to_string(text.size()), std::to_string(TextHash(text)),
                        std::to_string(view->RichEdit1->Top), std::to_string(view->RightIndent()),
                        RectText(screen)});
}

}  // namespace mainform_f10
