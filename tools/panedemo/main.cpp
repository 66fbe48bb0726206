// zk_panedemo [--headless] <output folder>
//
// Run in the program folder of a run tree (..\cfg\ZkIndexS.dat, the colour
// scheme in ..\cfg\clrfont.ini, the formula icons in ..\cfg\Icon\, the user
// folder ..\..\ZenkUser\). Paints the indicator-pane picture (PaneDemo.h)
// headless and writes it to panedemo.png in the output folder; then, unless
// --headless is given, shows it in a window through the SDL presenter,
// reads back what SDL displays and writes that to panedemo-shown.png.
// Exits 0 when every picture asked for is written, 1 on a usage error or
// when the picture cannot be made, 2 without a display, 3 when a picture
// cannot be written or read back.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/env/UserFolder.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/display/SdlPresenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "tools/panedemo/PaneDemo.h"

namespace {

constexpr char kHeadlessName[] = "panedemo.png";
constexpr char kShownName[] = "panedemo-shown.png";
constexpr char kWindowClass[] = "ZkPaneDemo";

// The picture in an off-screen bitmap selected into a memory DC.
class Picture {
 public:
  Picture() : dc_(CreateCompatibleDC(nullptr)) {
    bitmap_.Create(dc_, panedemo::kPictureWidth, panedemo::kPictureHeight);
    previous_ = bitmap_.SelectInto(dc_);
  }
  ~Picture() {
    bitmap_.Deselect(previous_);
    bitmap_.Destroy();
    DeleteDC(dc_);
  }
  Picture(const Picture &) = delete;
  Picture &operator=(const Picture &) = delete;

  EDibBitmap *Bitmap() { return &bitmap_; }
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  EDibBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
};

Picture *shownPicture = nullptr;

LRESULT PictureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (shownPicture != nullptr)
    BitBlt(hdc, 0, 0, panedemo::kPictureWidth, panedemo::kPictureHeight, shownPicture->Dc(), 0, 0, SRCCOPY);
  EndPaint(hwnd, &ps);
  return 0;
}

// Shows the picture in a window of its size and writes what SDL displays.
int ShowAndCapture(Picture &picture, const std::string &path) {
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    std::fprintf(stderr, "zk_panedemo: no display: %s\n", error.c_str());
    return 2;
  }
  SetPresenter(&presenter);
  shownPicture = &picture;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PictureProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassExA(&wc);
  HWND hwnd = CreateWindowExA(0, kWindowClass, "指标窗格", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0,
                              panedemo::kPictureWidth, panedemo::kPictureHeight, nullptr, nullptr, nullptr, nullptr);
  int status = 0;
  if (hwnd == nullptr) {
    std::fprintf(stderr, "zk_panedemo: cannot create the window\n");
    status = 3;
  } else {
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    std::shared_ptr<PixelBuffer> shown;
    if (presenter.WaitShown(hwnd, 10000)) shown = presenter.ReadBack(hwnd);
    if (shown == nullptr) {
      std::fprintf(stderr, "zk_panedemo: cannot read the window back: %s\n", SDL_GetError());
      status = 3;
    } else if (!WritePng(path, *shown)) {
      std::fprintf(stderr, "zk_panedemo: cannot write %s\n", path.c_str());
      status = 3;
    }
    DestroyWindow(hwnd);
  }
  UnregisterClassA(kWindowClass, nullptr);
  shownPicture = nullptr;
  SetPresenter(nullptr);
  return status;
}

int Run(const std::string &folder, bool headless) {
  panedemo::PaneDemo demo;
  std::string error;
  if (!demo.Prepare(&error)) {
    std::fprintf(stderr, "zk_panedemo: %s\n", error.c_str());
    return 1;
  }
  Picture picture;
  demo.PaintPicture(picture.Bitmap());
  const std::string path = folder + "/" + kHeadlessName;
  if (!WritePngBitmap(path, picture.Bitmap()->GetHandle())) {
    std::fprintf(stderr, "zk_panedemo: cannot write %s\n", path.c_str());
    return 3;
  }
  return headless ? 0 : ShowAndCapture(picture, folder + "/" + kShownName);
}

}  // namespace

int main(int argc, char **argv) {
  const bool headless = argc == 3 && std::strcmp(argv[1], "--headless") == 0;
  if (argc != 2 && !headless) {
    std::fprintf(stderr, "usage: zk_panedemo [--headless] <output folder>\n");
    return 1;
  }
  SetUserFolder("..\\..\\ZenkUser\\");
  CreateBuiltinPools();
  const int status = Run(argv[argc - 1], headless);
  DestroyBuiltinPools();
  return status;
}
