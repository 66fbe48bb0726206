// zk_vclgallery: shows the class library's gallery form through the SDL
// presenter.
//
//   zk_vclgallery              shows the gallery until it is closed
//   zk_vclgallery out.png      shows it, reads back what SDL displays, writes
//                              it to out.png and exits (0 when written)
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display/SdlPresenter.h"
#include "platform/gdi/PngFile.h"
#include "tools/vclgallery/GalleryForm.h"

int main(int argc, char **argv) {
  const char *capture = argc > 1 ? argv[1] : nullptr;
  SdlPresenter presenter;
  std::string error;
  if (!presenter.Open(&error)) {
    std::fprintf(stderr, "zk_vclgallery: no display: %s\n", error.c_str());
    return 2;
  }
  SetPresenter(&presenter);
  Application->Title = "控件一览";
  TGalleryForm *form = nullptr;
  Application->CreateForm(form);
  int status = 0;
  if (capture == nullptr) {
    Application->Run();
  } else {
    form->Show();
    Application->ProcessMessages();
    HWND hwnd = form->Handle;
    std::shared_ptr<PixelBuffer> shown;
    if (presenter.WaitShown(hwnd, 10000)) {
      Application->ProcessMessages();
      shown = presenter.ReadBack(hwnd);
    }
    if (shown == nullptr) {
      std::fprintf(stderr, "zk_vclgallery: cannot read the window back: %s\n", SDL_GetError());
      status = 3;
    } else if (!WritePng(capture, *shown)) {
      std::fprintf(stderr, "zk_vclgallery: cannot write %s\n", capture);
      status = 3;
    }
  }
  delete form;
  SetPresenter(nullptr);
  return status;
}
