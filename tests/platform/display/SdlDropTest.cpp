// Text another program drops on an SDL window reaches the drop target under
// the pointer; dropped files are refused. The body runs in a copy of this
// program under xvfb-run; the pointer is warped, the drops come as SDL
// events as the X server's drag would bring them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/SdlPresenter.h"
#include "platform/user/DragDrop.h"
#include "platform/user/Window.h"
#include "tests/platform/display/SdlTestWindow.h"
#include "tests/platform/display/XvfbRun.h"

namespace {

// Takes CF_TEXT, keeps what was dropped and where.
class TextTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID riid, void **ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      AddRef();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override { return --count_; }
  HRESULT DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) override {
    calls.push_back("enter");
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    *effect = data->QueryGetData(&f) == S_OK ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD *) override {
    calls.push_back("over");
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject *data, DWORD, POINTL pt, DWORD *effect) override {
    calls.push_back("drop");
    at = pt;
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    *effect = DROPEFFECT_NONE;
    if (data->GetData(&f, &medium) != S_OK) return E_INVALIDARG;
    if (const char *t = static_cast<const char *>(GlobalLock(medium.hGlobal))) {
      text = t;
      GlobalUnlock(medium.hGlobal);
      *effect = DROPEFFECT_COPY;
    }
    ReleaseStgMedium(&medium);
    return S_OK;
  }

  std::vector<std::string> calls;
  std::string text;
  POINTL at{-1, -1};

 private:
  ULONG count_ = 1;
};

void PushDrop(Uint32 type, Uint32 windowId, const char *what) {
  SDL_Event e{};
  e.type = type;
  e.drop.windowID = windowId;
  e.drop.file = SDL_strdup(what);  // the presenter frees it, as SDL's own
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlDrop, DroppedTextReachesTheTargetUnderThePointerAndFilesAreRefused) {
  ZK_RUN_BODY_UNDER_XVFB();
  sdltest::SdlTestWindow window;
  ASSERT_NO_FATAL_FAILURE(window.Open("ZkSdlDropTest", DefWindowProcA, "drop"));
  TextTarget target;
  ASSERT_EQ(RegisterDragDrop(window.hwnd, &target), S_OK);

  struct Case {
    const char *name;
    POINT pointer;  // on the screen; the window is at (50, 60), 200 x 100
    Uint32 type;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"text on the window", {80, 100}, SDL_DROPTEXT, {"enter", "drop"}},
      {"a file on the window", {80, 100}, SDL_DROPFILE, {}},
      {"text with the pointer off the window", {400, 300}, SDL_DROPTEXT, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    target.calls.clear();
    target.text.clear();
    SDL_WarpMouseGlobal(c.pointer.x, c.pointer.y);
    ASSERT_TRUE(window.WaitFor([&] {
      int x = 0, y = 0;
      SDL_GetGlobalMouseState(&x, &y);
      return x == c.pointer.x && y == c.pointer.y;
    }));
    PushDrop(c.type, window.id, reinterpret_cast<const char *>(u8"上海,600000"));
    window.presenter.Idle();
    sdltest::Drain();
    EXPECT_EQ(target.calls, c.calls);
    if (c.calls.empty()) continue;
    // Code page 936, as every text inside the program.
    EXPECT_EQ(target.text, "上海,600000");
    EXPECT_EQ(target.at.x, c.pointer.x);
    EXPECT_EQ(target.at.y, c.pointer.y);
  }
  EXPECT_EQ(RevokeDragDrop(window.hwnd), S_OK);
}

}  // namespace
