/*
 * Translates between SDL input and the window layer's messages, mostly through stateless functions
 * and one small stateful filter. Keys become virtual-key codes, by key code first and by scan code
 * second. Buttons, click counts and wheel steps become mouse messages and deltas. Text-input
 * events become GBK bytes, and TextInputFilter drops the ASCII that a key press already produced,
 * so KeyDown must see each key before Chars sees that key's text. Cursor numbers and window styles
 * map to SDL cursor shapes and window flags.
 */
#include "platform/display/SdlInput.h"

#include "platform/kernel/Gbk.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"

namespace {

struct KeyPair {
  SDL_Keycode key;
  UINT vk;
};

// The table is searched linearly and the first match wins. Left and right modifiers both give the
// plain VK_SHIFT, VK_CONTROL and VK_MENU, and all three return keys give VK_RETURN.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},         {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},      {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},       {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},           {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},         {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},       {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},        {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},             {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},           {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},         {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},       {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, VK_NUMPAD0},        {SDLK_KP_1, VK_NUMPAD1},
    {SDLK_KP_2, VK_NUMPAD2},        {SDLK_KP_3, VK_NUMPAD3},
    {SDLK_KP_4, VK_NUMPAD4},        {SDLK_KP_5, VK_NUMPAD5},
    {SDLK_KP_6, VK_NUMPAD6},        {SDLK_KP_7, VK_NUMPAD7},
    {SDLK_KP_8, VK_NUMPAD8},        {SDLK_KP_9, VK_NUMPAD9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},   {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},               {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},               {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},               {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},               {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},             {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},             {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},     {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},     {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},         {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},   {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},  {SDLK_QUOTE, VK_OEM_7},
};

// Scan codes of the US layout for keys a non-Latin layout gives other codes.
struct ScanPair {
  SDL_Scancode scancode;
  UINT vk;
};

// This table is consulted only after no key code matched, so on a Latin layout punctuation always
// goes by its key code.
constexpr ScanPair kScanKeys[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},  {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},  {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},      {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},  {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

}  // namespace

UINT VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
  // SDL letter key codes are lowercase; the offset from SDLK_a gives the uppercase virtual key, so
  // SDLK_c gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  for (const KeyPair &p : kKeys) {
    if (p.key == key) return p.vk;
  }
  // This step is reached only by key codes that nothing above matched, such as a letter of a
  // non-Latin layout, and the key's physical position decides.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<UINT>('A' + (scancode - SDL_SCANCODE_A));
  // The digit row runs 1..9, 0.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<UINT>('1' + (scancode - SDL_SCANCODE_1));
  // The zero key lies outside the 1..9 run of scan codes, so it is matched on its own.
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const ScanPair &p : kScanKeys) {
    if (p.scancode == scancode) return p.vk;
  }
  return 0;
}

UINT MouseButtonMessage(Uint8 button, bool down, Uint8 clicks) {
  // A press is a double click when its count is even: counts 2 and 4 give DBLCLK, while 1 and 3
  // give a plain DOWN. Releases ignore the count.
  bool dbl = down && clicks >= 2 && clicks % 2 == 0;
  switch (button) {
    case SDL_BUTTON_LEFT:
      return !down ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case SDL_BUTTON_RIGHT:
      return !down ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case SDL_BUTTON_MIDDLE:
      return !down ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    default:
      return 0;
  }
}

int WheelDelta(Sint32 y, Uint32 direction) {
  constexpr int kNotch = 120;
  // Clamped so that the delta fits the 16-bit word of wParam.
  int64_t delta = static_cast<int64_t>(y) * kNotch;
  // Here y=3 gives 360, which becomes -360 when SDL reports the flipped direction. A delta beyond
  // the range is set to ±32640, so y=300 (36000) becomes 32640.
  if (direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
  if (delta > 32767) delta = 32640;
  if (delta < -32768) delta = -32640;
  return static_cast<int>(delta);
}

bool KeyTypesCharacter(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return true;
  if (vk >= '0' && vk <= '9') return true;
  // The number-pad range runs from VK_NUMPAD0 to VK_DIVIDE, and only VK_SEPARATOR inside it is
  // excluded.
  if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) return vk != VK_SEPARATOR;
  if (vk >= VK_OEM_1 && vk <= VK_OEM_3) return true;
  // There are two punctuation ranges, and the codes between VK_OEM_3 and VK_OEM_4 are not counted.
  if (vk >= VK_OEM_4 && vk <= VK_OEM_7) return true;
  return vk == VK_SPACE;
}

void TextInputFilter::KeyDown(UINT vk, bool ctrlOrAlt) {
  // Only a count is kept, not which key was pressed: the next printable ASCII character of any
  // text event consumes one count.
  if (!ctrlOrAlt && KeyTypesCharacter(vk)) ++typedByKeys_;
}

std::string TextInputFilter::Chars(const char *utf8) {
  std::string out;
  if (utf8 == nullptr) return out;
  std::string_view text(utf8);
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // A printable character a key typed arrives through TranslateMessage.
      if (c >= 0x20 && c < 0x7F && typedByKeys_ > 0) {
        --typedByKeys_;
      } else if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    // One UTF-8 sequence: the lead byte and its continuation bytes.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    // The whole sequence is converted at once, so a three-byte character reaches Utf8ToGbk intact.
    // A run of stray continuation bytes is passed along as one piece.
    out += Utf8ToGbk(text.substr(i, n));
    i += n;
  }
  // Whatever the keys typed has been accounted for by this event; a count
  // left over (a key whose text never came) must not swallow later input.
  typedByKeys_ = 0;
  return out;
}

SDL_SystemCursor SystemCursorFor(int idc) {
  // Numbers that are not listed fall to the arrow, and the two grouped cases share
  // SDL_SYSTEM_CURSOR_SIZEALL.
  switch (idc) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32640:  // IDC_SIZE, the old name of IDC_SIZEALL
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // arrow, up arrow, icon, help
  }
}

bool SdlTakesNoFocus(DWORD style, DWORD exStyle) {
  const DWORD dropDown = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // All four tests must hold. A topmost popup without WS_EX_TOOLWINDOW, or a tool popup that is
  // not topmost, still takes the focus.
  return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION && (exStyle & dropDown) == dropDown &&
         (exStyle & WS_EX_DLGMODALFRAME) == 0;
}

Uint32 SdlWindowFlags(DWORD style, DWORD exStyle, bool owned) {
  Uint32 flags = 0;
  // Because the comparison uses the full mask, a style holding only part of WS_CAPTION counts as
  // uncaptioned, which makes the window borderless.
  bool caption = (style & WS_CAPTION) == WS_CAPTION;
  bool popup = (style & WS_POPUP) != 0;
  bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
  bool dialog = (exStyle & WS_EX_DLGMODALFRAME) != 0;
  if (!caption) flags |= SDL_WINDOW_BORDERLESS;
  if (caption && (style & WS_THICKFRAME)) flags |= SDL_WINDOW_RESIZABLE;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // For example, an uncaptioned WS_POPUP with WS_EX_TOOLWINDOW gives BORDERLESS, POPUP_MENU and
  // SKIP_TASKBAR, and adding WS_EX_TRANSPARENT swaps POPUP_MENU for TOOLTIP. A tool window with
  // WS_EX_DLGMODALFRAME takes the else branch and gets UTILITY.
  if (popup && !caption && !dialog && (tool || owned)) {
    flags |= (exStyle & WS_EX_TRANSPARENT) ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU;
  } else if (tool) {
    flags |= SDL_WINDOW_UTILITY;
  }
  if ((tool || owned) && !(exStyle & WS_EX_APPWINDOW)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  return flags;
}
