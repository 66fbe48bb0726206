// TDrawView: printing the view's window as a black-and-white image on one
// page, turned a quarter when page and window differ in orientation.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/env/ColorFont.h"
#include "platform/print/PrintPicture.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/WindowCapture.h"
#include "views/Dview/Dview.h"
#include "views/helpers/PrintNotice.h"
#include "views/helpers/ViewFlags.h"

namespace dview_print {

// RedrawFlags: render for the printer, render again before the next paint.
constexpr int32_t kRenderForPrinter = 1;
constexpr int32_t kRenderAgain = 2;
// The notice lies 56 dots above the picture.
constexpr int kNoticeAbove = 56;
constexpr char kNoResourcesText[] = "系统资源不足，打印失败。  ";
constexpr char kPrintErrorText[] = "准备打印时出现错误。  ";
constexpr char kErrorCaption[] = "错误";

COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

bool AskPrintChoice(TPrintDialog *dialog) {
  if (dialog == nullptr) return false;
  ModalDialogOpen = true;
  const bool ok = dialog->Execute();
  ModalDialogOpen = false;
  return ok;
}

// The colours that print white: the view's background, the button face and
// the grid backgrounds. (A captured picture has no invalid pixels.)
std::vector<uint32_t> WhiteColours() {
  std::vector<uint32_t> white{ColorToPixel(SchemeColour(1)), ColorToPixel(GetSysColor(COLOR_BTNFACE))};
  for (int n : {17, 34, 63, 64}) white.push_back(ColorToPixel(SchemeColour(n)));
  return white;
}

bool PrintPicture(HDC page, const std::shared_ptr<PixelBuffer> &window, const PrintPictureLayout &layout) {
  if (!window) return false;
  std::shared_ptr<PixelBuffer> image = MakeBlackWhitePicture(*window, layout.turned, WhiteColours());
  return image && StretchPictureOntoPage(page, image, layout);
}

void ShowPrintFailure(HWND owner, const char *text) {
  MessageBoxA(owner, text, kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace dview_print

void TDrawView::PrintView() {
  using namespace dview_print;
  if (!AskPrintChoice(PrintDialog1)) return;
  const int w = ClientWidth;
  const int h = ClientHeight;
  // The subclass renders its chart for the printer in this paint, and for
  // the screen again in the next.
  RedrawFlags = kRenderForPrinter | kRenderAgain;
  Invalidate();
  Update();
  RedrawFlags = kRenderAgain;
  TPrinter *printer = Printer();
  bool begun = false;
  try {
    printer->BeginDoc();
    begun = true;
    HDC page = printer->Canvas->Handle;
    printer->Canvas->Pen->Color = clBlack;
    const PrintPictureLayout layout =
        ComputePrintPictureLayout(printer->PageWidth, printer->PageHeight, w, h, PrintTurnTest::Page);
    PrintOwnershipNotice(page, layout.marginX, layout.marginY - kNoticeAbove);
    printer->Canvas->Rectangle(layout.marginX - 1, layout.marginY - 1, layout.marginX + layout.width + 2,
                               layout.marginY + layout.height + 2);
    const bool pictured = PrintPicture(page, CaptureWindow(Handle), layout);
    begun = false;
    printer->EndDoc();
    if (!pictured) ShowPrintFailure(Handle, kNoResourcesText);
  } catch (...) {
    if (begun) printer->Abort();
    ShowPrintFailure(Handle, kPrintErrorText);
  }
  Invalidate();
  Update();
}
