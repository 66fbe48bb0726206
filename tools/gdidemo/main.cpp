// zk_gdidemo: shows the drawing layer's test card in a window through the
// SDL presenter.
//
//   zk_gdidemo             shows the card until the window is closed (or Esc)
//   zk_gdidemo card.png    shows it, reads back what SDL displays, writes it
//                          to card.png and exits (0 when written)
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display/SdlPresenter.h"
#include "platform/gdi/PngFile.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "platform/user/Window.h"
#include "tools/gdidemo/TestCard.h"

namespace {

// The card's window procedure paints the whole card on each WM_PAINT, destroys the window on Esc,
// and ends the message loop once the window is destroyed.
LRESULT CardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      PaintTestCard(hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // WM_QUIT makes GetMessageA return 0, which ends the loop in main; in capture mode that
      // message is never read.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char **argv) {
  // Any first argument switches to capture mode and names the PNG file; further arguments are
  // ignored.
  const char *capture = argc > 1 ? argv[1] : nullptr;
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    std::fprintf(stderr, "zk_gdidemo: no display: %s\n", error.c_str());
    return 2;
  }
  // The presenter is installed before any window exists and is cleared on every return after this
  // point.
  SetPresenter(&presenter);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CardProc;
  wc.lpszClassName = "ZkGdiDemo";
  RegisterClassExA(&wc);
  HWND hwnd = CreateWindowExA(0, "ZkGdiDemo", "GDI 测试卡",
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 40, 40,
                              kTestCardWidth, kTestCardHeight, nullptr, nullptr, nullptr, nullptr);
  if (hwnd == nullptr) {
    std::fprintf(stderr, "zk_gdidemo: cannot create the window\n");
    SetPresenter(nullptr);
    return 2;
  }
  ShowWindow(hwnd, SW_SHOW);
  // UpdateWindow sends the first WM_PAINT straight away, so the card is painted before capture
  // starts waiting for it.
  UpdateWindow(hwnd);

  int status = 0;
  if (capture != nullptr) {
    std::shared_ptr<PixelBuffer> shown;
    // ReadBack is tried only when WaitShown succeeds within its 10000 limit; otherwise shown stays
    // null and the run exits with 3.
    if (presenter.WaitShown(hwnd, 10000)) shown = presenter.ReadBack(hwnd);
    if (shown == nullptr) {
      std::fprintf(stderr, "zk_gdidemo: cannot read the window back: %s\n", SDL_GetError());
      status = 3;
    } else if (!WritePng(capture, *shown)) {
      std::fprintf(stderr, "zk_gdidemo: cannot write %s\n", capture);
      status = 3;
    }
    // The window is destroyed directly here, because capture mode never runs the message loop.
    DestroyWindow(hwnd);
  } else {
    MSG msg;
    // GetMessageA returns -1 on error and 0 on WM_QUIT, and the loop continues only while it
    // returns more than 0.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  SetPresenter(nullptr);
  return status;
}
