// The translation of SDL input into the window layer's messages, as tables:
// nothing here opens a display.
#include <gtest/gtest.h>

#include "platform/display/SdlInput.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"

namespace {

// VirtualKeyFromSdl takes both the key code and the scancode. Letters and digits give their
// upper-case ASCII code, keypad Enter shares VK_RETURN with Return, and left and right modifiers
// collapse into VK_SHIFT, VK_CONTROL and VK_MENU.
TEST(SdlInput, KeysMapToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    UINT vk;
  };
  // Each row is checked on its own, so the table also records the keys that map to 0.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
      {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
      {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
      {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
      {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
      {SDLK_END, SDL_SCANCODE_END, VK_END},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
      {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
      {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
      {SDLK_F10, SDL_SCANCODE_F10, VK_F10},
      {SDLK_F12, SDL_SCANCODE_F12, VK_F12},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD9},
      {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
      {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
      {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, VK_OEM_COMMA},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, VK_OEM_MINUS},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
      {SDLK_SLASH, SDL_SCANCODE_SLASH, VK_OEM_2},
      {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, VK_OEM_3},
      {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
      {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, VK_OEM_5},
      {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
      {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
      // A layout whose keys give other code points falls back on the
      // position: the key of A on a Cyrillic layout, the 1 of the top row.
      {0x0444, SDL_SCANCODE_A, 'A'},
      {0x0026, SDL_SCANCODE_1, '1'},
      {0x00E0, SDL_SCANCODE_0, '0'},
      // Keys the messages do not carry.
      {SDLK_F13, SDL_SCANCODE_F13, 0},
      {SDLK_LGUI, SDL_SCANCODE_LGUI, 0},
  };
  // The key code is printed in hex, so a failure names the row that broke.
  for (const Case &c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << "key 0x" << std::hex << c.key;
  }
}

// The down message is chosen by the click count: odd counts give the plain down message and even
// counts give the double-click. For example, 3 gives WM_LBUTTONDOWN and 4 gives WM_LBUTTONDBLCLK.
// Releases give the up message whatever the count. The X1 and X2 buttons give 0.
TEST(SdlInput, ButtonsMapToMouseMessagesWithDoubleClicksFromTheClickCount) {
  struct Case {
    Uint8 button;
    bool down;
    Uint8 clicks;
    UINT message;
  };
  const Case cases[] = {
      {SDL_BUTTON_LEFT, true, 1, WM_LBUTTONDOWN},    {SDL_BUTTON_LEFT, false, 1, WM_LBUTTONUP},
      {SDL_BUTTON_LEFT, true, 2, WM_LBUTTONDBLCLK},  {SDL_BUTTON_LEFT, false, 2, WM_LBUTTONUP},
      {SDL_BUTTON_LEFT, true, 3, WM_LBUTTONDOWN},    {SDL_BUTTON_LEFT, true, 4, WM_LBUTTONDBLCLK},
      {SDL_BUTTON_RIGHT, true, 1, WM_RBUTTONDOWN},   {SDL_BUTTON_RIGHT, true, 2, WM_RBUTTONDBLCLK},
      {SDL_BUTTON_RIGHT, false, 2, WM_RBUTTONUP},    {SDL_BUTTON_MIDDLE, true, 1, WM_MBUTTONDOWN},
      {SDL_BUTTON_MIDDLE, true, 2, WM_MBUTTONDBLCLK}, {SDL_BUTTON_MIDDLE, false, 1, WM_MBUTTONUP},
      {SDL_BUTTON_X1, true, 1, 0},                   {SDL_BUTTON_X2, false, 1, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MouseButtonMessage(c.button, c.down, c.clicks), c.message)
        << "button " << int(c.button) << " down " << c.down << " clicks " << int(c.clicks);
  }
}

// WheelDelta multiplies the notches by 120, and SDL_MOUSEWHEEL_FLIPPED negates the result. For
// example, -2 notches give -240, and 1 flipped notch gives -120.
TEST(SdlInput, WheelNotchesAre120WithTheDirectionOfWindows) {
  EXPECT_EQ(WheelDelta(1, SDL_MOUSEWHEEL_NORMAL), 120);
  EXPECT_EQ(WheelDelta(-2, SDL_MOUSEWHEEL_NORMAL), -240);
  EXPECT_EQ(WheelDelta(1, SDL_MOUSEWHEEL_FLIPPED), -120);
  EXPECT_EQ(WheelDelta(0, SDL_MOUSEWHEEL_NORMAL), 0);
  // Still a signed 16-bit word, and still a whole number of notches.
  int big = WheelDelta(100000, SDL_MOUSEWHEEL_NORMAL);
  // Unclamped, 100000 notches would be 12,000,000. The result must fit a signed 16-bit word and
  // stay a positive multiple of 120; 32760, which is 273 notches, is one value that passes.
  EXPECT_LE(big, 32767);
  EXPECT_EQ(big % 120, 0);
  EXPECT_GT(big, 0);
  // On the negative side the bound is -32768, and the result must still be a whole number of
  // notches, such as -32760.
  int small = WheelDelta(-100000, SDL_MOUSEWHEEL_NORMAL);
  EXPECT_GE(small, -32768);
  EXPECT_EQ(small % 120, 0);
  EXPECT_LT(small, 0);
}

// A KeyDown for a key that TranslateMessage turns into a character makes the next Chars call drop
// that character, so the text is not typed twice.
TEST(SdlInput, TextOfTypedKeysIsLeftToTranslateMessage) {
  TextInputFilter f;
  f.KeyDown('A', false);
  EXPECT_EQ(f.Chars("a"), "");
  f.KeyDown(VK_OEM_1, false);
  EXPECT_EQ(f.Chars(":"), "");
  f.KeyDown(VK_SPACE, false);
  EXPECT_EQ(f.Chars(" "), "");
  f.KeyDown(VK_NUMPAD5, false);
  EXPECT_EQ(f.Chars("5"), "");
  // Keys that type nothing through TranslateMessage leave the text alone.
  f.KeyDown(VK_F1, false);
  // VK_F1 types nothing through TranslateMessage, so no character is pending and "x" passes
  // through.
  EXPECT_EQ(f.Chars("x"), "x");
  f.KeyDown('C', true);
  // With the second argument true, 'C' sets no pending character and "c" is kept.
  EXPECT_EQ(f.Chars("c"), "c");
  // An input method committing ASCII without key messages.
  EXPECT_EQ(f.Chars("abc"), "abc");
  // Control characters come from the keys alone.
  EXPECT_EQ(f.Chars("\r\t\x7f"), "");
  // A null text is treated like an empty one.
  EXPECT_EQ(f.Chars(nullptr), "");
}

// Text outside ASCII is converted from UTF-8 to GBK, with the lead byte written first.
TEST(SdlInput, TextOutsideAsciiBecomesGbkLeadByteFirst) {
  TextInputFilter f;
  // Narrow literals are GBK: the expected bytes are the program's own.
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"中文")), "中文");
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"中")), "\xD6\xD0");
  // Full-width punctuation and a character whose trail byte is 0x5C.
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"，")), "，");
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"枯")), "\xBF\xDD");
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"乗")), "\x81\\");
  // A key typed the 'x' of the same event; the Chinese still passes.
  f.KeyDown('X', false);
  // Only the 'x' is taken by the pending key; the rest of the same event is still converted.
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"x股")), "股");
  // No GBK form, and bytes that are not UTF-8.
  EXPECT_EQ(f.Chars(reinterpret_cast<const char *>(u8"\U0001F600")), "?");
  // A character with no GBK form and a byte sequence that is not valid UTF-8 both come out as a
  // single '?'.
  EXPECT_EQ(f.Chars("\xFF"), "?");
}

TEST(SdlInput, AKeyWhoseTextNeverCameDoesNotSwallowLaterText) {
  TextInputFilter f;
  f.KeyDown('A', false);
  f.KeyDown('B', false);
  // Two keys are pending, but one text event settles both: "a" is dropped, and B's expected
  // character is forgotten.
  EXPECT_EQ(f.Chars("a"), "");
  // The count of the keys is settled by each text event.
  EXPECT_EQ(f.Chars("q"), "q");
}

// SdlWindowFlags derives the flags from the style, the extended style and whether the window has
// an owner. From the rows below, a window without WS_CAPTION is borderless even with
// WS_THICKFRAME, and WS_THICKFRAME with a caption makes it resizable. WS_EX_TOPMOST adds
// always-on-top, and an owner or WS_EX_TOOLWINDOW adds skip-taskbar unless WS_EX_APPWINDOW is set.
TEST(SdlInput, WindowStylesChooseSdlWindowKinds) {
  struct Case {
    const char *what;
    DWORD style;
    DWORD exStyle;
    bool owned;
    Uint32 flags;
  };
  // An owned borderless pop-up is a popup menu only with WS_BORDER: the WS_EX_DLGMODALFRAME row
  // has no border style and gets no popup-menu flag. WS_EX_TRANSPARENT makes a tooltip, and a
  // captioned tool window is a utility window.
  const Case cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, SDL_WINDOW_RESIZABLE},
      {"fixed dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, SDL_WINDOW_SKIP_TASKBAR},
      {"captioned, not owned", WS_CAPTION | WS_SYSMENU, 0, false, 0},
      {"border only", WS_POPUP | WS_BORDER, 0, false, SDL_WINDOW_BORDERLESS},
      {"plain popup", WS_POPUP, 0, false, SDL_WINDOW_BORDERLESS},
      {"owned drop-down", WS_POPUP | WS_BORDER, 0, true,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR},
      {"menu", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_POPUP_MENU |
           SDL_WINDOW_SKIP_TASKBAR},
      {"tooltip", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT, false,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_TOOLTIP |
           SDL_WINDOW_SKIP_TASKBAR},
      {"tool palette", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, true,
       SDL_WINDOW_RESIZABLE | SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR},
      {"owned app window", WS_OVERLAPPED | WS_CAPTION, WS_EX_APPWINDOW, true, 0},
      {"thick frame without caption", WS_POPUP | WS_THICKFRAME, 0, false, SDL_WINDOW_BORDERLESS},
      {"owned dialog with its own frame", WS_POPUP, WS_EX_DLGMODALFRAME, true,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SdlWindowFlags(c.style, c.exStyle, c.owned), c.flags) << c.what;
  }
}

// In the rows below, SdlTakesNoFocus is true only for pop-ups that carry both WS_EX_TOOLWINDOW and
// WS_EX_TOPMOST, together with either WS_BORDER or WS_EX_TRANSPARENT. Dropping either extended
// style, adding a caption, or using WS_CHILD gives false.
TEST(SdlInput, OnlyDropDownsLeaveTheFocusWhereItWas) {
  struct Case {
    const char *what;
    DWORD style;
    DWORD exStyle;
    bool takesNoFocus;
  };
  const Case cases[] = {
      {"drop-down list, menu, calendar", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true},
      {"hint", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true},
      {"tooltip", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT, true},
      {"message box on top", WS_POPUP, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, false},
      {"borderless form", WS_POPUP, 0, false},
      {"borderless form on top", WS_POPUP, WS_EX_TOPMOST, false},
      {"drag tracker", WS_POPUP, WS_EX_TOOLWINDOW, false},
      {"captioned tool window on top", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false},
      {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false},
      {"child", WS_CHILD | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false},
  };
  // The row's description is printed on failure, since several rows share the same styles.
  for (const Case &c : cases) EXPECT_EQ(SdlTakesNoFocus(c.style, c.exStyle), c.takesNoFocus) << c.what;
}

}  // namespace

namespace {

// SystemCursorFor maps a numeric cursor id to an SDL system cursor. Several listed ids map to the
// arrow, and so does an id outside the table such as 12345.
TEST(SdlInput, SystemCursorsMapToSdlShapes) {
  struct Case {
    int idc;
    SDL_SystemCursor shape;
  };
  const Case cases[] = {
      {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},
      {32514, SDL_SYSTEM_CURSOR_WAIT},     {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {32516, SDL_SYSTEM_CURSOR_ARROW},    {32640, SDL_SYSTEM_CURSOR_SIZEALL},
      {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
      {32644, SDL_SYSTEM_CURSOR_SIZEWE},   {32645, SDL_SYSTEM_CURSOR_SIZENS},
      {32646, SDL_SYSTEM_CURSOR_SIZEALL},  {32648, SDL_SYSTEM_CURSOR_NO},
      {32649, SDL_SYSTEM_CURSOR_HAND},     {32650, SDL_SYSTEM_CURSOR_WAITARROW},
      {32651, SDL_SYSTEM_CURSOR_ARROW},    {12345, SDL_SYSTEM_CURSOR_ARROW},
  };
  // The id is printed on failure, so the failing row can be found.
  for (const Case &c : cases) EXPECT_EQ(SystemCursorFor(c.idc), c.shape) << c.idc;
}

}  // namespace
