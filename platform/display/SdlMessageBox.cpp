/*
 * Routes the window layer's message boxes to SDL once InstallSdlMessageBoxes has registered
 * ShowBox as the sink and recorded the presenter and the calling thread. ShowBox logs every box to
 * stderr. Then, only on that thread and while a presenter is installed, it builds SDL button data
 * from the box type and shows the box over the SDL window of the owner's root ancestor. In any
 * other case, or when SDL fails, it returns DefaultMessageBoxAnswer. The value returned is the
 * window-layer button id stored in the pressed button.
 */
#include "platform/display/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/SdlPresenter.h"
#include "platform/kernel/Gbk.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"

namespace {

struct Button {
  int id;
  const char *caption;  // code page 936
};

// The buttons of a box type, left to right.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "中止"}, {IDRETRY, "重试"}, {IDIGNORE, "忽略"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "是"}, {IDNO, "否"}, {IDCANCEL, "取消"}};
    case MB_YESNO:
      return {{IDYES, "是"}, {IDNO, "否"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "重试"}, {IDCANCEL, "取消"}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "取消"}, {IDTRYAGAIN, "重试"}, {IDCONTINUE, "继续"}};
    default:
      return {{IDOK, "确定"}};
  }
}

Uint32 IconFlags(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

SdlPresenter *presenter = nullptr;
std::thread::id guiThread;

int ShowBox(HWND owner, const char *text, const char *caption, UINT type) {
  const std::string title = GbkToUtf8(caption);
  const std::string message = GbkToUtf8(text);
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  if (presenter == nullptr || std::this_thread::get_id() != guiThread) return DefaultMessageBoxAnswer(type);

  const std::vector<Button> buttons = ButtonsOf(type);
  // Shifting the MB_DEFMASK bits down gives a zero-based index, so MB_DEFBUTTON2 gives 1. An index
  // past the last button falls back to the first.
  const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  std::vector<std::string> captions;
  // Reserving the space stops the strings from moving as the loop adds to them, so the c_str
  // pointers stored in data stay valid.
  captions.reserve(buttons.size());
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    captions.push_back(GbkToUtf8(buttons[i].caption));
    Uint32 flags = 0;
    if (i == (defaultIndex < buttons.size() ? defaultIndex : 0)) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel when it exists, or OK when it is the only button. MB_YESNO and
    // MB_ABORTRETRYIGNORE have no Escape choice.
    if (buttons[i].id == IDCANCEL || (buttons.size() == 1 && buttons[i].id == IDOK))
      flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, buttons[i].id, captions.back().c_str()});
  }
  SDL_Window *parent = nullptr;
  if (owner != nullptr) {
    if (HWND top = GetAncestor(owner, GA_ROOT); top != nullptr) {
      // An owner whose root has no SDL window reports id 0, and the box is then shown without a
      // parent.
      if (const Uint32 id = presenter->SdlWindowId(top); id != 0) parent = SDL_GetWindowFromID(id);
    }
  }
  SDL_MessageBoxData box{};
  box.flags = IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = parent;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int chosen = -1;
  // The answer is the buttonid of the pressed button, which is already the window layer's id, such
  // as IDYES.
  if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0) return DefaultMessageBoxAnswer(type);
  return chosen;
}

}  // namespace

void InstallSdlMessageBoxes(SdlPresenter *shown) {
  presenter = shown;
  // Only boxes raised later on this same thread are shown; boxes from every other thread get the
  // default answer.
  guiThread = std::this_thread::get_id();
  SetMessageBoxSink(ShowBox);
}

void UninstallSdlMessageBoxes() {
  SetMessageBoxSink({});
  presenter = nullptr;
}
