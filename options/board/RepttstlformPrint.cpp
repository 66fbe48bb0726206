// TReportTStl: printing the board as a black-and-white picture of what it
// shows, on one page.
#include "options/board/Repttstlform.h"
#include "platform/print/Printer.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "views/helpers/ViewFlags.h"
#include "views/helpers/WindowPicturePrint.h"

namespace tstlprint {

constexpr char kNoResourcesText[] = "资源不足，无法打印。  ";
constexpr char kNoticeCaption[] = "提示";

// The grid backgrounds and the selected row print white, the button face
// only in a turned picture; the moneyness backgrounds print black.
PicturePaper BoardPaper() {
  return PicturePaper{{17, 34, 63, 64}, PicturePaper::ButtonFace::WhenTurned, PrintTurnTest::PrintArea};
}

}  // namespace tstlprint

void TReportTStl::PrintView() {
  using namespace tstlprint;
  PrintDialog1->ViewName = "期权报价";
  ModalDialogOpen = true;
  const bool ok = PrintDialog1->Execute();
  ModalDialogOpen = false;
  if (!ok) return;
  const int w = ClientWidth;
  const int h = ClientHeight;
  Invalidate();
  Update();
  const PicturePrintResult result = PrintWindowPicture(*Printer(), Handle, w, h, BoardPaper());
  if (result.outcome != PicturePrintResult::Printed) {
    MessageBoxA(Handle, kNoResourcesText, kNoticeCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
}
