// The key pad's and the order buttons' captions, the command strip's and
// the list panels' painting.
#include <cstring>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/Xpbutton.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/panel/PanelKeyboard/PanelKeyboard.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

// Grey used for the captions and key numbers of disabled buttons.
constexpr COLORREF kDisabledText = RGB(172, 168, 153);

// Text of at most n bytes.
std::string Truncated(const std::string &text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

// The font the keys are printed in: "system", cell height 16, normal
// weight, underlined.
HFONT CreateKeyFont() { return CreateFontA(16, 0, 0, 0, 400, 0, 1, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system"); }

// Draws one line of text in a font; the font is selected only meanwhile.
void DrawWithFont(HDC dc, HFONT font, COLORREF colour, int x, int y, const std::string &text) {
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
}

// Creates a white brush for each call and deletes it right after the fill.
void FillWhite(HDC dc, const RECT &rect) {
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &rect, white);
  DeleteObject(reinterpret_cast<HGDIOBJ>(white));
}

// Null when the sender is not a TXPButton, and the draw handlers then return without painting.
TXPButton *ButtonOf(TObject *sender) { return dynamic_cast<TXPButton *>(static_cast<TComponent *>(sender)); }

}  // namespace

// Only in layout 1 is the button's Tag number printed at left+3 in the underlined key font, with
// the caption moved to left+12. In other layouts the caption starts at left+6. The key font is
// created and deleted on each paint.
void TradePanel::XPButton32DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  TXPButton *button = ButtonOf(sender);
  if (button == nullptr || dc == nullptr || rect == nullptr) return;
  const bool keyboard = main_.orderPanelLayout == 1;
  const bool enabled = button->Enabled;
  SetBkMode(dc, TRANSPARENT);
  if (keyboard) {
    HFONT font = CreateKeyFont();
    DrawWithFont(dc, font, enabled ? RGB(0, 0, 0) : kDisabledText, rect->left + 3, (rect->top + rect->bottom - 16) / 2,
                 std::to_string(button->Tag));
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
  // The caption is cut to 15 bytes and then to 6, so at most 6 bytes are drawn.
  const std::string caption = Truncated(AnsiString(button->Caption).c_str(), 15);
  const std::string shown = Truncated(caption, 6);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(button->Font->Handle)));
  SIZE first = {0, 0};
  // Only the extent of the first two bytes (fewer if shorter) is measured, and only its height is
  // used. For a 16-pixel text in a rect from 0 to 24, y is (0+24-16)/2 = 4.
  GetTextExtentPoint32A(dc, shown.c_str(), shown.size() >= 2 ? 2 : static_cast<int>(shown.size()), &first);
  SetTextColor(dc, enabled ? ColorToRGB(button->Font->Color) : kDisabledText);
  const int x = rect->left + (keyboard ? 12 : 6);
  TextOutA(dc, x, (rect->top + rect->bottom - first.cy) / 2, shown.c_str(), static_cast<int>(shown.size()));
  SelectObject(dc, old);
}

// In layout 1, the hint without its first character is printed at the left in the key font. The
// caption is then centred in the part of the rect right of a 12-pixel strip.
void TradePanel::XPButton38DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  TXPButton *button = ButtonOf(sender);
  if (button == nullptr || dc == nullptr || rect == nullptr) return;
  const bool keyboard = main_.orderPanelLayout == 1;
  SetBkMode(dc, TRANSPARENT);
  if (keyboard) {
    const std::string hint = AnsiString(button->Hint).c_str();
    HFONT font = CreateKeyFont();
    DrawWithFont(dc, font, RGB(0, 0, 0), rect->left + 3, (rect->top + rect->bottom) / 2 - 8,
                 hint.empty() ? hint : hint.substr(1));
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
  const std::string caption = Truncated(AnsiString(button->Caption).c_str(), 15);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(button->Font->Handle)));
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  // Worked example with left 0, right 80 and a 30-pixel caption: x = (80-30-12)/2+12 = 31. Without
  // the strip, x is (80-30)/2 = 25. Every caption is drawn one pixel below true centre.
  const int k = keyboard ? 12 : 0;
  SetTextColor(dc, ColorToRGB(button->Font->Color));
  TextOutA(dc, (rect->left + rect->right - size.cx - k) / 2 + k, (rect->top + rect->bottom - size.cy) / 2 + 1,
           caption.c_str(), static_cast<int>(caption.size()));
  SelectObject(dc, old);
}

// Focus goes to the window handle kept in Tag while it is still a window, otherwise to ComboBox1
// when that can take focus.
void TradePanel::Panel12Click(TObject *) {
  // The Tag keeps a window handle.
  const HWND kept = reinterpret_cast<HWND>(static_cast<intptr_t>(Panel12->Tag));
  if (kept != nullptr && IsWindow(kept)) {
    SetFocus(kept);
  } else if (ComboBox1 != nullptr && ComboBox1->CanFocus()) {
    ComboBox1->SetFocus();
  }
  // Both tags are cleared afterwards, so a kept handle is used for one click only.
  Panel12->Tag = 0;
  if (ComboBox1 != nullptr) ComboBox1->Tag = 0;
}

// Paints white, then Label14's caption downwards two bytes per row. Nothing beyond the white is
// drawn when NameRowBytes gives 0 or less.
void TradePanel::PanelCmdBtnDraw(TObject *, HDC dc, RECT *rect) {
  if (dc == nullptr || rect == nullptr) return;
  FillWhite(dc, *rect);
  const std::string name = Label14 != nullptr ? std::string(AnsiString(Label14->Caption).c_str()) : std::string();
  const int n = panelkeyboard::NameRowBytes(name);
  if (n <= 0) return;
  // Written downwards, one upright character a row, ending just above the
  // bottom.
  HFONT font = CreateFontA(14, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  SetBkMode(dc, TRANSPARENT);
  const bool sideBySide = InvestorSettings.left != 0;
  // Each row copies at most two bytes into a 4-byte zeroed buffer, which stays terminated. The
  // row's y comes from NameRowY and depends on whether InvestorSettings.left is set.
  for (int i = 0; i < n; i += 2) {
    char row[4] = {};
    const int copied = panelkeyboard::StrnCopy(row, name.c_str(), 2, i);
    if (copied <= 0) continue;
    DrawWithFont(dc, font, RGB(64, 64, 64), rect->left + 4, panelkeyboard::NameRowY(rect->bottom, n, i, sideBySide),
                 row);
  }
  DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

// Panels 2 and 3 only paint their area white.
void TradePanel::OwnerDrawPanel2Draw(TObject *, HDC dc, RECT *rect) {
  if (dc != nullptr && rect != nullptr) FillWhite(dc, *rect);
}

void TradePanel::OwnerDrawPanel3Draw(TObject *, HDC dc, RECT *rect) {
  if (dc != nullptr && rect != nullptr) FillWhite(dc, *rect);
}
