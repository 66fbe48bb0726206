// What a message box shows and where: the buttons of each box type with
// their captions and access keys, the default button, the answer Esc gives,
// and the classic layout (a frame, a caption band with the title, the icon
// at the top left, the text beside it wrapped to the width it needs, the
// buttons in one row centred under them).
#pragma once

#include <vector>

#include "platform/gdi/Text.h"
#include "platform/user/MessageBox.h"
#include "platform/user/UserTypes.h"

struct MessageBoxButtonDef {
  int id;
  const char *caption;  // code page 936, '&' before the access key
  char accessKey;       // upper-case letter, 0: none
};

// The buttons of a box type, left to right (MB_OK for an unknown type).
std::vector<MessageBoxButtonDef> MessageBoxButtonsOf(UINT type);

// The index of the default button: MB_DEFBUTTON1..4 when the box has that
// many buttons, otherwise the first.
size_t MessageBoxDefaultIndex(UINT type);

// What Esc and closing the box answer: IDCANCEL when the box has a Cancel
// button, IDOK for a box with only OK, 0 when they do nothing (Yes/No,
// Abort/Retry/Ignore).
int MessageBoxEscapeAnswer(UINT type);

// The icon kind of a box type: MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONASTERISK, or 0 for none.
UINT MessageBoxIconOf(UINT type);

// Sizes of the layout, in pixels.
constexpr int kMessageBoxFrame = 3;          // raised edge and one pixel of face
constexpr int kMessageBoxCaptionHeight = 20;
constexpr int kMessageBoxMargin = 12;        // around the contents
constexpr int kMessageBoxIconSize = 32;
constexpr int kMessageBoxIconGap = 12;       // between the icon and the text
constexpr int kMessageBoxButtonsGap = 16;    // between the contents and the buttons
constexpr int kMessageBoxButtonWidth = 75;   // at least
constexpr int kMessageBoxButtonHeight = 23;
constexpr int kMessageBoxButtonSpacing = 8;
constexpr int kMessageBoxButtonPadding = 16;  // caption to button edges, both sides together

// DrawText flags of the box's text.
constexpr UINT kMessageBoxTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// Everything in the box's client coordinates (its window rectangle moved to
// the origin).
struct MessageBoxLayout {
  SIZE size{};
  RECT caption{};  // the band with the title
  RECT icon{};     // empty without an icon
  RECT text{};     // exactly the wrapped text's extent
  std::vector<RECT> buttons;
};

// The widest the text may be before it wraps: five eighths of the work
// area's width, at least 240 pixels.
int MessageBoxMaxTextWidth();

// Lays a box out with the message font (the default GUI font) and the bold
// caption font; the text wraps at maxTextWidth.
MessageBoxLayout LayoutMessageBox(const char *text, const char *caption, UINT type, int maxTextWidth);

// The fonts the box draws with (made once, never deleted).
HFONT MessageBoxTextFont();
HFONT MessageBoxCaptionFont();
