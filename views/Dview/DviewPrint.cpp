// TDrawView: printing the view's window as a black-and-white image on one
// page, turned a quarter when page and window differ in orientation.
#include <cstdint>

#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "views/Dview/Dview.h"
#include "views/helpers/ViewFlags.h"
#include "views/helpers/WindowPicturePrint.h"

namespace dview_print {

// RedrawFlags: render for the printer, render again before the next paint.
constexpr int32_t kRenderForPrinter = 1;
constexpr int32_t kRenderAgain = 2;
constexpr char kNoResourcesText[] = "系统资源不足，打印失败。  ";
constexpr char kPrintErrorText[] = "准备打印时出现错误。  ";
constexpr char kErrorCaption[] = "错误";

bool AskPrintChoice(TPrintDialog *dialog) {
  if (dialog == nullptr) return false;
  ModalDialogOpen = true;
  const bool ok = dialog->Execute();
  ModalDialogOpen = false;
  return ok;
}

// The colours that print white: the view's background, the button face and
// the grid backgrounds. (A captured picture has no invalid pixels.)
PicturePaper ChartPaper() {
  return PicturePaper{{1, 17, 34, 63, 64}, PicturePaper::ButtonFace::Always, PrintTurnTest::Page};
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
  const PicturePrintResult result = PrintWindowPicture(*Printer(), Handle, w, h, ChartPaper());
  if (result.outcome == PicturePrintResult::NoPicture) ShowPrintFailure(Handle, kNoResourcesText);
  if (result.outcome == PicturePrintResult::Failed) ShowPrintFailure(Handle, kPrintErrorText);
  Invalidate();
  Update();
}
